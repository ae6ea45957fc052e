// stack/stack.h: the stack document model. Stack files are
// blocks, cached in memory and placed in free space; on them stand the
// record directories and the record store, the interface other subsystems
// use. Other subsystems include this header only.
#pragma once
#include "stack/record_store.h"
