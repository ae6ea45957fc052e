// tests/platform/user/dialog_fixture.h: DIALOG templates built in memory,
// in the resource form the dialog manager reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/user/user_internal.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {

// Appends the fields of a dialog template to one byte vector in the order they are read: the
// header in the constructor, then one record for each Item call. The item count sits near the
// front, so Item raises it in place, and Bytes gives out a copy of what has been built so far.
class DialogTemplateBuilder {
public:
    DialogTemplateBuilder(uint32_t style, int x, int y, int width, int height, const char* caption) {
        Long(style);
        // Kept as an index, since later appends may move the vector's storage; after the four
        // style bytes it is 4.
        countAt_ = bytes_.size();
        bytes_.push_back(0);
        Word(x);
        Word(y);
        Word(width);
        Word(height);
        bytes_.push_back(0);  // no menu
        bytes_.push_back(0);  // the dialog class
        Text(caption);
    }
    // classCode 0x80-0x85 for the predefined classes.
    void Item(int x, int y, int width, int height, int id, uint32_t style, uint8_t classCode, const char* text) {
        Word(x);
        Word(y);
        Word(width);
        Word(height);
        Word(id);
        Long(style | WS_VISIBLE);
        bytes_.push_back(classCode);
        Text(text);
        bytes_.push_back(0);  // no creation bytes
        ++bytes_[countAt_];
    }
    std::vector<uint8_t> Bytes() const { return bytes_; }

private:
    void Word(int value) {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
    }
    void Long(uint32_t value) {
        Word(static_cast<int>(value & 0xFFFF));
        Word(static_cast<int>(value >> 16));
    }
    void Text(const char* text) {
        // The + 1 copies the terminating zero too, so an empty text still takes one byte.
        bytes_.insert(bytes_.end(), text, text + std::char_traits<char>::length(text) + 1);
    }
    std::vector<uint8_t> bytes_;
    size_t countAt_ = 0;
};

}  // namespace user_test
