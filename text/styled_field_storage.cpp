// text/styled_field_storage.cpp: the stored forms of 'STEF': the 16-byte
// settings block and the style data of a multifont field, and the reading of
// the stored text with its styles.
#include <cstring>

#include "core/bytes/byte_order.h"
#include "text/styled_field_internal.h"
#include "text/text_internal.h"

namespace {

// Makes sure the block holds at least `end` bytes. It grows a short block and never shrinks a
// longer one, so bytes past the written part stay. `end` is 64-bit so that a caller's position
// plus size can't wrap before it is tested. False means a null block, an `end` outside 0 to
// INT32_MAX, or a resize that failed.
bool Reserve(Handle block, int64_t end) {
    if (block == nullptr || end < 0 || end > INT32_MAX) return false;
    if (HandleSize(block) >= end) return true;
    return ResizeHandle(block, static_cast<int32_t>(end)) == 0;
}

// The sum is taken in 64 bits, so a position and a length both near INT32_MAX can't wrap round and
// pass. A zero length at the very end is accepted: position 16, length 0 in a 16-byte block.
bool InBlock(Handle block, int64_t position, int64_t length) {
    return block != nullptr && position >= 0 && length >= 0 && position + length <= HandleSize(block);
}

// The pointer is good only while the block stays where it is. Callers therefore take it after a
// resize, or lock the block when they hand it on.
uint8_t* At(Handle block, int32_t position) { return static_cast<uint8_t*>(HandleData(block)) + position; }

// Fills bytes 0 to 17 field by field instead of copying the struct, so the stored form is
// big-endian whatever the machine's own byte order. TakeStyleEntry reads the same offsets; a
// change to one needs the same change in the other.
void PutStyleEntry(uint8_t* out, const StyleEntry& entry) {
    const TextStyle& style = entry.style;
    WriteBe16(out, static_cast<uint16_t>(entry.useCount));
    WriteBe16(out + 2, static_cast<uint16_t>(style.lineHeight));
    WriteBe16(out + 4, static_cast<uint16_t>(style.ascent));
    WriteBe16(out + 6, static_cast<uint16_t>(style.fontNumber));
    out[8] = style.face;
    out[9] = style.reserved;
    WriteBe16(out + 10, static_cast<uint16_t>(style.size));
    WriteBe16(out + 12, style.color.red);
    WriteBe16(out + 14, style.color.green);
    WriteBe16(out + 16, style.color.blue);
}

StyleEntry TakeStyleEntry(const uint8_t* in) {
    StyleEntry entry{};
    entry.useCount = static_cast<int16_t>(ReadBe16(in));
    entry.style.lineHeight = static_cast<int16_t>(ReadBe16(in + 2));
    entry.style.ascent = static_cast<int16_t>(ReadBe16(in + 4));
    entry.style.fontNumber = static_cast<int16_t>(ReadBe16(in + 6));
    entry.style.face = in[8];
    entry.style.reserved = in[9];
    entry.style.size = static_cast<int16_t>(ReadBe16(in + 10));
    entry.style.color = ColorRgb{ReadBe16(in + 12), ReadBe16(in + 14), ReadBe16(in + 16)};
    return entry;
}

}  // namespace

// Answers the number of bytes the style data takes: 0 for a null or plain record, -1 when the
// block can't be made large enough. With measureOnly the block is not touched, so a caller can ask
// for the size first and pass no block.
int32_t WriteFieldStyleData(Handle record, bool measureOnly, Handle block, int32_t position) {
    if (record == nullptr || !IsStyledEdit(record)) return 0;
    const EditStyleRecord* styles = StyleRecordOf(record);
    const int32_t runs = styles->runCount;
    const int32_t entries = styles->styleCount;
    // The two length words at the start are not counted in h, hence the 8 taken off here and added
    // again in the total. The run part has one slot more than there are runs, for the sentinel: 2
    // runs take 3 slots.
    const int32_t h = kFieldStyleHeaderSize - 8 + kFieldStyleRunSize * (runs + 1);
    const int32_t s = kFieldStyleEntrySize * entries;
    const int32_t total = 8 + h + s;
    if (measureOnly) return total;
    if (!Reserve(block, static_cast<int64_t>(position) + total)) return -1;
    // Read again because growing the block may have moved the record's memory, which would leave
    // the earlier pointer stale.
    styles = StyleRecordOf(record);
    uint8_t* out = At(block, position);
    std::memset(out, 0, kFieldStyleHeaderSize);
    WriteBe32(out, static_cast<uint32_t>(h));
    WriteBe32(out + 4, static_cast<uint32_t>(s));
    WriteBe16(out + 8, static_cast<uint16_t>(runs));
    WriteBe16(out + 10, static_cast<uint16_t>(entries));
    // The words at 12, 16 and 24 name memory of this run only; 0 is written.
    WriteBe32(out + 20, static_cast<uint32_t>(styles->storedValue));
    uint8_t* run = out + kFieldStyleHeaderSize;
    for (int32_t index = 0; index <= runs; ++index, run += kFieldStyleRunSize) {
        WriteBe16(run, styles->runs[index].start);
        WriteBe16(run + 2, static_cast<uint16_t>(styles->runs[index].styleIndex));
    }
    const StyleEntry* table = StyleEntriesOf(record);
    for (int32_t index = 0; index < entries; ++index, run += kFieldStyleEntrySize) PutStyleEntry(run, table[index]);
    return total;
}

namespace {

// The checks a stream from a file must pass before the record takes it: the
// counts fit the bytes, the runs rise from 0 to the text's end and name
// existing styles. Answers 0 or the damage.
int16_t CheckStyleData(const uint8_t* in, int32_t available, int32_t textLength) {
    // Comes first, as the header fields read below lie within these bytes.
    if (available < kFieldStyleHeaderSize) return kFieldStylesTruncated;
    const uint32_t h = ReadBe32(in);
    const uint32_t s = ReadBe32(in + 4);
    // Read as signed, so a stored count of 0x8000 or more turns negative and fails the test for at
    // least 1.
    const int32_t runs = static_cast<int16_t>(ReadBe16(in + 8));
    const int32_t entries = static_cast<int16_t>(ReadBe16(in + 10));
    if (runs < 1 || entries < 1 || runs > kMaxEditTextLength + 1) return kFieldStylesBadCounts;
    // Both lengths must equal exactly what the counts give. The counts alone then decide where the
    // runs end and the entries begin, and the reader need not consult h and s again.
    if (h != static_cast<uint32_t>(kFieldStyleHeaderSize - 8 + kFieldStyleRunSize * (runs + 1)) ||
        s != static_cast<uint32_t>(kFieldStyleEntrySize * entries)) {
        return kFieldStylesBadCounts;
    }
    if (8 + static_cast<int64_t>(h) + s > available) return kFieldStylesTruncated;
    const uint8_t* run = in + kFieldStyleHeaderSize;
    int32_t previous = -1;
    for (int32_t index = 0; index < runs; ++index, run += kFieldStyleRunSize) {
        const int32_t start = ReadBe16(run);
        const int32_t style = static_cast<int16_t>(ReadBe16(run + 2));
        // Starting `previous` at -1 lets the first run begin at 0, after which each start must be
        // greater than the last. Starts 0, 5, 5 are refused. A run may begin right at the text's
        // end, so an empty text still has its one run at 0.
        if ((index == 0 && start != 0) || start <= previous || start > textLength) return kFieldStylesBadRuns;
        // ReadFieldStyleData uses this number as an index into the style table without testing it
        // again.
        if (style < 0 || style >= entries) return kFieldStylesBadRuns;
        previous = start;
    }
    // `run` now points at the slot after the last run, the sentinel. For a text of 10 bytes it
    // must hold {11, -1}.
    if (ReadBe16(run) != textLength + 1 || static_cast<int16_t>(ReadBe16(run + 2)) != -1) return kFieldStylesBadRuns;
    return 0;
}

}  // namespace

// Replaces the runs and styles of a record that is already styled. The text must be in place
// beforehand, since the runs are checked against its present length. False means that nothing in
// the record was changed.
bool ReadFieldStyleData(Handle record, Handle block, int32_t position, int32_t available) {
    if (record == nullptr || !IsStyledEdit(record) || !InBlock(block, position, available)) return false;
    const int32_t textLength = HandleSize(EditFields(record)->text);
    if (CheckStyleData(At(block, position), available, textLength) != 0) return false;
    const uint8_t* in = At(block, position);
    const int32_t runs = ReadBe16(in + 8);
    const int32_t entries = ReadBe16(in + 10);
    Handle styleRecord = EditFields(record)->styleRecord;
    // Both blocks get their new size before a count or an entry is written, because the loops
    // below fill them to the new counts.
    if (ResizeHandle(styleRecord, EditStyleRecordSize(runs)) != 0 ||
        ResizeHandle(StyleRecordOf(record)->styleTable, entries * static_cast<int32_t>(sizeof(StyleEntry))) != 0) {
        RaiseFailure(static_cast<int16_t>(LastMemoryError()));
    }
    in = At(block, position);
    // Taken only after the resizes, which may move the blocks, as is `in` above.
    EditStyleRecord* styles = StyleRecordOf(record);
    styles->runCount = static_cast<int16_t>(runs);
    styles->styleCount = static_cast<int16_t>(entries);
    // Of the four header words only the stored value is taken; the others
    // named the writer's memory.
    styles->storedValue = static_cast<int32_t>(ReadBe32(in + 20));
    const uint8_t* run = in + kFieldStyleHeaderSize;
    for (int32_t index = 0; index <= runs; ++index, run += kFieldStyleRunSize) {
        styles->runs[index] = RunEntry{ReadBe16(run), static_cast<int16_t>(ReadBe16(run + 2))};
    }
    StyleEntry* table = StyleEntriesOf(record);
    for (int32_t index = 0; index < entries; ++index, run += kFieldStyleEntrySize) {
        table[index] = TakeStyleEntry(run);
        table[index].useCount = 0;
    }
    // The use counts are the runs' own, whatever was stored.
    for (int32_t index = 0; index < runs; ++index) table[styles->runs[index].styleIndex].useCount++;
    // Line breaks and heights worked out with the old styles no longer hold.
    EditInvalidateLines(record);
    return true;
}

// (size-only flag, block, position).
QRV_METHOD(FieldWriteObjectData) {
    if (a1 != 0) return kFieldSettingsSize;
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    if (!Reserve(block, static_cast<int64_t>(position) + kFieldSettingsSize)) return kFieldSettingsSize;
    const StyledFieldObject* field = FieldOf(receiver);
    uint8_t* out = At(block, position);
    out[0] = field->options;
    out[1] = field->wideMargins;
    out[2] = field->lockText;
    out[3] = field->autoTab;
    out[4] = static_cast<uint8_t>(field->frameStyle);
    out[5] = static_cast<uint8_t>(field->alignment);
    WriteBe16(out + 6, static_cast<uint16_t>(field->textFont));
    // The colour index is stored reversed, and the reader applies the same subtraction to get it
    // back: 0 is stored as 255, and 255 - 255 gives 0 again.
    out[8] = static_cast<uint8_t>(255 - field->textColor);
    out[9] = field->textSize;
    out[10] = field->backColor;
    out[11] = field->textFace;
    WriteBe16(out + 12, static_cast<uint16_t>(field->textHeight));
    out[14] = field->scrolling;
    out[15] = field->multiFont;
    return kFieldSettingsSize;
}

// (block, position). A block too short for the settings reads nothing.
QRV_METHOD(FieldReadObjectData) {
    ObjectHandle self = FieldSelf(receiver);
    auto block = reinterpret_cast<Handle>(a1);
    auto position = static_cast<int32_t>(a2);
    // Leaves before the update lock is taken, so that each lock taken below meets its
    // EndUpdateLock.
    if (!InBlock(block, position, kFieldSettingsSize)) return 0;
    BeginUpdateLock(self);
    const uint8_t* in = At(block, position);
    StyledFieldObject* field = FieldOf(receiver);
    field->options = in[0];
    field->wideMargins = in[1];
    field->lockText = in[2];
    field->autoTab = in[3];
    field->frameStyle = static_cast<int8_t>(in[4]);
    field->alignment = static_cast<int8_t>(in[5]);
    field->textFont = static_cast<int16_t>(ReadBe16(in + 6));
    field->textColor = static_cast<uint8_t>(255 - in[8]);
    field->textSize = in[9];
    field->backColor = in[10];
    field->textFace = in[11];
    field->textHeight = static_cast<int16_t>(ReadBe16(in + 12));
    field->scrolling = in[14];
    field->multiFont = in[15];
    // Announced while the update lock is still held, once all the settings are in, so no change
    // goes out with half of them loaded.
    PostAllChanges(self);
    EndUpdateLock(self);
    return kFieldSettingsSize;
}

// (size-only flag, block, position).
QRV_METHOD(FieldWriteObjectStream) {
    // Size and failure share one result in WriteFieldStyleData. The -1 for a block that can't grow
    // becomes 0 here, the same answer a plain field gives.
    const int32_t size = WriteFieldStyleData(FieldOf(receiver)->editRecord, a1 != 0, reinterpret_cast<Handle>(a2),
                                             static_cast<int32_t>(a3));
    return size < 0 ? 0 : size;
}

// (block, text offset, text length, style position, style length). A text
// that is refused (too long, or not inside the block) leaves the old text
// and reads no styles; styles that fail their checks leave the field plain
// with its text and answer the damage.
QRV_METHOD(FieldReadObjectStream) {
    ObjectHandle self = FieldSelf(receiver);
    auto block = reinterpret_cast<Handle>(a1);
    const auto textOffset = static_cast<int32_t>(a2);
    const auto textLength = static_cast<int32_t>(a3);
    const auto stylePosition = static_cast<int32_t>(a4);
    const auto styleLength = static_cast<int32_t>(a5);
    Handle record = FieldOf(receiver)->editRecord;
    if (record == nullptr) return 0;
    // An empty text read into an empty field is no change: it is neither set nor marks the field
    // as modified. An empty text read into a field that has one does clear it.
    const bool hasText = HandleSize(EditFields(record)->text) != 0;
    if (textLength != 0 || hasText) {
        if (textLength < 0 || textLength > kTextObjectMaxLength ||
            (textLength > 0 && !InBlock(block, textOffset, textLength))) {
            return 0;
        }
        static const uint8_t kEmpty[1] = {0};
        if (textLength > 0) {
            // The text is handed over as a raw pointer into the block, so the block must not move
            // while the field takes its copy or makes room.
            LockHandle(block);
            TextObjectSetText(self, At(block, textOffset), textLength);
            UnlockHandle(block);
        } else {
            TextObjectSetText(self, kEmpty, 0);
        }
        Send(self, msgSetModified, 1);
    }
    if (styleLength == 0) return 0;
    ObjectHandle owner = FieldOf(receiver)->view.handler.owner;
    // ReadFieldStyleData accepts styled records only, so the conversion has to come before it. The
    // owner is told only when a conversion took place.
    if (TextObjectConvertRecord(self, true)) SendUnlessNull(owner, msgSetDataChanged, 1);
    // Fetched again, as the conversion may have put another record in the field.
    record = FieldOf(receiver)->editRecord;
    // A negative length counts as 0 and ends up as truncated styles. The same answer is preset in
    // `damage` for a range that lies outside the block.
    const int32_t available = styleLength > 0 ? styleLength : 0;
    int16_t damage = kFieldStylesTruncated;
    if (InBlock(block, stylePosition, available)) {
        damage = CheckStyleData(At(block, stylePosition), available, HandleSize(EditFields(record)->text));
    }
    // The check above supplies the damage code to answer; ReadFieldStyleData runs it again but
    // tells only true or false.
    if (damage == 0 && ReadFieldStyleData(record, block, stylePosition, available)) {
        PostAllChanges(self);
        Send(self, msgSetModified, 1);
        return 0;
    }
    // Undoes the conversion, keeping the text already set. multiFont is cleared with it so that
    // the setting agrees with the plain record.
    if (TextObjectConvertRecord(self, false)) SendUnlessNull(owner, msgSetDataChanged, 1);
    FieldOf(receiver)->multiFont = 0;
    PostAllChanges(self);
    return damage;
}
