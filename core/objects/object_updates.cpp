// core/objects/object_updates.cpp: holding objects in use and gathering change flags
// under the update lock until the outermost change is done.
#include "core/objects/object_internal.h"
#include "core/services/shell_services.h"

// Keeps counts of uses and update locks on an object and merges its change flags into one
// msgCommitChanges. While the lock count is above zero the Post functions only collect flags in
// the header; the EndUpdateLock that brings the count to zero sends and clears them. With no lock
// held a post is sent at once. Each BeginUpdateLock therefore needs its own EndUpdateLock.
void BeginObjectUse(ObjectHandle object) { SendUnlessNull(object, msgBeginUse); }

void EndObjectUse(ObjectHandle object) { SendUnlessNull(object, msgEndUse); }

void BeginUpdateLock(ObjectHandle object) {
    if (!IsLiveObject(object)) return;
    HeaderOf(object)->updateLockCount++;
}

void EndUpdateLock(ObjectHandle object) {
    if (!IsLiveObject(object)) return;
    RootHeader* header = HeaderOf(object);
    header->updateLockCount--;
    // Of two nested locks, the first end leaves the count at 1 and sends nothing; the second
    // commits what both gathered.
    if (header->updateLockCount == 0 && header->pendingChangeFlags != 0) {
        Send(object, msgCommitChanges, header->pendingChangeFlags);
        // Cleared only after the send, so the flags still stand in the header while the handlers
        // run.
        HeaderOf(object)->pendingChangeFlags = 0;
    }
}

void PostUpdateFlags(ObjectHandle object, int32_t flags) {
    if (!IsLiveObject(object)) return;
    RootHeader* header = HeaderOf(object);
    header->pendingChangeFlags |= flags | kChangeChanged;
    if (header->updateLockCount == 0) {
        Send(object, msgCommitChanges, header->pendingChangeFlags);
        HeaderOf(object)->pendingChangeFlags = 0;
    }
}

void PostAllChanges(ObjectHandle object) {
    if (!IsLiveObject(object)) return;
    if (HeaderOf(object)->updateLockCount != 0) {
        // Assigned, not merged: the full set replaces whatever was gathered before.
        HeaderOf(object)->pendingChangeFlags = kChangeAll;
    } else {
        PostUpdateFlags(object, kChangeAll);
    }
}

void PostRedraw(ObjectHandle object) {
    if (!IsLiveObject(object)) return;
    if (HeaderOf(object)->updateLockCount != 0) {
        HeaderOf(object)->pendingChangeFlags |= kChangeChanged | kChangeRedraw;
    } else {
        PostUpdateFlags(object, kChangeRedraw);
    }
}

bool CheckObjectNotInUse(ObjectHandle object) {
    if (SendUnlessNull(object, msgIsInUse) == 0) return true;
    ShowErrorAlertStrings(kObjectInUseItem, 0, 0, 0);
    return false;
}
