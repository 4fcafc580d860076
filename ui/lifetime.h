#pragma once
// What the widget kit hangs on the host's application object (the application-wide key
// filter). A library that carries the kit releases it before it is unloaded, since the
// application outlives the library's code.

namespace balanco {

void releaseApplicationObjects();

} // namespace balanco
