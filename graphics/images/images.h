// graphics/images/images.h: the face of the area: icons and cursor images by resource id, and
// pictures read from BMP, PCX, MacPaint, DYUV and PICT files.
#pragma once
#include "graphics/images/icon_images.h"
#include "graphics/images/picture_import.h"
