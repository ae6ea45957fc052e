// core/lists/lists.h: the face of the area: growable arrays, record lists, name tables and string
// lists, each in one block.
#pragma once
#include "core/lists/dyn_array.h"
#include "core/lists/record_list.h"
#include "core/lists/name_table.h"
#include "core/lists/string_list.h"
