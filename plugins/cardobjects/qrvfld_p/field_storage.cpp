// plugins/cardobjects/qrvfld_p/field_storage.cpp: the field's block after the
// card object's, the tail block with the part's trailing data, and the
// upgrade of older fields. The block, big-endian:
//   OFFSET  SIZE  FIELD
//      0      1   optionFlags (0x80: the block has all 34 bytes)
//      1      1   wideMargins
//      2      1   lockText
//      3      1   editFlags
//      4      1   style (a stored 7 reads as 0x82)
//      5      1   textAlign
//      6      2   textFont
//      8      1   255 - textColor
//      9      1   textSize
//     10      1   backColor
//     11      1   textStyle
//     12      2   textHeight
//     14      4   0x11335577, then the bytes 1 0 0 1 and the word 54
//     24      1   labelAlign
//     25      1   labelSpare
//     26      2   labelFont
//     28      2   labelLineHeight
//     30      1   labelColor
//     31      1   labelSize
//     32      1   labelFace
//     33      1   labelBackColor
// An older block has the first 14 bytes only. The tail block follows a full
// one: the trailing data's length + 4 (32 bits), its bytes, a pad byte up
// to an even length from the start of the object data.
#include <cstring>

#include "plugins/cardobjects/qrvfld_p/field_object.h"

namespace qrvfld {
namespace {

constexpr int32_t kTailLengthBytes = 4;

// The stream at a position of the block, on the shared writers and readers.
struct Writer {
    intptr_t object;
    intptr_t block;
    int32_t at;
    intptr_t sizeOnly;
    void Byte(uint8_t value) { WriteByte(object, block, &at, value, sizeOnly); }
    void Be16(uint16_t value) { WriteBe16(object, block, &at, static_cast<int16_t>(value), sizeOnly); }
    void Be32(uint32_t value) { WriteBe32(object, block, &at, value, sizeOnly); }
};
struct Reader {
    intptr_t object;
    intptr_t block;
    int32_t at;
    uint8_t Byte() { return ReadByte(object, block, &at); }
    uint16_t Be16() { return static_cast<uint16_t>(ReadBe16(object, block, &at)); }
    uint32_t Be32() { return ReadBe32(object, block, &at); }
};

void WriteSettings(Writer& out, const FieldSettings& s) {
    out.Byte(s.optionFlags);
    out.Byte(s.wideMargins);
    out.Byte(s.lockText);
    out.Byte(s.editFlags);
    out.Byte(s.style);
    out.Byte(static_cast<uint8_t>(s.textAlign));
    out.Be16(s.textFont);
    out.Byte(s.textColor);
    out.Byte(s.textSize);
    out.Byte(s.backColor);
    out.Byte(s.textStyle);
    out.Be16(static_cast<uint16_t>(s.textHeight));
    out.Be32(s.stampWord);
    for (uint8_t byte : s.stampBytes) out.Byte(byte);
    out.Be16(s.stampCount);
    out.Byte(static_cast<uint8_t>(s.labelAlign));
    out.Byte(s.labelSpare);
    out.Be16(s.labelFont);
    out.Be16(s.labelLineHeight);
    out.Byte(s.labelColor);
    out.Byte(s.labelSize);
    out.Byte(s.labelFace);
    out.Byte(s.labelBackColor);
}

void ReadFirstPart(Reader& in, FieldSettings* s) {
    s->optionFlags = in.Byte();
    s->wideMargins = in.Byte();
    s->lockText = in.Byte();
    s->editFlags = in.Byte();
    s->style = in.Byte();
    s->textAlign = static_cast<int8_t>(in.Byte());
    s->textFont = in.Be16();
    s->textColor = static_cast<uint8_t>(255 - in.Byte());
    s->textSize = in.Byte();
    s->backColor = in.Byte();
    s->textStyle = in.Byte();
    s->textHeight = static_cast<int16_t>(in.Be16());
    if (s->style == kScrollingName) s->style = kStyleScrollBar | kRectangle;
}

void ReadSecondPart(Reader& in, FieldSettings* s) {
    s->stampWord = in.Be32();
    for (uint8_t& byte : s->stampBytes) byte = in.Byte();
    s->stampCount = in.Be16();
    s->labelAlign = static_cast<int8_t>(in.Byte());
    s->labelSpare = in.Byte();
    s->labelFont = in.Be16();
    s->labelLineHeight = in.Be16();
    s->labelColor = in.Byte();
    s->labelSize = in.Byte();
    s->labelFace = in.Byte();
    s->labelBackColor = in.Byte();
}

// The part's trailing data as the card object keeps it, unconverted.
void StoredTrailingData(intptr_t object, uint8_t* out) {
    out[0] = 0;
    SendToCardObject(object, msgGetTrailingData, Unit(out));
}

int32_t TailLength(int32_t dataLength, int32_t endFromStart) {
    const int32_t length = kTailLengthBytes + dataLength;
    return length + ((endFromStart + length) & 1);
}

// The tail after a full block, when there is one: the trailing data comes
// back to the part. A length reaching past the block is damage and is left.
int32_t ReadTail(intptr_t object, intptr_t block, int32_t start, int32_t at) {
    const intptr_t size = PluginCall(object, kHostHandleSize, block);
    if (size - at < kTailLengthBytes) return 0;
    Reader in{object, block, at};
    const uint32_t stored = in.Be32();
    if (stored < static_cast<uint32_t>(kTailLengthBytes) || stored - kTailLengthBytes > 255 ||
        static_cast<int64_t>(stored) > size - at) {
        return 0;
    }
    uint8_t data[256] = {0};
    data[0] = static_cast<uint8_t>(stored - kTailLengthBytes);
    PluginCall(object, kHostStreamReadBytes, block, Unit(&in.at), data[0], Unit(data + 1));
    SendToCardObject(object, msgSetTrailingData, Unit(data));
    return TailLength(data[0], at - start);
}

void BringTextObjectInLine(intptr_t object) {
    const FieldSettings s = *SettingsOf(object);
    SendToText(object, msgSetScrolling, (s.style & kStyleScrollBar) != 0 ? 1 : 0);
    SendToText(object, msgSetShowLines, s.optionFlags & kOptionShowLines);
    SendToText(object, msgSetWordWrap, (s.editFlags & kEditNoWrap) == 0 ? 1 : 0);
    SendToText(object, msgSetWideMargins, s.wideMargins);
    SendToText(object, msgSetMultiFont, (s.optionFlags & kOptionMultiFont) != 0 ? 1 : 0);
    const intptr_t app = Obut(object, kObutGetApplicationObject);
    const intptr_t level = app != 0 ? SendTo(object, app, msgGetUserLevel) : 5;
    SendToText(object, msgSetLockText, s.lockText != 0 || level < 2 ? 1 : 0);
    SendToText(object, msgSetEnable, (s.optionFlags & kOptionDisabled) == 0 ? 1 : 0);
    TextStyleRecord record{};
    record.fontNumber = static_cast<int16_t>(s.textFont);
    record.face = s.textStyle;
    record.size = s.textSize;
    Plgr(object, kPlgrGetColorRGB, s.textColor, Unit(&record.color));
    record.alignment = s.textAlign;
    record.lineHeight = s.textHeight;
    SendToText(object, msgSetTextStyleRecord, kMaskFont | kMaskFace | kMaskSize | kMaskColor | kMaskAlignment |
                                                  kMaskLineHeight,
               Unit(&record));
    SendToText(object, msgSetBackColor, (s.style & kStyleFrameBits) != kTransparent ? s.backColor : s.textColor);
}

}  // namespace

// (measure only, block, position)
QRV_PLUGIN_HANDLER(FieldWriteObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t sizeOnly = a1 != 0 ? 1 : 0;
    const intptr_t base = SendToCardObject(object, msgWriteObjectData, a1, a2, a3);
    if (sizeOnly == 0) {
        RefreshSettings(object);
        SettingsOf(object)->optionFlags |= kOptionComplete;
    }
    FieldSettings copy = *SettingsOf(object);
    if (sizeOnly == 0) {
        copy.stampWord = kStampWord;
        std::memcpy(copy.stampBytes, kStampBytes, sizeof(kStampBytes));
        copy.stampCount = kStampCount;
        copy.textColor = static_cast<uint8_t>(255 - copy.textColor);
    }
    uint8_t trailing[256] = {0};
    StoredTrailingData(object, trailing);
    const int32_t tail = TailLength(trailing[0], static_cast<int32_t>(base) + kStoredSize);
    const intptr_t total = base + kStoredSize + tail;
    if (sizeOnly == 0 && !MakeBlockRoom(object, a2, static_cast<int32_t>(a3), base, kStoredSize + tail)) return base;
    Writer out{object, a2, static_cast<int32_t>(a3 + base), sizeOnly};
    WriteSettings(out, copy);
    out.Be32(static_cast<uint32_t>(kTailLengthBytes + trailing[0]));
    PluginCall(object, kHostStreamWriteBytes, a2, Unit(&out.at), trailing[0], Unit(trailing + 1), sizeOnly);
    if (((out.at - static_cast<int32_t>(a3)) & 1) != 0) out.Byte(0);
    return total;
}

// (block, position). A block too short for even the older form leaves the
// settings as they were.
QRV_PLUGIN_HANDLER(FieldReadObjectData) {
    const intptr_t object = Self(receiver);
    PluginCall(object, kHostBeginUpdate, object);
    const intptr_t base = SendToCardObject(object, msgReadObjectData, a1, a2, a3, a4, a5, a6, a7, a8);
    const int64_t start = int64_t{static_cast<int32_t>(a2)} + base;
    const intptr_t size = a1 != 0 ? PluginCall(object, kHostHandleSize, a1) : 0;
    intptr_t read = 0;
    if (a1 != 0 && start >= 0 && start + kOldStoredSize <= size) {
        Reader in{object, a1, static_cast<int32_t>(start)};
        FieldSettings copy = *SettingsOf(object);
        ReadFirstPart(in, &copy);
        read = kOldStoredSize;
        if ((copy.optionFlags & kOptionComplete) != 0 && start + kStoredSize <= size) {
            ReadSecondPart(in, &copy);
            read = kStoredSize;
        }
        *SettingsOf(object) = copy;
        if (read == kStoredSize) read += ReadTail(object, a1, static_cast<int32_t>(a2), in.at);
        BringTextObjectInLine(object);
    }
    FieldFields* fields = FieldsOf(object);
    fields->typingStyle = DefaultTypingStyle(object);
    fields = FieldsOf(object);
    fields->clickTracking = 0;
    fields->chunkHilited = 0;
    fields->styleEditState = 0;
    PostAllChanges(object);
    PluginCall(object, kHostEndUpdate, object);
    return base + read;
}

// (block, position, source kind)
QRV_PLUGIN_HANDLER(FieldReadAndUpgradeObjectData) {
    const intptr_t object = Self(receiver);
    Send(object, msgReadObjectData, a1, a2);
    Send(object, msgSetSharedData, 0);
    FieldSettings* s = SettingsOf(object);
    s->optionFlags = s->optionFlags != 0 ? kOptionComplete | kOptionShowLines : kOptionComplete;
    s->editFlags = s->editFlags != 0 ? kEditAutoTab : 0;
    if (static_cast<uint32_t>(a3) == kWordProcessorSource) {
        s->optionFlags |= kOptionMultiFont;
        SendToText(object, msgSetMultiFont, 1);
        s = SettingsOf(object);
    }
    s->labelFont = s->textFont;
    s->labelLineHeight = static_cast<uint16_t>(s->textHeight);
    s->labelFace = s->textStyle;
    s->labelSize = s->textSize;
    s->labelColor = 0;
    s->labelBackColor = 255;
    s->labelAlign = 1;
    s->labelSpare = 0;
    return 0;
}

}  // namespace qrvfld
