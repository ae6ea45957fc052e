// platform/user/menu_template.cpp: menus from the MENU resource form (the
// byte table is in platform/user/menus.h). Every count, text and nesting is
// checked against the template's end; a damaged template loads nothing.
#include <cstring>

#include "platform/user/menu_internal.h"

namespace user {
namespace {

// Templates deeper than this are damage, not menus.
constexpr int kMaxMenuDepth = 16;
// LoadMenuIndirect knows no size: its template is read at most this far.
constexpr size_t kUnboundedTemplateSize = 0x10000;

// A cursor over the template bytes, which it does not own. offset_ never passes size_, so size_ -
// offset_ can't wrap below zero; both readers test the room left before they move on.
class TemplateReader {
public:
    TemplateReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool ReadWord(UINT& value) {
        if (size_ - offset_ < 2) {
            return false;
        }
        // Words are little-endian and read bytewise, so the template needs no alignment: 0x34 0x12
        // gives 0x1234.
        value = bytes_[offset_] | (bytes_[offset_ + 1] << 8);
        offset_ += 2;
        return true;
    }

    bool ReadText(std::string& text) {
        // The search for the terminator is bounded by the bytes left, so a text with no end fails
        // instead of running on.
        const void* end = memchr(bytes_ + offset_, 0, size_ - offset_);
        if (end == nullptr) {
            return false;
        }
        size_t length = static_cast<const uint8_t*>(end) - (bytes_ + offset_);
        text.assign(reinterpret_cast<const char*>(bytes_ + offset_), length);
        // Steps over the terminator too: "ab" moves the offset by 3.
        offset_ += length + 1;
        return true;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t offset_ = 0;
};

// Reads one level of items into menu, up to the one marked MF_END, and calls itself for each
// pop-up. On false the items read so far stay in menu; LoadMenuFromBytes then destroys the whole
// tree from its root.
bool ReadItems(TemplateReader& reader, HMENU menu, int depth) {
    // The bound keeps a template from nesting without end and using up the stack; the top level
    // counts as 0.
    if (depth > kMaxMenuDepth) {
        return false;
    }
    for (;;) {
        UINT flags = 0;
        if (!reader.ReadWord(flags)) {
            return false;
        }
        bool isLast = (flags & MF_END) != 0;
        UINT itemFlags = flags & ~MF_END;
        std::string text;
        if ((flags & MF_POPUP) != 0) {
            if (!reader.ReadText(text)) {
                return false;
            }
            HMENU popup = NewMenu(true);
            if (popup == nullptr) {
                return false;
            }
            // The pop-up is attached before its items are read, so a failure further down is
            // cleaned up through the root. If attaching fails, nothing owns it yet and it is
            // destroyed here.
            if (!AppendMenu(menu, itemFlags, HandleIndex(popup), text.c_str())) {
                DestroyMenu(popup);
                return false;
            }
            if (!ReadItems(reader, popup, depth + 1)) {
                return false;
            }
        } else {
            UINT id = 0;
            if (!reader.ReadWord(id) || !reader.ReadText(text)) {
                return false;
            }
            // An item of zeros stands for a separator. MF_END was taken off first, so a last item
            // with flags 0x0080, id 0 and no text counts as well.
            if (itemFlags == 0 && id == 0 && text.empty()) {
                itemFlags = MF_SEPARATOR;
            }
            AppendMenu(menu, itemFlags, id, text.c_str());
        }
        if (isLast) {
            return true;
        }
    }
}

}  // namespace
}  // namespace user

HMENU LoadMenuFromBytes(const void* menuTemplate, size_t size) {
    if (menuTemplate == nullptr) {
        return nullptr;
    }
    user::TemplateReader reader(static_cast<const uint8_t*>(menuTemplate), size);
    UINT version = 0;
    UINT headerSize = 0;
    // Only the plain form is accepted, with both header words zero and the items straight after
    // them.
    if (!reader.ReadWord(version) || !reader.ReadWord(headerSize) || version != 0 || headerSize != 0) {
        return nullptr;
    }
    HMENU menu = CreateMenu();
    if (menu == nullptr) {
        return nullptr;
    }
    if (!user::ReadItems(reader, menu, 0)) {
        // Pop-ups already attached go with the root.
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

HMENU LoadMenuIndirect(const void* menuTemplate) {
    return LoadMenuFromBytes(menuTemplate, user::kUnboundedTemplateSize);
}
