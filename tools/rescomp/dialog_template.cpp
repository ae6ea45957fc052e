// tools/rescomp/dialog_template.cpp: DIALOG resources in the Windows 3.1
// dialog template form (little-endian; texts Shift-JIS ended by a 0 byte):
//   style 32, item count 8, x 16, y 16, width 16, height 16 (dialog units)
//   menu:   0 none | 0xFF and a 16-bit id | a name
//   class:  0 the dialog class | a name
//   caption text
//   with style DS_SETFONT (0x40): point size 16, face name
// then per item:
//   x 16, y 16, width 16, height 16, id 16, style 32
//   class:  one byte 0x80 button, 0x81 edit, 0x82 static, 0x83 list box,
//           0x84 scroll bar, 0x85 combo box | a name
//   text:   0xFF and a 16-bit resource id | a text
//   extra data length 8 (0 here)
#include <strings.h>

#include "tools/rescomp/resource_forms.h"

namespace {

// ParseDialog keeps this bit in step with the font statement, because it is what tells a reader of
// the template whether a point size and face name stand before the first item.
constexpr uint32_t kDialogSetFont = 0x40;

// One table serves the dialog's own style and the styles of its controls. Values repeat across
// prefixes: 0x20 is DS_LOCALEDIT, BS_LEFTTEXT and ES_PASSWORD, so the meaning of a low bit depends
// on the class it is written for. The table is built on the first call and shared by later ones.
const std::vector<FlagName>& StyleNames()
{
    static const std::vector<FlagName> names = {
        {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
        {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
        {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
        {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
        {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
        {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
        {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
        {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100},
        {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
        {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
        {"BS_USERBUTTON", 0x8}, {"BS_AUTORADIOBUTTON", 0x9}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20},
        {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_BLACKRECT", 0x4},
        {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8},
        {"SS_WHITEFRAME", 0x9}, {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_NOPREFIX", 0x80},
        {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4},
        {"ES_UPPERCASE", 0x8}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40},
        {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800},
        {"ES_WANTRETURN", 0x1000},
        {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4}, {"LBS_MULTIPLESEL", 0x8},
        {"LBS_OWNERDRAWFIXED", 0x10}, {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40},
        {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100}, {"LBS_MULTICOLUMN", 0x200},
        {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000},
        {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_OWNERDRAWFIXED", 0x10},
        {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40}, {"CBS_OEMCONVERT", 0x80},
        {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
        {"SBS_HORZ", 0x0}, {"SBS_VERT", 0x1},
    };
    return names;
}

// Pairs a class word of the source with the single byte that replaces a class name in an item. The
// codes have the high bit set, which sets them apart from an ASCII name.
struct ControlClass {
    const char* word;
    uint8_t code;
};
const ControlClass kControlClasses[] = {{"button", 0x80}, {"edit", 0x81},      {"static", 0x82},
                                        {"listbox", 0x83}, {"scrollbar", 0x84}, {"combobox", 0x85}};

// The kind of the next token picks the form: a number gives 0xFF and the id, so 258 becomes FF 02
// 01; otherwise a text and its ending 0 are written, so an empty text is a single 0 byte.
void WriteNameOrOrdinal(SourceReader& reader, ByteWriter& out, const char* what)
{
    if (reader.PeekIs(TokenKind::Integer)) {
        out.Byte(0xFF);
        out.Le16(static_cast<uint32_t>(reader.Integer(0, 65535, what)));
        return;
    }
    out.Append(reader.ZeroEndedText(what));
    out.Byte(0);
}

// The source gives id, text, class, style and box, but the template wants box, id, style, class
// and text. Id and style therefore wait in locals, and text and class in buffers of their own,
// until the box has been written.
void WriteControl(SourceReader& reader, ByteWriter& out)
{
    // -1 is accepted as the customary id of controls nobody addresses; the 16-bit cast below
    // stores it as 0xFFFF.
    int64_t id = reader.Integer(-1, 65535, "control id");
    ByteWriter text;
    WriteNameOrOrdinal(reader, text, "control text");
    ByteWriter windowClass;
    if (reader.PeekIs(TokenKind::String)) {
        Token at = reader.Peek();
        std::string name = reader.ZeroEndedText("class name");
        // An empty name would leave only its 0 byte, and the item would have no class.
        if (name.empty())
            reader.Fail(at, "a class name cannot be empty");
        windowClass.Append(name);
        windowClass.Byte(0);
    } else {
        Token word = reader.Expect(TokenKind::Word, "a control class (button, edit, static, listbox, scrollbar, "
                                                    "combobox) or a quoted class name");
        bool found = false;
        for (const ControlClass& known : kControlClasses) {
            if (word.text == known.word) {
                windowClass.Byte(known.code);
                found = true;
            }
        }
        if (!found)
            reader.Fail(word, "unknown control class '" + word.text + "'");
    }
    uint32_t style = reader.Flags(StyleNames(), "style");
    // x, y, width and height go straight to the output, as they come first in the item. Negative
    // values keep their 16-bit pattern: -1 becomes FF FF.
    for (int i = 0; i < 4; ++i)
        out.Le16(static_cast<uint32_t>(reader.Integer(-32768, 32767, "control position or size")));
    out.Le16(static_cast<uint32_t>(id));
    out.Le32(style);
    out.Append(windowClass.Data());
    out.Append(text.Data());
    // The extra data length: with 0 here the next item starts at the very next byte.
    out.Byte(0);
}

}  // namespace

// Statements may come in any order, so each fills its own buffer or variable, and the template is
// put together in its fixed order only after the block closes.
Bytes ParseDialog(SourceReader& reader)
{
    // Taken before the block is opened, so that errors found only at its end can point to where
    // the dialog began.
    Token open = reader.Peek();
    reader.OpenBlock();
    uint32_t style = 0;
    bool hasPosition = false;
    int16_t box[4] = {};
    ByteWriter menu, windowClass, caption, font, items;
    // These fields are found by position, so each needs its 0 byte even when its statement is
    // absent.
    menu.Byte(0);
    windowClass.Byte(0);
    caption.Byte(0);
    int itemCount = 0;
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "a dialog statement (position, style, caption, class, menu, "
                                                    "font, control)");
        const std::string& w = word.text;
        if (w == "position") {
            for (int16_t& value : box)
                value = static_cast<int16_t>(reader.Integer(-32768, 32767, "dialog position or size"));
            hasPosition = true;
        } else if (w == "style") {
            style = reader.Flags(StyleNames(), "style");
        } else if (w == "caption") {
            // A fresh writer drops the default 0 byte, which would otherwise read as an empty
            // caption; a repeated statement thus replaces the earlier one.
            caption = ByteWriter();
            caption.Append(reader.ZeroEndedText("caption"));
            caption.Byte(0);
        } else if (w == "class") {
            windowClass = ByteWriter();
            windowClass.Append(reader.ZeroEndedText("class name"));
            windowClass.Byte(0);
        } else if (w == "menu") {
            menu = ByteWriter();
            WriteNameOrOrdinal(reader, menu, "menu name");
        } else if (w == "font") {
            // This buffer starts out empty, unlike the others, so its size later shows whether a
            // font was given.
            font = ByteWriter();
            font.Le16(static_cast<uint32_t>(reader.Integer(1, 255, "point size")));
            font.Append(reader.ZeroEndedText("face name"));
            font.Byte(0);
        } else if (w == "control") {
            // The count is stored in one byte; 256 would wrap to 0.
            if (++itemCount > 255)
                reader.Fail(word, "a dialog holds at most 255 controls");
            WriteControl(reader, items);
        } else {
            reader.Fail(word, "unknown dialog statement '" + w + "'");
        }
    }
    if (!hasPosition)
        reader.Fail(open, "a dialog needs 'position x y width height'");
    // Checked only here because style and font may come in either order, and a later style
    // statement overwrites the whole value.
    if (font.Size() > 0)
        style |= kDialogSetFont;
    else if (style & kDialogSetFont)
        reader.Fail(open, "style DS_SETFONT needs a 'font' statement");
    ByteWriter out;
    out.Le32(style);
    out.Byte(static_cast<uint32_t>(itemCount));
    for (int16_t value : box)
        out.Le16(static_cast<uint16_t>(value));
    out.Append(menu.Data());
    out.Append(windowClass.Data());
    out.Append(caption.Data());
    out.Append(font.Data());
    out.Append(items.Data());
    return out.Take();
}
