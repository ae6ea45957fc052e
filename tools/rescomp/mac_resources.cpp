// tools/rescomp/mac_resources.cpp: the Macintosh resources of the forks, in
// their stored form (big-endian; rectangles top, left, bottom, right).
//   'ICON'  32 rows of 4 bytes, most significant bit leftmost, 1 = black
//   'CURS'  image 16 rows of 2 bytes, mask 16 rows of 2 bytes, hot spot
//           vertical 16, horizontal 16 (68 bytes)
//   'DLOG'  rectangle, window definition 16, visible 8, 0, close box 8, 0,
//           reference value 32, 'DITL' id 16, title (length byte and
//           bytes), a 0 to even length, position 16
//   'ALRT'  rectangle, 'DITL' id 16, stages 16, position 16 (14 bytes)
//   'DITL'  item count - 1 (16), then per item: 0 (32), rectangle, type 8
//           (0x80 disabled), data length 8, data padded to even length:
//           the text of buttons, check boxes, radio buttons, static and edit
//           texts; a 16-bit id for controls, icons and pictures
//   'STR '  a length byte and the bytes
//   'STR#'  count 16, then the strings as in 'STR '
//   'PAT#'  count 16, then 8 bytes a pattern, top row first
#include "tools/rescomp/pixel_image.h"
#include "tools/rescomp/resource_forms.h"

namespace {

// Type codes written into a DITL item's type byte. ParseItemListBody sets kItemDisabled on top of
// one of them, so a disabled button is stored as 0x04 | 0x80 = 0x84.
constexpr uint8_t kItemUser = 0;
constexpr uint8_t kItemButton = 4;
constexpr uint8_t kItemCheckBox = 5;
constexpr uint8_t kItemRadioButton = 6;
constexpr uint8_t kItemControl = 7;
constexpr uint8_t kItemStaticText = 8;
constexpr uint8_t kItemEditText = 16;
constexpr uint8_t kItemIcon = 32;
constexpr uint8_t kItemPicture = 64;
constexpr uint8_t kItemDisabled = 0x80;

// Packs eight cells to a byte, first cell in the highest bit: 1,0,0,0,0,0,0,1 becomes 0x81. Only
// the low bit of a cell counts. The number of cells must be a multiple of 8, because the inner
// loop reads cells[i + bit] without a bounds check; the callers pass 1024, 256 or 64.
void PackBits(ByteWriter& out, const std::vector<int>& cells)
{
    for (size_t i = 0; i < cells.size(); i += 8) {
        uint32_t byte = 0;
        for (size_t bit = 0; bit < 8; ++bit)
            byte = (byte << 1) | static_cast<uint32_t>(cells[i + bit] & 1);
        out.Byte(byte);
    }
}

// Copies four numbers in source order, so the source itself must list top, left, bottom, right.
// Nothing checks that bottom lies below top or right beyond left.
void WriteRect(SourceReader& reader, ByteWriter& out)
{
    for (int i = 0; i < 4; ++i)
        out.Be16(static_cast<uint32_t>(reader.Integer(-32768, 32767, "rectangle coordinate")));
}

// The length must fit one byte, which is why callers read their text with a limit of 255. An empty
// text still writes its length byte 0.
void WritePascal(ByteWriter& out, const std::string& text)
{
    out.Byte(static_cast<uint32_t>(text.size()));
    out.Append(text);
}

Bytes ParseIconBody(SourceReader& reader)
{
    // Kept so that a fault found only after the block has closed can be reported where the block
    // starts.
    Token open = reader.Peek();
    reader.OpenBlock();
    ByteWriter out;
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "'rows'");
        // A non-empty `out` means the rows were already read: ParseSymbolRows either delivers all
        // 1024 cells, packed to 128 bytes, or fails.
        if (word.text != "rows" || out.Size() != 0)
            reader.Fail(word, "an ICON holds one 'rows' block of 32 rows of '#' and '.'");
        PackBits(out, ParseSymbolRows(reader, 32, 32, "#.", {1, 0}, "ICON"));
    }
    if (out.Size() == 0)
        reader.Fail(open, "an ICON needs its rows");
    return out.Take();
}

// Cursor cells: '#' black, 'o' white, '.' transparent, '~' inverts the screen.
Bytes ParseCursorBody(SourceReader& reader)
{
    Token open = reader.Peek();
    reader.OpenBlock();
    std::vector<int> cells;
    bool hasHotSpot = false;
    uint16_t hotV = 0, hotH = 0;
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "'rows' or 'hotspot'");
        if (word.text == "rows" && cells.empty()) {
            // Each value carries two bits, image in bit 0 and mask in bit 1: '#' is 3 (both set),
            // 'o' is 2 (mask only), '.' is 0 and '~' is 1 (image without mask).
            cells = ParseSymbolRows(reader, 16, 16, "#o.~", {3, 2, 0, 1}, "CURS");
        } else if (word.text == "hotspot" && !hasHotSpot) {
            hotV = static_cast<uint16_t>(reader.Integer(0, 15, "hot spot row"));
            hotH = static_cast<uint16_t>(reader.Integer(0, 15, "hot spot column"));
            hasHotSpot = true;
        } else {
            reader.Fail(word, "a CURS holds one 'rows' block and one 'hotspot v h'");
        }
    }
    if (cells.empty() || !hasHotSpot)
        reader.Fail(open, "a CURS needs 'rows' and 'hotspot'");
    // Splits the two-bit cells into separate planes, since the stored form wants the whole image
    // before the whole mask. Each plane packs to 32 bytes, which with the 4-byte hot spot makes
    // 68.
    std::vector<int> image, mask;
    for (int cell : cells) {
        image.push_back(cell & 1);
        mask.push_back((cell >> 1) & 1);
    }
    ByteWriter out;
    PackBits(out, image);
    PackBits(out, mask);
    out.Be16(hotV);
    out.Be16(hotH);
    return out.Take();
}

// Statements may come in any order, while the stored fields have a fixed one, so values are
// collected first and written after the block closes. A repeated statement replaces the earlier
// value. Left out, a dialog is visible, has no close box and an empty title.
Bytes ParseDialogTemplateBody(SourceReader& reader)
{
    Token open = reader.Peek();
    reader.OpenBlock();
    ByteWriter rect;
    uint32_t procId = 0, visible = 1, goAway = 0, refCon = 0, position = 0;
    // -1 stands for "not given". An explicit `items -1` is therefore refused as missing, although
    // the range passed to Integer admits it.
    int64_t items = -1;
    std::string title;
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "a DLOG statement (rect, procid, visible, goaway, refcon, "
                                                    "items, title, position)");
        const std::string& w = word.text;
        // Starting with a fresh writer keeps a second `rect` from appending another 8 bytes to the
        // first, which would shift every field after it.
        if (w == "rect") { rect = ByteWriter(); WriteRect(reader, rect); }
        else if (w == "procid") procId = static_cast<uint32_t>(reader.Integer(-32768, 32767, "window definition"));
        else if (w == "visible") visible = static_cast<uint32_t>(reader.Integer(0, 1, "visible"));
        else if (w == "goaway") goAway = static_cast<uint32_t>(reader.Integer(0, 1, "close box"));
        else if (w == "refcon") refCon = static_cast<uint32_t>(reader.Integer(-2147483648ll, 4294967295ll, "reference value"));
        else if (w == "items") items = reader.Integer(-32768, 32767, "DITL id");
        else if (w == "title") title = reader.Text("title", 255);
        else if (w == "position") position = static_cast<uint32_t>(reader.Integer(0, 65535, "position"));
        else reader.Fail(word, "unknown DLOG statement '" + w + "'");
    }
    if (rect.Size() == 0 || items == -1)
        reader.Fail(open, "a DLOG needs 'rect' and 'items'");
    ByteWriter out;
    out.Append(rect.Data());
    out.Be16(procId);
    out.Byte(visible);
    out.Byte(0);
    out.Byte(goAway);
    out.Byte(0);
    out.Be32(refCon);
    out.Be16(static_cast<uint32_t>(items));
    WritePascal(out, title);
    // The fields before the title take 20 bytes, so only the title decides the padding: 5 bytes of
    // text plus the length byte need none, 4 bytes of text need one 0. The position word then
    // starts at an even offset.
    out.PadToEven();
    out.Be16(position);
    return out.Take();
}

// Works like ParseDialogTemplateBody: collect in any order, last value wins, -1 means no `items`
// yet, then write the fixed order. Without a title the result is always 8 + 2 + 2 + 2 = 14 bytes.
Bytes ParseAlertBody(SourceReader& reader)
{
    Token open = reader.Peek();
    reader.OpenBlock();
    ByteWriter rect;
    int64_t items = -1;
    uint32_t stages = 0, position = 0;
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "an ALRT statement (rect, items, stages, position)");
        if (word.text == "rect") { rect = ByteWriter(); WriteRect(reader, rect); }
        else if (word.text == "items") items = reader.Integer(-32768, 32767, "DITL id");
        else if (word.text == "stages") stages = static_cast<uint32_t>(reader.Integer(0, 65535, "stages"));
        else if (word.text == "position") position = static_cast<uint32_t>(reader.Integer(0, 65535, "position"));
        else reader.Fail(word, "unknown ALRT statement '" + word.text + "'");
    }
    if (rect.Size() == 0 || items == -1)
        reader.Fail(open, "an ALRT needs 'rect' and 'items'");
    ByteWriter out;
    out.Append(rect.Data());
    out.Be16(static_cast<uint32_t>(items));
    out.Be16(stages);
    out.Be16(position);
    return out.Take();
}

// Items are gathered in their own writer because the count in front of them is known only at the
// closing brace. Their order in the source is their order in the resource.
Bytes ParseItemListBody(SourceReader& reader)
{
    struct Kind { const char* word; uint8_t type; };
    static const Kind kinds[] = {
        {"user", kItemUser},          {"button", kItemButton}, {"checkbox", kItemCheckBox},
        {"radio", kItemRadioButton},  {"control", kItemControl}, {"static", kItemStaticText},
        {"edit", kItemEditText},      {"icon", kItemIcon},     {"picture", kItemPicture},
    };
    reader.OpenBlock();
    ByteWriter items;
    int count = 0;
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "a DITL item (button, checkbox, radio, static, edit, icon, "
                                                    "picture, control, user)");
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (word.text == k.word)
                kind = &k;
        if (kind == nullptr)
            reader.Fail(word, "unknown DITL item '" + word.text + "'");
        items.Be32(0);
        WriteRect(reader, items);
        // Held apart because the type and length bytes precede the data in the stored item, while
        // the source gives the data first and `disabled` after it.
        ByteWriter data;
        // Three payloads: a 2-byte id for controls, icons and pictures, nothing for user items,
        // text for the rest. Text is limited to 255 so that its size fits the length byte.
        if (kind->type == kItemControl || kind->type == kItemIcon || kind->type == kItemPicture)
            data.Be16(static_cast<uint32_t>(reader.Integer(-32768, 32767, "resource id")));
        else if (kind->type != kItemUser)
            data.Append(reader.Text("item text", 255));
        uint8_t type = kind->type;
        if (reader.AcceptWord("disabled"))
            type |= kItemDisabled;
        items.Byte(type);
        // The length leaves out the padding. A 3-byte text stores 3, and the item grows from 14 +
        // 3 = 17 to 18 bytes, so the next item starts at an even offset.
        items.Byte(static_cast<uint32_t>(data.Size()));
        items.Append(data.Data());
        items.PadToEven();
        if (++count > 32767)
            reader.Fail(word, "too many items");
    }
    ByteWriter out;
    // Stored as count less one: three items give 2, and an empty block gives -1.
    out.Be16(static_cast<uint32_t>(count - 1));
    out.Append(items.Data());
    return out.Take();
}

Bytes ParseStringBody(SourceReader& reader)
{
    Token open = reader.Peek();
    reader.OpenBlock();
    ByteWriter out;
    while (!reader.CloseBlock()) {
        // Even an empty string leaves its length byte in `out`, so a size of 0 means that no
        // string was read yet. Testing before the read places the fault at the second string.
        if (out.Size() != 0)
            reader.Fail(reader.Peek(), "a 'STR ' holds one string");
        WritePascal(out, reader.Text("string", 255));
    }
    if (out.Size() == 0)
        reader.Fail(open, "a 'STR ' needs its string");
    return out.Take();
}

// Strings follow one another without padding, so a reader has to step over each length byte to
// find the next. An empty block is allowed and gives a count of 0.
Bytes ParseStringListBody(SourceReader& reader)
{
    reader.OpenBlock();
    ByteWriter strings;
    int count = 0;
    while (!reader.CloseBlock()) {
        Token at = reader.Peek();
        WritePascal(strings, reader.Text("string", 255));
        if (++count > 32767)
            reader.Fail(at, "too many strings");
    }
    ByteWriter out;
    out.Be16(static_cast<uint32_t>(count));
    out.Append(strings.Data());
    return out.Take();
}

// pattern "########" x 8 rows ('#' = 1), or pattern N x 8 bytes.
Bytes ParsePatternListBody(SourceReader& reader)
{
    reader.OpenBlock();
    ByteWriter patterns;
    int count = 0;
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "'pattern'");
        if (word.text != "pattern")
            reader.Fail(word, "unknown PAT# statement '" + word.text + "'");
        // The token after `pattern` picks the form, so one list can mix both. Either way exactly 8
        // bytes are added, which keeps the patterns at a fixed stride.
        if (reader.PeekIs(TokenKind::Integer)) {
            for (int i = 0; i < 8; ++i)
                patterns.Byte(static_cast<uint32_t>(reader.Integer(0, 255, "pattern byte")));
        } else {
            std::vector<int> cells;
            for (int row = 0; row < 8; ++row) {
                Token rowToken = reader.Peek();
                std::string text = reader.PlainText("pattern row");
                if (text.size() != 8 || text.find_first_not_of("#.") != std::string::npos)
                    reader.Fail(rowToken, "a pattern row is 8 characters of '#' and '.'");
                for (char c : text)
                    cells.push_back(c == '#' ? 1 : 0);
            }
            // The 64 cells pack to one byte a row: "#......#" becomes 0x81.
            PackBits(patterns, cells);
        }
        ++count;
    }
    ByteWriter out;
    out.Be16(static_cast<uint32_t>(count));
    out.Append(patterns.Data());
    return out.Take();
}

}  // namespace

// Picks the body parser by exact, case-sensitive type; "STR " includes its trailing space. Each
// parser consumes the block from brace to brace and returns the finished bytes. An unknown type is
// reported at `typeToken`, and the function relies on Fail not returning.
Bytes ParseMacResource(SourceReader& reader, const std::string& type, const Token& typeToken)
{
    if (type == "ICON") return ParseIconBody(reader);
    if (type == "CURS") return ParseCursorBody(reader);
    if (type == "DLOG") return ParseDialogTemplateBody(reader);
    if (type == "ALRT") return ParseAlertBody(reader);
    if (type == "DITL") return ParseItemListBody(reader);
    if (type == "STR ") return ParseStringBody(reader);
    if (type == "STR#") return ParseStringListBody(reader);
    if (type == "PAT#") return ParsePatternListBody(reader);
    if (type == "cicn") return ParseColorIcon(reader);
    if (type == "crsr") return ParseColorCursor(reader);
    reader.Fail(typeToken, "type '" + type + "' has no slot in the resource forks");
}
