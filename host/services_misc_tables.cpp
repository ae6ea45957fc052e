// host/services_misc_tables.cpp: the rest of suite MISC: the character
// tables (the identity in this edition), counted and zero-ended strings in
// place, named resources, icons, the clipboard, the pointer and the
// double-click time, the palette and the busy cursor.
#include <algorithm>
#include <cstring>

#include "core/system/clipboard.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources.h"
#include "core/sjis/sjis_text.h"
#include "graphics/colors/color.h"
#include "graphics/images/icon_images.h"
#include "host/host_services_internal.h"
#include "shell/events/cursors.h"
#include "shell/events/events.h"

namespace {

// Completes the MISC suite with text conversions done directly on the plug-in's memory and with
// thin calls to the resource, icon, clipboard, event and colour functions. The text functions work
// on raw buffers whose size they cannot check, so the caller must supply enough room. They use
// memmove because source and destination may overlap or be the same. FillMiscTableEntries
// registers them, using one copying function for both directions of each character translation.
uint8_t* Bytes(HostUnit unit) { return UnitPointer<uint8_t>(unit); }

// The document and Windows character tables are the same here: a copy.
HostUnit MiscTranslateChars(HostUnit source, HostUnit destination, HostUnit count) {
    const int16_t length = Unit16(count);
    // A zero or negative count copies nothing; without that test a negative one would turn into a
    // huge size.
    if (length > 0 && source != destination) std::memmove(Bytes(destination), Bytes(source), length);
    return 0;
}
HostUnit MiscTranslateCString(HostUnit source, HostUnit destination) {
    if (source != destination) {
        const auto* text = UnitPointer<const char>(source);
        // The extra byte carries the ending zero along: "abc" moves 4 bytes.
        std::memmove(Bytes(destination), text, std::strlen(text) + 1);
    }
    return 0;
}

// A double-byte character that would not fit whole is left out.
HostUnit MiscCopyPascal(HostUnit source, HostUnit destination, HostUnit maximum) {
    const uint8_t* text = UnitPointer<const uint8_t>(source);
    uint8_t* out = Bytes(destination);
    // A negative maximum becomes 0 and yields an empty string; one above kPascalMaximum is lowered
    // to it.
    const int limit = std::clamp<int>(Unit16(maximum), 0, kPascalMaximum);
    int count = 0;
    while (count < text[0]) {
        // A lead byte counts as two only if its second byte lies inside the string. A lone lead
        // byte at the very end counts as one, so the loop never steps past the length.
        const int width = IsDbcsLeadByte(text[count + 1]) && count + 1 < text[0] ? 2 : 1;
        // Stops before the character that would cross the limit. For a single-byte character
        // followed by a double-byte one, a limit of 2 keeps 1 byte and a limit of 3 keeps all 3.
        if (count + width > limit) break;
        count += width;
    }
    std::memmove(out + 1, text + 1, static_cast<size_t>(count));
    // Written after the loop has finished with text[0], so copying a string onto itself to shorten
    // it works.
    out[0] = static_cast<uint8_t>(count);
    return 0;
}
HostUnit MiscCToPascalInPlace(HostUnit buffer) {
    uint8_t* text = Bytes(buffer);
    const size_t length = std::min<size_t>(std::strlen(reinterpret_cast<const char*>(text)), kPascalMaximum);
    // The text moves up one byte and covers its ending zero, so the buffer need not grow: a, b, c,
    // 0 becomes 3, a, b, c. The length has to be measured before this move.
    std::memmove(text + 1, text, length);
    text[0] = static_cast<uint8_t>(length);
    return 0;
}
HostUnit MiscPascalToCInPlace(HostUnit buffer) {
    uint8_t* text = Bytes(buffer);
    // Saved first, because the move overwrites the length byte with the first character.
    const uint8_t length = text[0];
    std::memmove(text, text + 1, length);
    // The zero lands where the last character stood: 3, a, b, c becomes a, b, c, 0. A zero byte
    // within the text would end the C string early.
    text[length] = 0;
    return 0;
}

HostUnit MiscFindNamedResource(HostUnit type, HostUnit name, HostUnit out) {
    return FindNamedResourceId(static_cast<uint32_t>(type), UnitPointer<const uint8_t>(name), UnitPointer<int16_t>(out))
               ? 1
               : 0;
}
// The flag byte is the icon drawing's: 1 exchanges the colours (selected),
// 2 dims the icon, as a disabled button asks.
HostUnit MiscDrawIconById(HostUnit id, HostUnit rect, HostUnit flags) {
    // Bits other than the two known flags are dropped, so a flag byte of 7 arrives as 3. The
    // rectangle is read through its address and cannot be null.
    DrawIconById(Unit16(id), *UnitPointer<const CoordRect>(rect),
                 static_cast<int16_t>(Unit8(flags) & (kIconSelected | kIconDimmed)));
    return 0;
}
HostUnit MiscClipboardHasData(HostUnit type) { return ClipboardHasData(static_cast<uint32_t>(type)) ? 1 : 0; }
HostUnit MiscPointerLocation(HostUnit out) {
    ReadPointerLocation(UnitPointer<CoordPoint>(out));
    return 0;
}
// The answer is in ticks, not milliseconds.
HostUnit MiscDoubleClickTime() { return static_cast<HostUnit>(DoubleClickTicks()); }
HostUnit MiscReplacePalette(HostUnit count, HostUnit table, HostUnit ignored, HostUnit mode) {
    // The third argument is still forwarded, despite its name here.
    SetPaletteFromColorTable(Unit16(count), UnitPointer<HandleRecord>(table), ignored, Unit16(mode));
    return 0;
}
HostUnit MiscAdvanceBusyCursor() {
    AdvanceBusyCursor();
    return 0;
}
HostUnit MiscLoadColorTable(HostUnit id) { return PointerUnit(LoadColorTableResource(Unit16(id))); }

}  // namespace

void FillMiscTableEntries(ServiceSuite* suite) {
    SetSuiteEntry(suite, kMiscDocumentToWindowsChars, MiscTranslateChars);
    SetSuiteEntry(suite, kMiscWindowsToDocumentChars, MiscTranslateChars);
    SetSuiteEntry(suite, kMiscDocumentToWindowsCString, MiscTranslateCString);
    SetSuiteEntry(suite, kMiscWindowsToDocumentCString, MiscTranslateCString);
    SetSuiteEntry(suite, kMiscCopyPascal, MiscCopyPascal);
    SetSuiteEntry(suite, kMiscCToPascalInPlace, MiscCToPascalInPlace);
    SetSuiteEntry(suite, kMiscPascalToCInPlace, MiscPascalToCInPlace);
    SetSuiteEntry(suite, kMiscFindNamedResource, MiscFindNamedResource);
    SetSuiteEntry(suite, kMiscDrawIconById, MiscDrawIconById);
    SetSuiteEntry(suite, kMiscClipboardHasData, MiscClipboardHasData);
    SetSuiteEntry(suite, kMiscPointerLocation, MiscPointerLocation);
    SetSuiteEntry(suite, kMiscDoubleClickTime, MiscDoubleClickTime);
    SetSuiteEntry(suite, kMiscReplacePalette, MiscReplacePalette);
    SetSuiteEntry(suite, kMiscAdvanceBusyCursor, MiscAdvanceBusyCursor);
    SetSuiteEntry(suite, kMiscLoadColorTable, MiscLoadColorTable);
}
