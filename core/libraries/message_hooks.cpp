// core/libraries/message_hooks.cpp: the plug-ins' message hooks, in order of
// registration, and the window handles that plug-ins ask for, which the
// shell finds (core/services/shell_services.h).
//   HOOK RECORD: the callback, the first and last message of its range, the
//   user data, the exclusive byte and the filter of window kinds.
#include <cstdio>

#include "core/memory/exit_list.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/shell_services.h"

namespace {

struct MessageHook {
    MessageHookProc callback;
    uint16_t firstMessage;
    uint16_t lastMessage;
    intptr_t userData;
    uint8_t exclusive;
    uint8_t filter;
};

Handle gHooks = nullptr;  // RecordList of MessageHook, made with the first hook
// The union of every hook's range, a quick test before the list is walked.
uint16_t gLowestMessage = 0;
uint16_t gHighestMessage = 0;

bool Collides(const MessageHook& present, const MessageHook& added) {
    if (present.exclusive == 0 && added.exclusive == 0) return false;
    if ((present.filter & added.filter) == 0) return false;
    return present.firstMessage <= added.lastMessage && present.lastMessage >= added.firstMessage;
}

}  // namespace

bool AddMessageHook(MessageHookProc callback, uint16_t firstMessage, uint16_t lastMessage, intptr_t userData,
                    uint8_t exclusive, uint8_t filter) {
    if (callback == nullptr || lastMessage < firstMessage || filter == 0) return false;
    if (gHooks == nullptr) {
        gHooks = NewRecordList(sizeof(MessageHook));
        if (gHooks == nullptr) return false;
        gLowestMessage = firstMessage;
        gHighestMessage = lastMessage;
        AddExitProcedure(RemoveMessageHooks);
    }
    const MessageHook added{callback, firstMessage, lastMessage, userData, exclusive, filter};
    for (int16_t slot = RecordListFirst(gHooks); slot >= 0; slot = RecordListNext(gHooks, slot)) {
        MessageHook present{};
        RecordListGet(gHooks, slot, &present);
        if (Collides(present, added)) return false;
    }
    if (RecordListInsert(gHooks, &added, 1, -1) < 0) return false;
    if (firstMessage < gLowestMessage) gLowestMessage = firstMessage;
    if (lastMessage > gHighestMessage) gHighestMessage = lastMessage;
    return true;
}

bool DispatchMessageHooks(const HookMessageRecord& message, uint8_t filterBit) {
    if (gHooks == nullptr || message.message < gLowestMessage || message.message > gHighestMessage) return false;
    for (int16_t slot = RecordListFirst(gHooks); gHooks != nullptr && slot >= 0;) {
        MessageHook hook{};
        RecordListGet(gHooks, slot, &hook);
        // A hook may add another while it runs, which can move the list.
        slot = RecordListNext(gHooks, slot);
        if ((hook.filter & filterBit) == 0) continue;
        if (message.message < hook.firstMessage || message.message > hook.lastMessage) continue;
        // Plug-in code expects a raise not to return into it; a hook that
        // raises has not consumed the message.
        uint8_t consumed = 0;
        const int16_t code = RunProtected(
            [&] { consumed = hook.callback(reinterpret_cast<intptr_t>(RootObject()), hook.userData, &message); });
        if (code != kNoError) std::fprintf(stderr, "QRVPLAY: a plug-in message hook failed (%d)\n", code);
        if (consumed != 0) return true;
        if (hook.exclusive != 0) return false;
    }
    return false;
}

void RemoveMessageHooks() {
    if (gHooks == nullptr) return;
    DisposeRecordList(gHooks);
    gHooks = nullptr;
    gLowestMessage = 0;
    gHighestMessage = 0;
}

int16_t MessageHookCount() { return RecordListCount(gHooks); }

void GetWindowHandles(WindowHandlesRecord* out) { FindWindowHandles(out); }
