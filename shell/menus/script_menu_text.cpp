// shell/menus/script_menu_text.cpp: the texts of script menu commands: the menu
// meta-characters and ampersands taken out, and references to menus and
// items read from the command line.
#include <string>

#include "shell/menus/menus_internal.h"

namespace {

void EvaluateStripped(uint8_t* text) {
    EvaluateString(text);
    StripMenuName(text);
}

}  // namespace

bool AcceptCWord(const char* word) {
    PascalString text;
    CToPascal(word, text);
    return AcceptWord(text);
}

// The marks cannot be the second byte of a double-byte character but "^"
// can, so the text is walked character by character.
std::string StrippedOfMetaCharacters(const uint8_t* bytes, int32_t length) {
    std::string kept;
    for (int32_t i = 0; i < length; ++i) {
        uint8_t byte = bytes[i];
        if (IsDbcsLeadByte(byte) && i + 1 < length) {
            kept += static_cast<char>(byte);
            kept += static_cast<char>(bytes[++i]);
            continue;
        }
        if (byte == '!' || byte == '"' || byte == '<' || byte == '^') continue;
        kept += static_cast<char>(byte);
    }
    return kept;
}

void StripMenuMetaCharacters(uint8_t* text) {
    std::string kept = StrippedOfMetaCharacters(text + 1, text[0]);
    BytesToPascal(reinterpret_cast<const uint8_t*>(kept.data()), static_cast<int32_t>(kept.size()), text);
}

void StripAmpersands(uint8_t* text) {
    int16_t length = text[0];
    int16_t kept = 0;
    for (int16_t i = 1; i <= length; ++i) {
        if (text[i] == '&') {
            if (i == length || text[i + 1] != '&') continue;
            ++i;
        }
        text[++kept] = text[i];
    }
    text[0] = static_cast<uint8_t>(kept);
}

void StripMenuName(uint8_t* text) {
    StripMenuMetaCharacters(text);
    StripAmpersands(text);
}

void ReadMenuReference(MenuReference* reference) {
    AcceptCWord("menu");
    EvaluateStripped(reference->name);
    reference->hasOf = AcceptCWord("of");
    if (reference->hasOf) {
        AcceptCWord("menu");
        EvaluateStripped(reference->parentName);
    } else {
        CopyPascal(reference->name, reference->parentName, kPascalMaximum);
    }
}

bool ReadMenuItemReference(uint8_t* itemText, MenuReference* reference) {
    AcceptCWord("menuitem");
    EvaluateStripped(itemText);
    if (!AcceptCWord("of")) return RaiseScriptError(kScriptErrorNoSuchMenu);
    ReadMenuReference(reference);
    return true;
}
