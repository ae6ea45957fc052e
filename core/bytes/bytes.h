// core/bytes/bytes.h: the face of the area: big-endian numbers and streams, PascalStrings and edits
// of text handles.
#pragma once
#include "core/bytes/byte_order.h"
#include "core/bytes/byte_stream.h"
#include "core/bytes/pascal_string.h"
