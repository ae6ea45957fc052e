// plugins/cardobjects/qrvpal_p/palette_module.cpp: the palette object
// ("palette", synonym "pal"): a card object owning a 'Pale' and a label,
// whose colours scripts read and set as text and which installs its palette
// when activated while visible or realized.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/cardobjects/qrvpal_p/palette_object.h"
#include "plugins/common/chunk_link.h"
#include "plugins/common/pascal_literal.h"
#include "plugins/common/stored_fields.h"

namespace qrvpal {
namespace {

// Registers the palette object class with the host and supplies its handlers, script properties
// and the realize command. Each object owns a palette, which holds the colours, and a label;
// script text is parsed into ColorEntry values and sent to the palette, and answers are built by
// asking the palette for its entries. Changes to colours or kind mark the object's data as changed
// and post a redraw. The install routine must run first, because it sets the class handle and the
// chunk number that the handlers rely on. Code that follows a raise is written on the
// understanding that the raise does not return.
constexpr const auto& kScriptName = "palette"_pascal;
constexpr const auto& kDisplayName = "Palette"_pascal;
constexpr const auto& kShortName = "pal"_pascal;
constexpr const auto& kEntryWord = "entry"_pascal;
constexpr const auto& kEntriesName = "entries"_pascal;
constexpr const auto& kTypeName = "type"_pascal;
constexpr const auto& kRealizeWord = "realize"_pascal;
constexpr intptr_t kChunkOfNumbers = 1;

// Four 32-bit words: block code, type or format, length, and a last word that the stream uses as
// its layout number.
constexpr int32_t kHeaderSize = 16;
constexpr int32_t kStreamFormat = 4;
// The stream reader compares against this: from 3 upwards the palette reads its own data, below
// that the block holds a count and plain 4-byte colour records.
constexpr int32_t kPaletteLayout = 3;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr size_t kLineMaximum = 255;

// Errors: the script list, then the library's own list.
constexpr int16_t kErrorBadModifier = 11;
constexpr int16_t kErrorStyleNeeded = 18;
constexpr int16_t kErrorNoData = 41;
constexpr int16_t kErrorReferenceNeeded = 62;
constexpr int16_t kErrorNoPointer = 91;
constexpr int16_t kErrorWrongClass = 110;
constexpr int16_t kStringList = 2511;
constexpr int16_t kOutOfRangeItem = 6;
constexpr int16_t kBadColorItem = 7;

// Stays 0 until the install routine has created the class; ClassData depends on it.
intptr_t gPaletteClass = 0;

PaletteClassData* ClassData() { return OwnClassData<PaletteClassData>(gPaletteClass); }
void Raise(intptr_t object, int16_t error) { PluginCall(object, kHostRaiseFailure, error); }
void RaiseFromList(intptr_t object, int16_t item) { PluginCall(object, kHostRaiseFailureFromList, kStringList, item); }
void EmptyResult(intptr_t object) { PluginSuiteCall(object, kHostLangSuite, kLangSetResult, 0); }

// The palette, or failure 91 when the object has none.
intptr_t PaletteOrRaise(intptr_t object) {
    const intptr_t palette = FieldsOf(object)->palette;
    // Callers use the answer without testing it, so a raise that returned would hand them 0 as a
    // palette.
    if (palette == 0) Raise(object, kErrorNoPointer);
    return palette;
}
int32_t ColorCount(intptr_t palette) { return static_cast<int32_t>(Send(palette, msgGetColorCount)); }

// Marks the data rather than the part, because the colours are saved in the object's content
// stream.
void Changed(intptr_t object) {
    Send(object, msgSetDataChanged, 1);
    PluginCall(object, kHostPostRedraw, object);
}

// Passes quietly over a missing palette, unlike PaletteOrRaise, so activating an object that has
// none raises nothing.
void Install(intptr_t object) {
    const intptr_t palette = FieldsOf(object)->palette;
    if (palette != 0) Send(palette, msgUpdateSystemPalette);
}

// "r,g,b": up to three decimal fields; text after a third comma is ignored.
// A field outside 0..255 raises item 6; fewer than three fields, or one that
// is not a number, item 7.
ColorEntry ColorOrRaise(intptr_t object, const std::string& text) {
    int32_t values[3] = {0, 0, 0};
    int fields = 0;
    size_t at = 0;
    // Allowing at to equal the size gives text ending in a comma its last, empty field: "1,2,"
    // fails on that field with item 7. "1,2" leaves the loop with two fields and fails the count
    // check instead.
    while (fields < 3 && at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string field = text.substr(at, end - at);
        int32_t value = 0;
        // The empty test comes first, so the host is not asked to convert a field of no
        // characters. The length is passed along because the field is given as bytes and a count.
        if (field.empty() || PluginCall(object, kHostTextToInteger, Unit(field.data()), field.size(), Unit(&value)) == 0) {
            RaiseFromList(object, kBadColorItem);
        }
        // Checked field by field, so "1,300,x" raises the range error for 300 before the bad third
        // field is looked at.
        if (value < 0 || value > 255) RaiseFromList(object, kOutOfRangeItem);
        values[fields++] = value;
        if (end == text.size()) break;
        at = end + 1;
    }
    if (fields < 3) RaiseFromList(object, kBadColorItem);
    return ColorEntry{static_cast<uint8_t>(values[0]), static_cast<uint8_t>(values[1]),
                      static_cast<uint8_t>(values[2]), 0};
}

// Uses a handle because the text may be longer than the 255 characters of a Pascal string, as a
// full list of entries easily is. The text is copied out by size and the handle freed before
// returning.
std::string ValueText(intptr_t object, intptr_t value) {
    const intptr_t text = PluginCall(object, kHostAllocateHandle, 0);
    if (text == 0) Raise(object, kErrorNoPointer);
    PluginCall(object, kHostGetValueTextInto, value, text);
    const auto size = static_cast<size_t>(PluginCall(object, kHostHandleSize, text));
    std::string out(*reinterpret_cast<const char**>(text), size);
    PluginCall(object, kHostFreeHandle, text);
    return out;
}

// Writes to whichever value the caller names: the accumulator for a property, or the out value of
// a contents request. The temporary handle belongs to this function and is freed once the text is
// set.
void AnswerText(intptr_t object, const std::string& text, intptr_t out) {
    const intptr_t handle = PluginCall(object, kHostAllocateHandle, static_cast<int32_t>(text.size()));
    if (handle == 0) Raise(object, kErrorNoPointer);
    if (!text.empty()) std::memcpy(*reinterpret_cast<uint8_t**>(handle), text.data(), text.size());
    PluginCall(object, kHostSetValueTextCopy, handle, out, 1);
    PluginCall(object, kHostFreeHandle, handle);
}

std::string EntriesText(intptr_t object) {
    const intptr_t palette = PaletteOrRaise(object);
    std::string text;
    const int32_t count = ColorCount(palette);
    for (int32_t k = 0; k < count; ++k) {
        const auto* entry = reinterpret_cast<const ColorEntry*>(Send(palette, msgGetColorEntry, k));
        if (k != 0) text += static_cast<char>(kReturn);
        // A missing entry still takes up an empty line, so line n goes on matching entry n.
        if (entry != nullptr) text += ColorText(*entry);
    }
    return text;
}

// Lines end at a return, a line feed or the text's end; a line takes at most
// 255 characters, the rest continuing as the next line.
void SetEntriesText(intptr_t object, const std::string& text) {
    const intptr_t palette = PaletteOrRaise(object);
    const int32_t count = ColorCount(palette);
    std::vector<ColorEntry> colors;
    size_t at = 0;
    while (at < text.size() && static_cast<int32_t>(colors.size()) < count) {
        size_t end = at;
        while (end < text.size() && end - at < kLineMaximum && text[end] != kReturn && text[end] != kLineFeed) ++end;
        colors.push_back(ColorOrRaise(object, text.substr(at, end - at)));
        // A separator is stepped over, but a line cut at 255 characters resumes at the very next
        // one: 300 characters without a break are taken as 0 to 254 and then 255 to 299. A return
        // at the very end of the text adds no further line.
        at = end < text.size() && (text[end] == kReturn || text[end] == kLineFeed) ? end + 1 : end;
    }
    // Empty text, or a palette without entries, changes nothing and does not mark the object.
    if (colors.empty()) return;
    Send(palette, msgSetColorRange, 0, static_cast<intptr_t>(colors.size()), Unit(colors.data()));
    Changed(object);
}

// Kind names, matched without regard to case.
const char* const kKindNames[] = {"macintosh", "windows"};

void GetType(intptr_t object, intptr_t modifier, intptr_t /*chunks*/) {
    // A negative modifier stands for none given; the type takes no modifier, so 0 and above are
    // refused.
    if (modifier >= 0) Raise(object, kErrorBadModifier);
    const auto kind = static_cast<int32_t>(Send(PaletteOrRaise(object), msgGetPaletteKind));
    const intptr_t accumulator = PluginCall(object, kHostGetAccumulator);
    // Only 0 and 1 have names, and the test also keeps the index inside the table; another kind is
    // answered as its number.
    if (kind == 0 || kind == 1) {
        AnswerText(object, kKindNames[kind], accumulator);
    } else {
        PluginCall(object, kHostSetValueInteger, kind, accumulator, 1);
    }
}
void SetType(intptr_t object, intptr_t value, intptr_t modifier, intptr_t /*chunks*/) {
    if (modifier >= 0) Raise(object, kErrorBadModifier);
    // Called only for its check, so an object without a palette raises before the value is
    // converted.
    PaletteOrRaise(object);
    std::string word = ValueText(object, value);
    // Changes only the letters A to Z, which is enough for the two names and does not depend on
    // the locale.
    for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (intptr_t kind = 0; kind < 2; ++kind) {
        if (word == kKindNames[kind]) {
            // Sent to the object and not to its palette, so that PaletteObjectSetKind does the
            // work: it skips an unchanged kind and otherwise marks the object and posts a redraw.
            Send(object, msgSetPaletteKind, kind);
            return;
        }
    }
    Raise(object, kErrorStyleNeeded);
}
void GetEntries(intptr_t object, intptr_t /*modifier*/, intptr_t /*chunks*/) {
    AnswerText(object, EntriesText(object), PluginCall(object, kHostGetAccumulator));
}
void SetEntries(intptr_t object, intptr_t value, intptr_t /*modifier*/, intptr_t /*chunks*/) {
    // Makes a missing palette the first error reported, ahead of anything the value itself could
    // raise.
    PaletteOrRaise(object);
    SetEntriesText(object, ValueText(object, value));
}

// The entry a chunk list names, -1 when it is not "entry n"; raises 41 for
// more than one chunk. Answers -2 for no chunk at all.
int32_t EntryIndex(intptr_t object, intptr_t chunks) {
    // The two negative answers must stay distinct: callers take -2 as the whole contents and -1 as
    // a chunk they do not handle.
    if (chunks == 0 || PluginCall(object, kHostChunkListIsEmpty, chunks) != 0) return -2;
    if (PluginCall(object, kHostCountChunks, chunks) > 1) Raise(object, kErrorNoData);
    ChunkLink link{};
    if (!GetChunkLink(object, chunks, 0, &link)) {
        return -1;
    }
    // Scripts count entries from 1 and the palette from 0, so "entry 3" gives 2. A range such as
    // entries 3 to 5 has different ends and gives -1.
    if (link.name != ClassData()->entryChunk || link.first != link.last || link.first < 1) return -1;
    return link.first - 1;
}

QRV_PLUGIN_HANDLER(PaletteGetClassNumber) { return kPaletteClassNumber; }

QRV_PLUGIN_HANDLER(PaletteObjectInit) {
    const intptr_t object = Self(receiver);
    // The card object's part is set up first, since the steps below send messages to the object
    // itself.
    SendToCardObject(object, msgInit, a1, a2, a3, a4, a5, a6, a7, a8);
    const intptr_t palette = Obut(object, kObutNewInstance, kPaletteClassCode);
    // Stored even when creation failed; the other methods take 0 to mean that there is no palette
    // and test for it.
    FieldsOf(object)->palette = palette;
    if (palette != 0) {
        // The object is linked to its palette by the attach message where the palette responds to
        // it, and otherwise as a plain dependent.
        if (Obut(object, kObutRespondsTo, palette, msgAttachPalette) != 0) {
            Send(palette, msgAttachPalette, object);
        } else {
            Send(palette, msgAddDependent, object);
        }
    }
    const intptr_t label = Obut(object, kObutNewInstance, kLabelClassCode);
    FieldsOf(object)->label = label;
    if (label != 0) {
        Send(label, msgInit);
        Send(label, msgSetOwner, object);
        // The label's settings are made between begin and end update, so the two calls must stay
        // paired around them.
        PluginCall(object, kHostBeginUpdate, label);
        Send(label, msgSetVisible, Send(object, msgGetVisible));
        Send(label, msgSetForeColor, 255);
        Send(label, msgSetBackColor, 0);
        Send(label, msgSetStyle, 1);
        Send(label, msgSetTextFont, 0);
        Send(label, msgSetTextStyle, 0);
        Send(label, msgSetTextSize, 12);
        Send(label, msgSetTextAlign, 1);
        PluginCall(object, kHostEndUpdate, label);
    }
    // Default bounds of 100 by 100, set through the object's own message once the palette and
    // label have been created.
    int16_t bounds[4] = {0, 0, 100, 100};
    Send(object, msgSetRect, Unit(bounds));
    return 0;
}

QRV_PLUGIN_HANDLER(PaletteObjectDispose) {
    const intptr_t object = Self(receiver);
    // The handles are copied and the fields cleared before anything is disposed, so a message that
    // reaches the object meanwhile finds 0 and not a palette or label that is already gone. The
    // card object's own dispose comes last, because the fields are part of the object it takes
    // down.
    PaletteFields fields = *FieldsOf(object);
    FieldsOf(object)->palette = 0;
    FieldsOf(object)->label = 0;
    if (fields.palette != 0) Send(fields.palette, msgDispose);
    if (fields.label != 0) Send(fields.label, msgDispose);
    SendToCardObject(object, msgDispose, a1, a2, a3, a4, a5, a6, a7, a8);
    return 0;
}

QRV_PLUGIN_HANDLER(PaletteObjectActivate) {
    const intptr_t object = Self(receiver);
    SendToCardObject(object, msgActivate, a1, a2, a3, a4, a5, a6, a7, a8);
    // Only activation (a nonzero first argument) of a visible object installs the palette; the
    // realize command does so without asking about visibility.
    if (a1 != 0 && Send(object, msgGetVisible) != 0) Install(object);
    return 0;
}

// (chunk list, out value)
QRV_PLUGIN_HANDLER(PaletteObjectGetContents) {
    const intptr_t object = Self(receiver);
    const int32_t index = EntryIndex(object, a1);
    // No chunk means the whole contents: all entries as text, one per line. An unknown chunk
    // answers 0 below and leaves the out value alone.
    if (index == -2) {
        AnswerText(object, EntriesText(object), a2);
        return 1;
    }
    if (index < 0) return 0;
    const intptr_t palette = PaletteOrRaise(object);
    const auto* entry = reinterpret_cast<const ColorEntry*>(Send(palette, msgGetColorEntry, index));
    // The buffer starts with length 0, so an index for which the palette has no entry answers
    // empty text.
    uint8_t text[256] = {0};
    if (entry != nullptr) {
        const std::string color = ColorText(*entry);
        text[0] = static_cast<uint8_t>(color.size());
        std::memcpy(text + 1, color.data(), color.size());
    }
    PluginCall(object, kHostSetValuePascalText, Unit(text), a2, 1);
    return 1;
}

// (mode, chunk list, value), in the order the player's put sends them:
// into, before and after all replace.
QRV_PLUGIN_HANDLER(PaletteObjectPutContents) {
    const intptr_t object = Self(receiver);
    const int32_t index = EntryIndex(object, a2);
    // The same split as for reading: no chunk replaces entries from the first line on, and "entry
    // n" replaces that one colour.
    if (index == -2) {
        SetEntriesText(object, ValueText(object, a3));
        return 1;
    }
    if (index < 0) return 0;
    const intptr_t palette = PaletteOrRaise(object);
    // The colour is parsed before the palette is touched, so bad text raises with the entry
    // unchanged.
    const ColorEntry color = ColorOrRaise(object, ValueText(object, a3));
    Send(palette, msgSetColorEntry, index, Unit(&color));
    Changed(object);
    return 1;
}

QRV_PLUGIN_HANDLER(PaletteObjectWriteData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgWriteObjectData, a1, a2, a3);
    const intptr_t sizeOnly = a1 != 0 ? 1 : 0;
    // A measuring call needs no room, because nothing is written. If a real write cannot get room,
    // the answer counts only the card object's bytes.
    if (sizeOnly == 0 && !MakeBlockRoom(object, a2, a3, base, kHeaderSize)) return base;
    auto at = static_cast<int32_t>(a3 + base);
    // The length word is 0 because this block is a bare header; the colours go into the content
    // stream. With base 40 and position 100 it fills bytes 140 to 155, and the answer is 56.
    for (uint32_t word : {kBlockCode, 1u, 0u, 3u}) WriteBe32(object, a2, &at, word, sizeOnly);
    return base + kHeaderSize;
}

QRV_PLUGIN_HANDLER(PaletteObjectReadData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgReadObjectData, a1, a2, a3, a4, a5, a6, a7, a8);
    const intptr_t label = FieldsOf(object)->label;
    // The object's rectangle is taken after the card object has read its part, so the label
    // follows the restored bounds.
    if (label != 0) {
        int16_t rect[4] = {0, 0, 0, 0};
        Send(object, msgGetRect, Unit(rect));
        Send(label, msgSetRect, Unit(rect));
    }
    // The header carries nothing to restore, so it is skipped unread; the answer has to grow by
    // the same 16 bytes the writer added.
    return base + kHeaderSize;
}

// (size-only flag, block, position)
QRV_PLUGIN_HANDLER(PaletteObjectWriteStream) {
    const intptr_t object = Self(receiver);
    const intptr_t sizeOnly = a1 != 0 ? 1 : 0;
    const intptr_t palette = FieldsOf(object)->palette;
    // The palette is first asked only to measure itself, with no block, so that the room for
    // header and colours can be reserved in one step.
    const intptr_t paletteLength = palette == 0 ? 0 : Send(palette, msgWriteObjectStream, 1, 0, 0);
    // Added in 64 bits so that the test against INT32_MAX below sees the true sum before it is
    // narrowed.
    const int64_t total = kHeaderSize + int64_t{paletteLength};
    if (sizeOnly != 0) return static_cast<intptr_t>(total);
    if (total > INT32_MAX || !MakeBlockRoom(object, a2, a3, 0, static_cast<int32_t>(total))) return 0;
    auto at = static_cast<int32_t>(a3);
    // The third word, the length, is written as 0 for now and filled in once the palette has
    // reported what it wrote.
    for (uint32_t word : {kBlockCode, static_cast<uint32_t>(kStreamFormat), 0u, static_cast<uint32_t>(kPaletteLayout)}) {
        WriteBe32(object, a2, &at, word, 0);
    }
    const intptr_t written = palette == 0 ? 0 : Send(palette, msgWriteObjectStream, 0, a2, at);
    // The length word lies 8 bytes in, after the code and the format, and gets a cursor of its
    // own. It counts the header too: a palette of 1024 bytes is stored as 1040.
    auto lengthAt = static_cast<int32_t>(a3 + 8);
    WriteBe32(object, a2, &lengthAt, static_cast<uint32_t>(kHeaderSize + written), 0);
    return kHeaderSize + written;
}

// (block, contents offset, contents length, position, length). Every read
// stays inside the block: a header or records the data does not hold leave
// the palette as it was.
QRV_PLUGIN_HANDLER(PaletteObjectReadStream) {
    const intptr_t object = Self(receiver);
    const intptr_t block = a1;
    const auto length = static_cast<int32_t>(a5);
    // Nothing stored at all, neither contents nor stream data, counts as a successful read; the
    // palette keeps what it has.
    if (int64_t{length} + static_cast<int32_t>(a3) <= 0) return 1;
    const intptr_t palette = FieldsOf(object)->palette;
    if (block == 0 || palette == 0) return 0;
    const int64_t size = PluginCall(object, kHostHandleSize, block);
    const auto position = static_cast<int32_t>(a4);
    // All 16 header bytes must lie inside the block before the first word is read; the sum is made
    // in 64 bits so a large position cannot wrap.
    if (position < 0 || position + int64_t{kHeaderSize} > size) return 0;
    auto at = position;
    const uint32_t code = ReadBe32(object, block, &at);
    const uint32_t format = ReadBe32(object, block, &at);
    // Read only to move the cursor past the length word, so that the next read gets the layout.
    ReadBe32(object, block, &at);
    const auto layout = static_cast<int32_t>(ReadBe32(object, block, &at));
    if (code != kBlockCode || format != static_cast<uint32_t>(kStreamFormat)) return 0;
    if (layout >= kPaletteLayout) {
        // The length still includes the header, so a shorter one would hand the palette a negative
        // length below.
        if (length < kHeaderSize) return 0;
        return Send(palette, msgReadObjectStream, block, a2, a3, at, length - kHeaderSize);
    }
    if (length == 0 || at + int64_t{4} > size) return 0;
    // The plain records carry no kind, so it is set to 0, and this happens before the palette is
    // asked for its colour count.
    Send(palette, msgSetPaletteKind, 0);
    int64_t count = static_cast<int32_t>(ReadBe32(object, block, &at));
    // The stored count is held to what the palette can take and to the whole records left in the
    // block: a count of 256 with 100 bytes remaining reads 25. A negative stored count falls
    // through to the test for nothing to do.
    count = std::min<int64_t>(count, ColorCount(palette));
    count = std::min<int64_t>(count, (size - at) / 4);
    if (count <= 0) return 1;
    const auto* records = *reinterpret_cast<const uint8_t**>(block) + at;
    // The records are copied first, so the loop does not depend on the block staying in place
    // while messages are sent.
    std::vector<uint8_t> copy(records, records + 4 * count);
    for (int64_t k = 0; k < count; ++k) {
        // Only the first three bytes of each 4-byte record are used; the fourth is replaced by 0.
        const ColorEntry color{copy[4 * k], copy[4 * k + 1], copy[4 * k + 2], 0};
        Send(palette, msgSetColorEntry, static_cast<intptr_t>(k), Unit(&color));
    }
    return 1;
}

// (path, file type, data handle, data offset): 3-byte records red, green,
// blue; only whole records inside the data are taken, and data holding
// none changes nothing.
QRV_PLUGIN_HANDLER(PaletteObjectImport) {
    const intptr_t object = Self(receiver);
    const intptr_t palette = PaletteOrRaise(object);
    const intptr_t data = a3;
    const auto offset = static_cast<int32_t>(a4);
    if (data == 0 || offset < 0) return 0;
    const int64_t size = PluginCall(object, kHostHandleSize, data);
    // Integer division drops a partial record at the end: 770 bytes from offset 0 hold 256 whole
    // colours and 2 spare bytes. An offset beyond the data counts as no records.
    const int64_t count = std::min<int64_t>(ColorCount(palette), offset > size ? 0 : (size - offset) / 3);
    if (count <= 0) return 0;
    std::vector<ColorEntry> colors(static_cast<size_t>(count));
    // The loop reads through a raw pointer, so the data stays locked until the last colour has
    // been copied out.
    PluginCall(object, kHostLockHandle, data);
    const auto* bytes = *reinterpret_cast<const uint8_t**>(data) + offset;
    for (int64_t k = 0; k < count; ++k) colors[k] = ColorEntry{bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2], 0};
    PluginCall(object, kHostUnlockHandle, data);
    Send(palette, msgSetColorRange, 0, static_cast<intptr_t>(count), Unit(colors.data()));
    Changed(object);
    return 0;
}

// Shared by the script command and the tell message. It posts the redraw for the owner and not
// just for this object, and clears the result through EmptyResult.
void Realize(intptr_t object) {
    Install(object);
    PluginCall(object, kHostPostRedraw, Send(object, msgGetOwner));
    EmptyResult(object);
}

QRV_PLUGIN_HANDLER(PaletteObjectCmdRealize) {
    Realize(Self(receiver));
    return 0;
}

QRV_PLUGIN_HANDLER(PaletteObjectGetKind) {
    return Send(PaletteOrRaise(Self(receiver)), msgGetPaletteKind);
}

// Does nothing when the kind is already set, so repeating it does not mark the object as changed.
QRV_PLUGIN_HANDLER(PaletteObjectSetKind) {
    const intptr_t object = Self(receiver);
    const intptr_t palette = PaletteOrRaise(object);
    if (Send(palette, msgGetPaletteKind) == a1) return 0;
    Send(palette, msgSetPaletteKind, a1);
    Changed(object);
    return 0;
}

// "realize OBJECT"
intptr_t RealizeCommand(intptr_t root) {
    PluginCall(root, kHostNextToken);
    const intptr_t object = PluginCall(root, kHostParseObjectReference);
    if (object == 0) Raise(root, kErrorReferenceNeeded);
    // The class has to be checked before Realize, which reads the object's memory as palette
    // fields; another kind of object would have something else there.
    if (Obut(root, kObutIsKindOf, object, kPaletteObjectClassCode) == 0) Raise(root, kErrorWrongClass);
    Realize(object);
    return 0;
}

// The same word is registered twice: as a command that parses its own object reference, and as a
// message told directly to a palette object.
constexpr CommandEntry kCommands[] = {{kRealizeWord, RealizeCommand}};
constexpr TellEntry kTellMessages[] = {{kRealizeWord, msgCmdRealize}};

// Handlers that extend the card object pass the message on themselves with SendToCardObject; the
// others answer it alone. Two messages, msgContainsPoint and msgGetContentsHandle, are simply
// answered with 0.
constexpr HandlerEntry kHandlers[] = {
    {msgGetClassNumber, PaletteGetClassNumber},
    {msgInit, PaletteObjectInit},
    {msgDispose, PaletteObjectDispose},
    {msgActivate, PaletteObjectActivate},
    {msgGetContents, PaletteObjectGetContents},
    {msgPutContents, PaletteObjectPutContents},
    {msgReadObjectData, PaletteObjectReadData},
    {msgReadObjectStream, PaletteObjectReadStream},
    {msgImportFile, PaletteObjectImport},
    {msgCmdRealize, PaletteObjectCmdRealize},
    {msgContainsPoint, AnswerZero},
    {msgGetContentsHandle, AnswerZero},
    {msgWriteObjectStream, PaletteObjectWriteStream},
    {msgWriteObjectData, PaletteObjectWriteData},
    {msgGetPaletteKind, PaletteObjectGetKind},
    {msgSetPaletteKind, PaletteObjectSetKind},
};

}  // namespace

}  // namespace qrvpal

using namespace qrvpal;

// Creates the class, then registers its names, handlers, chunk word, properties and command. A
// refused host or a failed class creation returns before the global is set, so nothing has been
// registered by this routine at that point.
QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    const intptr_t palette = CreateClassFromDescription(rootObject, {.classCode = kPaletteObjectClassCode,
                                                                     .classRecordSize = kPaletteClassRecordSize,
                                                                     .methodCountHint = kMethodCountHint,
                                                                     .instanceSize = kPaletteInstanceSize,
                                                                     .scriptName = kScriptName,
                                                                     .displayName = kDisplayName,
                                                                     .holdsText = 1,
                                                                     .holdsContentData = 1});
    if (palette == 0) return kInstallRefused;
    // Must come before the first ClassData call, which finds the class data through this handle.
    gPaletteClass = palette;
    AddClassSynonym(rootObject, kScriptName, kDisplayName);
    AddClassSynonym(rootObject, kShortName, kScriptName);
    AddHandlers(rootObject, palette, kHandlers);
    // EntryIndex compares chunk names with this number, so "entry n" is recognised only once it
    // has been stored.
    ClassData()->entryChunk =
        static_cast<int16_t>(PluginCall(rootObject, kHostRegisterChunkName, Unit(kEntryWord), kChunkOfNumbers));
    const auto entries = static_cast<int16_t>(RegisterProperty(rootObject, kEntriesName, SetEntries, GetEntries));
    const auto type = static_cast<int16_t>(RegisterProperty(rootObject, kTypeName, SetType, GetType));
    ClassData()->entriesAtom = entries;
    ClassData()->typeAtom = type;
    RegisterCommandWords(rootObject, kCommands);
    AddTellMessages(rootObject, palette, kTellMessages);
    // Comes last, after the class, its properties and both forms of the realize word have been
    // registered.
    FinishInstall(rootObject);
    return kInstallDone;
}
