// script/properties/global_properties.cpp: the application object's msgGetProperty and
// msgSetProperty, which read and write the global properties, the number
// format's text, the cursor names and the busy cursor.
#include <cstring>

#include "core/system/sound_services.h"
#include "core/services/stack_services.h"
#include "graphics/colors/color_conversion.h"
#include "script/properties/application_object.h"
#include "script/expressions/expressions.h"
#include "script/handlers/handlers.h"
#include "script/properties/properties.h"
#include "script/script.h"
#include "shell/events/cursors.h"
#include "shell/views/views.h"
#include "shell/window_objects/window_objects.h"
#include "shell/windows/windows.h"
#include "stack/parts.h"

// The card window types by name.
const NamedValue kWindowStyleTable[] = {
    {"standard", 0}, {"dialog", 1},       {"plain", 2}, {"shadowed", 3}, {"nosize", 4}, {"moveabledialog", 5},
    {"zoom", 8},     {"zoomnosize", 12}, {"rounded", 16}, {nullptr, 0},
};

namespace {

// A plug-in's procedures take every argument as one pointer-sized unit, the
// interface's calling convention: the calls are not type-checked.
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
void CallGlobalGetter(PluginPropertyGetter getter, intptr_t modifier) {
    // The getter's return value is not looked at here. ApplicationGetProperty reports the property
    // as answered once this call has been made.
    getter(RootObject(), modifier, 0);
}
#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
void CallGlobalSetter(PluginPropertySetter setter, const ScriptValue* value, intptr_t modifier) {
    // The value is passed on as the pointer this file was given. No copy is made for the plug-in.
    setter(RootObject(), value, modifier, 0);
}

// Bounds the text twice: SetNumberFormatProperty cuts to this many bytes and ParseNumberFormat
// scans no further. Buffers need one byte more for the closing zero.
constexpr int16_t kNumberFormatTextMaximum = 255;
// Must stay equal to the "plain" row of kWindowStyleTable, since titlebar is answered by comparing
// the window's type with it.
constexpr int16_t kPlainWindowType = 2;
// Types 17 to 23 are answered as "rounded 1" to "rounded 7". Type 16 itself is the plain "rounded"
// row of the table.
constexpr int16_t kRoundedWindowType = 16;
constexpr int16_t kLastRoundedWindowType = 23;
// StepBusyCursor decrements first and acts below zero, so a start of 3 gives 2, 1, 0, -1: the
// frame moves on at every fourth step.
constexpr int16_t kBusyCountdownStart = 3;
// A window colour changes only how things are drawn, so its commit asks for a redraw. The
// centred-window setting asks for the geometry as well.
constexpr intptr_t kCommitRedraw = kChangeRedraw;
constexpr intptr_t kCommitRedrawAndGeometry = kChangeRedraw | kChangeGeometry;
constexpr intptr_t kScrollToPosition = 6;
constexpr int16_t kVolumeMaximum = 100;

// The names must be lower case, because LookUpName compares bytes exactly and the scripts' text
// reaches it already lower-cased. The null name ends the search, so it must stay last.
const NamedValue kCursorNames[] = {
    {"arrow", 0}, {"ibeam", 1}, {"cross", 2}, {"plus", 3}, {"watch", 4}, {"pointer", 1000}, {nullptr, 0},
};

// Shared by StepBusyCursor, ResetBusyCountdown and BusyCountdown. It is kept outside the instance,
// while the frame number it drives is a field of the instance.
int16_t gBusyCountdown = kBusyCountdownStart;
// The hilite colour is held here as RGB and not in the instance. The property takes and answers a
// colour index, so it is converted in both directions.
ColorRgb gHiliteColor{0, 0, 0x8000};
bool gHiliteColorSet = false;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

void CheckNoModifier(int16_t modifier) {
    // A negative modifier means that the script gave none. Any atom, even 0, counts as a modifier
    // and is refused here.
    if (modifier >= 0) RaiseFailure(kScriptErrorBadModifier);
}

// scrollbar and scroll read their own modifier; an unknown atom is left to
// the class table and the plug-ins.
void CheckNoModifierUnlessAxis(int16_t index, int16_t modifier) {
    // An atom missing from the table has index -1 and passes unchecked, with its modifier intact
    // for the later lookups.
    if (index >= 0 && index != kGlobalScrollBar && index != kGlobalScroll) CheckNoModifier(modifier);
}

// The property's index in the class's atom table, or -1.
int16_t IndexOfAtom(const ApplicationClassRecord* record, int16_t atom) {
    // The atoms stand in the order of GlobalPropertyIndex, so the position found is itself the
    // enum value the switches use. Adding a name means changing the enum and the name list
    // together.
    for (int16_t index = 0; index < kGlobalPropertyCount; ++index) {
        if (record->propertyAtoms[index] == atom) return index;
    }
    return -1;
}

// A value's text with blanks at both ends dropped, lower-cased.
void TrimmedLowerText(const ScriptValue* value, uint8_t* out) {
    PascalString text;
    // Works on a local copy of at most kPascalMaximum bytes, so the script's value is left as it
    // was. The out buffer must have room for a full PascalString.
    ValueToPascalText(value, text, kPascalMaximum);
    // Byte 0 holds the length, so characters are counted from 1. For "  Dialog " the length is 9,
    // first stops at 3 and last at 8, which gives out[0] = 6 and "dialog".
    int16_t first = 1;
    int16_t last = text[0];
    while (first <= last && text[first] == ' ') ++first;
    while (last >= first && text[last] == ' ') --last;
    // Empty or all-blank text leaves first one past last, so the length comes out as 0 and the
    // copy loop does not run.
    out[0] = static_cast<uint8_t>(last - first + 1);
    for (int16_t i = first; i <= last; ++i) {
        const uint8_t c = text[i];
        // Only the letters A to Z are changed. Accented letters and other bytes are copied as they
        // are.
        out[i - first + 1] = c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + ('a' - 'A')) : c;
    }
}

bool LookUpName(const NamedValue* table, const uint8_t* name, int16_t* code) {
    for (const NamedValue* row = table; row->name != nullptr; ++row) {
        // The lengths are compared first, so a partial name such as "zoom" cannot match
        // "zoomnosize" and memcmp stays inside both texts.
        if (std::strlen(row->name) == name[0] && std::memcmp(row->name, name + 1, name[0]) == 0) {
            *code = row->code;
            return true;
        }
    }
    // The code is left untouched when no row matches, so callers must go by the result and not by
    // the number.
    return false;
}

void AnswerText(const char* text) {
    PascalString out;
    // The length has to fit in one byte, so this serves short fixed names such as those of the
    // window type table.
    out[0] = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(out + 1, text, out[0]);
    SetAccumulatorPascal(out);
}

// Asked for anew at each use and possibly null, so callers test the result or send through
// SendUnlessNull.
ObjectHandle Frame() { return CurrentCardFrame(); }
ObjectHandle Window() { return CurrentCardWindow(); }

bool AxisIsAutomatic(intptr_t axis) {
    ObjectHandle frame = Frame();
    // With no card frame both axes read as not automatic, so scrollbar and scrollbars answer false
    // instead of failing.
    if (frame == nullptr) return false;
    return Send(frame, axis == kScrollBarHorizontal ? msgGetAutoHScroll : msgGetAutoVScroll) != 0;
}

void SetAxisAutomatic(intptr_t axis, bool automatic) {
    ObjectHandle frame = Frame();
    if (frame == nullptr) return;
    const bool horizontal = axis == kScrollBarHorizontal;
    // The bar's own setting is switched off in both cases, and only then is the automatic one set.
    // Turning an axis off therefore leaves neither setting on.
    Send(frame, horizontal ? msgSetHScrollBar : msgSetVScrollBar, 0);
    Send(frame, horizontal ? msgSetAutoHScroll : msgSetAutoVScroll, automatic ? 1 : 0);
}

bool HasSizeBox() { return Window() != nullptr && Send(Window(), msgGetSizeBox) != 0; }

int16_t ScrollPosition(intptr_t axis) {
    // The method fills these through their addresses. Starting at 0 gives a defined answer when
    // nothing writes to them, and only the value is used.
    int16_t minimum = 0;
    int16_t maximum = 0;
    int16_t value = 0;
    SendUnlessNull(Frame(), msgGetScrollInfo, axis, &minimum, &maximum, &value);
    return value;
}

void ScrollTo(intptr_t axis, int32_t position) { SendUnlessNull(Frame(), msgScroll, axis, kScrollToPosition, position); }

// The axis a modifier names, or 0.
intptr_t AxisOf(const ApplicationClassRecord* record, int16_t modifier) {
    // Tested before the atoms are compared, so that "no modifier" can never match one. The result
    // 0 covers both a missing and an unknown modifier, and callers that must tell them apart test
    // the modifier themselves.
    if (modifier < 0) return 0;
    if (modifier == record->horizontalAtom) return kScrollBarHorizontal;
    if (modifier == record->verticalAtom) return kScrollBarVertical;
    return 0;
}

// A cursor by value: a number, a name of the table, "busy" or a 'CURS'
// resource's name; an unknown name changes nothing.
void SetCursorProperty(ObjectHandle application, const ScriptValue* value) {
    // Numbers go straight to msgSetCursor without any name lookup. Everything else is treated as
    // text.
    if (value->type == kValueInteger || value->type == kValueReal) {
        Send(application, msgSetCursor, ValueToInteger(value));
        return;
    }
    PascalString name;
    TrimmedLowerText(value, name);
    // The literal is split after \x04 because "b" is a hexadecimal digit and would otherwise be
    // read as part of the escape.
    static const uint8_t kBusy[] = "\x04" "busy";
    // Compares five bytes, the length byte included, so "busy" must be the whole word and
    // "busybody" does not match.
    if (std::memcmp(name, kBusy, sizeof kBusy - 1) == 0) {
        StepBusyCursor(application);
        return;
    }
    int16_t id = 0;
    // The fixed names are tried first, so a 'CURS' resource that is also called "arrow" does not
    // replace id 0. The resource search runs only when the table has no match.
    if (LookUpName(kCursorNames, name, &id) || FindNamedResourceId(kCursorType, name, &id)) {
        Send(application, msgSetCursor, id);
        return;
    }
    // A number in text is an id as well.
    bool digits = name[0] > 0;
    // Empty text starts as false and so is not taken for a number. A sign or a decimal point also
    // fails the test, so the text "-1" or "2.5" leaves the cursor as it is, while "128" is sent as
    // an id.
    for (int16_t i = 1; i <= name[0]; ++i) digits = digits && name[i] >= '0' && name[i] <= '9';
    if (digits) Send(application, msgSetCursor, ValueToInteger(value));
}

void SetNumberFormatProperty(ObjectHandle application, const ScriptValue* value) {
    Handle text = AllocateHandle(0);
    // The code below uses the handle without another test, so it relies on RaiseFailure not coming
    // back. The same holds for the other allocations in this file.
    if (text == nullptr) RaiseFailure(kMemNotEnough);
    ValueToTextInto(value, text);
    // Filled with zeros and one byte larger than the longest copy, so the text is always
    // terminated for ParseNumberFormat.
    char limited[kNumberFormatTextMaximum + 1] = {};
    // Longer text is cut and not refused here: of 300 bytes the first 255 are parsed.
    const int32_t length = HandleSize(text) < kNumberFormatTextMaximum ? HandleSize(text) : kNumberFormatTextMaximum;
    std::memcpy(limited, HandleData(text), static_cast<size_t>(length));
    // Freed before parsing, because a bad format raises a failure below and the handle would then
    // never be released. The parser needs only the local copy.
    FreeHandle(text);
    int16_t digits = 0;
    int16_t decimals = 0;
    uint8_t fixed = 0;
    if (!ParseNumberFormat(limited, &digits, &decimals, &fixed)) RaiseFailure(kScriptErrorBadNumberFormat);
    Send(application, msgSetNumberFormat, digits, decimals, fixed);
}

void GetWindowTypeProperty() {
    const auto type = static_cast<int16_t>(SendUnlessNull(Window(), msgGetWindowType));
    // Type 19, for example, becomes "rounded 3". Type 16 is left out because it has a row in the
    // table and is answered without a number.
    if (type > kRoundedWindowType && type <= kLastRoundedWindowType) {
        PascalString text;
        text[0] = 0;
        // The length 8 counts the blank at the end, which separates the word from the number
        // appended next.
        static const uint8_t kRounded[] = "\x08" "rounded ";
        AppendPascal(kRounded, text, kPascalMaximum);
        AppendIntegerToPascal(type - kRoundedWindowType, text, kPascalMaximum);
        SetAccumulatorPascal(text);
        return;
    }
    for (const NamedValue* row = kWindowStyleTable; row->name != nullptr; ++row) {
        if (row->code == type) {
            AnswerText(row->name);
            return;
        }
    }
    // Reached for a type that has neither a row nor a rounded number, such as 6.
    RaiseFailure(kScriptErrorUnnamedWindowType);
}

void SetWindowTypeProperty(const ScriptValue* value) {
    PascalString name;
    TrimmedLowerText(value, name);
    int16_t type = 0;
    // The name is checked before the window is looked up, so a wrong name fails even when no card
    // window exists. A correct name without a window is quietly ignored.
    if (!LookUpName(kWindowStyleTable, name, &type)) RaiseFailure(kScriptErrorBadWindowType);
    ObjectHandle window = Window();
    if (window == nullptr) return;
    Send(window, msgSetWindowType, type);
    // Comes after the type is set, so that the window is fitted to the card in its new style.
    FitCardWindowToCard(true);
}

// The properties the application answers itself; false for others.
bool GetOwnProperty(ObjectHandle self, const ApplicationClassRecord* record, int16_t index, int16_t modifier) {
    // The answer goes to the accumulator, and the result only tells whether the property was
    // handled. In this first switch each helper is given the modifier along with the selector that
    // reads the setting.
    switch (index) {
        case kGlobalBlindTyping: GetBooleanProperty(self, msgGetBlindTyping, modifier); return true;
        case kGlobalCentered: GetBooleanProperty(self, msgGetCentered, modifier); return true;
        case kGlobalSnapToGrid: GetBooleanProperty(self, msgGetSnapToGrid, modifier); return true;
        case kGlobalLockScreen: GetBooleanProperty(self, msgGetLockScreen, modifier); return true;
        case kGlobalPowerKeys: GetBooleanProperty(self, msgGetPowerKeys, modifier); return true;
        case kGlobalTextArrows: GetBooleanProperty(self, msgGetTextArrows, modifier); return true;
        case kGlobalLockMessages: GetBooleanProperty(self, msgGetLockMessages, modifier); return true;
        case kGlobalLockRecent: GetBooleanProperty(self, msgGetLockRecent, modifier); return true;
        case kGlobalVisible: GetBooleanProperty(self, msgGetAppVisible, modifier); return true;
        case kGlobalFullScreen: GetBooleanProperty(self, msgGetAppFullScreen, modifier); return true;
        case kGlobalAutoFormat: GetBooleanProperty(self, msgGetAutoFormat, modifier); return true;
        case kGlobalUserModify: GetBooleanProperty(self, msgGetUserModify, modifier); return true;
        case kGlobalAlwaysClose: GetBooleanProperty(self, msgGetAlwaysClose, modifier); return true;
        case kGlobalDoValidation: GetBooleanProperty(self, msgGetDoValidation, modifier); return true;
        case kGlobalCenteredWindow: GetBooleanProperty(self, msgGetCenteredWindow, modifier); return true;
        case kGlobalGridSize: GetRealProperty(self, msgGetGridSize, modifier); return true;
        case kGlobalLeft: GetIntegerProperty(self, msgGetAppLeft, modifier); return true;
        case kGlobalRight: GetIntegerProperty(self, msgGetAppRight, modifier); return true;
        case kGlobalTop: GetIntegerProperty(self, msgGetAppTop, modifier); return true;
        case kGlobalBottom: GetIntegerProperty(self, msgGetAppBottom, modifier); return true;
        case kGlobalWidth: GetIntegerProperty(self, msgGetAppWidth, modifier); return true;
        case kGlobalHeight: GetIntegerProperty(self, msgGetAppHeight, modifier); return true;
        case kGlobalTextHeight: GetIntegerProperty(self, msgGetAppTextHeight, modifier); return true;
        case kGlobalTextSize: GetIntegerProperty(self, msgGetTextSize, modifier); return true;
        case kGlobalUserLevel: GetIntegerProperty(self, msgGetUserLevel, modifier); return true;
        case kGlobalBrush: GetIntegerProperty(self, msgGetBrush, modifier); return true;
        case kGlobalLineSize: GetIntegerProperty(self, msgGetAppLineSize, modifier); return true;
        case kGlobalPattern: GetIntegerProperty(self, msgGetAppPattern, modifier); return true;
        case kGlobalPolySides: GetIntegerProperty(self, msgGetPolySides, modifier); return true;
        case kGlobalCursor: GetIntegerProperty(self, msgGetCursor, modifier); return true;
        case kGlobalScriptSize: GetIntegerProperty(self, msgGetScriptSize, modifier); return true;
        case kGlobalAutoSave: GetIntegerProperty(self, msgGetAutoSave, modifier); return true;
        case kGlobalNetCallTimeout: GetIntegerProperty(self, msgGetNetCallTimeout, modifier); return true;
        case kGlobalForeColor: GetColorProperty(self, msgGetAppForeColor, modifier); return true;
        case kGlobalBackColor: GetColorProperty(self, msgGetAppBackColor, modifier); return true;
        case kGlobalTextAlign: GetTextAlignProperty(self, msgGetAppTextAlign, modifier); return true;
        case kGlobalTextFont: GetFontProperty(self, msgGetTextFont, modifier); return true;
        case kGlobalScriptFont: GetFontProperty(self, msgGetScriptFont, modifier); return true;
        case kGlobalTextStyle: GetTextStyleProperty(self, msgGetAppTextStyle, modifier); return true;
        case kGlobalScriptStyle: GetTextStyleProperty(self, msgGetScriptStyle, modifier); return true;
        case kGlobalRulerStyle: GetRulerStyleProperty(self, msgGetRulerStyle, modifier); return true;
        case kGlobalItemDelim: GetCharProperty(self, msgGetItemDelimiter, modifier); return true;
        // The three names share one selector, so they cannot drift apart. The pairs below work the
        // same way, and SetOwnProperty must keep the same grouping.
        case kGlobalLocation:
        case kGlobalLoc:
        case kGlobalTopLeft: GetPointProperty(self, msgGetAppLoc, modifier); return true;
        case kGlobalBottomRight:
        case kGlobalBotRight: GetPointProperty(self, msgGetAppBottomRight, modifier); return true;
        case kGlobalRect:
        case kGlobalRectangle: GetRectProperty(self, msgGetAppRect, modifier); return true;
        default: break;
    }
    // The cases below do not pass the modifier to a helper, so it is refused once here. A new case
    // that reads its own modifier must also be exempted in CheckNoModifierUnlessAxis.
    CheckNoModifierUnlessAxis(index, modifier);
    switch (index) {
        case kGlobalBusyCursor: {
            PascalString name;
            // The buffer's address travels as an integer argument and the method writes the name
            // into it. Nothing is put in the buffer beforehand.
            Send(self, msgGetBusyCursorName, reinterpret_cast<intptr_t>(name));
            SetAccumulatorPascal(name);
            return true;
        }
        case kGlobalLanguage: {
            Handle text = AllocateHandle(0);
            if (text == nullptr) RaiseFailure(kMemNotEnough);
            Send(self, msgGetLanguage, reinterpret_cast<intptr_t>(text));
            // The handle is given to the accumulator and not freed here, unlike the one used in
            // setting the language.
            SetAccumulatorTextHandle(text);
            return true;
        }
        case kGlobalNumberFormat: {
            int16_t digits = 0;
            int16_t decimals = 0;
            // Held in 16 bits, like the two numbers beside it, for the call by address. It is
            // narrowed only when the text is made.
            int16_t fixed = 0;
            Send(self, msgGetNumberFormat, reinterpret_cast<intptr_t>(&digits), reinterpret_cast<intptr_t>(&decimals),
                 reinterpret_cast<intptr_t>(&fixed));
            PascalString text;
            // The text is rebuilt from the three stored parts, so it can differ from what the
            // script set: "#.##" comes back as ".##".
            MakeNumberFormatText(text, digits, decimals, static_cast<uint8_t>(fixed));
            SetAccumulatorPascal(text);
            return true;
        }
        case kGlobalHiliteColor: SetAccumulatorInteger(RgbToColorIndex(gHiliteColor)); return true;
        case kGlobalWindowColor: SetAccumulatorInteger(static_cast<int16_t>(Send(self, msgGetWindowColor))); return true;
        case kGlobalScrollBar: {
            const intptr_t axis = AxisOf(record, modifier);
            // An axis is required, so both a missing modifier and one that is neither horizontal
            // nor vertical fail here.
            if (axis == 0) RaiseFailure(kScriptErrorBadModifier);
            SetAccumulatorBoolean(AxisIsAutomatic(axis));
            return true;
        }
        case kGlobalScrollBars:
            // One automatic axis is enough for true, although setting the property changes both.
            SetAccumulatorBoolean(AxisIsAutomatic(kScrollBarHorizontal) || AxisIsAutomatic(kScrollBarVertical));
            return true;
        case kGlobalScrollFrame:
            // True as soon as one of the three elements is present. The size box is asked about
            // only when neither axis is automatic.
            SetAccumulatorBoolean(AxisIsAutomatic(kScrollBarHorizontal) || AxisIsAutomatic(kScrollBarVertical) ||
                                  HasSizeBox());
            return true;
        case kGlobalSizeBox: SetAccumulatorBoolean(HasSizeBox()); return true;
        case kGlobalTitleBar:
            // Only the plain type answers false. All other types count as having a title bar.
            SetAccumulatorBoolean(SendUnlessNull(Window(), msgGetWindowType) != kPlainWindowType);
            return true;
        case kGlobalWindowTitle: {
            PascalString caption;
            // Made an empty text first, so that the answer is defined even when no caption is
            // written.
            caption[0] = 0;
            SendUnlessNull(Window(), msgGetCaption, reinterpret_cast<intptr_t>(caption));
            SetAccumulatorPascal(caption);
            return true;
        }
        case kGlobalWindowType: GetWindowTypeProperty(); return true;
        case kGlobalScroll: {
            const intptr_t axis = AxisOf(record, modifier);
            if (axis != 0) {
                SetAccumulatorInteger(ScrollPosition(axis));
            } else {
                // The vertical position goes first in the point and the horizontal one second.
                SetAccumulatorPoint(CoordPoint{ScrollPosition(kScrollBarVertical), ScrollPosition(kScrollBarHorizontal)});
            }
            return true;
        }
        // The sense is reversed: order 0 reads as true. The setter stores 0 for true and 1 for
        // false to match.
        case kGlobalHcMessagePath: SetAccumulatorBoolean(GetMessagePathOrder() == 0); return true;
        case kGlobalCardCaching: SetAccumulatorBoolean(IsCardCaching()); return true;
        case kGlobalCardCacheCount: SetAccumulatorInteger(CardCacheCapacity()); return true;
        // Answers the level kept in the instance and does not ask the sound services.
        case kGlobalSystemVolume: SetAccumulatorInteger(ApplicationFieldsOf(self)->systemVolume); return true;
        default: return false;
    }
}

bool SetOwnProperty(ObjectHandle self, const ApplicationClassRecord* record, int16_t index, const ScriptValue* value,
                    int16_t modifier) {
    // Keeps the same two stages as GetOwnProperty: helpers that are given the modifier first, then
    // cases that depend on the single check between the switches. A property added to one function
    // usually needs its case in the other.
    switch (index) {
        case kGlobalBlindTyping: SetBooleanProperty(self, msgSetBlindTyping, value, modifier); return true;
        case kGlobalCentered: SetBooleanProperty(self, msgSetCentered, value, modifier); return true;
        case kGlobalSnapToGrid: SetBooleanProperty(self, msgSetSnapToGrid, value, modifier); return true;
        case kGlobalLockScreen: SetBooleanProperty(self, msgSetLockScreen, value, modifier); return true;
        case kGlobalPowerKeys: SetBooleanProperty(self, msgSetPowerKeys, value, modifier); return true;
        case kGlobalTextArrows: SetBooleanProperty(self, msgSetTextArrows, value, modifier); return true;
        case kGlobalLockMessages: SetBooleanProperty(self, msgSetLockMessages, value, modifier); return true;
        case kGlobalLockRecent: SetBooleanProperty(self, msgSetLockRecent, value, modifier); return true;
        case kGlobalVisible: SetBooleanProperty(self, msgSetAppVisible, value, modifier); return true;
        case kGlobalFullScreen: SetBooleanProperty(self, msgSetAppFullScreen, value, modifier); return true;
        case kGlobalAutoFormat: SetBooleanProperty(self, msgSetAutoFormat, value, modifier); return true;
        case kGlobalUserModify: SetBooleanProperty(self, msgSetUserModify, value, modifier); return true;
        case kGlobalAlwaysClose: SetBooleanProperty(self, msgSetAlwaysClose, value, modifier); return true;
        case kGlobalDoValidation: SetBooleanProperty(self, msgSetDoValidation, value, modifier); return true;
        case kGlobalCenteredWindow:
            SetBooleanProperty(self, msgSetCenteredWindow, value, modifier);
            // The setting alone is only stored by the application, so the frame is told to take up
            // both the new geometry and the redraw.
            SendUnlessNull(Frame(), msgCommitChanges, kCommitRedrawAndGeometry);
            return true;
        case kGlobalGridSize: SetRealProperty(self, msgSetGridSize, value, modifier); return true;
        case kGlobalLeft: SetIntegerProperty(self, msgSetAppLeft, value, modifier); return true;
        case kGlobalRight: SetIntegerProperty(self, msgSetAppRight, value, modifier); return true;
        case kGlobalTop: SetIntegerProperty(self, msgSetAppTop, value, modifier); return true;
        case kGlobalBottom: SetIntegerProperty(self, msgSetAppBottom, value, modifier); return true;
        case kGlobalWidth: SetIntegerProperty(self, msgSetAppWidth, value, modifier); return true;
        case kGlobalHeight: SetIntegerProperty(self, msgSetAppHeight, value, modifier); return true;
        case kGlobalTextHeight: SetIntegerProperty(self, msgSetAppTextHeight, value, modifier); return true;
        case kGlobalTextSize: SetIntegerProperty(self, msgSetTextSize, value, modifier); return true;
        case kGlobalUserLevel: SetIntegerProperty(self, msgSetUserLevel, value, modifier); return true;
        case kGlobalBrush: SetIntegerProperty(self, msgSetBrush, value, modifier); return true;
        case kGlobalLineSize: SetIntegerProperty(self, msgSetAppLineSize, value, modifier); return true;
        case kGlobalPattern: SetIntegerProperty(self, msgSetAppPattern, value, modifier); return true;
        case kGlobalPolySides: SetIntegerProperty(self, msgSetPolySides, value, modifier); return true;
        case kGlobalScriptSize: SetIntegerProperty(self, msgSetScriptSize, value, modifier); return true;
        case kGlobalAutoSave: SetIntegerProperty(self, msgSetAutoSave, value, modifier); return true;
        case kGlobalNetCallTimeout: SetIntegerProperty(self, msgSetNetCallTimeout, value, modifier); return true;
        case kGlobalForeColor: SetColorProperty(self, msgSetAppForeColor, value, modifier); return true;
        case kGlobalBackColor: SetColorProperty(self, msgSetAppBackColor, value, modifier); return true;
        case kGlobalTextAlign: SetTextAlignProperty(self, msgSetAppTextAlign, value, modifier); return true;
        case kGlobalTextFont: SetFontProperty(self, msgSetTextFont, value, modifier); return true;
        case kGlobalScriptFont: SetFontProperty(self, msgSetScriptFont, value, modifier); return true;
        case kGlobalTextStyle: SetTextStyleProperty(self, msgSetAppTextStyle, value, modifier); return true;
        case kGlobalScriptStyle: SetTextStyleProperty(self, msgSetScriptStyle, value, modifier); return true;
        case kGlobalRulerStyle: SetRulerStyleProperty(self, msgSetRulerStyle, value, modifier); return true;
        case kGlobalItemDelim: SetCharProperty(self, msgSetItemDelimiter, value, modifier); return true;
        case kGlobalLocation:
        case kGlobalLoc:
        case kGlobalTopLeft: SetPointProperty(self, msgSetAppLoc, value, modifier); return true;
        case kGlobalBottomRight:
        case kGlobalBotRight: SetPointProperty(self, msgSetAppBottomRight, value, modifier); return true;
        case kGlobalRect:
        case kGlobalRectangle: SetRectProperty(self, msgSetAppRect, value, modifier); return true;
        default: break;
    }
    // This also covers cursor, whose getter sits among the helper cases. Its setter stands below
    // because it accepts names as well as numbers.
    CheckNoModifierUnlessAxis(index, modifier);
    switch (index) {
        case kGlobalCursor: SetCursorProperty(self, value); return true;
        case kGlobalBusyCursor: {
            PascalString name;
            // The name is taken as written, without the trimming and lower-casing that
            // SetCursorProperty applies. StepBusyCursor later appends the frame number to it.
            ValueToPascalText(value, name, kPascalMaximum);
            Send(self, msgSetBusyCursorName, reinterpret_cast<intptr_t>(name));
            return true;
        }
        case kGlobalLanguage: {
            Handle text = AllocateHandle(0);
            if (text == nullptr) RaiseFailure(kMemNotEnough);
            ValueToTextInto(value, text);
            Send(self, msgSetLanguage, reinterpret_cast<intptr_t>(text));
            // The temporary text belongs to this case and is freed as soon as the send returns, so
            // a method that kept the handle itself would be left holding a freed one.
            FreeHandle(text);
            return true;
        }
        case kGlobalNumberFormat: SetNumberFormatProperty(self, value); return true;
        case kGlobalHiliteColor:
            ColorIndexToRgb(static_cast<int16_t>(ValueToInteger(value)), &gHiliteColor);
            gHiliteColorSet = true;
            return true;
        case kGlobalWindowColor: {
            const int32_t color = ValueToInteger(value);
            // Tested on the full 32-bit number, before any conversion, so 256 is refused and not
            // cut down to a smaller value.
            if (color < 0 || color > 255) RaiseFailure(kScriptErrorBadColor);
            // Passes -1 because the modifier has already been refused above. The helper converts
            // the value again for itself.
            SetColorProperty(self, msgSetWindowColor, value, -1);
            SendUnlessNull(Frame(), msgCommitChanges, kCommitRedraw);
            return true;
        }
        case kGlobalScrollBar: {
            const intptr_t axis = AxisOf(record, modifier);
            if (axis == 0) RaiseFailure(kScriptErrorBadModifier);
            SetAxisAutomatic(axis, ValueToBoolean(value));
            return true;
        }
        case kGlobalScrollBars: {
            const bool shown = ValueToBoolean(value);
            SetAxisAutomatic(kScrollBarVertical, shown);
            SetAxisAutomatic(kScrollBarHorizontal, shown);
            // The size box follows the bars, so setting scrollbars to false hides it too. Setting
            // one axis through scrollbar leaves it alone.
            SetSizeBoxShown(shown ? 1 : 0);
            return true;
        }
        case kGlobalScrollFrame: SetScrollFrameShown(ValueToBoolean(value) ? 1 : 0); return true;
        case kGlobalSizeBox: SetSizeBoxShown(ValueToBoolean(value) ? 1 : 0); return true;
        case kGlobalTitleBar: SetTitleBarShown(ValueToBoolean(value) ? 1 : 0); return true;
        case kGlobalWindowTitle: {
            PascalString title;
            ValueToPascalText(value, title, kPascalMaximum);
            ObjectHandle window = Window();
            // Counts as handled without a window, so the search does not go on to the class table
            // and the plug-ins.
            if (window == nullptr) return true;
            // Sent before the caption is chosen, so an emptied title is already in place when
            // UpdateWindowTitle runs.
            Send(window, msgSetTitleText, reinterpret_cast<intptr_t>(title));
            // A non-empty title becomes the caption as it stands. An empty one gives the caption
            // back to the current stack.
            if (title[0] != 0) {
                Send(window, msgSetCaption, reinterpret_cast<intptr_t>(title));
            } else {
                UpdateWindowTitle(CurrentStack());
            }
            return true;
        }
        case kGlobalWindowType: SetWindowTypeProperty(value); return true;
        case kGlobalScroll: {
            const intptr_t axis = AxisOf(record, modifier);
            // AxisOf answers 0 for a missing modifier too, and that is allowed here: it means that
            // the value is a point for both axes. Only a modifier that was given but names no axis
            // is an error.
            if (modifier >= 0 && axis == 0) RaiseFailure(kScriptErrorBadModifier);
            if (axis != 0) {
                ScrollTo(axis, ValueToInteger(value));
            } else {
                const CoordPoint point = ValueToPoint(value);
                ScrollTo(kScrollBarHorizontal, point.h);
                ScrollTo(kScrollBarVertical, point.v);
            }
            return true;
        }
        case kGlobalHcMessagePath: SetMessagePathOrder(ValueToBoolean(value) ? 0 : 1); return true;
        case kGlobalCardCaching: SetCardCaching(ValueToBoolean(value) ? 1 : 0); return true;
        case kGlobalCardCacheCount: SetCardCacheCapacity(ValueToInteger(value)); return true;
        case kGlobalSystemVolume: {
            const int32_t wanted = ValueToInteger(value);
            // The level is limited before it is narrowed: 300 becomes 100 and -5 becomes 0.
            // Narrowed first, 300 would wrap to 44.
            const auto level = static_cast<uint8_t>(wanted < 0 ? 0 : wanted > kVolumeMaximum ? kVolumeMaximum : wanted);
            ApplicationObjectFields* fields = ApplicationFieldsOf(self);
            // The field and the sound services change together or not at all. With no volume
            // available, or with the same level again, the property still counts as handled.
            if (fields->volumeAvailable != 0 && fields->systemVolume != level) {
                fields->systemVolume = level;
                SetSoundVolume(level);
            }
            return true;
        }
        // Tells ApplicationSetProperty to go on to the class table and then the plug-ins.
        default: return false;
    }
}

// The "lock" modifier names lockscreen, lockmessages or lockrecent.
int16_t ResolveLock(const ApplicationClassRecord* record, int16_t index, int16_t* modifier) {
    // Without the "lock" modifier the index passes through unchanged. With it, screen becomes
    // lockscreen, and the modifier is cleared so that the boolean helpers do not meet a word they
    // were not meant to see.
    if (*modifier < 0 || *modifier != record->lockAtom) return index;
    *modifier = -1;
    switch (index) {
        case kGlobalScreen: return kGlobalLockScreen;
        case kGlobalMessages: return kGlobalLockMessages;
        case kGlobalRecent: return kGlobalLockRecent;
        // Any other word after "lock" fails, including one whose atom is not in the table (index
        // -1). "lock" therefore never reaches the class table or the plug-ins.
        default: RaiseFailure(kScriptErrorBadLockWord); return index;
    }
}

}  // namespace

int16_t BusyCountdown() { return gBusyCountdown; }

void StepBusyCursor(ObjectHandle application) {
    // The frame changes only when the countdown runs out, but the cursor is looked up and set on
    // each step, so a cursor changed in between is put back.
    if (--gBusyCountdown < 0) {
        gBusyCountdown = kBusyCountdownStart;
        ++ApplicationFieldsOf(application)->busyFrame;
    }
    // Makes at most three lookups. With the name "spin" and frame 4 it tries "spin4", "spin1" and
    // "busy1", then gives up and leaves the cursor unchanged. Each retry first changes the frame
    // or the name, which is what ends the loop.
    for (;;) {
        ApplicationObjectFields* fields = ApplicationFieldsOf(application);
        PascalString name;
        // Copies the length byte and the characters it counts, so the number is appended to a copy
        // and the stored name keeps no digits.
        std::memcpy(name, fields->busyCursorName, fields->busyCursorName[0] + 1u);
        AppendIntegerToPascal(fields->busyFrame, name, kPascalMaximum);
        int16_t id = 0;
        if (FindNamedResourceId(kCursorType, name, &id)) {
            Send(application, msgSetCursor, id);
            return;
        }
        // The number of frames is not stored anywhere: a missing one means the end of the run.
        // With "busy1" to "busy4" present, frame 5 fails and goes back to 1, so the resources must
        // be numbered from 1 without gaps.
        if (fields->busyFrame > 1) {
            fields->busyFrame = 1;
            continue;
        }
        static const uint8_t kBusy[] = "\x04" "busy";
        if (std::memcmp(fields->busyCursorName, kBusy, sizeof kBusy - 1) != 0) {
            // This replaces the stored name, so later steps begin with "busy" until a script sets
            // another name. The frame is kept, being at most 1 at this point.
            std::memcpy(fields->busyCursorName, kBusy, sizeof kBusy - 1);
            continue;
        }
        return;
    }
}

void ResetBusyCountdown() {
    // The next frame change is then four steps away. The frame number itself is not reset.
    gBusyCountdown = kBusyCountdownStart;
    gHiliteColorSet = true;
}

bool ParseNumberFormat(const char* text, int16_t* integerDigits, int16_t* decimals, uint8_t* fixed) {
    // The scan stops at the closing zero or at 255 bytes, whichever comes first, so a longer text
    // is judged by its beginning alone.
    const size_t length = strnlen(text, kNumberFormatTextMaximum);
    size_t at = 0;
    int16_t digits = 0;
    while (at < length && (text[at] == '0' || text[at] == '#')) {
        // Only zeros count towards the least number of integer digits. A "#" is accepted but
        // leaves no trace, so "##0" gives 1 and "#" gives 0.
        if (text[at] == '0') ++digits;
        ++at;
    }
    int16_t places = 0;
    uint8_t always = 0;
    if (at < length && text[at] == '.') {
        ++at;
        if (at < length && (text[at] == '0' || text[at] == '#')) {
            // The first character after the point decides for all the decimals. "0.00" gives 2
            // places that are always shown, and "0.##" gives 2 places that are not.
            const char run = text[at];
            always = run == '0' ? 1 : 0;
            while (at < length && text[at] == run) {
                ++places;
                ++at;
            }
        }
    }
    while (at < length && text[at] == ' ') ++at;
    // Blanks may follow the format but not come before it, and anything else left over is refused:
    // "0.0#" stops at the "#". Empty text is accepted with all three parts 0. The results are
    // written only on success, so a refused text leaves the caller's variables alone.
    if (at != length) return false;
    *integerDigits = digits;
    *decimals = places;
    *fixed = always;
    return true;
}

void MakeNumberFormatText(uint8_t* out, int16_t integerDigits, int16_t decimals, uint8_t fixed) {
    // The length byte serves as the write position and grows with each character. The out buffer
    // must hold kPascalMaximum characters after it.
    out[0] = 0;
    for (int16_t i = 0; i < integerDigits && out[0] < kPascalMaximum; ++i) out[++out[0]] = '0';
    // Without decimals no point is written, so "0." is read back as "0". The room test is needed
    // because the point below is added without one of its own.
    if (decimals <= 0 || out[0] >= kPascalMaximum) return;
    out[++out[0]] = '.';
    // One digit, two decimals and fixed 0 give "0.##", and fixed 1 gives "0.00". Decimals that do
    // not fit are dropped.
    for (int16_t i = 0; i < decimals && out[0] < kPascalMaximum; ++i) out[++out[0]] = fixed != 0 ? '0' : '#';
}

QRV_METHOD(ApplicationGetProperty) {
    ObjectHandle self = Self(receiver);
    const ApplicationClassRecord* record = ApplicationClass();
    // Without the class record there are no atoms to compare with, so the property is reported as
    // not handled.
    if (record == nullptr) return 0;
    const auto atom = static_cast<int16_t>(a1);
    auto modifier = static_cast<int16_t>(a2);
    // The modifier goes in by address, and all the steps below use it as ResolveLock leaves it. An
    // unknown atom gives index -1, which no case answers.
    const int16_t index = ResolveLock(record, IndexOfAtom(record, atom), &modifier);
    if (GetOwnProperty(self, record, index, modifier)) return 1;
    // The class's property table comes second and plug-ins last, so a plug-in cannot take over a
    // property that the application answers itself.
    if (GetPropertyByAtom(self, atom, modifier)) return 1;
    PluginPropertyGetter getter = nullptr;
    PluginPropertySetter setter = nullptr;
    // A plug-in may have registered a setter alone. The getter is then null and the property
    // counts as not handled.
    if (FindGlobalPropertyHandler(atom, &getter, &setter) && getter != nullptr) {
        CallGlobalGetter(getter, modifier);
        return 1;
    }
    return 0;
}

QRV_METHOD(ApplicationSetProperty) {
    ObjectHandle self = Self(receiver);
    const ApplicationClassRecord* record = ApplicationClass();
    if (record == nullptr) return 0;
    const auto atom = static_cast<int16_t>(a1);
    // The value comes as a pointer in the second argument, which moves the modifier to the third.
    // In ApplicationGetProperty the modifier is the second.
    const auto* value = reinterpret_cast<const ScriptValue*>(a2);
    auto modifier = static_cast<int16_t>(a3);
    const int16_t index = ResolveLock(record, IndexOfAtom(record, atom), &modifier);
    // Goes through the same three places in the same order as reading does, so a name is read from
    // and written to the same owner.
    if (SetOwnProperty(self, record, index, value, modifier)) return 1;
    if (SetPropertyByAtom(self, atom, value, modifier)) return 1;
    PluginPropertyGetter getter = nullptr;
    PluginPropertySetter setter = nullptr;
    // Needs a setter, so a plug-in property with only a getter can be read but ends here as not
    // handled when it is set.
    if (FindGlobalPropertyHandler(atom, &getter, &setter) && setter != nullptr) {
        CallGlobalSetter(setter, value, modifier);
        return 1;
    }
    return 0;
}
