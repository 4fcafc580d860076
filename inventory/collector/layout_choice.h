#pragma once
// Which collector layout a run of the import or the export uses: the only one of the
// company, or the one the user picks by its description when there are several.

#include <optional>

namespace balanco::inventory {

enum class CollectorDirection { Import, Export };

// The key of the chosen layout. Nothing when the company has no collector layout of that
// direction (the user has been told) or when the user cancelled the choice.
std::optional<double> chooseCollectorLayout(CollectorDirection direction);

} // namespace balanco::inventory
