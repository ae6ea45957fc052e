// core/sjis/sjis.h: the face of the area: Shift-JIS text compared, folded, searched and counted,
// and the crossing to and from the Windows character set.
#pragma once
#include "core/sjis/sjis_text.h"
#include "core/sjis/charset.h"
