// platform/backend/key_table.cpp: Windows virtual-key codes with the scan
// codes (set 1) of the PC keyboard that makes them, US layout.
#include <cctype>
#include <cstring>

#include "platform/backend/backend_internal.h"

namespace backend {

namespace {

// Keys marked as having a keypad twin are the grey editing keys, which the
// keypad repeats with Num Lock off (same scan code, no E0), and Return,
// whose keypad twin has E0.
constexpr KeyInfo kKeys[] = {
    {"BACK", 0x08, 0x0E, false, false},
    {"TAB", 0x09, 0x0F, false, false},
    {"CLEAR", 0x0C, 0x4C, false, false},
    {"RETURN", 0x0D, 0x1C, false, true},
    {"SHIFT", 0x10, 0x2A, false, false},
    {"CONTROL", 0x11, 0x1D, false, false},
    {"MENU", 0x12, 0x38, false, false},
    {"PAUSE", 0x13, 0x45, false, false},
    {"CAPITAL", 0x14, 0x3A, false, false},
    {"ESCAPE", 0x1B, 0x01, false, false},
    {"SPACE", 0x20, 0x39, false, false},
    {"PRIOR", 0x21, 0x49, true, true},
    {"NEXT", 0x22, 0x51, true, true},
    {"END", 0x23, 0x4F, true, true},
    {"HOME", 0x24, 0x47, true, true},
    {"LEFT", 0x25, 0x4B, true, true},
    {"UP", 0x26, 0x48, true, true},
    {"RIGHT", 0x27, 0x4D, true, true},
    {"DOWN", 0x28, 0x50, true, true},
    {"SELECT", 0x29, 0x00, false, false},
    {"PRINT", 0x2A, 0x00, false, false},
    {"EXECUTE", 0x2B, 0x00, false, false},
    {"SNAPSHOT", 0x2C, 0x37, true, false},
    {"INSERT", 0x2D, 0x52, true, true},
    {"DELETE", 0x2E, 0x53, true, true},
    {"HELP", 0x2F, 0x00, false, false},
    {"0", 0x30, 0x0B, false, false},
    {"1", 0x31, 0x02, false, false},
    {"2", 0x32, 0x03, false, false},
    {"3", 0x33, 0x04, false, false},
    {"4", 0x34, 0x05, false, false},
    {"5", 0x35, 0x06, false, false},
    {"6", 0x36, 0x07, false, false},
    {"7", 0x37, 0x08, false, false},
    {"8", 0x38, 0x09, false, false},
    {"9", 0x39, 0x0A, false, false},
    {"A", 0x41, 0x1E, false, false},
    {"B", 0x42, 0x30, false, false},
    {"C", 0x43, 0x2E, false, false},
    {"D", 0x44, 0x20, false, false},
    {"E", 0x45, 0x12, false, false},
    {"F", 0x46, 0x21, false, false},
    {"G", 0x47, 0x22, false, false},
    {"H", 0x48, 0x23, false, false},
    {"I", 0x49, 0x17, false, false},
    {"J", 0x4A, 0x24, false, false},
    {"K", 0x4B, 0x25, false, false},
    {"L", 0x4C, 0x26, false, false},
    {"M", 0x4D, 0x32, false, false},
    {"N", 0x4E, 0x31, false, false},
    {"O", 0x4F, 0x18, false, false},
    {"P", 0x50, 0x19, false, false},
    {"Q", 0x51, 0x10, false, false},
    {"R", 0x52, 0x13, false, false},
    {"S", 0x53, 0x1F, false, false},
    {"T", 0x54, 0x14, false, false},
    {"U", 0x55, 0x16, false, false},
    {"V", 0x56, 0x2F, false, false},
    {"W", 0x57, 0x11, false, false},
    {"X", 0x58, 0x2D, false, false},
    {"Y", 0x59, 0x15, false, false},
    {"Z", 0x5A, 0x2C, false, false},
    {"NUMPAD0", 0x60, 0x52, false, false},
    {"NUMPAD1", 0x61, 0x4F, false, false},
    {"NUMPAD2", 0x62, 0x50, false, false},
    {"NUMPAD3", 0x63, 0x51, false, false},
    {"NUMPAD4", 0x64, 0x4B, false, false},
    {"NUMPAD5", 0x65, 0x4C, false, false},
    {"NUMPAD6", 0x66, 0x4D, false, false},
    {"NUMPAD7", 0x67, 0x47, false, false},
    {"NUMPAD8", 0x68, 0x48, false, false},
    {"NUMPAD9", 0x69, 0x49, false, false},
    {"MULTIPLY", 0x6A, 0x37, false, false},
    {"ADD", 0x6B, 0x4E, false, false},
    {"SEPARATOR", 0x6C, 0x00, false, false},
    {"SUBTRACT", 0x6D, 0x4A, false, false},
    {"DECIMAL", 0x6E, 0x53, false, false},
    {"DIVIDE", 0x6F, 0x35, true, false},
    {"F1", 0x70, 0x3B, false, false},
    {"F2", 0x71, 0x3C, false, false},
    {"F3", 0x72, 0x3D, false, false},
    {"F4", 0x73, 0x3E, false, false},
    {"F5", 0x74, 0x3F, false, false},
    {"F6", 0x75, 0x40, false, false},
    {"F7", 0x76, 0x41, false, false},
    {"F8", 0x77, 0x42, false, false},
    {"F9", 0x78, 0x43, false, false},
    {"F10", 0x79, 0x44, false, false},
    {"F11", 0x7A, 0x57, false, false},
    {"F12", 0x7B, 0x58, false, false},
    {"F13", 0x7C, 0x64, false, false},
    {"F14", 0x7D, 0x65, false, false},
    {"F15", 0x7E, 0x66, false, false},
    {"F16", 0x7F, 0x67, false, false},
    {"F17", 0x80, 0x68, false, false},
    {"F18", 0x81, 0x69, false, false},
    {"F19", 0x82, 0x6A, false, false},
    {"F20", 0x83, 0x6B, false, false},
    {"F21", 0x84, 0x6C, false, false},
    {"F22", 0x85, 0x6D, false, false},
    {"F23", 0x86, 0x6E, false, false},
    {"F24", 0x87, 0x76, false, false},
    {"NUMLOCK", 0x90, 0x45, false, false},
    {"SCROLL", 0x91, 0x46, false, false},
    {"OEM_1", 0xBA, 0x27, false, false},
    {"OEM_PLUS", 0xBB, 0x0D, false, false},
    {"OEM_COMMA", 0xBC, 0x33, false, false},
    {"OEM_MINUS", 0xBD, 0x0C, false, false},
    {"OEM_PERIOD", 0xBE, 0x34, false, false},
    {"OEM_2", 0xBF, 0x35, false, false},
    {"OEM_3", 0xC0, 0x29, false, false},
    {"OEM_4", 0xDB, 0x1A, false, false},
    {"OEM_5", 0xDC, 0x2B, false, false},
    {"OEM_6", 0xDD, 0x1B, false, false},
    {"OEM_7", 0xDE, 0x28, false, false},
};

// The US layout's punctuation keys: unshifted and shifted characters.
struct PunctuationKey { int virtualKey; char plain; char shifted; };
// Read in both directions: FindKeyByName goes from the plain character to the code, KeyCharacter
// from the code to either character. Each code here also needs a row in kKeys, because
// FindKeyByName passes it on to FindKeyByCode and a missing row would make the key unknown.
constexpr PunctuationKey kPunctuation[] = {
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
    {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};
// Indexed by the digit's value, so the string starts with the shifted 0 and not the shifted 1:
// index 0 gives ')', index 7 gives '&'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

// A linear search on the virtual-key code, since scan codes repeat in the table (HOME and NUMPAD7
// share 0x47). The result points into the constant table, so it stays valid and the caller must
// not free it; an unknown code gives nullptr. StepBuilder::AddModifierKey uses the result without
// a null test, so the rows for 0x10, 0x11 and 0x12 must stay.
const KeyInfo* FindKeyByCode(int virtualKey) {
    for (const KeyInfo& key : kKeys) {
        if (key.virtualKey == virtualKey) {
            return &key;
        }
    }
    return nullptr;
}

// Tries a one-character name as a space or unshifted punctuation first, then compares the
// upper-cased name, less any "VK_", with the table. So ";" finds OEM_1, while "a", "A" and "vk_a"
// all find the row "A". A shifted character such as ":" matches nothing, and neither does an empty
// name: both give nullptr.
const KeyInfo* FindKeyByName(const std::string& name) {
    // Letters and digits fall through this block, as their table names are the characters
    // themselves.
    if (name.size() == 1) {
        char c = name[0];
        if (c == ' ') {
            return FindKeyByCode(0x20);
        }
        for (const PunctuationKey& key : kPunctuation) {
            if (key.plain == c) {
                return FindKeyByCode(key.virtualKey);
            }
        }
    }
    std::string upper;
    for (char c : name) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, which bytes of 0x80 and up become where char is signed.
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Tested after upper-casing, so the prefix may be in either case. A bare "VK_" is left whole
    // and matches no row.
    if (upper.size() > 3 && upper.compare(0, 3, "VK_") == 0) {
        upper.erase(0, 3);
    }
    for (const KeyInfo& key : kKeys) {
        if (upper == key.name) {
            return &key;
        }
    }
    return nullptr;
}

// Gives the character a key types on the US layout, or 0 if it types none, in which case the
// script's key command adds no Text event. It knows only Shift: the caller rules out Control and
// Alt itself. The argument must be a virtual-key code, not a character: 'a' is 0x61, which is
// NUMPAD1 here.
char KeyCharacter(int virtualKey, bool isShifted) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Letter codes equal the ASCII capitals, so only the unshifted case needs converting: 0x43
        // becomes 0x43 - 0x41 + 0x61 = 0x63, 'c'.
        return static_cast<char>(isShifted ? virtualKey : virtualKey - 'A' + 'a');
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        return isShifted ? kShiftedDigits[virtualKey - '0'] : static_cast<char>(virtualKey);
    }
    if (virtualKey == 0x20) {
        return ' ';
    }
    // The keypad's digits and operators, as typed with Num Lock on.
    if (virtualKey >= 0x60 && virtualKey <= 0x69) {
        // Shift makes no difference to the keypad keys: 0x67 gives '7' either way.
        return static_cast<char>(virtualKey - 0x60 + '0');
    }
    // The separator key (0x6C) types nothing.
    constexpr char kKeypadOperators[] = "*+\0-./";
    if (virtualKey >= 0x6A && virtualKey <= 0x6F) {
        // The embedded zero holds the separator's place so that the later keys line up: 0x6E is
        // index 4, '.', and 0x6F is index 5, '/'.
        return kKeypadOperators[virtualKey - 0x6A];
    }
    for (const PunctuationKey& key : kPunctuation) {
        if (key.virtualKey == virtualKey) {
            return isShifted ? key.shifted : key.plain;
        }
    }
    // Return, Tab, Escape and Backspace end here as well as the function and editing keys, so they
    // yield key events without text.
    return 0;
}

}  // namespace backend
