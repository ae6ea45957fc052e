// stack/part_properties.cpp: the properties scripts get and set on every
// part ("script", "name", "id", "properties", "reference") and the stack's
// own. Atoms come from the engine's property table, once, at first use.
// The words are interned when the part classes are registered, so that the
// engine's property parser knows them before any part is asked; a part
// asked with no engine there then interns them at first use.
#include <cstring>

#include "graphics/colors/color.h"
#include "stack/stack_internal.h"

namespace {

// Answers and changes part properties by comparing the requested atom with the atoms of a fixed
// word table. InternPartAtoms fills that table, and AtomOf runs it on demand if it has not
// succeeded yet. The get methods leave their result in the accumulator and return 1; 0 tells the
// caller that the property was not handled, and bad requests leave through RaiseFailure. The stack
// methods take their own properties first and pass the rest on with SendToPartBase. The order of
// this enum matters: IsModifierWord and IsGeometry test ranges of it, and kWords is indexed by it.
enum Word : int {
    kScript, kName, kId, kProperties, kReference, kRef,
    kShort, kLong, kAbbreviated, kAbbrev, kAbbr, kClass, kCustom,
    kFreeSize, kSize, kSystemPalette, kFullScreen, kHideMenuBar, kCantModify,
    kLeft, kRight, kTop, kBottom, kWidth, kHeight, kLoc, kLocation, kTopLeft, kBotRight, kBottomRight, kRect,
    kRectangle,
    kWordCount
};
// Entries stand in the order of Word. One entry too few would still compile and leave a null
// pointer in the last place, which CToPascalLimited would then be given.
const char* const kWords[kWordCount] = {
    "script", "name", "id", "properties", "reference", "ref",
    "short", "long", "abbreviated", "abbrev", "abbr", "class", "custom",
    "freesize", "size", "systempalette", "fullscreen", "hidemenubar", "cantmodify",
    "left", "right", "top", "bottom", "width", "height", "loc", "location", "topleft", "botright", "bottomright",
    "rect", "rectangle"};
int16_t gAtoms[kWordCount];
bool gAtomsKnown = false;

bool IsModifierWord(int word) { return word >= kShort && word <= kCustom; }

int16_t AtomOf(Word word) {
    if (!gAtomsKnown) InternPartAtoms();
    return gAtoms[word];
}

// The sign test matters because a word that could not be interned may hold a negative atom;
// without it, an equally negative atom from a caller would match.
bool Is(int16_t atom, Word word) { return atom >= 0 && atom == AtomOf(word); }
// Modifiers are atoms of the parser's modifier list, not property names.
bool IsModifier(int16_t modifier, Word word) {
    if (modifier < 0) return false;
    uint8_t name[32];
    CToPascalLimited(kWords[word], name, sizeof name);
    return modifier == ModifierAtom(name);
}
bool NoModifier(int16_t modifier) { return modifier < 0; }

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

void AnswerText(const uint8_t* text) { SetAccumulatorToPascal(text); }

bool IsGeometry(int16_t atom) {
    for (int word = kLeft; word <= kRectangle; ++word) {
        if (Is(atom, static_cast<Word>(word))) return true;
    }
    return false;
}

void AnswerScript(ObjectHandle part) {
    ObjectHandle stack = part;
    while (stack != nullptr && HeaderOf(stack)->kind != kPartKindStack) stack = GetParentPart(stack);
    // CheckUserLevel answers true when it refuses.
    bool hidden = CheckUserLevel(kScriptLevel, false) ||
                  (stack != nullptr && Send(stack, msgIsEditLocked) != 0 && StackOf(stack)->userLevelCeiling != 5);
    Handle text = AllocateHandle(0);
    if (text == nullptr) RaiseFailure(kMemNotEnough);
    // A hidden script is answered as empty text, not as a failure, because the handle starts with
    // length zero and is left that way.
    if (!hidden) Send(part, msgGetScript, text);
    SetAccumulatorToText(text);
    FreeHandle(text);
}

void AnswerName(ObjectHandle part, int16_t modifier) {
    uint8_t text[256] = {};
    if (IsModifier(modifier, kShort)) {
        Send(part, msgGetName, text);
    } else if (IsModifier(modifier, kLong)) {
        // The arguments are the long flag, the use-name flag and the out text: long asks for the
        // holders too, while the abbreviated forms and no modifier pass 0 and stop after the part
        // itself.
        Send(part, msgGetLongName, 1, 1, text);
    } else if (NoModifier(modifier) || IsModifier(modifier, kAbbreviated) || IsModifier(modifier, kAbbrev) ||
               IsModifier(modifier, kAbbr)) {
        Send(part, msgGetLongName, 0, 1, text);
    } else if (IsModifier(modifier, kClass)) {
        CopyPascal(PartScriptName(part), text, 255);
    } else {
        RaiseFailure(kScriptErrorBadModifier);
    }
    AnswerText(text);
}

}  // namespace

void InternPartAtoms() {
    for (int i = 0; i < kWordCount; ++i) {
        uint8_t name[32];
        CToPascalLimited(kWords[i], name, sizeof name);
        // Modifiers and property names live in separate lists, so the word's place in the enum
        // decides which one interns it.
        gAtoms[i] = IsModifierWord(i) ? InternModifierAtom(name) : InternPropertyName(name);
    }
    // The first property word stands for the whole table: if its atom is negative, the flag stays
    // false and the next AtomOf interns again.
    gAtomsKnown = gAtoms[kScript] >= 0;
}

// (property atom, value, element index).
QRV_METHOD(PartSetProperty) {
    ObjectHandle part = Self(receiver);
    auto atom = static_cast<int16_t>(a1);
    const auto* value = reinterpret_cast<const ScriptValue*>(a2);
    auto element = static_cast<int32_t>(a3);
    if (Is(atom, kScript) || Is(atom, kName)) {
        // An element index of 0 or more means one element was asked for, which neither of these
        // properties accepts; -1 means none.
        if (element >= 0) RaiseFailure(kScriptErrorBadModifier);
    }
    if (Is(atom, kScript)) {
        Handle text = AllocateHandle(0);
        if (text == nullptr) RaiseFailure(kMemNotEnough);
        ValueTextInto(value, text);
        intptr_t taken = CheckUserLevel(kScriptLevel, false) ? 1 : Send(part, msgSetScript, text);
        // Freed before the answer is tested, because RaiseFailure does not come back here and
        // would leave the handle allocated.
        FreeHandle(text);
        if (taken == 0) RaiseFailure(kScriptErrorScriptRefused);
        Send(part, msgMarkModified);
        return 1;
    }
    if (Is(atom, kName)) {
        uint8_t name[256] = {};
        name[0] = static_cast<uint8_t>(ValueToPascalText(value, name, 255));
        intptr_t answer = Send(part, msgSetName, name);
        if (answer == -1) {
            // For cards and backgrounds, -1 means that the name is already taken, and each has its
            // own error; another kind of part gets the general failure, as does any other nonzero
            // answer.
            uint8_t kind = HeaderOf(part)->kind;
            RaiseFailure(kind == kPartKindCard         ? kScriptErrorCardNameTaken
                         : kind == kPartKindBackground ? kScriptErrorBackgroundNameTaken
                                                       : kScriptErrorCantSetProperty);
        }
        if (answer != 0) RaiseFailure(kScriptErrorCantSetProperty);
        Send(part, msgMarkModified);
        return 1;
    }
    // These can be read but not set; refusing here keeps them from reaching SetViewProperty.
    if (Is(atom, kId) || Is(atom, kReference) || Is(atom, kRef)) RaiseFailure(kScriptErrorCantSetProperty);
    return SetViewProperty(part, atom, value, static_cast<int16_t>(element)) ? 1 : 0;
}

// (property atom, modifier atom or -1, element index or -1).
QRV_METHOD(PartGetProperty) {
    ObjectHandle part = Self(receiver);
    auto atom = static_cast<int16_t>(a1);
    auto modifier = static_cast<int16_t>(a2);
    if (Is(atom, kScript)) {
        if (!NoModifier(modifier)) RaiseFailure(kScriptErrorBadModifier);
        AnswerScript(part);
        return 1;
    }
    if (Is(atom, kId)) {
        SetAccumulatorInteger(static_cast<int32_t>(Send(part, msgGetID)));
        return 1;
    }
    if (Is(atom, kName)) {
        AnswerName(part, modifier);
        return 1;
    }
    if (Is(atom, kProperties)) {
        if (!NoModifier(modifier) && !IsModifier(modifier, kCustom)) RaiseFailure(kScriptErrorBadModifier);
        Handle names = AllocateHandle(0);
        if (names == nullptr) RaiseFailure(kMemNotEnough);
        Send(part, msgListUserProperties, 0, names);
        SetAccumulatorToText(names);
        FreeHandle(names);
        return 1;
    }
    if (Is(atom, kReference) || Is(atom, kRef)) {
        if (!NoModifier(modifier)) RaiseFailure(kScriptErrorBadModifier);
        uint8_t text[256] = {};
        // The full flag 1 adds the holder and the stack to the designation.
        Send(part, msgGetReferenceText, 1, text);
        AnswerText(text);
        return 1;
    }
    return GetViewProperty(part, atom, modifier) ? 1 : 0;
}

QRV_METHOD(StackSetProperty) {
    ObjectHandle stack = Self(receiver);
    auto atom = static_cast<int16_t>(a1);
    const auto* value = reinterpret_cast<const ScriptValue*>(a2);
    // Returning 0 here, instead of passing the atom on, keeps the part base from handling a
    // rectangle word for the stack.
    if (IsGeometry(atom)) return 0;
    if (Is(atom, kSystemPalette)) {
        if (static_cast<int32_t>(a3) >= 0) RaiseFailure(kScriptErrorBadModifier);
        uint8_t name[256] = {};
        name[0] = static_cast<uint8_t>(ValueToPascalText(value, name, 255));
        Send(stack, msgSetSystemPalette, name);
        return 1;
    }
    if (Is(atom, kFullScreen)) {
        Send(stack, msgSetFullScreen, ValueToBoolean(value) ? 1 : 0);
        return 1;
    }
    if (Is(atom, kHideMenuBar)) {
        Send(stack, msgSetHideMenuBar, ValueToBoolean(value) ? 1 : 0);
        return 1;
    }
    return SendToPartBase(stack, msgSetProperty, a1, a2, a3);
}

QRV_METHOD(StackGetProperty) {
    ObjectHandle stack = Self(receiver);
    auto atom = static_cast<int16_t>(a1);
    auto modifier = static_cast<int16_t>(a2);
    if (IsGeometry(atom)) return 0;
    // Only short and long are special for a stack, long being its file path; no modifier, the
    // abbreviated forms, class and bad modifiers go on to the part base.
    if (Is(atom, kName) && (IsModifier(modifier, kShort) || IsModifier(modifier, kLong))) {
        uint8_t text[256] = {};
        if (IsModifier(modifier, kShort)) {
            Send(stack, msgGetName, text);
        } else {
            PascalString directory;
            if (DirectoryPath(StackOf(stack)->fileReference.directoryNumber, directory) != kNoError) {
                RaiseFailure(kScriptErrorNoSuchDirectory);
            }
            PascalString path;
            JoinDirectoryAndName(path, directory, StackOf(stack)->fileReference.fileName);
            CToPascalLimited("stack \"", text, sizeof text);
            AppendPascal(path, text, 255);
            AppendCharToPascal('"', text, 255);
        }
        AnswerText(text);
        return 1;
    }
    if (Is(atom, kFreeSize) || Is(atom, kSize)) {
        if (!NoModifier(modifier)) RaiseFailure(kScriptErrorBadModifier);
        uint32_t bytes = 0;
        RecordStoreHandle store = StackOf(stack)->store;
        // A stack without a store answers 0 for both sizes.
        if (store != nullptr) {
            if (Is(atom, kFreeSize)) {
                StoreFreeBytes(store, &bytes);
            } else {
                StoreFileSize(store, &bytes);
            }
        }
        SetAccumulatorInteger(static_cast<int32_t>(bytes));
        return 1;
    }
    if (Is(atom, kCantModify)) {
        // Either the stack's own flag or a read-only file makes the answer true, so clearing the
        // flag does not change the answer for a read-only file.
        SetAccumulatorBoolean(PartOf(stack)->cantModify != 0 || StackOf(stack)->fileReference.readOnly != 0);
        return 1;
    }
    if (Is(atom, kSystemPalette)) {
        uint8_t text[256] = {};
        ColorPlatformName(text, StackOf(stack)->colorPlatform);
        AnswerText(text);
        return 1;
    }
    if (Is(atom, kFullScreen) || Is(atom, kHideMenuBar)) {
        SetAccumulatorBoolean((Is(atom, kFullScreen) ? StackOf(stack)->fullScreen : StackOf(stack)->hideMenuBar) != 0);
        return 1;
    }
    return SendToPartBase(stack, msgGetProperty, a1, a2, a3);
}
