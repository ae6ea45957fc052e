// platform/user/dialog_template.cpp: reading DIALOG templates (the byte
// table is in platform/user/dialogs.h). Every field is checked against the
// template's end: a damaged template makes no dialog.
#include <cstring>

#include "platform/user/dialog_internal.h"

namespace user {
namespace {

// Turns the raw bytes of a dialog template into a DialogTemplate in one forward pass.
// ParseDialogTemplate asks a Reader for the fields in the order they are stored, and each
// successful read moves the one shared offset on, so the order of the calls is the format itself.
// A read that would pass the end returns false, which stops the parse and leaves the caller's
// structure as it was.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool Byte(uint8_t& value) {
        if (offset_ >= size_) return false;
        value = bytes_[offset_++];
        return true;
    }
    bool Word(uint16_t& value) {
        // The offset never goes beyond size_, so this unsigned subtraction cannot wrap; Skip
        // relies on the same rule.
        if (size_ - offset_ < 2) return false;
        // Built byte by byte, low byte first: 0x34 0x12 gives 0x1234 whatever the host's byte
        // order or the field's alignment.
        value = static_cast<uint16_t>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
        offset_ += 2;
        return true;
    }
    bool Long(uint32_t& value) {
        uint16_t low, high;
        if (!Word(low) || !Word(high)) return false;
        value = low | (static_cast<uint32_t>(high) << 16);
        return true;
    }
    bool Text(std::string& text) {
        if (offset_ >= size_) return false;
        // The search stops at the template's end, so a text without its zero byte fails. An empty
        // text still takes one byte, the zero itself.
        const void* end = memchr(bytes_ + offset_, 0, size_ - offset_);
        if (end == nullptr) return false;
        size_t length = static_cast<const uint8_t*>(end) - (bytes_ + offset_);
        text.assign(reinterpret_cast<const char*>(bytes_ + offset_), length);
        offset_ += length + 1;
        return true;
    }
    // A name: a text, or 0xFF and a 16-bit id.
    bool Name(std::string& text, uint16_t& id) {
        id = 0;
        // Only looks at the byte: unless it is 0xFF it is the text's first byte and must stay for
        // Text to read.
        if (offset_ < size_ && bytes_[offset_] == 0xFF) {
            ++offset_;
            return Word(id);
        }
        return Text(text);
    }
    bool Skip(size_t count) {
        if (size_ - offset_ < count) return false;
        offset_ += count;
        return true;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t offset_ = 0;
};

const char* PredefinedClass(uint8_t code) {
    switch (code) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return nullptr;
    }
}

}  // namespace

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate& out) {
    if (data == nullptr) {
        return false;
    }
    Reader reader(static_cast<const uint8_t*>(data), size);
    DialogTemplate result;
    uint8_t count = 0;
    uint16_t menuId = 0;
    if (!reader.Long(result.style) || !reader.Byte(count) || !reader.Word(result.x) || !reader.Word(result.y) ||
        !reader.Word(result.width) || !reader.Word(result.height) || !reader.Name(result.menuName, menuId) ||
        !reader.Text(result.className) || !reader.Text(result.caption)) {
        return false;
    }
    result.menuId = menuId;
    // These two fields exist only with this style bit; reading them without it would eat the first
    // item's bytes.
    if ((result.style & DS_SETFONT) != 0 && (!reader.Word(result.pointSize) || !reader.Text(result.faceName))) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        DialogItemTemplate item;
        uint8_t classCode = 0;
        uint8_t extra = 0;
        if (!reader.Word(item.x) || !reader.Word(item.y) || !reader.Word(item.width) || !reader.Word(item.height) ||
            !reader.Word(item.id) || !reader.Long(item.style)) {
            return false;
        }
        // The class: a byte code of 0x80 and up, else a text.
        std::string className;
        if (!reader.Byte(classCode)) return false;
        if ((classCode & 0x80) != 0) {
            const char* name = PredefinedClass(classCode);
            if (name == nullptr) return false;
            item.className = name;
        } else if (classCode == 0) {
            return false;
        } else {
            // The first character was already taken as classCode, so it is put back in front of
            // the rest: 'E', then "DIT", gives "EDIT".
            std::string rest;
            if (!reader.Text(rest)) return false;
            item.className = std::string(1, static_cast<char>(classCode)) + rest;
        }
        uint16_t textId = 0;
        // The creation bytes are stepped over, not kept, so that the next item starts at the right
        // offset.
        if (!reader.Name(item.text, textId) || !reader.Byte(extra) || !reader.Skip(extra)) {
            return false;
        }
        item.textId = textId;
        result.items.push_back(item);
    }
    out = result;
    return true;
}

}  // namespace user
