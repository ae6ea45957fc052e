// tests/host/host_drawing_fixture.cpp: the graphics tests' ports on bits, for
// the drawing services of the host table.
#include "tests/graphics/drawing/drawing_fixture.cpp"
#include "tests/graphics/graphics_fixture.cpp"
