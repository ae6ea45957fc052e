// shell/windows/card_size_limit.cpp: the largest card area the player accepts, and
// the warning the document model may silence while it sizes cards itself.
#include "shell/dialogs/dialogs.h"
#include "shell/windows/windows.h"

namespace {

bool isCardSizeWarningQuiet = false;

}  // namespace

bool CheckCardArea(int32_t area) {
    if (area <= kLargestCardArea) return true;
    if (!isCardSizeWarningQuiet) WarnByStringId(kCardSizeWarningString);
    return false;
}

void SetCardSizeWarningQuiet(bool isQuiet) { isCardSizeWarningQuiet = isQuiet; }
