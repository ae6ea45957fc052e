// tools/stackbuild/description_text.cpp: the builder's text form, read and
// written. Texts are UTF-8 in the text and Shift-JIS in the model; a text
// that is not Shift-JIS is written as hex.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tools/rescomp/shift_jis.h"
#include "tools/stackbuild/stack_description.h"

namespace stackbuild {
namespace {

// Read refuses a patterns line of any other length. Without such a line the patterns stay empty,
// and WriteDescription then leaves the line out.
constexpr size_t kPatternBytes = 320;

// A code of four printable characters as they stand, any other as a hex
// number.
std::string FourChars(uint32_t code) {
    std::string text(4, ' ');
    bool printable = true;
    for (int i = 0; i < 4; ++i) {
        text[i] = static_cast<char>(code >> (24 - 8 * i));
        // A space counts as unprintable because Tokenize would split the code there: 0x41424320 is
        // written in hex, while 0x41424344 becomes ABCD.
        printable = printable && text[i] > ' ' && text[i] < 0x7F;
    }
    if (printable) return text;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", code);
    return hex;
}

// Line breaks are CR in the stack; LF in the text.
std::string ToStack(std::string text) {
    // This can run byte by byte on Shift-JIS, because the second byte of a two-byte character is
    // never as low as LF or CR.
    for (char& c : text) {
        if (c == '\n') c = '\r';
    }
    return text;
}

// The writers call this after the change to UTF-8, where each byte of a longer character is 0x80
// or above and cannot be taken for CR.
std::string FromStack(std::string text) {
    for (char& c : text) {
        if (c == '\r') c = '\n';
    }
    return text;
}

// Reads a description in one pass, a statement at a time. Read moves index_ over the lines and
// Tokenize splits the current one into tokens_, taking further lines itself for a << text. The
// helpers below then read tokens_ by position.
class Reader {
public:
    Reader(const std::string& text, const std::string& folder) : folder_(folder) {
        std::istringstream stream(text);
        std::string line;
        while (std::getline(stream, line)) {
            // Takes off the CR of a CR LF ending, which would otherwise spoil the whole-line
            // comparison that ends a << text. Empty lines are kept so that index_ + 1 stays the
            // line number.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
    }

    // The pointers say where the next statement belongs. They point into vectors that may move
    // when they grow, so each branch that adds an element must set afresh the pointers into that
    // vector, and clear those that belong to the part before.
    StackDescription Read() {
        StackDescription stack;
        PartDescription* part = nullptr;
        std::vector<ObjectDescription>* objects = nullptr;
        ObjectDescription* object = nullptr;
        CardDescription* card = nullptr;
        for (index_ = 0; index_ < lines_.size(); ++index_) {
            // Taken before Tokenize, which may move index_ to the end of a << text, so that a
            // statement is known by its first line.
            const int line = static_cast<int>(index_) + 1;
            Tokenize(lines_[index_]);
            if (tokens_.empty()) continue;
            const std::string word = Word(0);
            if (part != nullptr) part->wordLines[word] = line;
            if (word == "stack") {
                part = &stack;
                stack.line = line;
                objects = nullptr;
                object = nullptr;
                card = nullptr;
            } else if (word == "background") {
                stack.backgrounds.emplace_back();
                stack.backgrounds.back().id = static_cast<int32_t>(Number(1));
                stack.backgrounds.back().line = line;
                part = &stack.backgrounds.back();
                objects = &stack.backgrounds.back().objects;
                object = nullptr;
                card = nullptr;
            } else if (word == "card") {
                stack.cards.emplace_back();
                card = &stack.cards.back();
                card->id = static_cast<int32_t>(Number(1));
                card->line = line;
                // Word gives an empty string for a missing word, so a short line gets this message
                // and not the general one from At.
                if (Word(2) != "background") Fail("a card names its background: card ID background ID");
                card->backgroundId = static_cast<int32_t>(Number(3));
                part = card;
                objects = &card->objects;
                object = nullptr;
            } else if (word == "object") {
                if (objects == nullptr) Fail("an object belongs to a background or a card");
                objects->emplace_back();
                object = &objects->back();
                object->classCode = Code(1);
                object->id = static_cast<int32_t>(Number(2));
                object->line = line;
                part = object;
            } else if (word == "end") {
                if (object == nullptr) Fail("end closes an object");
                object = nullptr;
                // An object's owner becomes the open part again. The card is tried first, because
                // the backgrounds read earlier are still in the stack while a card is open; a
                // background line clears card.
                part = card != nullptr ? static_cast<PartDescription*>(card)
                                       : (stack.backgrounds.empty() ? nullptr : &stack.backgrounds.back());
            } else if (word == "patch") {
                // Stands before the test for an open part, so a patch may come anywhere, even
                // ahead of the stack line, and leaves the open part as it is.
                stack.patches.push_back(Patch{Number(1), Bytes(2)});
            } else if (part == nullptr) {
                Fail("a setting before stack, background or card");
            } else if (part == &stack && word == "fonts") {
                // The flag keeps an empty font table, written as "fonts -", apart from none at
                // all.
                stack.hasFonts = true;
                stack.fonts = Bytes(1);
            } else if (part == &stack && word == "patterns") {
                stack.patterns = Bytes(1);
                if (stack.patterns.size() != kPatternBytes) Fail("patterns take 320 bytes");
            } else if (word == "name") {
                part->name = Text(1);
            } else if (word == "script") {
                part->script = Text(1);
            } else if (word == "prop") {
                part->properties.push_back(UserProperty{Text(1), Text(2), line});
            } else if (word == "chunk") {
                part->chunks.push_back(RawChunk{Code(1), static_cast<uint32_t>(Number(2)), Bytes(3)});
            } else if (word == "set") {
                // A repeated set replaces the earlier value, while prop and chunk lines add up in
                // order. The "set " before the name keeps its line number apart from that of a
                // statement with the same word.
                part->settings[Word(1)] = Number(2);
                part->wordLines["set " + Word(1)] = line;
            } else if (object == nullptr && part != &stack && word == "picture") {
                // A Linux path, as typed.
                const std::filesystem::path file = At(1).text;
                // A relative path starts from the description's folder, not from the working
                // directory.
                part->pictureFile = (file.is_absolute() ? file : std::filesystem::path(folder_) / file).string();
                part->wordLines["picture"] = line;
            } else if (object == nullptr && part != &stack && word == "picturedata") {
                part->picture = Bytes(1);
                // Both picture words note their line under "picture", so one lookup finds
                // whichever came last.
                part->wordLines["picture"] = line;
            } else if (object != nullptr && word == "rect") {
                for (int i = 0; i < 4; ++i) object->rect[i] = static_cast<int16_t>(Number(1 + i));
            } else if (object != nullptr && word == "text") {
                object->hasText = true;
                object->text = Text(1);
            } else if (object != nullptr && word == "info") {
                object->hasInfo = true;
                object->info = Bytes(1);
            } else if (object != nullptr && word == "stream") {
                object->stream = Bytes(1);
            } else if (object != nullptr && word == "property") {
                // These go to the object's class and are kept apart from the prop entries that
                // every part may have. WriteObjects does not write them.
                object->classProperties.push_back(UserProperty{Text(1), Text(2), line});
            } else if (card != nullptr && word == "bkgddata") {
                CardData data;
                data.line = line;
                data.id = static_cast<int32_t>(Number(1));
                // Text and stream come as pairs of word and value in either order: in "bkgddata 5
                // text "a" stream hex:00" the pairs start at words 2 and 4.
                for (size_t at = 2; at + 1 < tokens_.size(); at += 2) {
                    if (Word(at) == "text") {
                        data.hasText = true;
                        data.text = Text(at + 1);
                    } else if (Word(at) == "stream") {
                        data.stream = Bytes(at + 1);
                    } else {
                        Fail("bkgddata takes text and stream");
                    }
                }
                card->backgroundData.push_back(data);
            } else {
                Fail("unknown word " + word);
            }
        }
        return stack;
    }

private:
    struct Token {
        std::string text;
        // Set for quoted and << texts, which are then taken literally: "hex:41" in quotes is six
        // characters, while the bare word is the single byte 0x41.
        bool quoted = false;
    };

    // Being noreturn lets At and Number end in a call to it without a return value.
    [[noreturn]] void Fail(const std::string& what) const {
        throw DescriptionError("line " + std::to_string(index_ + 1) + ": " + what);
    }

    // A # opens a comment only where a new word could start, so a#b is one word. A quoted text
    // ends at its closing quote, with no space needed after it.
    void Tokenize(const std::string& line) {
        tokens_.clear();
        size_t at = 0;
        while (at < line.size()) {
            char c = line[at];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++at;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                Token token{"", true};
                ++at;
                while (at < line.size() && line[at] != '"') {
                    if (line[at] == '\\' && at + 1 < line.size()) {
                        char e = line[++at];
                        token.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    } else {
                        token.text += line[at];
                    }
                    ++at;
                }
                if (at >= line.size()) Fail("a text without its closing quote");
                ++at;
                tokens_.push_back(token);
            } else if (c == '<' && line.compare(at, 2, "<<") == 0) {
                // A text of the following lines up to the word given.
                std::string until = line.substr(at + 2);
                while (!until.empty() && std::isspace(static_cast<unsigned char>(until.back()))) until.pop_back();
                Token token{"", true};
                bool first = true;
                // The closing line must match whole, indentation included. The loop leaves index_
                // on it, so Read goes on with the line after.
                for (++index_; index_ < lines_.size() && lines_[index_] != until; ++index_) {
                    // Breaks go only between lines, so lines a, b and END give "a", a break and
                    // "b" with no break at the end. ScriptText depends on this.
                    if (!first) token.text += '\n';
                    token.text += lines_[index_];
                    first = false;
                }
                if (index_ >= lines_.size()) Fail("no line " + until + " ends the text");
                tokens_.push_back(token);
                // The rest of the opening line was the closing word, so a << text is the last
                // value of its statement.
                return;
            } else {
                Token token;
                while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) token.text += line[at++];
                tokens_.push_back(token);
            }
        }
    }

    // For words that must be there; Word is for those that are tested or may be missing.
    const Token& At(size_t n) const {
        if (n >= tokens_.size()) Fail("too few words");
        return tokens_[n];
    }
    std::string Word(size_t n) const { return n < tokens_.size() ? tokens_[n].text : std::string(); }

    int64_t Number(size_t n) const {
        const std::string& text = At(n).text;
        if (text == "true") return 1;
        if (text == "false") return 0;
        try {
            size_t used = 0;
            // Base 0 takes 0x numbers as hex and a leading 0 as octal, so 010 is 8. The used count
            // refuses 12ab, and a value beyond 64 bits throws and ends in the same failure below.
            int64_t value = std::stoll(text, &used, 0);
            if (used == text.size()) return value;
        } catch (const std::exception&) {
        }
        Fail("not a number: " + text);
    }

    // Undoes FourChars: a 0x prefix is tried first, then exactly four characters, the first in the
    // highest byte, so ABCD gives 0x41424344.
    uint32_t Code(size_t n) const {
        const std::string& text = At(n).text;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            size_t used = 0;
            unsigned long value = 0;
            try {
                value = std::stoul(text, &used, 16);
            } catch (const std::exception&) {
                // No text that gets here is empty, so a count of 0 is sure to fail the test below.
                used = 0;
            }
            // The range test matters where unsigned long has 64 bits and stoul accepts more than
            // eight digits.
            if (used != text.size() || value > 0xFFFFFFFFul) Fail("not a class code: " + text);
            return static_cast<uint32_t>(value);
        }
        if (text.size() != 4) Fail("a class code or tag has four characters or is a hex number: " + text);
        uint32_t code = 0;
        // The cast stops a byte of 0x80 or more from being sign-extended over the characters
        // before it.
        for (char c : text) code = code << 8 | static_cast<uint8_t>(c);
        return code;
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    }

    std::string Hex(const std::string& digits) const {
        std::string bytes;
        // The condition amounts to i < size, so an odd last digit still enters the loop and is
        // refused: with ABC, i reaches 2 and i + 1 is 3. No digits at all give empty bytes.
        for (size_t i = 0; i + 1 < digits.size() + 1; i += 2) {
            if (i + 1 >= digits.size()) Fail("an odd number of hex digits");
            int high = HexDigit(digits[i]);
            int low = HexDigit(digits[i + 1]);
            if (high < 0 || low < 0) Fail("not hex: " + digits);
            bytes += static_cast<char>(high << 4 | low);
        }
        return bytes;
    }

    // hex:... or a text.
    std::string Bytes(size_t n) const {
        const Token& token = At(n);
        if (!token.quoted && token.text.rfind("hex:", 0) == 0) return Hex(token.text.substr(4));
        // A bare dash stands for no bytes, so that a value in the middle of a line keeps its
        // place. In Text the same dash is an ordinary character.
        if (!token.quoted && token.text == "-") return "";
        return Text(n);
    }

    // Hex bytes go into the model exactly as given, without the character conversion or the change
    // of line breaks, so they can hold what a text cannot.
    std::string Text(size_t n) const {
        const Token& token = At(n);
        if (!token.quoted && token.text.rfind("hex:", 0) == 0) return Hex(token.text.substr(4));
        std::string shiftJis;
        if (!Utf8ToShiftJis(token.text, &shiftJis)) Fail("a text Shift-JIS cannot hold");
        return ToStack(shiftJis);
    }

    std::vector<std::string> lines_;
    // The words of the current statement only; references from At last until the next Tokenize.
    std::vector<Token> tokens_;
    // Counts from 0 and is moved by both Read and Tokenize; Fail adds 1 for its message.
    size_t index_ = 0;
    std::string folder_;
};

std::string HexText(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "hex:";
    // The unsigned type keeps c >> 4 between 0 and 15 for bytes of 0x80 and above.
    for (unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 15];
    }
    return text;
}

// A text quoted, or as hex when it is not Shift-JIS or would not survive a
// line of its own.
std::string Quoted(const std::string& shiftJis) {
    std::string utf8;
    if (!ShiftJisToUtf8(shiftJis, &utf8)) return HexText(shiftJis);
    std::string back;
    // Converting back catches bytes that become readable text but would return as different bytes.
    if (!Utf8ToShiftJis(utf8, &back) || back != shiftJis) return HexText(shiftJis);
    std::string text = "\"";
    for (char c : FromStack(utf8)) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Tokenize has no escape for other control characters, so the text built so far is
            // dropped and the whole goes out as hex.
            return HexText(shiftJis);
        } else {
            text += c;
        }
    }
    return text + "\"";
}

// Scripts read best as lines of their own.
std::string ScriptText(const std::string& shiftJis) {
    std::string utf8;
    if (!ShiftJisToUtf8(shiftJis, &utf8)) return HexText(shiftJis);
    std::string back;
    if (!Utf8ToShiftJis(utf8, &back) || back != shiftJis) return HexText(shiftJis);
    std::string text = FromStack(utf8);
    // A last empty line or a line END would not come back the same.
    if (text.empty() || text.back() == '\n' || text.find("\nEND\n") != std::string::npos || text.rfind("END\n", 0) == 0 ||
        text == "END" || (text.size() >= 4 && text.compare(text.size() - 4, 4, "\nEND") == 0) ||
        text.find('\r') != std::string::npos) {
        return Quoted(shiftJis);
    }
    // END stands unindented on its own line because the reader compares whole lines. The break
    // before it is not part of the text, and the caller's line break completes the line.
    return "<<END\n" + text + "\nEND";
}

// Writes what stack, backgrounds, cards and objects have in common, leaving out empty values
// because Read starts from empty ones. A stack or object must have no picture bytes here, since
// Read takes picturedata only in a background or card.
void WritePart(std::ostringstream& out, const PartDescription& part, const char* indent) {
    if (!part.name.empty()) out << indent << "name " << Quoted(part.name) << "\n";
    for (const auto& [setting, value] : part.settings) out << indent << "set " << setting << " " << value << "\n";
    if (!part.script.empty()) out << indent << "script " << ScriptText(part.script) << "\n";
    for (const UserProperty& property : part.properties) {
        out << indent << "prop " << Quoted(property.name) << " " << Quoted(property.value) << "\n";
    }
    if (!part.picture.empty()) out << indent << "picturedata " << HexText(part.picture) << "\n";
    for (const RawChunk& chunk : part.chunks) {
        char version[16];
        // Eight hex digits can exceed a signed 32-bit number, but Number reads them back in 64
        // bits.
        std::snprintf(version, sizeof version, "0x%08X", chunk.version);
        out << indent << "chunk " << FourChars(chunk.tag) << " " << version << " "
            << (chunk.bytes.empty() ? std::string("-") : HexText(chunk.bytes)) << "\n";
    }
}

// Each object is closed with end, so that lines after it go to the background or card again.
void WriteObjects(std::ostringstream& out, const std::vector<ObjectDescription>& objects) {
    for (const ObjectDescription& object : objects) {
        out << "  object " << FourChars(object.classCode) << " " << object.id << "\n";
        out << "    rect " << object.rect[0] << " " << object.rect[1] << " " << object.rect[2] << " " << object.rect[3]
            << "\n";
        WritePart(out, object, "    ");
        // Text and info have flags, so an empty one is still written and comes back as present. An
        // empty stream is the same as none and is left out.
        if (object.hasText) out << "    text " << Quoted(object.text) << "\n";
        if (object.hasInfo) out << "    info " << (object.info.empty() ? std::string("-") : HexText(object.info)) << "\n";
        if (!object.stream.empty()) out << "    stream " << HexText(object.stream) << "\n";
        out << "  end\n";
    }
}

}  // namespace

// The folder serves only to place relative picture paths. Bad input ends in a DescriptionError
// that names the line, and no partial stack is returned.
StackDescription ReadDescription(const std::string& text, const std::string& folder) {
    return Reader(text, folder).Read();
}

// Writes in an order Read can follow: a setting goes to the part opened last, so each part's own
// lines must come before the next part starts. A picture known only by its file name is not
// written, just picture bytes.
std::string WriteDescription(const StackDescription& stack) {
    std::ostringstream out;
    out << "stack\n";
    WritePart(out, stack, "  ");
    // Fonts and patterns must come before the first background, because Read takes them only while
    // the stack itself is the open part.
    if (stack.hasFonts) out << "  fonts " << (stack.fonts.empty() ? std::string("-") : HexText(stack.fonts)) << "\n";
    if (!stack.patterns.empty()) out << "  patterns " << HexText(stack.patterns) << "\n";
    for (const BackgroundDescription& background : stack.backgrounds) {
        out << "\nbackground " << background.id << "\n";
        WritePart(out, background, "  ");
        WriteObjects(out, background.objects);
    }
    for (const CardDescription& card : stack.cards) {
        out << "\ncard " << card.id << " background " << card.backgroundId << "\n";
        WritePart(out, card, "  ");
        WriteObjects(out, card.objects);
        for (const CardData& data : card.backgroundData) {
            out << "  bkgddata " << data.id;
            // Quoted keeps the text on this line, where a << text would leave no room for the
            // stream after it.
            if (data.hasText) out << " text " << Quoted(data.text);
            if (!data.stream.empty()) out << " stream " << HexText(data.stream);
            out << "\n";
        }
    }
    for (const Patch& patch : stack.patches) out << "patch " << patch.offset << " " << HexText(patch.bytes) << "\n";
    return out.str();
}

}  // namespace stackbuild
