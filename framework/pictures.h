#pragma once
// Pictures of the framework's buttons, drawn here so that no artwork ships with the module.

#include <QIcon>

namespace balanco::pictures {

// A door with an arrow leaving it.
QIcon exit();
// A printer with a sheet coming out of it.
QIcon printer();

} // namespace balanco::pictures
