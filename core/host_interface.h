// core/host_interface.h: the one table of host services that every class
// record points to; a plug-in library reaches the player only through it.
// Slots are named by their byte offset in the 32-bit layout (+0x004 to
// +0x454, four bytes apart); here each slot is a pointer, so a slot's index
// is (offset - 4) / 4. Every argument and answer of a slot is one
// pointer-sized unit. A slot without a service leads to HostUnusedSlot,
// which does nothing.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

using HostSlot = void (*)();

constexpr uint32_t kHostInterfaceVersion = 0x00010001;
constexpr int kHostSlotCount = 277;

struct HostInterfaceTable {
    uint32_t version;
    HostSlot slots[kHostSlotCount];
};

constexpr int HostSlotIndex(int byteOffset) { return (byteOffset - 4) / 4; }

// Slots of the services built so far.
// Object messaging.
constexpr int kHostSendToSuperclass = 0x004;
constexpr int kHostSendMessage = 0x008;
constexpr int kHostSendToClass = 0x3E0;
constexpr int kHostSendClassMessage = 0x418;
constexpr int kHostSendIfHandled = 0x41C;
constexpr int kHostSendUnlessNull = 0x428;
// Failures and cleanup.
constexpr int kHostRaiseFailure = 0x00C;
constexpr int kHostRaiseFailureFromList = 0x010;
constexpr int kHostRaiseFailureMessage = 0x340;
constexpr int kHostPushFailureFrame = 0x3C8;
constexpr int kHostSetFailureCode = 0x3CC;
constexpr int kHostPopFailureFrame = 0x3DC;
constexpr int kHostReraiseFailure = 0x404;
constexpr int kHostPushCleanup = 0x408;
constexpr int kHostPopCleanup = 0x40C;
// Class creation.
constexpr int kHostAddHandler = 0x01C;
constexpr int kHostCreateClass = 0x414;
// Memory.
constexpr int kHostInsertIntoHandle = 0x1FC;
constexpr int kHostDeleteFromHandle = 0x200;
constexpr int kHostReplaceInHandle = 0x204;
constexpr int kHostAllocateHandle = 0x260;
constexpr int kHostFreeHandle = 0x264;
constexpr int kHostResizeHandle = 0x268;
constexpr int kHostHandleSize = 0x26C;
constexpr int kHostAppendToHandle = 0x270;
constexpr int kHostLockHandle = 0x274;
constexpr int kHostUnlockHandle = 0x278;
constexpr int kHostMoveBytes = 0x27C;
constexpr int kHostAllocatePointer = 0x37C;
constexpr int kHostFreePointer = 0x380;
constexpr int kHostResizePointer = 0x388;
constexpr int kHostPointerServices = 0x38C;
// Windows of the player.
constexpr int kHostGetWindowHandles = 0x258;
constexpr int kHostAddMessageHook = 0x348;

// A plug-in library names its install entries in its string table, from
// string kFirstInstallString on; each is called with the root object and
// answers kInstallDone, kInstallRefused, or any other value to be called
// again in the next pass (a class whose superclass is another library's
// waits so for it).
using PluginInstallEntry = int32_t (*)(intptr_t rootObject);
constexpr uint16_t kFirstInstallString = 30000;
constexpr int32_t kInstallDone = 0;
constexpr int32_t kInstallRefused = -1;

// Message hooks (kHostAddMessageHook): a hook sees the platform messages of
// its number range sent to the windows of its filter before the player
// handles them, and answers non-zero when it consumed the message.
struct HookMessageRecord {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
using MessageHookProc = uint8_t (*)(intptr_t rootObject, intptr_t userData, const HookMessageRecord* message);
constexpr uint8_t kHookFrameWindow = 1;
constexpr uint8_t kHookCardWindows = 2;

// What kHostGetWindowHandles fills; 0 where there is none.
struct WindowHandlesRecord {
    HWND portWindow;     // the window of the current graphics port
    HDC portDC;          // that port's device context
    HWND frameWindow;
    HWND cardWindow;     // the window of the current card window's port
    HINSTANCE instance;  // the program's
};

// The table as a plug-in finds it from any object it is handed: the handle
// leads to the object's block, whose first field is its class record, whose
// first field is the table.
inline HostInterfaceTable* HostInterfaceOf(intptr_t object) {
    void* block = *reinterpret_cast<void**>(object);
    void* classRecord = *static_cast<void**>(block);
    return *static_cast<HostInterfaceTable**>(classRecord);
}

// Fills the table; start-up, before the first class is made.
void BuildHostInterface();
// The table's address, stored in every class record by CreateClass.
HostInterfaceTable* GetHostInterface();
intptr_t HostUnusedSlot();

// A slot as the function it holds.
template <typename Function>
Function HostService(const HostInterfaceTable* table, int byteOffset) {
    return reinterpret_cast<Function>(table->slots[HostSlotIndex(byteOffset)]);
}
