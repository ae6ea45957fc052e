// script/properties/application_events.cpp: what the application object does as the
// last handler of the event chain: idle time, the menu set-up and its menu
// commands, the keys no view took, the reset at the end of the outermost
// message, the lock-screen count, the tool mode and user level, and the
// queue of deferred object work.
#include <cstring>

#include "core/system/clipboard.h"
#include "core/services/stack_services.h"
#include "core/objects/user_level.h"
#include "graphics/ports/region.h"
#include "platform/user/menus.h"
#include "script/properties/application_object.h"
#include "script/commands/commands.h"
#include "script/handlers/handlers.h"
#include "script/script.h"
#include "shell/events/events.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menus.h"
#include "shell/printing/printing.h"
#include "shell/window_objects/window_objects.h"
#include "shell/windows/windows.h"
#include "stack/navigation.h"
#include "stack/parts.h"

namespace {

constexpr Selector kIdleHookSelector = 0x350E7B74;
constexpr uint8_t kReturnKey = 13;
constexpr uint8_t kEnterKey = 3;
constexpr uint8_t kTabKey = 9;
constexpr uint8_t kFirstArrowKey = 28;
constexpr uint8_t kLastArrowKey = 31;
constexpr int16_t kLastFunctionKey = 15;
constexpr uint16_t kMenuBarShortcutModifiers = 0x1000;
constexpr uint16_t kControlModifier = 0x0100;

// Menus and items the application sets up and answers.
constexpr int16_t kFileMenu = 2;
constexpr int16_t kEditMenu = 3;
constexpr int16_t kViewMenu = 4;
constexpr int16_t kScriptMenu = 6;
constexpr int16_t kFileQuitItem = 1;
constexpr int16_t kFullScreenItem = 10;
constexpr int16_t kCenteredWindowItem = 11;
constexpr int16_t kMenuBarItem = 14;
constexpr int16_t kRulersItem = 15;
constexpr int16_t kSnapToGridItem = 16;
constexpr int16_t kAbortScriptItem = 3;
constexpr int16_t kCopyCardItem = 17;
constexpr int16_t kPasteCardItem = 18;
constexpr int16_t kEditItems[] = {1, 3, 4, 5, 6};

// The frame's commit flags: redraw and geometry.
constexpr intptr_t kCommitRedrawAndGeometry = kChangeRedraw | kChangeGeometry;


// The deferred queue: newest first.
struct DeferredEntry {
    // A reference rather than a handle, so the object is looked up only when its turn comes and
    // may be gone by then.
    ObjectRef reference;
    DeferredEntry* next;
};
// The queue owns its entries: whoever unlinks one deletes it.
DeferredEntry* gDeferredQueue = nullptr;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// Calls the event handler class's method for the selector on the same receiver, which is how the
// methods below hand on what they do not take themselves. Answers 0 when that class is not found.
intptr_t PassToEventHandler(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3) {
    ClassRecord* parent = LookUpClass(kEventHandlerClassCode);
    if (parent == nullptr) return 0;
    return LookUpMethod(parent, selector)(receiver, selector, a1, a2, a3, 0, 0, 0, 0, 0);
}

// A menu that is not there is passed over silently, so callers need not test for it.
void SetItem(int16_t menuId, int16_t item, bool enabled) {
    MenuHandle menu = MenuById(menuId);
    if (menu == nullptr) return;
    if (enabled) {
        EnableMenuItemAt(menu, item);
    } else {
        DisableMenuItemAt(menu, item);
    }
}

void MarkItem(int16_t menuId, int16_t item, bool marked) {
    MenuHandle menu = MenuById(menuId);
    if (menu != nullptr) CheckMenuItemAt(menu, item, marked);
}

// A range test: it holds only while the part kinds are numbered without a gap or a stranger
// between these two.
bool IsPartKind(uint8_t kind) { return kind >= kPartKindStack && kind <= kPartKindCardObject; }

// A part is known by its identity; any other object by its handle.
bool SameReference(const ObjectRef& a, const ObjectRef& b) {
    // One part among the two is enough to compare by identity; a part and a non-part then differ
    // by kind. The cached handle is left out for parts, so two references to one part match even
    // if their handles differ.
    if (IsPartKind(a.kind) || IsPartKind(b.kind)) {
        return a.kind == b.kind && a.subKind == b.subKind && a.stackNumber == b.stackNumber && a.id == b.id &&
               a.objectNumber == b.objectNumber;
    }
    return a.cachedObject == b.cachedObject;
}

bool IsDialogCardWindow(ObjectHandle window) { return window != nullptr && IsKindOf(window, kDialogCardClassCode); }

// The screen lock: the count changes, and the last unlock shows what was
// drawn under it.
void ChangeScreenLock(ObjectHandle application, bool lock, bool withEffect) {
    ApplicationObjectFields* fields = ApplicationFieldsOf(application);
    // Locks nest, and only the outer edges count as a change. Through the counts 0, 1, 2, 1, 0 the
    // dependents are told twice, at the first lock and the last unlock. An unlock at 0 changes
    // nothing and draws nothing.
    const int16_t before = fields->lockScreenCount;
    const bool changes = lock ? before == 0 : before == 1;
    if (lock) {
        ++fields->lockScreenCount;
    } else if (before > 0) {
        --fields->lockScreenCount;
    }
    if (!lock && before > 0 && ApplicationFieldsOf(application)->lockScreenCount == 0) {
        // The window is fitted before the frame and window are fetched and drawn, so the drawing
        // uses the new size.
        FitCardWindowToCard(true);
        ObjectHandle frame = CurrentCardFrame();
        ObjectHandle window = CurrentCardWindow();
        if (withEffect) {
            // The effect redraw setting is on only around this one redraw of the frame's bounds
            // and must be turned off again even when there is no frame.
            SetEffectRedraw(true);
            if (frame != nullptr) {
                CoordRect area = RectViewOf(frame)->bounds;
                Send(frame, msgRedrawArea, reinterpret_cast<intptr_t>(&area));
            }
            SetEffectRedraw(false);
        } else {
            // An empty drawing batch, begun and ended at once, for the frame first and then the
            // window.
            for (ObjectHandle batched : {frame, window}) {
                if (batched == nullptr) continue;
                Send(batched, msgDrawingBatch, kBatchBegin);
                Send(batched, msgDrawingBatch, kBatchEnd);
            }
        }
    }
    if (changes) NotifyApplicationChange(application, msgSetLockScreen);
}

}  // namespace


bool IsGoDeferred() { return IsGoDeferredPending(); }

void ResetApplicationGlobals() {
    SetEffectiveUserLevel(kScriptLevel);
    ResetBusyCountdown();
    // Entries are thrown away without running their work. The next pointer is read before its
    // entry is deleted.
    while (gDeferredQueue != nullptr) {
        DeferredEntry* next = gDeferredQueue->next;
        delete gDeferredQueue;
        gDeferredQueue = next;
    }
}

int32_t DeferredQueueLength() {
    int32_t length = 0;
    for (DeferredEntry* entry = gDeferredQueue; entry != nullptr; entry = entry->next) ++length;
    return length;
}

QRV_METHOD(ApplicationIdle) {
    ObjectHandle self = Self(receiver);
    SendUnlessNull(MainWindowObject(), msgIdle);
    uint8_t handled = 0;
    SendIfResponds(self, &handled, kIdleHookSelector);
    PurgeUnusedParts(0);
    PurgeUnusedStacks(0);
    ObjectHandle stack = CurrentStack();
    if (stack != nullptr && IsKindOf(stack, kStackClassCode)) {
        // The effective level is the lower of the application's own level and the stack's ceiling:
        // an own level of 5 under a ceiling of 3 gives 3. Without a current stack the effective
        // level stays as it was.
        const int16_t own = ApplicationFieldsOf(self)->userLevel;
        const int16_t ceiling = StackOf(stack)->userLevelCeiling;
        SetEffectiveUserLevel(own < ceiling ? own : ceiling);
    }
    // The abort flag stays set once raised, and RaiseIfStopRequested would go on failing, so it is
    // dropped here before another script runs.
    ClearAbortRequest();
    return 0;
}

QRV_METHOD(ApplicationSetUpMenus) {
    ObjectHandle self = Self(receiver);
    // The inherited set-up goes first, so that the settings below have the last word over it.
    PassToEventHandler(receiver, selector, a1, a2, a3);
    WindowPortRecord* front = FrontWindow();
    const bool systemFront = front != nullptr && front->kind < 0;
    SetItem(kFileMenu, kFileQuitItem, true);
    SetItem(kFileMenu, kFileQuitItem, !systemFront);
    SetItem(kScriptMenu, kAbortScriptItem, IsScriptActive());
    ObjectHandle card = CurrentCard();
    if (IsDialogCardWindow(CurrentCardWindow())) {
        SetItem(kEditMenu, kCopyCardItem, false);
        SetItem(kEditMenu, kPasteCardItem, false);
    } else {
        // CheckUserLevel answers true when the level is too low, hence the negation.
        SetItem(kEditMenu, kCopyCardItem, card != nullptr && !CheckUserLevel(kAuthoringLevel, false));
        intptr_t systemHandle = 0;
        // No buffer is passed: only whether the clipboard holds card data matters here.
        const bool cardOnClipboard = card != nullptr && ReadClipboardData(nullptr, kCardScrap, &systemHandle) > 0;
        // The tests on the card come after cardOnClipboard, which is true only with a card, so a
        // null card never reaches them.
        SetItem(kEditMenu, kPasteCardItem,
                cardOnClipboard && !CheckUserLevel(kAuthoringLevel, false) && Send(card, msgGetCantModify) == 0 &&
                    ProtectionLevel(card) == 0);
    }
    const ApplicationObjectFields* fields = ApplicationFieldsOf(self);
    // The flags are copied out before the calls below, so none of them needs the fields pointer
    // afterwards.
    const bool fullScreen = fields->fullScreen != 0;
    const bool centeredWindow = fields->centeredWindow != 0;
    const bool snapToGrid = fields->snapToGrid != 0;
    SetItem(kViewMenu, kMenuBarItem, true);
    MarkItem(kViewMenu, kMenuBarItem, true);
    SetItem(kViewMenu, kFullScreenItem, card != nullptr);
    MarkItem(kViewMenu, kFullScreenItem, fullScreen);
    SetItem(kViewMenu, kRulersItem, !fullScreen);
    MarkItem(kViewMenu, kRulersItem, Send(self, msgGetRulersShown) != 0);
    SetItem(kViewMenu, kCenteredWindowItem, true);
    MarkItem(kViewMenu, kCenteredWindowItem, centeredWindow);
    SetItem(kViewMenu, kSnapToGridItem, true);
    MarkItem(kViewMenu, kSnapToGridItem, snapToGrid);
    if (systemFront) {
        for (int16_t item : kEditItems) SetItem(kEditMenu, item, true);
    }
    static const uint8_t kSetUpMenus[] = "\x0a" "setupmenus";
    // Sent last, so a script's handler finds the items already set and its own changes are not
    // overwritten here.
    SendMessageToCard(kSetUpMenus, nullptr);
    return 0;
}

QRV_METHOD(ApplicationMenuCommand) {
    ObjectHandle self = Self(receiver);
    const auto menuId = static_cast<int16_t>(a1);
    const auto item = static_cast<int16_t>(a2);
    if (menuId == kFileMenu && item == kFileQuitItem) {
        // A card that handles the quit message keeps the program running; the main loop is stopped
        // only when nothing took it.
        if (!SendQuitToCard()) StopMainLoop();
        return 0;
    }
    if (menuId == kViewMenu) {
        const ApplicationObjectFields* fields = ApplicationFieldsOf(self);
        // Each item flips its setting by sending the opposite of the present value. Only the menu
        // bar item returns at once; the others leave the switch and are passed on to the event
        // handler as well.
        switch (item) {
            case kFullScreenItem: Send(self, msgSetAppFullScreen, fields->fullScreen != 0 ? 0 : 1); break;
            case kCenteredWindowItem:
                Send(self, msgSetCenteredWindow, fields->centeredWindow != 0 ? 0 : 1, 0);
                SendUnlessNull(CurrentCardFrame(), msgCommitChanges, kCommitRedrawAndGeometry);
                break;
            case kMenuBarItem: ToggleMenuBar(); return 0;
            case kRulersItem: Send(self, msgSetRulersShown, fields->rulersShown != 0 ? 0 : 1); break;
            case kSnapToGridItem: Send(self, msgSetSnapToGrid, fields->snapToGrid != 0 ? 0 : 1, 0); break;
            default: break;
        }
    }
    return PassToEventHandler(receiver, selector, a1, a2, a3);
}

QRV_METHOD(ApplicationGetTarget) {
    ObjectHandle self = Self(receiver);
    // The first visible window decides the answer: every path after the visibility test returns,
    // so windows further down the list are never asked.
    for (WindowPortRecord* record = WindowListHead(); record != nullptr; record = record->next) {
        if (record->visible == 0) continue;
        if (record->kind < 0) return reinterpret_cast<intptr_t>(self);
        // The owner is used as an object only for kinds above the plain ones; for the others the
        // visible card window stands in.
        ObjectHandle object = record->kind > kLastPlainWindowKind ? record->owner : nullptr;
        if (object == nullptr) {
            ObjectHandle window = CurrentCardWindow();
            if (window != nullptr && Send(window, msgGetVisible) != 0) object = window;
        }
        // The application answers for itself directly, as sending itself the target message could
        // lead back here.
        if (object == nullptr || object == self) return reinterpret_cast<intptr_t>(self);
        const intptr_t target = Send(object, msgGetTarget);
        return target != 0 ? target : reinterpret_cast<intptr_t>(self);
    }
    return reinterpret_cast<intptr_t>(self);
}

QRV_METHOD(ApplicationKey) {
    const auto character = static_cast<uint8_t>(a1);
    const auto modifiers = static_cast<uint16_t>(a2);
    const auto keyCode = static_cast<uint8_t>(a3);
    if (KeyMatchesShortcut(character, keyCode, modifiers, ' ', kMenuBarShortcutModifiers)) {
        ToggleMenuBar();
        return 0;
    }
    return PassToEventHandler(receiver, selector, a1, a2, a3);
}

QRV_METHOD(ApplicationCtrlLetterKey) {
    if (static_cast<uint8_t>(a1) == '?' && (static_cast<uint16_t>(a2) & kControlModifier) != 0) {
        static const uint8_t kHelp[] = "\x04" "Help";
        DoMenuCommandByName(kHelp);
        return 0;
    }
    return PassToEventHandler(receiver, selector, a1, a2, a3);
}

QRV_METHOD(ApplicationControlKey) {
    const auto character = static_cast<uint8_t>(a1);
    const auto modifiers = static_cast<uint16_t>(a2);
    ObjectHandle card = CurrentCard();
    // Return, enter and arrow keys go to the card as messages first. When nothing handles them,
    // control falls through to the function key test and at last to the event handler.
    if (character == kReturnKey) {
        static const uint8_t kReturnMessage[] = "\x09" "returnkey";
        if (SendMessageToObject(card, kReturnMessage, nullptr)) return 0;
    } else if (character == kEnterKey) {
        static const uint8_t kEnterMessage[] = "\x08" "enterkey";
        if (SendMessageToObject(card, kEnterMessage, nullptr)) return 0;
    } else if (character >= kFirstArrowKey && character <= kLastArrowKey) {
        // SendArrowKey takes any code other than 28, 29 and 30 as "down", so the range test above
        // is what keeps other keys out.
        if (SendArrowKey(character)) return 0;
    }
    const int16_t functionKey = FunctionKeyNumber(character, modifiers, static_cast<uint8_t>(a3));
    if (functionKey >= 1 && functionKey <= kLastFunctionKey) {
        PascalString parameter;
        IntegerToPascal(functionKey, parameter);
        // Lengthens the string by one and puts a carriage return in the new last place: for key 12
        // the bytes 2, '1', '2' become 3, '1', '2', 13. The zero-filled text then holds "12", the
        // return and a closing zero.
        parameter[++parameter[0]] = kReturnKey;
        uint8_t text[258] = {};
        std::memcpy(text, parameter + 1, parameter[0]);
        // A nonzero answer means the key was taken; otherwise it goes on to the event handler.
        if (SendUnlessNull(card, msgFunctionKey, reinterpret_cast<intptr_t>(text)) != 0) return 0;
    } else if (character == kTabKey) {
        static const uint8_t kTabMessage[] = "\x06" "tabkey";
        // Only a tab that no script handles moves between fields, with 1 as the last argument when
        // shift is down. The key ends here in either case, even without a card.
        if (card != nullptr && !SendMessageToObject(card, kTabMessage, nullptr)) {
            Send(card, msgTabToField, 0, (modifiers & kModifierShift) != 0 ? 1 : 0);
        }
        return 0;
    }
    return PassToEventHandler(receiver, selector, a1, a2, a3);
}

QRV_METHOD(ApplicationEndOfScript) {
    ObjectHandle self = Self(receiver);
    ReleaseScriptLock();
    ClosePrintJob(true);
    Send(self, msgSetLockMessages, 0, 0);
    if (ApplicationFieldsOf(self)->lockScreenCount > 0) {
        // However deep the locks were nested, one unlock must now reach 0: a count of 3 is set to
        // 1, and the unlock then takes the path that shows the screen and tells the dependents.
        ApplicationFieldsOf(self)->lockScreenCount = 1;
        Send(self, msgSetLockScreen, 0);
    }
    ClearAbortRequest();
    return 0;
}

QRV_METHOD(ApplicationSetLockScreen) {
    ChangeScreenLock(Self(receiver), a1 != 0, false);
    return 0;
}

QRV_METHOD(ApplicationSetLockScreenWithEffect) {
    ChangeScreenLock(Self(receiver), a1 != 0, true);
    return 0;
}

QRV_METHOD(ApplicationSetToolMode) {
    ObjectHandle self = Self(receiver);
    const auto mode = static_cast<int16_t>(a1);
    const int16_t old = ApplicationFieldsOf(self)->toolMode;
    if (mode == old) return 0;
    // Painting needs the protect level, and the other tools need the authoring level and no
    // pending deferred go. Browsing is never refused. A refusal answers 0 just as success does, so
    // a caller has to read the tool mode to tell them apart.
    if (mode == kToolModePaint) {
        if (CheckUserLevel(kProtectLevel, true)) return 0;
    } else if (mode != kToolModeBrowse) {
        if (CheckUserLevel(kAuthoringLevel, true) || IsGoDeferred()) return 0;
    }
    // Stored before any message goes out, so that whoever is told reads the new mode.
    ApplicationFieldsOf(self)->toolMode = mode;
    if (mode != kToolModePaint) SendUnlessNull(CurrentCardFrame(), msgSetScale, 1);
    if (mode == kToolModeBrowse) Send(self, msgSetEditBackground, 0);
    // Only a step into or out of browsing redraws the menu bar and tells the dependents here; a
    // change from one editing tool to another skips this.
    if (mode == kToolModeBrowse || old == kToolModeBrowse) {
        if (!IsMenuBarHidden()) DrawMenuBar(FrameWindowHandle());
        Send(self, msgNotifyDependents, kPropertyChangeCode, 0);
    }
    // The two modes differ by now, so this holds exactly when painting begins or ends.
    if (mode == kToolModePaint || old == kToolModePaint) NotifyApplicationChange(self, msgSetPaintMode);
    NotifyApplicationChange(self, msgSetToolMode);
    return 0;
}

QRV_METHOD(ApplicationSetUserLevel) {
    ObjectHandle self = Self(receiver);
    const auto level = static_cast<int16_t>(a1);
    if (level < kBrowseLevel || level > kScriptLevel) return 0;
    // Set even when the own level stays the same, because idle time may have lowered the effective
    // level to a stack's ceiling. The next idle with a stack applies that ceiling again.
    SetEffectiveUserLevel(level);
    if (ApplicationFieldsOf(self)->userLevel == level) return 0;
    ApplicationFieldsOf(self)->userLevel = level;
    const int16_t mode = ApplicationFieldsOf(self)->toolMode;
    // Drops a tool the new level no longer allows. At the protect level painting may stay, which
    // matches the test in ApplicationSetToolMode. The own level is already stored when the tool
    // changes.
    if (level <= kTypeLevel || (level == kProtectLevel && mode != kToolModeBrowse && mode != kToolModePaint)) {
        Send(self, msgSetToolMode, kToolModeBrowse);
    }
    NotifyApplicationChange(self, msgSetUserLevel);
    return 0;
}

// Answers the effective level, which may be lower than the one stored in the application's fields.
QRV_METHOD(ApplicationGetUserLevel) { return EffectiveUserLevel(); }

QRV_METHOD(ApplicationQueueDeferred) {
    auto* object = reinterpret_cast<ObjectHandle>(a1);
    if (object == nullptr) return 0;
    ObjectRef reference{};
    MakeObjectRef(object, reference);
    // A nonzero second argument queues the object, and zero takes it out. Duplicates are not
    // looked for, so an object queued twice is run twice.
    if (a2 != 0) {
        gDeferredQueue = new DeferredEntry{reference, gDeferredQueue};
        return 0;
    }
    // Walking by the address of the link lets the head be removed like any other entry. After a
    // removal the link already leads to the next entry and must not advance: taking A out of A, A,
    // B leaves B.
    DeferredEntry** link = &gDeferredQueue;
    while (*link != nullptr) {
        DeferredEntry* entry = *link;
        if (SameReference(entry->reference, reference)) {
            *link = entry->next;
            delete entry;
        } else {
            link = &entry->next;
        }
    }
    return 0;
}

QRV_METHOD(ApplicationRunDeferred) {
    while (gDeferredQueue != nullptr) {
        DeferredEntry* entry = gDeferredQueue;
        // The entry is unlinked and deleted before its object runs, so that object may queue or
        // remove work itself. Work queued meanwhile goes to the head and is run by this same loop,
        // which ends only when the queue is empty.
        gDeferredQueue = entry->next;
        ObjectHandle object = ResolveObjectRef(entry->reference);
        delete entry;
        // An object that can no longer be found is dropped without a word.
        if (object != nullptr) Send(object, msgRunDeferred);
    }
    return 0;
}
