// stack/library_stacks.cpp: the stacks put in use, whose scripts join the
// message path.
#include <algorithm>
#include <vector>

#include "stack/stack_internal.h"

namespace {
std::vector<ObjectHandle> gLibraryStacks;
}  // namespace

bool IsLibraryStack(ObjectHandle stack) {
    return std::find(gLibraryStacks.begin(), gLibraryStacks.end(), stack) != gLibraryStacks.end();
}
