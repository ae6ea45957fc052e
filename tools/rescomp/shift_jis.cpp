// tools/rescomp/shift_jis.cpp: UTF-8 to code page 932 through iconv.
#include "tools/rescomp/shift_jis.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

// Converts text between UTF-8 and code page 932, and compares names held in the latter. Both
// conversions take the same path: a static iconv handle opened on first use, a reset, one pass
// into a buffer sized for the worst case, then a flush. The caller's string is assigned only at
// the end, so it keeps its old content when the result is false. A missing converter throws
// instead, since that is no fault of the text.
bool Utf8ToShiftJis(const std::string& utf8, std::string* shiftJis)
{
    // One converter for the whole run: the compiler is single-threaded.
    static iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv has no CP932 converter");
    // The handle outlives each call, so a conversion that stopped halfway could leave shift state
    // behind; the reset clears it.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> input(utf8.begin(), utf8.end());
    // Code page 932 never needs more bytes than UTF-8 for the same text.
    std::vector<char> output(utf8.size() + 4);
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
        return false;
    if (iconv(converter, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1))
        return false;
    shiftJis->assign(output.data(), out);
    return true;
}

bool ShiftJisToUtf8(const std::string& shiftJis, std::string* utf8)
{
    static iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv has no CP932 converter");
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> input(shiftJis.begin(), shiftJis.end());
    // A character of code page 932 takes at most three bytes of UTF-8.
    std::vector<char> output(shiftJis.size() * 3 + 4);
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
        return false;
    if (iconv(converter, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1))
        return false;
    utf8->assign(output.data(), out);
    return true;
}

// The single-byte katakana, 0xA1-0xDF, lie between the two ranges and must not count as lead
// bytes.
static bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
static unsigned char FoldAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

bool EqualNamesFolded(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // 0x83 0x41 and 0x83 0x61 are different characters although their second bytes read as 'A'
        // and 'a', so both bytes must match exactly. A lead byte at the very end has no partner
        // and makes the names unequal.
        if (IsLeadByte(x)) {
            if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (FoldAscii(x) != FoldAscii(y))
            return false;
    }
    return true;
}
