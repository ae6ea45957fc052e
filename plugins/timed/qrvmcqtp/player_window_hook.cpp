// plugins/timed/qrvmcqtp/player_window_hook.cpp: the card window's hook,
// which offers the window's messages to the controllers of the players in
// ControllerList, and the action filter every controller calls before it
// acts. ControllerList is one per library: a movable global block of
// entries {player, program instance}, absent while no player holds a
// controller.
#include <cstring>
#include <vector>

#include "core/host_interface.h"
#include "platform/kernel/global_memory.h"
#include "platform/qtw/qtw.h"
#include "platform/user/user.h"
#include "plugins/timed/qrvmcqtp/movie_player.h"

namespace qrvmcqt {
namespace {

struct ControllerEntry {
    intptr_t player;
    intptr_t instance;
};

HGLOBAL gControllerList = nullptr;
int32_t gControllerCount = 0;
WNDPROC gSavedCardWndProc = nullptr;
HWND gHookedWindow = nullptr;

// The hook stays for the run; but a library let go before the card window
// closes puts the window's procedure back, so that the window never calls
// into a library that is gone.
struct HookRelease {
    ~HookRelease() {
        if (gHookedWindow == nullptr || !IsWindow(gHookedWindow)) return;
        if (GetWindowLong(gHookedWindow, GWL_WNDPROC) != Unhooked()) return;
        SetWindowLong(gHookedWindow, GWL_WNDPROC, reinterpret_cast<intptr_t>(gSavedCardWndProc));
    }
    static intptr_t Unhooked();
} gHookRelease;

intptr_t InstanceOf(intptr_t object) {
    WindowHandlesRecord handles{};
    PluginCall(object, kHostGetWindowHandles, Unit(&handles));
    return reinterpret_cast<intptr_t>(handles.instance);
}

bool IsOfferedMessage(UINT message) {
    if (message >= 0x0200 && message <= 0x0209) return false;  // the mouse
    if (message >= 0x0100 && message <= 0x0108) return false;  // keys
    return message != 0x000F;                                  // paint
}

bool IsPaletteMessage(UINT message) { return message >= 0x030F && message <= 0x0311; }

}  // namespace

int32_t ControllerListCount() { return gControllerCount; }

void AddToControllerList(intptr_t player) {
    const DWORD bytes = static_cast<DWORD>(sizeof(ControllerEntry)) * static_cast<DWORD>(gControllerCount + 1);
    HGLOBAL block = gControllerList == nullptr
                        ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, bytes)
                        : GlobalReAlloc(gControllerList, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (block == nullptr) return;
    gControllerList = block;
    auto* entries = static_cast<ControllerEntry*>(GlobalLock(block));
    entries[gControllerCount] = ControllerEntry{player, InstanceOf(player)};
    GlobalUnlock(block);
    ++gControllerCount;
}

void RemoveFromControllerList(intptr_t player) {
    if (gControllerList == nullptr) return;
    auto* entries = static_cast<ControllerEntry*>(GlobalLock(gControllerList));
    int32_t i = 0;
    while (i < gControllerCount && entries[i].player != player) ++i;
    if (i == gControllerCount) {
        GlobalUnlock(gControllerList);
        return;
    }
    std::memmove(entries + i, entries + i + 1, sizeof(ControllerEntry) * static_cast<size_t>(gControllerCount - i - 1));
    GlobalUnlock(gControllerList);
    if (--gControllerCount == 0) {
        GlobalFree(gControllerList);
        gControllerList = nullptr;
    }
}

}  // namespace qrvmcqt

using namespace qrvmcqt;

QRV_EXPORT LRESULT NEWCARDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gControllerCount > 0 && IsOfferedMessage(message)) {
        // A copy: a controller may let a player go while it is offered the message.
        std::vector<ControllerEntry> entries(static_cast<size_t>(gControllerCount));
        std::memcpy(entries.data(), GlobalLock(gControllerList), sizeof(ControllerEntry) * entries.size());
        GlobalUnlock(gControllerList);
        const intptr_t instance = InstanceOf(entries.front().player);
        bool used = false;
        for (const ControllerEntry& entry : entries) {
            if (entry.instance != instance) continue;
            const intptr_t player = entry.player;
            if (!IsPaletteMessage(message) && SendToOwner(player, msgGetVisible) == 0) continue;
            const uint32_t controller = FieldsOf(player)->controller;
            if (controller == 0) continue;
            if (MovieControllerCall(11, controller, reinterpret_cast<intptr_t>(window), message,
                                    static_cast<intptr_t>(wParam), lParam) != 0) {
                used = true;
            }
        }
        if (used) return 0;
    }
    if (gSavedCardWndProc == nullptr) return DefWindowProc(window, message, wParam, lParam);
    return CallWindowProc(gSavedCardWndProc, window, message, wParam, lParam);
}

intptr_t qrvmcqt::HookRelease::Unhooked() { return reinterpret_cast<intptr_t>(NEWCARDWNDPROC); }

QRV_EXPORT int16_t MOV_ACTIONFILTER(uint32_t controller, int16_t action, intptr_t parameter, intptr_t reference) {
    return PlayerActionFilter(controller, action, parameter, reference);
}

namespace qrvmcqt {

void HookCardWindow(intptr_t player) {
    if (gSavedCardWndProc != nullptr) return;
    WindowHandlesRecord handles{};
    PluginCall(player, kHostGetWindowHandles, Unit(&handles));
    if (handles.cardWindow == nullptr) return;
    // A window hooked already (by this library loaded before) keeps its
    // hook: saving the hook as the window's own procedure would call it
    // without end.
    if (GetWindowLong(handles.cardWindow, GWL_WNDPROC) == reinterpret_cast<intptr_t>(NEWCARDWNDPROC)) return;
    gSavedCardWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLong(handles.cardWindow, GWL_WNDPROC, reinterpret_cast<intptr_t>(NEWCARDWNDPROC)));
    gHookedWindow = handles.cardWindow;
}

int16_t PlayerActionFilter(uint32_t, int16_t action, intptr_t parameter, intptr_t reference) {
    const intptr_t player = reference;
    PlayerFields* f = FieldsOf(player);
    switch (action) {
    case 1: return f->playState == kPlaying ? 0 : 1;
    case 2:
    case 6:
    case 44: return 1;
    case 8:
        if (parameter != 0) {
            f->playState = kPlaying;
        } else if (f->idleRegistered == 0) {
            f->playState = kReady;
        }
        return 0;
    case 18: {
        f->playState = kReady;
        if (f->idleRegistered != 0) {
            const intptr_t owner = OwnerOf(player);
            if (owner != 0) PluginCall(player, kHostRemoveIdleObject, owner);
            FieldsOf(player)->idleRegistered = 0;
        }
        if (FieldsOf(player)->prepared != 0) {
            double t = FieldsOf(player)->pendingSeekTime;
            if (FieldsOf(player)->seekPending == 0) {
                int32_t start = 0;
                int32_t length = 0;
                int32_t total = 0;
                SendToOwner(player, msgGetPlayRange, Unit(&start), Unit(&length), Unit(&total), 0);
                t = SendToOwner(player, msgGetMovieDirection) == 0 ? static_cast<double>(start) + length : start;
            }
            GoToMovieTime(player, t);
        }
        return 0;
    }
    default: return 0;
    }
}

}  // namespace qrvmcqt
