// platform/commdlg/template_writer.cpp: DIALOG templates written in memory,
// little-endian, in the form USER reads (platform/user/dialogs.h).
#include <cstring>

#include "platform/commdlg/commdlg_internal.h"
#include "platform/user/user.h"

namespace commdlg {

// Writes the header, then appends one item for each Item call, all into a single byte vector. Item
// also raises the count byte in the header, so the template is consistent after every call and
// needs no closing step. Numbers go through Word and Long, low byte first.
TemplateWriter::TemplateWriter(DWORD style, int x, int y, int width, int height, const char* caption) {
    Long(style);
    // An index, not a pointer, because the vector may move as it grows.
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

void TemplateWriter::Item(int x, int y, int width, int height, int id, DWORD style, uint8_t classCode,
                          const char* text) {
    Word(x);
    Word(y);
    Word(width);
    Word(height);
    Word(id);
    Long(style | WS_CHILD | WS_VISIBLE);
    bytes_.push_back(classCode);
    Text(text);
    bytes_.push_back(0);  // no creation bytes
    // The count is a single byte, so a template can hold at most 255 items.
    ++bytes_[countAt_];
}

void TemplateWriter::Word(int value) {
    // Negative values keep their two's complement form: -1 becomes 0xFF 0xFF.
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void TemplateWriter::Long(DWORD value) {
    Word(static_cast<int>(value & 0xFFFF));
    Word(static_cast<int>(value >> 16));
}

void TemplateWriter::Text(const char* text) {
    bytes_.insert(bytes_.end(), text, text + std::strlen(text) + 1);
}

}  // namespace commdlg
