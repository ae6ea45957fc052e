// stack/stack_internal.h: what the files of the stack document model share
// and no other subsystem sees.
#pragma once
#include "core/core.h"
#include "stack/stack_file.h"

// The one place damage in a stack file is reported; answers code, after
// naming, in debug builds, the file and line that saw it.
ErrorCode StoreDamage(ErrorCode code, const char* file, int line);
#define QRV_STORE_DAMAGE(code) StoreDamage((code), __FILE__, __LINE__)

// The record directory a block owns goes with its number; kStoreNotEmpty
// while it still lists records.
ErrorCode RemoveEmptyDirectory(StackFileHandle stackFile, uint32_t number);

// Commit and revert of a StackFile. CommitStackFile writes the changed
// blocks, the block table, the free list and last the header, then the gap
// headers; it does nothing when nothing changed, and a failure reverts.
ErrorCode CommitStackFile(StackFileHandle stackFile);
ErrorCode RevertStackFile(StackFileHandle stackFile);
// Copies the live blocks of a committed store into an empty open file
// without free space; destination gets its fixed blocks.
ErrorCode CopyLiveBlocks(StackFileHandle source, StackFileHandle destination);
