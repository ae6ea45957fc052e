// stack/record_directory.cpp: the record directories that blocks own.
#include "stack/stack_internal.h"

// FIXME: record directories are not built yet, so a block that owns one
// keeps its number rather than lose the records listed there.
ErrorCode RemoveEmptyDirectory(StackFileHandle stackFile, uint32_t number) {
    (void)stackFile;
    (void)number;
    return kStoreNotEmpty;
}
