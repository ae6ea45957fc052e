// stack/stack_class.cpp: 'STAK', an open stack document: its settings, its
// lists of card and background IDs, its patterns and font table, its
// activation and the open-stacks list. The stack file and the stack record
// are in stack_file.cpp.
#include <cstring>
#include <vector>

#include "core/objects/object_kinds.h"
#include "graphics/colors/color.h"
#include "graphics/fonts/fonts.h"
#include "shell/menus/menus.h"
#include "stack/stack_internal.h"

namespace {

// The hint exceeds the 34 methods that RegisterStackClass adds to the class.
constexpr uint16_t kStackMethodHint = 48;
constexpr uint32_t kCardClassCode = FourCharCode("CRDH");
constexpr uint32_t kBackgroundClassCode = FourCharCode("BKGD");
// Both names are Pascal strings: the first byte is the length, 5, so a changed name needs a
// changed first byte.
const uint8_t kStackScriptName[] = "\x05stack";
const uint8_t kStackDisplayName[] = "\x05Stack";

// Indexed by stack number; a disposed stack leaves its slot empty, so a
// number is never given twice in a run.
std::vector<ObjectHandle> gOpenStacks;
// Menu bar and full-screen state follow the first stack activated in a run.
bool gStackActivatedThisRun = false;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// The part base sets up its own fields first; the stack then clears and fills what lies behind
// them. Both ID lists start as handles of zero bytes, not null, matching the counts of 0 that the
// clearing leaves.
QRV_METHOD(StackInit) {
    SendToPartBase(Self(receiver), msgInit);
    ObjectHandle stack = Self(receiver);
    Handle cards = AllocateHandle(0);
    Handle backgrounds = AllocateHandle(0);
    // The field pointer is taken after both allocations, so it is not held across them.
    StackObject* fields = StackOf(stack);
    // Clearing starts just past PartObject, so what the base set up stays. Every stack default has
    // to be set below this line or it would be wiped.
    std::memset(reinterpret_cast<uint8_t*>(fields) + sizeof(PartObject), 0, sizeof(StackObject) - sizeof(PartObject));
    std::memcpy(fields->patterns, kDefaultStackPatterns, kStackPatternBytes);
    fields->userLevelCeiling = kScriptLevel;
    fields->colorPlatform = kColorPlatformWindows;
    fields->cardIDs = cards;
    fields->backgroundIDs = backgrounds;
    HeaderOf(stack)->kind = kPartKindStack;
    // The size before the push is the index the stack is about to get: with two slots in the list
    // it takes number 2 and lands in slot 2. OpenStackByNumber relies on number and index being
    // equal.
    HeaderOf(stack)->stackNumber = static_cast<int16_t>(gOpenStacks.size());
    gOpenStacks.push_back(stack);
    return 0;
}

// Shuts the file first, then frees what the stack owns, then lets the part base go, and at last
// empties the stack's slot in the list. The forced close may still save the stack record, which is
// written from the ID lists and the font table, so these must outlive it.
QRV_METHOD(StackDispose) {
    ObjectHandle stack = Self(receiver);
    if (StackOf(stack)->fileOpen != 0) {
        CloseStackFile(stack, true);
    } else {
        // A stack put in use after its file was closed leaves the list too.
        StopUsingStack(stack);
    }
    // The lists and the record copy belong to this object alone. Each is set to null once freed,
    // so nothing that still runs during disposal finds a stale handle.
    for (Handle* owned : {&StackOf(stack)->cardIDs, &StackOf(stack)->backgroundIDs, &StackOf(stack)->recordCopy}) {
        if (*owned != nullptr) FreeHandle(*owned);
        *owned = nullptr;
    }
    if (StackOf(stack)->fontTable != nullptr) DisposeFontMap(StackOf(stack)->fontTable);
    StackOf(stack)->fontTable = nullptr;
    // The number is read while the header still exists; after the base has disposed the object it
    // is not looked at again.
    int16_t number = HeaderOf(stack)->stackNumber;
    ForgetCurrentPart(stack);
    SendToPartBase(stack, msgDispose);
    // The slot must still hold this very stack. After ResetOpenStacks the numbers start again at
    // 0, and a stack from before the reset must not empty the slot of a newer one with the same
    // number.
    if (number >= 0 && static_cast<size_t>(number) < gOpenStacks.size() && gOpenStacks[number] == stack) {
        gOpenStacks[number] = nullptr;
    }
    return 0;
}

QRV_METHOD(StackGetID) { return HeaderOf(Self(receiver))->stackNumber; }

// (value, force flag).
QRV_METHOD(StackSetCantModify) {
    ObjectHandle stack = Self(receiver);
    auto flag = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    // An unchanged flag leaves the stack unmarked, unless the second argument forces the change
    // through.
    if (PartOf(stack)->cantModify == flag && a2 == 0) return 0;
    PartOf(stack)->cantModify = flag;
    Send(stack, msgMarkModified);
    return 0;
}

// Accepts a name and drops it. StackGetName takes the name from the file reference, so a stack is
// called what its file is called.
QRV_METHOD(StackSetName) { return 0; }

// Writes the file name without its directories as a Pascal string; a null buffer is left alone.
// The buffer needs up to 256 bytes, the length byte included.
QRV_METHOD(StackGetName) {
    auto* out = reinterpret_cast<uint8_t*>(a1);
    if (out == nullptr) return 0;
    const uint8_t* name = StackOf(Self(receiver))->fileReference.fileName;
    int32_t length = name[0];
    int32_t from = 0;
    // Keeps the position after the last backslash seen. For "A\BC" the length is 4 and the
    // backslash is at i = 1, so from becomes 2 and "BC" with length 2 is written. The last
    // character is not tested, so a name that ends in a backslash is not cut down to nothing.
    for (int32_t i = 0; i + 1 < length; ++i) {
        if (name[1 + i] == '\\') from = i + 1;
    }
    out[0] = static_cast<uint8_t>(length - from);
    std::memcpy(out + 1, name + 1 + from, static_cast<size_t>(length - from));
    return 0;
}

QRV_METHOD(StackGetCardCount) { return StackOf(Self(receiver))->cardCount; }
QRV_METHOD(StackGetBackgroundCount) { return StackOf(Self(receiver))->backgroundCount; }

// The answer -1 means a class that a stack does not count, which differs from 0, a counted class
// with no members.
QRV_METHOD(StackCountByClass) {
    auto code = static_cast<uint32_t>(a1);
    if (code == kCardClassCode) return StackOf(Self(receiver))->cardCount;
    if (code == kBackgroundClassCode) return StackOf(Self(receiver))->backgroundCount;
    return -1;
}

// A stack that can't be modified ignores the request and still answers 0, so the caller gets no
// sign that the flag was kept.
QRV_METHOD(StackSetCantDelete) {
    ObjectHandle stack = Self(receiver);
    if (PartOf(stack)->cantModify != 0) return 0;
    StackOf(stack)->cantDelete = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    Send(stack, msgMarkModified);
    return 0;
}

QRV_METHOD(StackGetCantDelete) { return StackOf(Self(receiver))->cantDelete; }
// Stands in the method table for msgIsEditLocked: a stack answers 0 whatever its cantModify flag
// says.
QRV_METHOD(AnswerZero) { return 0; }

// Tries the library that goes with the stack's file once per run of activations. libraryOpen means
// that the attempt was made, while libraryModule and libraryHandle tell whether a module was
// found, so a stack without a library is not searched for again at each call.
void OpenCompanionLibrary(ObjectHandle stack) {
    if (StackOf(stack)->libraryOpen != 0) return;
    FileReference reference = StackOf(stack)->fileReference;
    HINSTANCE module = nullptr;
    OpenReferencedLibrary(reference, &module);
    StackOf(stack)->libraryOpen = 1;
    StackOf(stack)->libraryModule = module != nullptr ? 1 : 0;
    StackOf(stack)->libraryHandle = module;
}

// A nonzero first argument activates, zero deactivates, and activations are counted. The way from
// 0 to 1 opens the file and the library and sets the fonts and colours; the way back to 0 closes
// the library.
QRV_METHOD(StackActivate) {
    ObjectHandle stack = Self(receiver);
    if (a1 != 0) {
        // Nested activations just count: the second call raises the count to 2 and returns here,
        // and it then takes two deactivations to reach the closing step.
        if (++StackOf(stack)->activationCount != 1) return 0;
        if (StackOf(stack)->fileOpen == 0) {
            intptr_t opened = Send(stack, msgOpen);
            if (opened != 0) return opened;
        }
        // The file has to be open before this point, since loading the stack's record is what can
        // replace the default font table and colour platform used next.
        OpenCompanionLibrary(stack);
        SetCurrentFontMap(StackOf(stack)->fontTable);
        SetColorPlatform(StackOf(stack)->colorPlatform);
        if (!gStackActivatedThisRun) {
            gStackActivatedThisRun = true;
            if (StackOf(stack)->hideMenuBar != 0) {
                HideMenuBar();
            } else {
                ShowMenuBar();
            }
            Send(ApplicationObject(), msgSetAppFullScreen, StackOf(stack)->fullScreen);
        }
        return 0;
    }
    // The count stops at 0, so a surplus deactivation cannot make a later activation miss the step
    // from 0 to 1.
    if (StackOf(stack)->activationCount > 0) --StackOf(stack)->activationCount;
    // Just the library is closed here. The file stays open until CloseStackFile runs, so a stack
    // can be activated again without reopening it.
    if (StackOf(stack)->activationCount == 0 && StackOf(stack)->libraryOpen != 0) {
        // The handle is null when the attempt found no module, and then there is nothing to close.
        if (StackOf(stack)->libraryHandle != nullptr) CloseResourceFile(StackOf(stack)->libraryHandle);
        StackOf(stack)->libraryOpen = 0;
        StackOf(stack)->libraryModule = 0;
        StackOf(stack)->libraryHandle = nullptr;
    }
    return 0;
}

// Needs a positive count, an open file and a library attempt. As OpenCompanionLibrary sets
// libraryOpen even when it finds nothing, a stack without a library can be active too.
QRV_METHOD(StackIsActive) {
    StackObject* fields = StackOf(Self(receiver));
    return fields->activationCount > 0 && fields->fileOpen != 0 && fields->libraryOpen != 0 ? 1 : 0;
}

// Adds the bytes of the two ID lists to the base's figure. The font table and the record copy are
// not counted.
QRV_METHOD(StackGetObjectSize) {
    ObjectHandle stack = Self(receiver);
    intptr_t size = SendToPartBase(stack, msgGetObjectSize);
    return size + HandleSize(StackOf(stack)->cardIDs) + HandleSize(StackOf(stack)->backgroundIDs);
}

// Positions start at 1: in the list 7, 12, 9 the ID 12 gives 2. An ID that is not listed gives -1,
// and a repeated one gives its first place. The count must not exceed the IDs held in the handle.
int32_t PositionOfId(Handle ids, int32_t count, int32_t id) {
    const auto* list = static_cast<const int32_t*>(HandleData(ids));
    for (int32_t i = 0; i < count; ++i) {
        if (list[i] == id) return i + 1;
    }
    return -1;
}

QRV_METHOD(StackGetNumberOf) {
    ObjectHandle stack = Self(receiver);
    auto part = reinterpret_cast<ObjectHandle>(a1);
    // The object is checked before its header is read, so a disposed card or background gives -1,
    // the same answer as a part of another kind.
    if (!IsLiveObject(part)) return -1;
    int32_t id = HeaderOf(part)->id;
    if (IsKindOf(part, kCardClassCode)) {
        return PositionOfId(StackOf(stack)->cardIDs, StackOf(stack)->cardCount, id);
    }
    if (IsKindOf(part, kBackgroundClassCode)) {
        return PositionOfId(StackOf(stack)->backgroundIDs, StackOf(stack)->backgroundCount, id);
    }
    return -1;
}

// Asks the record store to give up cached memory. The amount freed goes through the pointer, the
// store's own answer is returned.
QRV_METHOD(StackReleaseMemory) {
    ObjectHandle stack = Self(receiver);
    auto* amount = reinterpret_cast<int32_t*>(a1);
    int32_t freed = 0;
    intptr_t answer = 0;
    // Without an open store nothing is purged, and both the amount and the answer are 0.
    if (StackOf(stack)->hasRecord != 0 && StackOf(stack)->fileOpen != 0 && StackOf(stack)->store != nullptr) {
        answer = StorePurge(StackOf(stack)->store, &freed);
    }
    if (amount != nullptr) *amount = freed;
    return answer;
}

// A stack is in use through its own use count or through any open card or background that carries
// its number and says it is in use itself. The count is tried first, as it needs no walk through
// the slots.
QRV_METHOD(StackIsInUse) {
    ObjectHandle stack = Self(receiver);
    if (HeaderOf(stack)->useCount > 0) return 1;
    for (int32_t slot = 0; slot < OpenCardSlotCount(); ++slot) {
        ObjectHandle card = OpenCardBySlot(slot);
        // The tests run from left to right and must stay so: a slot can hold no live object, and
        // its header may be read only after IsLiveObject has passed it.
        if (IsLiveObject(card) && HeaderOf(card)->stackNumber == HeaderOf(stack)->stackNumber &&
            Send(card, msgIsInUse) != 0) {
            return 1;
        }
    }
    for (int32_t slot = 0; slot < OpenBackgroundSlotCount(); ++slot) {
        ObjectHandle background = OpenBackgroundBySlot(slot);
        if (IsLiveObject(background) && HeaderOf(background)->stackNumber == HeaderOf(stack)->stackNumber &&
            Send(background, msgIsInUse) != 0) {
            return 1;
        }
    }
    return 0;
}

// (PascalString): "WINDOWS" or "MACINTOSH".
QRV_METHOD(StackSetSystemPalette) {
    ObjectHandle stack = Self(receiver);
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    // A missing name counts as unknown. It gives -1 like other unusable names and raises the
    // failure before the platform or the stack is touched.
    int16_t platform = name != nullptr ? ColorPlatformFromName(name) : -1;
    if (platform < 0) RaiseFailure(kScriptErrorBadModifier);
    SetColorPlatform(platform);
    StackOf(stack)->colorPlatform = static_cast<uint8_t>(platform);
    Send(stack, msgSetPartChanged, 1);
    // The card shows at once in the colours of the new table.
    ObjectHandle window = CurrentCardWindow();
    ObjectHandle card = CurrentCard();
    // With no card on show, or a window without this method, the setting is stored and nothing is
    // redrawn.
    if (window != nullptr && card != nullptr && RespondsTo(window, msgUpdateWithRect)) {
        CoordRect rect{0, 0, 0, 0};
        Send(card, msgGetRect, &rect);
        Send(window, msgUpdateWithRect, &rect);
    }
    return 0;
}

// Answers the platform's number and, when a buffer is given, writes its name there too. A caller
// that needs just the number may pass null.
QRV_METHOD(StackGetSystemPalette) {
    auto* out = reinterpret_cast<uint8_t*>(a1);
    if (out != nullptr) ColorPlatformName(out, StackOf(Self(receiver))->colorPlatform);
    return StackOf(Self(receiver))->colorPlatform;
}

QRV_METHOD(StackSetFullScreen) {
    ObjectHandle stack = Self(receiver);
    auto flag = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    // Asking for the present state does nothing, so the application gets no needless message and
    // the stack is not marked as changed.
    if (StackOf(stack)->fullScreen == flag) return 0;
    Send(ApplicationObject(), msgSetAppFullScreen, flag);
    StackOf(stack)->fullScreen = flag;
    Send(stack, msgSetPartChanged, 1);
    return 0;
}

// Works on the menu bar at once and then stores the flag for the record, where WriteStackInfo puts
// it into the same byte as the full-screen flag.
QRV_METHOD(StackSetHideMenuBar) {
    ObjectHandle stack = Self(receiver);
    auto flag = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    if (StackOf(stack)->hideMenuBar == flag) return 0;
    if (flag != 0) {
        HideMenuBar();
    } else {
        ShowMenuBar();
    }
    StackOf(stack)->hideMenuBar = flag;
    Send(stack, msgSetPartChanged, 1);
    return 0;
}

QRV_METHOD(StackGetHideMenuBar) { return StackOf(Self(receiver))->hideMenuBar; }
QRV_METHOD(StackGetFullScreen) { return StackOf(Self(receiver))->fullScreen; }

// The first argument is the tag array, the second the index to start at. The base fills in its
// tags first and the stack's five follow. If the base adds 2 tags from index 0, the stack's go to
// indexes 2 to 6 and the answer is 7. The array must have room for them all, as nothing is checked
// here.
QRV_METHOD(StackGetChunkTags) {
    auto* tags = reinterpret_cast<uint32_t*>(a1);
    if (tags == nullptr) return 0;
    intptr_t count = SendToPartBase(Self(receiver), msgGetChunkTags, a1, a2, a3);
    intptr_t at = a2 + count;
    for (uint32_t tag : {kTagPatterns, kTagFonts, kTagObjectIds, kTagBackgroundIds, kTagCardIds}) tags[at++] = tag;
    return at - a2;
}

// Gives false for a dead object and for one that is no stack. The flag can change during a run:
// StackOpen sets it when the file can be opened for reading only.
bool IsStackReadOnlyService(ObjectHandle stack) {
    return IsLiveObject(stack) && IsKindOf(stack, kStackClassCode) && StackOf(stack)->fileReference.readOnly != 0;
}

// The result points into the current stack object and is no copy, so it must not be kept beyond
// the life of that stack. It is null when there is no live current stack.
const uint8_t* CurrentStackPatternsService() {
    ObjectHandle stack = CurrentStack();
    if (!IsLiveObject(stack) || !IsKindOf(stack, kStackClassCode)) return nullptr;
    return StackOf(stack)->patterns;
}


}  // namespace

// StackInit copies this table into each new stack, and a patterns chunk read later replaces it.
// Init, load and save all move exactly kStackPatternBytes, so the size belongs to the stored form
// and cannot change without affecting existing files.
const uint8_t kDefaultStackPatterns[kStackPatternBytes] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,
    0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88, 0x88, 0x22, 0x22, 0x88, 0x88, 0x22, 0x22,
    0x88, 0xaa, 0x22, 0xaa, 0x88, 0xaa, 0x22, 0xaa, 0xcc, 0xaa, 0x33, 0xaa, 0xcc, 0xaa, 0x33, 0xaa,
    0xee, 0xaa, 0xbb, 0xaa, 0xee, 0xaa, 0xbb, 0xaa, 0xee, 0xbb, 0xbb, 0xee, 0xee, 0xbb, 0xbb, 0xee,
    0xff, 0xbb, 0xff, 0xee, 0xff, 0xbb, 0xff, 0xee, 0xff, 0xbb, 0xff, 0xff, 0xff, 0xbb, 0xff, 0xff,
    0x80, 0x10, 0x02, 0x20, 0x01, 0x08, 0x40, 0x04, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88,
    0xc4, 0x80, 0x0c, 0x68, 0x43, 0x02, 0x30, 0x26, 0xb1, 0x30, 0x03, 0x1b, 0xd8, 0xc0, 0x0c, 0x8d,
    0xaa, 0x00, 0xaa, 0x00, 0xaa, 0x00, 0xaa, 0x00, 0x88, 0x22, 0x55, 0x22, 0x88, 0x22, 0x55, 0x22,
    0x88, 0x55, 0x22, 0x55, 0x88, 0x55, 0x22, 0x55, 0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd,
    0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55,
    0x03, 0x84, 0x48, 0x30, 0x0c, 0x02, 0x01, 0x01, 0x82, 0x44, 0x39, 0x44, 0x82, 0x01, 0x01, 0x01,
    0x88, 0x14, 0x22, 0x41, 0x88, 0x41, 0x22, 0x14, 0x80, 0x80, 0x41, 0x3e, 0x08, 0x08, 0x14, 0xe3,
    0x22, 0x04, 0x8c, 0x74, 0x22, 0x17, 0x98, 0x10, 0xbe, 0x80, 0x88, 0x08, 0xeb, 0x08, 0x88, 0x80,
    0x25, 0xc8, 0x32, 0x89, 0x64, 0x24, 0x4c, 0x92, 0xa2, 0x9c, 0x41, 0xbe, 0x2a, 0xc9, 0x14, 0xeb,
    0x40, 0xa0, 0x00, 0x00, 0x04, 0x0a, 0x00, 0x00, 0x80, 0x40, 0x20, 0x00, 0x02, 0x04, 0x08, 0x00,
    0xaa, 0x00, 0x80, 0x00, 0x88, 0x00, 0x80, 0x00, 0xff, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x08, 0x1c, 0x22, 0xc1, 0x80, 0x01, 0x02, 0x04, 0xff, 0x80, 0x80, 0x80, 0xff, 0x08, 0x08, 0x08,
    0xf8, 0x74, 0x22, 0x47, 0x8f, 0x17, 0x22, 0x71, 0xbf, 0x00, 0xbf, 0xbf, 0xb0, 0xb0, 0xb0, 0xb0,
    0xff, 0x7f, 0xbe, 0x5d, 0xa2, 0x41, 0x80, 0x00, 0xfa, 0xf5, 0xfa, 0xf5, 0xa0, 0x50, 0xa0, 0x50,
};

// Gives null for a number out of range and also for the slot of a disposed stack, so callers have
// to test the result in both cases.
ObjectHandle OpenStackByNumber(int16_t number) {
    if (number < 0 || static_cast<size_t>(number) >= gOpenStacks.size()) return nullptr;
    return gOpenStacks[number];
}

// This is the bound for a walk over the slots, not the number of open stacks, because emptied
// slots are counted.
int16_t OpenStackSlotCount() { return static_cast<int16_t>(gOpenStacks.size()); }

// Forgets the stacks without disposing them. Numbers start at 0 again, and the next stack
// activated sets the menu bar and full-screen state anew.
void ResetOpenStacks() {
    gOpenStacks.clear();
    gStackActivatedThisRun = false;
}

// Makes the object for a stack file without opening the file; that happens at the first msgOpen,
// msgLoad or activation. The answer is null if the path gives no file reference or the object
// can't be made.
ObjectHandle NewStackObject(const char* path, bool readOnly) {
    PascalString dosPath;
    CToPascalLimited(path, dosPath, sizeof dosPath);
    FileReference reference{};
    // The reference is made first, so a bad path fails while there is no object to clean up.
    if (MakeFileReference(dosPath, 0, readOnly, &reference, nullptr) != kNoError) return nullptr;
    ObjectHandle stack = NewObject(kStackClassCode);
    if (stack == nullptr) return nullptr;
    StackOf(stack)->fileReference = reference;
    // StackOpen refuses a stack whose hasRecord is 0, so the flag has to be set before the file
    // has been looked at.
    StackOf(stack)->hasRecord = 1;
    return stack;
}

// Hands the two functions above to other code through a struct of pointers, since their namespace
// keeps them from being called by name elsewhere. The other classes of the subsystem install
// theirs in the same call.
void InstallStackClassServices() {
    InstallStackServices(
        StackServices{.isStackReadOnly = IsStackReadOnlyService,
                      .currentStackPatterns = CurrentStackPatternsService});
    InstallBackgroundClassServices();
    InstallStackOpeningServices();
    InstallPartPurgeServices();
    InstallCardClassServices();
}

// Builds the class on the part class and answers null if the record or a method can't be added.
// The class record is made larger by PartClassData, which holds the names set below.
ClassRecord* RegisterStackClass() {
    ClassRecord* record = CreateClass(kStackClassCode, kPartClassCode, sizeof(ClassRecord) + sizeof(PartClassData),
                                      kStackMethodHint, sizeof(StackObject));
    if (record == nullptr) return nullptr;
    PartClassData* data = PartClassDataOf(record);
    data->scriptName = kStackScriptName;
    // Scripts count and name these kinds by the built-in kind table ("the
    // number of cards").
    data->builtinKindId = AddBuiltinKindName(kStackScriptName, record);
    data->displayName = kStackDisplayName;
    InternPartAtoms();
    // Pairs each message with its handler. The handlers for properties, chunks, the record and the
    // file are defined outside this source file; messages without a row here are left to the part
    // class.
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, StackInit},
        {msgDispose, StackDispose},
        {msgSetProperty, StackSetProperty},
        {msgGetProperty, StackGetProperty},
        {msgGetID, StackGetID},
        {msgSetCantModify, StackSetCantModify},
        {msgSetName, StackSetName},
        {msgGetName, StackGetName},
        {msgGetCardCount, StackGetCardCount},
        {msgGetBackgroundCount, StackGetBackgroundCount},
        {msgCountByClass, StackCountByClass},
        {msgSetCantDelete, StackSetCantDelete},
        {msgGetCantDelete, StackGetCantDelete},
        {msgIsEditLocked, AnswerZero},
        {msgActivate, StackActivate},
        {msgIsActive, StackIsActive},
        {msgOpen, StackOpen},
        {msgClose, StackClose},
        {msgLoad, StackLoad},
        {msgSetChunk, StackSetChunk},
        {msgGetObjectSize, StackGetObjectSize},
        {msgGetNumberOf, StackGetNumberOf},
        {msgReleaseMemory, StackReleaseMemory},
        {msgIsInUse, StackIsInUse},
        {msgSetSystemPalette, StackSetSystemPalette},
        {msgStoreRecord, StackStoreRecord},
        {msgSaveToStack, StackSaveToStack},
        {msgGetChunk, StackGetChunk},
        {msgGetChunkTags, StackGetChunkTags},
        {msgSetFullScreen, StackSetFullScreen},
        {msgSetHideMenuBar, StackSetHideMenuBar},
        {msgGetHideMenuBar, StackGetHideMenuBar},
        {msgGetSystemPalette, StackGetSystemPalette},
        {msgGetFullScreen, StackGetFullScreen},
    };
    // The first method that can't be added ends the registration with null, so a caller does not
    // receive a class with part of its methods.
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
