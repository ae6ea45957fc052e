// script/expressions/kind_words.cpp: the words that name kinds of objects, read from the
// current token. Each consumes the words it matched, and nothing when it
// fails: the plural forms put back the final "s" they tried without.
#include "core/lists/name_table.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "script/expressions/word_answers.h"
#include "script/script_internal.h"

namespace {

const uint8_t kCardWord[] = {4, 'c', 'a', 'r', 'd'};
const uint8_t kBackgroundWord[] = {10, 'b', 'a', 'c', 'k', 'g', 'r', 'o', 'u', 'n', 'd'};

bool AcceptC(const char* word) {
    PascalString text;
    return ScannerAcceptWord(CToPascal(word, text));
}

// The token, or the name it stands for, in the table: its ID, else -1.
int16_t FindKindOfToken(KindTable table, ClassRecord** classRecord) {
    const uint8_t* word = CurrentToken().text;
    int16_t id = KindTableFind(table, word, classRecord);
    PascalString name;
    if (id < 0 && ResolveNameAlias(word, name)) id = KindTableFind(table, name, classRecord);
    return id;
}

// Tries parse on the token less its final "s".
template <typename Parse>
bool TryWithoutFinalS(Parse parse) {
    if (!TokenMayBePlural()) return false;
    uint8_t* text = CurrentToken().text;
    --text[0];
    if (parse()) return true;
    ++text[0];
    return false;
}

}  // namespace

bool AcceptKindWord(const uint8_t* word) {
    if (!TokenIsPlainWord() || !NameMatchesAlias(CurrentToken().text, word)) return false;
    NextToken();
    return true;
}

bool AcceptCardWord() { return AcceptKindWord(kCardWord); }
bool AcceptBackgroundWord() { return AcceptKindWord(kBackgroundWord); }

int16_t CardOrBackgroundWord() {
    if (AcceptCardWord()) return 1;
    if (AcceptBackgroundWord()) return 2;
    return 0;
}

bool AcceptCardsWord() {
    return TryWithoutFinalS([] { return AcceptKindWord(kCardWord); });
}

bool TokenMayBePlural() {
    const uint8_t* text = CurrentToken().text;
    return TokenIsPlainWord() && text[0] >= 2 && text[text[0]] == 's';
}

bool AcceptMessageBoxWords() {
    ScannerState start;
    SaveScanner(&start);
    const bool hadThe = AcceptC("the");
    if (AcceptC("msg") || AcceptC("message")) {
        if (!AcceptC("box")) AcceptC("window");
        return true;
    }
    if (hadThe) RestoreScanner(start);
    return false;
}

bool AcceptWindowWords() {
    ScannerState start;
    SaveScanner(&start);
    AcceptC("the");
    if (AcceptMessageBoxWords() || AcceptC("toolbox") || AcceptC("toolbar")) return true;
    if ((AcceptC("tool") || AcceptC("pattern")) && (AcceptC("box") || AcceptC("window"))) return true;
    RestoreScanner(start);
    return false;
}

bool ParseKindWord(int16_t* kindIndex, ClassRecord** classRecord) {
    if (!TokenIsPlainWord()) return false;
    ClassRecord* found = nullptr;
    int16_t id = FindKindOfToken(LayerKindTable(), &found);
    int16_t index = id;
    if (id < 0) {
        id = FindKindOfToken(PluginClassTable(), &found);
        index = static_cast<int16_t>(-id);
    }
    if (id < 0) return false;
    NextToken();
    *kindIndex = index;
    *classRecord = found;
    return true;
}

namespace {

bool IsLayerOrKindWord(const uint8_t* word) {
    // The word and then the name it stands for, each asked of the layer
    // words and the kind tables as CardOrBackgroundWord and ParseKindWord
    // ask them.
    auto names = [](const uint8_t* name) {
        ClassRecord* found = nullptr;
        return EqualPascal(name, kCardWord) || EqualPascal(name, kBackgroundWord) ||
               KindTableFind(LayerKindTable(), name, &found) >= 0 ||
               KindTableFind(PluginClassTable(), name, &found) >= 0;
    };
    if (names(word)) return true;
    PascalString name;
    return ResolveNameAlias(word, name) && names(name);
}

// What the kind words are read from: the name tables and the two kind tables.
struct KindWordTables {
    uint32_t nameTableChanges = 0;
    KindTable layers = nullptr;
    KindTable plugins = nullptr;
    bool operator==(const KindWordTables&) const = default;
};
WordAnswers<KindWordTables> gKindWordAnswers;

}  // namespace

bool TokenIsLayerOrKindWord() {
    if (!TokenIsPlainWord()) return false;
    const uint8_t* word = CurrentToken().text;
    const KindWordTables tables{NameTableChanges(), LayerKindTable(), PluginClassTable()};
    return gKindWordAnswers.Answer(word, tables, [word] { return IsLayerOrKindWord(word); });
}

bool ParseKindWordPlural(int16_t* kindIndex, ClassRecord** classRecord) {
    return TryWithoutFinalS([&] { return ParseKindWord(kindIndex, classRecord); });
}

bool ParseBuiltinKindWord(int16_t* kindId, ClassRecord** classRecord) {
    if (!TokenIsPlainWord()) return false;
    ClassRecord* found = nullptr;
    const int16_t id = FindKindOfToken(BuiltinKindTable(), &found);
    if (id < 0) return false;
    NextToken();
    *kindId = id;
    *classRecord = found;
    return true;
}

bool ParseBuiltinKindWordPlural(int16_t* kindId, ClassRecord** classRecord) {
    return TryWithoutFinalS([&] { return ParseBuiltinKindWord(kindId, classRecord); });
}
