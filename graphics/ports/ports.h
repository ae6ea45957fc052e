// graphics/ports/ports.h: the face of the area: ports and the port stack, regions and clips, points
// and rectangles, device mapping, pens and colours of the port, GDI tracking and start-up.
#pragma once
#include "graphics/ports/port.h"
#include "graphics/ports/region.h"
#include "graphics/ports/geometry.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/ports/gdi_tracking.h"
