// stack/stack.h: the stack document model. Stack files are
// blocks, cached in memory and placed in free space; on them stand the
// record directories and the record store, and on the store the parts of a
// stack document and their stored form. Other subsystems include this
// header only.
#pragma once
#include "stack/card_editing.h"
#include "stack/navigation.h"
#include "stack/parts.h"
#include "stack/record_store.h"
