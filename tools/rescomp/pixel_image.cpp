// tools/rescomp/pixel_image.cpp: reading images drawn as rows of characters.
#include "tools/rescomp/pixel_image.h"

#include <cstring>

// Transparent takes no palette entry and so does not count here. Three colours need 2 bits, or 4
// where two-bit pixels are not allowed; 17 need 8. The limit of 256 colours in Statement keeps 8
// bits sufficient.
int PixelImage::BitsPerPixel(bool allowTwoBits) const
{
    size_t count = palette.size();
    if (count <= 2) return 1;
    if (allowTwoBits && count <= 4) return 2;
    if (count <= 16) return 4;
    return 8;
}

// Called once for each word of an image body, with state kept between calls: one `colors`, then
// one `rows`. On false nothing has been consumed after the word, so the caller can try its own
// statements before calling Finish.
bool PixelImageReader::Statement(SourceReader& reader, const Token& word)
{
    if (word.text == "colors") {
        if (hasColors_)
            reader.Fail(word, "colors are declared twice");
        hasColors_ = true;
        reader.OpenBlock();
        while (!reader.CloseBlock()) {
            Token keyToken = reader.Peek();
            std::string key = reader.PlainText("colour character");
            // The bound also protects keyOf_, which has 128 entries. The cast matters where char
            // is signed and bytes from 0x80 up would be negative.
            if (key.size() != 1 || static_cast<unsigned char>(key[0]) >= 0x80 || key[0] < 0x20)
                reader.Fail(keyToken, "a colour is named by one printable ASCII character");
            int& slot = keyOf_[static_cast<unsigned char>(key[0])];
            if (slot != 0)
                reader.Fail(keyToken, "colour character '" + key + "' is declared twice");
            if (reader.AcceptWord("transparent")) {
                if (!allowTransparent_)
                    reader.Fail(keyToken, "this image cannot have transparent pixels");
                // No palette entry is made, so transparent does not shift the indices of later
                // colours.
                slot = -1;
                continue;
            }
            Rgb rgb;
            rgb.red = static_cast<uint8_t>(reader.Integer(0, 255, "red"));
            rgb.green = static_cast<uint8_t>(reader.Integer(0, 255, "green"));
            rgb.blue = static_cast<uint8_t>(reader.Integer(0, 255, "blue"));
            if (image_.palette.size() == 256)
                reader.Fail(keyToken, "an image has at most 256 colours");
            image_.palette.push_back(rgb);
            // Taken after the push, so it is the index plus one: the first colour gets 1, leaving
            // 0 to mean undeclared.
            slot = static_cast<int>(image_.palette.size());
        }
        return true;
    }
    if (word.text == "rows") {
        if (!hasColors_)
            reader.Fail(word, "rows need the colors declared before them");
        if (image_.height != 0)
            reader.Fail(word, "rows are given twice");
        reader.OpenBlock();
        while (!reader.CloseBlock()) {
            Token rowToken = reader.Peek();
            std::string row = reader.PlainText("row");
            // The first row sets the width for all others. The test for an empty row is needed
            // because an empty first row would set the width to 0 and then match it.
            if (image_.height == 0)
                image_.width = static_cast<int>(row.size());
            if (row.empty() || static_cast<int>(row.size()) != image_.width)
                reader.Fail(rowToken, "row is " + std::to_string(row.size()) + " pixels wide; the first was " +
                                          std::to_string(image_.width));
            for (char c : row) {
                // Bytes from 128 up have no slot and count as undeclared instead of indexing past
                // the table.
                int slot = static_cast<unsigned char>(c) < 128 ? keyOf_[static_cast<unsigned char>(c)] : 0;
                if (slot == 0)
                    reader.Fail(rowToken, std::string("character '") + c + "' is not a declared colour");
                image_.pixels.push_back(slot < 0 ? -1 : slot - 1);
                if (slot < 0)
                    image_.hasTransparent = true;
            }
            ++image_.height;
        }
        if (image_.height == 0)
            reader.Fail(word, "rows are empty");
        return true;
    }
    return false;
}

// Missing `colors` is caught by the height test too, as rows cannot be read without them. A
// palette holding only transparent is refused, so users can rely on at least one entry, as the
// colour table's "entries - 1" does.
PixelImage PixelImageReader::Finish(SourceReader& reader, const Token& at)
{
    if (image_.height == 0)
        reader.Fail(at, "the image needs colors and rows");
    if (image_.palette.empty())
        reader.Fail(at, "the image needs at least one colour that is not transparent");
    return image_;
}

// Returns width x height values, row by row. `values` runs parallel to `symbols` and needs an
// entry for each: with "#." and {1, 0}, '#' gives 1.
std::vector<int> ParseSymbolRows(SourceReader& reader, int width, int height, const char* symbols,
                                 const std::vector<int>& values, const char* what)
{
    std::vector<int> cells;
    Token open = reader.Peek();
    reader.OpenBlock();
    int rows = 0;
    while (!reader.CloseBlock()) {
        Token rowToken = reader.Peek();
        std::string row = reader.PlainText("row");
        if (static_cast<int>(row.size()) != width)
            reader.Fail(rowToken, std::string(what) + " rows are " + std::to_string(width) + " characters wide");
        for (char c : row) {
            // strchr also matches the terminating 0, which would yield an index past the last
            // symbol, so a 0 byte is excluded first.
            const char* found = c != '\0' ? std::strchr(symbols, c) : nullptr;
            if (found == nullptr)
                reader.Fail(rowToken, std::string("character '") + c + "' is none of \"" + symbols + "\"");
            cells.push_back(values[static_cast<size_t>(found - symbols)]);
        }
        ++rows;
    }
    if (rows != height)
        reader.Fail(open, std::string(what) + " needs " + std::to_string(height) + " rows, found " +
                              std::to_string(rows));
    return cells;
}
