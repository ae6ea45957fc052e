// stack/recent_cards.cpp: the cards the player has shown, oldest first, and
// the cursor that "back", "recent" and the up and down arrows step with.
// One list for the run, which navigation writes and scripts read.
#include <deque>

#include "stack/navigation.h"
#include "stack/stack_internal.h"

namespace {

// Keeps a bounded history of shown cards, newest at the back, with a cursor that walks it in a
// circle. AddRecentCard appends, and StepRecent moves the cursor and hands out the entry that
// GoRecentStep turns into a navigation. Stepping itself adds nothing to the list.
std::deque<RecentCard> gRecent;
// An index into gRecent, or -1 when no step has been taken.
int16_t gCursor = -1;

}  // namespace

void AddRecentCard(int16_t stackNumber, int32_t cardId) {
    // Refuses the values that PreviousRecentCard uses to mean no card. Repeats of a card are kept
    // as separate entries.
    if (cardId == -1 || stackNumber == kNoStackNumber) return;
    if (static_cast<int32_t>(gRecent.size()) >= kRecentCardLimit) gRecent.pop_front();
    gRecent.push_back(RecentCard{stackNumber, cardId});
}

void ResetRecentCursor() { gCursor = -1; }

bool StepRecent(bool forward, int16_t* stackNumber, int32_t* cardId) {
    const auto count = static_cast<int16_t>(gRecent.size());
    if (count < 2) return false;
    // A cursor past the list (entries dropped meanwhile) starts again.
    if (gCursor >= count) gCursor = -1;
    if (forward) {
        gCursor = static_cast<int16_t>(gCursor + 1 >= count ? 0 : gCursor + 1);
    } else {
        // Without a cursor, going back counts from the newest entry: with 5 entries it starts at 4
        // and lands on 3. From 0 it wraps to 4.
        const int16_t from = gCursor < 0 ? static_cast<int16_t>(count - 1) : gCursor;
        gCursor = static_cast<int16_t>(from == 0 ? count - 1 : from - 1);
    }
    const RecentCard& entry = gRecent[static_cast<size_t>(gCursor)];
    *stackNumber = entry.stackNumber;
    *cardId = entry.cardId;
    return true;
}

bool GoRecentStep(bool forward) {
    int16_t stackNumber = kNoStackNumber;
    int32_t cardId = 0;
    if (!StepRecent(forward, &stackNumber, &cardId)) return false;
    GoDestination destination{};
    destination.stackKind = kSelectById;
    destination.stackValue = stackNumber;
    destination.cardKind = kSelectById;
    destination.cardValue = cardId;
    GoToDestination(destination, kGoModeRecent);
    return true;
}

void GoByArrowKey(int16_t keyCode) {
    if (keyCode == kArrowLeft || keyCode == kArrowRight) {
        GoDestination destination{};
        destination.cardKind = keyCode == kArrowLeft ? kSelectPrevious : kSelectNext;
        GoToDestination(destination, kGoModeCommand);
        return;
    }
    // Up steps forward; any other key code reaching this line steps back.
    GoRecentStep(keyCode == kArrowUp);
}

int32_t RecentCardCount() { return static_cast<int32_t>(gRecent.size()); }

RecentCard RecentCardAt(int32_t index) {
    if (index < 0 || index >= RecentCardCount()) return RecentCard{kNoStackNumber, 0};
    return gRecent[static_cast<size_t>(index)];
}

// Ignores the cursor: with 3 entries it answers index 1.
bool PreviousRecentCard(RecentCard* card) {
    *card = RecentCard{kNoStackNumber, -1};
    if (gRecent.size() < 2) return false;
    *card = gRecent[gRecent.size() - 2];
    return true;
}

int16_t RecentCursor() { return gCursor; }

void ResetRecentCardList() {
    gRecent.clear();
    gCursor = -1;
}
