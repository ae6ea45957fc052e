// host/services_misc.cpp: MISC's string, character, tick, beep and port
// entries, and the dialog-item entries of MISC and DGUT.
#include "core/bytes/pascal_string.h"
#include "core/sjis/sjis_text.h"
#include "core/system/sound_services.h"
#include "core/numbers/ticks.h"
#include "graphics/colors/color_conversion.h"
#include "graphics/ports/port.h"
#include "host/host_services_internal.h"
#include "script/values/date_texts.h"
#include "shell/dialogs/dialogs.h"

namespace {

// Gives plug-ins small string, character, time, port and dialog-item services by unpacking
// HostUnit arguments and calling the core, graphics and shell functions. Answers come back in one
// of two ways: as the returned unit, or through an address the plug-in supplies, in which case the
// return is 0 and says nothing about success. Text arrives either counted or zero-ended depending
// on the entry, so Text and Out serve the counted kind while zero-ended text is read as char
// pointers. FillMiscEntries and FillDgutSuite make the functions reachable.
const uint8_t* Text(HostUnit unit) { return UnitPointer<const uint8_t>(unit); }
uint8_t* Out(HostUnit unit) { return UnitPointer<uint8_t>(unit); }
DialogWindow* Dialog(HostUnit unit) { return UnitPointer<DialogWindow>(unit); }
// The largest count a length byte can hold. The append entries pass it as the limit whatever the
// plug-in's buffer size, so a destination needs room for 256 bytes.
constexpr int16_t kStringMaximum = 255;

HostUnit MiscAppendChar(HostUnit character, HostUnit text) {
    AppendCharToPascal(Unit8(character), Out(text), kStringMaximum);
    return 0;
}
// The name stays valid until the next call.
HostUnit MiscDepthCodeName(HostUnit code) {
    // Static because its address is handed out and must outlive the call. All callers share this
    // one buffer, so a plug-in that needs two names must copy the first before asking for the
    // second.
    static PascalString name;
    DepthCodeName(Unit16(code), name);
    return PointerUnit(name);
}
HostUnit MiscSetCurrentPort(HostUnit port) {
    auto* next = UnitPointer<GraphicsPort>(port);
    // A null port is ignored, and a port that is already current is not set again.
    if (next != nullptr && next != CurrentPort()) SetCurrentPort(next);
    return 0;
}
// The port goes out through the address, which must be that of a pointer-sized variable.
HostUnit MiscGetCurrentPort(HostUnit out) {
    *UnitPointer<GraphicsPort*>(out) = CurrentPort();
    return 0;
}
// The result is written as an unsigned 32-bit value, so a plug-in's variable of that width is
// enough.
HostUnit MiscParseDateTime(HostUnit text, HostUnit seconds) {
    *UnitPointer<uint32_t>(seconds) = ParseDateTime(Text(text), nullptr);
    return 0;
}
HostUnit MiscCurrentTicks() { return static_cast<HostUnit>(CurrentTicks()); }
HostUnit MiscBeep(HostUnit count) { return AlertBeep(Unit16(count)); }
HostUnit MiscReservedFalse() { return 0; }
// One byte is converted at a time, so a double-byte character cannot be passed whole.
HostUnit MiscToUpperChar(HostUnit character) { return ToUpperChar(Unit8(character)); }
HostUnit MiscToLowerChar(HostUnit character) { return ToLowerChar(Unit8(character)); }
HostUnit MiscComparePascal(HostUnit a, HostUnit b) { return ComparePascal(Text(a), Text(b)); }
HostUnit MiscAppendPascal(HostUnit source, HostUnit destination) {
    AppendPascal(Text(source), Out(destination), kStringMaximum);
    return 0;
}
HostUnit MiscEqualBytes(HostUnit a, HostUnit b, HostUnit count) {
    // The count is taken as 32 bits, unlike the 16-bit sizes in the two conversions below, so
    // blocks longer than 32767 bytes can be compared.
    return EqualBytes(UnitPointer<const void>(a), UnitPointer<const void>(b), static_cast<int32_t>(count)) ? 1 : 0;
}
HostUnit MiscCStringLength(HostUnit text) { return CStringLength(UnitPointer<const char>(text)); }
HostUnit MiscPascalToCLimited(HostUnit text, HostUnit buffer, HostUnit size) {
    // The conversion's own pointer result is passed back, which lets a plug-in use the call inside
    // an expression.
    return PointerUnit(PascalToCBuffer(Text(text), UnitPointer<char>(buffer), Unit16(size)));
}
HostUnit MiscCToPascalLimited(HostUnit text, HostUnit out, HostUnit size) {
    return PointerUnit(CToPascalLimited(UnitPointer<const char>(text), Out(out), Unit16(size)));
}

// Dialog items.
HostUnit MiscSetEditItemStatic(HostUnit dialog, HostUnit item, HostUnit isStatic) {
    SetEditItemStatic(Dialog(dialog), Unit16(item), UnitFlag(isStatic));
    return 0;
}
HostUnit MiscChangeDialogItem(HostUnit dialog, HostUnit item, HostUnit type, HostUnit handle, HostUnit rect) {
    // The last two arguments are forwarded as raw units. In MiscLookUpDialogItem the same
    // positions hold typed addresses instead.
    ChangeDialogItem(Dialog(dialog), Unit16(item), Unit16(type), handle, rect);
    return 0;
}
HostUnit MiscLookUpDialogItem(HostUnit dialog, HostUnit item, HostUnit type, HostUnit handle, HostUnit rect) {
    // The widths differ: type is the address of a 16-bit value, handle that of a pointer-sized one
    // and rect that of a whole CoordRect.
    LookUpDialogItem(Dialog(dialog), Unit16(item), UnitPointer<int16_t>(type), UnitPointer<intptr_t>(handle),
                     UnitPointer<CoordRect>(rect));
    return 0;
}
HostUnit MiscRevealDialogItem(HostUnit dialog, HostUnit item) {
    RevealDialogItem(Dialog(dialog), Unit16(item));
    return 0;
}
HostUnit MiscConcealDialogItem(HostUnit dialog, HostUnit item) {
    ConcealDialogItem(Dialog(dialog), Unit16(item));
    return 0;
}
HostUnit DgutSelectItemText(HostUnit dialog, HostUnit item, HostUnit start, HostUnit end) {
    SelectEditItemText(Dialog(dialog), Unit16(item), Unit16(start), Unit16(end));
    return 0;
}

}  // namespace

// Covers one share of the suite's entries. FillMiscAlignEntries, FillMiscCopyEntries and
// FillMiscTableEntries set others, so an entry absent here may be filled there.
void FillMiscEntries(ServiceSuite* suite) {
    SetSuiteEntry(suite, kMiscSetEditItemStatic, MiscSetEditItemStatic);
    SetSuiteEntry(suite, kMiscChangeDialogItem, MiscChangeDialogItem);
    SetSuiteEntry(suite, kMiscLookUpDialogItem, MiscLookUpDialogItem);
    SetSuiteEntry(suite, kMiscRevealDialogItem, MiscRevealDialogItem);
    SetSuiteEntry(suite, kMiscConcealDialogItem, MiscConcealDialogItem);
    SetSuiteEntry(suite, kMiscAppendChar, MiscAppendChar);
    SetSuiteEntry(suite, kMiscDepthCodeName, MiscDepthCodeName);
    SetSuiteEntry(suite, kMiscSetCurrentPort, MiscSetCurrentPort);
    SetSuiteEntry(suite, kMiscGetCurrentPort, MiscGetCurrentPort);
    SetSuiteEntry(suite, kMiscCurrentTicks, MiscCurrentTicks);
    SetSuiteEntry(suite, kMiscParseDateTime, MiscParseDateTime);
    SetSuiteEntry(suite, kMiscBeep, MiscBeep);
    SetSuiteEntry(suite, kMiscReservedFalse, MiscReservedFalse);
    SetSuiteEntry(suite, kMiscToUpperChar, MiscToUpperChar);
    SetSuiteEntry(suite, kMiscToLowerChar, MiscToLowerChar);
    SetSuiteEntry(suite, kMiscComparePascal, MiscComparePascal);
    SetSuiteEntry(suite, kMiscAppendPascal, MiscAppendPascal);
    SetSuiteEntry(suite, kMiscEqualBytes, MiscEqualBytes);
    SetSuiteEntry(suite, kMiscCStringLength, MiscCStringLength);
    SetSuiteEntry(suite, kMiscPascalToCLimited, MiscPascalToCLimited);
    SetSuiteEntry(suite, kMiscCToPascalLimited, MiscCToPascalLimited);
}

void FillDgutSuite(ServiceSuite* suite) { SetSuiteEntry(suite, kDgutSelectItemText, DgutSelectItemText); }
