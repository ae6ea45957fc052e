// tools/rescomp/menu_template.cpp: MENU resources in the Windows 3.1 menu
// template form (little-endian):
//   header   version 16 (0), header size 16 (0)
//   item     flags 16; for a normal item the command id 16; the text, ended
//            by a 0 byte. MF_POPUP items have no id and are followed by their
//            own items; MF_END marks the last item of each level.
//   separator: flags 0, id 0, an empty text.
#include "tools/rescomp/resource_forms.h"

namespace {

constexpr uint16_t kMenuGrayed = 0x0001;
constexpr uint16_t kMenuDisabled = 0x0002;
constexpr uint16_t kMenuChecked = 0x0008;
constexpr uint16_t kMenuPopup = 0x0010;
constexpr uint16_t kMenuBarBreak = 0x0020;
constexpr uint16_t kMenuBreak = 0x0040;
constexpr uint16_t kMenuEnd = 0x0080;
constexpr uint16_t kMenuHelp = 0x4000;

uint16_t ItemOptions(SourceReader& reader)
{
    uint16_t flags = 0;
    for (;;) {
        if (reader.AcceptWord("grayed")) flags |= kMenuGrayed;
        else if (reader.AcceptWord("inactive")) flags |= kMenuDisabled;
        else if (reader.AcceptWord("checked")) flags |= kMenuChecked;
        else if (reader.AcceptWord("menubarbreak")) flags |= kMenuBarBreak;
        else if (reader.AcceptWord("menubreak")) flags |= kMenuBreak;
        else if (reader.AcceptWord("help")) flags |= kMenuHelp;
        else return flags;
    }
}

// Writes the items of one level, from '{' through '}'.
void ParseMenuLevel(SourceReader& reader, ByteWriter& out)
{
    Token open = reader.Peek();
    reader.OpenBlock();
    std::vector<size_t> itemStarts;
    ByteWriter items;
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "'item', 'popup' or 'separator'");
        itemStarts.push_back(items.Size());
        if (word.text == "item") {
            std::string text = reader.ZeroEndedText("item text");
            uint16_t id = static_cast<uint16_t>(reader.Integer(0, 65535, "command id"));
            items.Le16(ItemOptions(reader));
            items.Le16(id);
            items.Append(text);
            items.Byte(0);
        } else if (word.text == "separator") {
            items.Le16(0);
            items.Le16(0);
            items.Byte(0);
        } else if (word.text == "popup") {
            std::string text = reader.ZeroEndedText("popup title");
            items.Le16(kMenuPopup | ItemOptions(reader));
            items.Append(text);
            items.Byte(0);
            ParseMenuLevel(reader, items);
        } else {
            reader.Fail(word, "unknown menu statement '" + word.text + "'");
        }
    }
    if (itemStarts.empty())
        reader.Fail(open, "a menu level needs at least one item");
    Bytes bytes = items.Take();
    // The flags word opens every item: mark the last one of this level.
    size_t last = itemStarts.back();
    bytes[last] = static_cast<uint8_t>(bytes[last] | kMenuEnd);
    out.Append(bytes);
}

}  // namespace

Bytes ParseMenu(SourceReader& reader)
{
    ByteWriter out;
    out.Le16(0);
    out.Le16(0);
    ParseMenuLevel(reader, out);
    return out.Take();
}
