// graphics/colors/colors.h: the face of the area: colours and palettes: colour tables and names,
// depth codes, conversion tables and the inverse table.
#pragma once
#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
