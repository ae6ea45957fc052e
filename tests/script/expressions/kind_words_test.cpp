// tests/script/expressions/kind_words_test.cpp: name aliases, the kind words of object
// references and the words that name the message box and the palettes.
#include "core/objects/object_kinds.h"
#include "script/script_internal.h"
#include "tests/script/script_fixture.h"
#include "tests/core/objects/part_classes.h"

namespace {

// Joins the script engine, for scanning words, with the helper that makes part classes, for the
// kinds those words name.
class KindWords : public ScriptEngine, public TestPartClasses {
protected:
    void SetUp() override {
        ScriptEngine::SetUp();
        // Starts the kind names and aliases afresh, so nothing added by an earlier test is
        // recognised in the next one.
        InitKindTables();
        // This class is made first because the next call names it as the class to build on.
        MakePartClass("++++", "OBJC", nullptr, 0);
        MakePartClass("COBJ", "++++", nullptr, 0);
    }
};

TEST_F(KindWords, TheProgramsAliasesStandForTheirNames) {
    struct Row {
        const char* alias;
        const char* name;
    };
    const Row rows[] = {{"bkgnd", "background"}, {"bg", "background"}, {"cd", "card"}, {"cols", "columns"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alias);
        PascalString name;
        ASSERT_TRUE(ResolveNameAlias(Pascal(row.alias), name));
        EXPECT_TRUE(EqualPascal(name, Pascal(row.name)));
        // Matching works in one direction: the word read may be an alias of the name asked for,
        // but a full name does not match when the alias is what is asked for.
        EXPECT_TRUE(NameMatchesAlias(Pascal(row.alias), Pascal(row.name)));
        EXPECT_FALSE(NameMatchesAlias(Pascal(row.name), Pascal(row.alias)));
    }
    PascalString untouched;
    // A full name is not an alias of itself, so there is nothing to resolve; the match on the next
    // line succeeds because the two are equal.
    EXPECT_FALSE(ResolveNameAlias(Pascal("card"), untouched));
    EXPECT_TRUE(NameMatchesAlias(Pascal("card"), Pascal("card")));
}

TEST_F(KindWords, AnAliasIsCutToFifteenAndKeepsItsFirstEntry) {
    const int16_t id = AddNameAlias(Pascal("btn"), Pascal("button"));
    EXPECT_GE(id, 0);
    // Adding a known alias again answers the ID it already has and drops the new name, so "btn"
    // goes on meaning "button".
    EXPECT_EQ(AddNameAlias(Pascal("btn"), Pascal("bitmap")), id);
    PascalString name;
    ASSERT_TRUE(ResolveNameAlias(Pascal("btn"), name));
    EXPECT_TRUE(EqualPascal(name, Pascal("button")));
    // Both sides are cut: the 17 letters of the alias are kept as abcdefghijklmno, and the longer
    // name as averyveryverylo, 15 letters each.
    AddNameAlias(Pascal("abcdefghijklmnopq"), Pascal("averyveryverylongname"));
    ASSERT_TRUE(ResolveNameAlias(Pascal("abcdefghijklmno"), name));
    EXPECT_TRUE(EqualPascal(name, Pascal("averyveryverylo")));
    // The word looked up is not cut, so the full 17 letters do not find the shortened entry.
    EXPECT_FALSE(ResolveNameAlias(Pascal("abcdefghijklmnopq"), name));
}

TEST_F(KindWords, CardAndBackgroundWordsTakeTheirAliases) {
    // One line is read from left to right by the calls below. A call that accepts moves to the
    // next word and one that refuses stays where it is, so the order of the checks must follow the
    // order of the words.
    Scan("cd bg Background card cards cds s \"card\"");
    // The answer is 1 for a card word and 2 for a background word, here both given by their
    // aliases.
    EXPECT_EQ(CardOrBackgroundWord(), 1);
    EXPECT_EQ(CardOrBackgroundWord(), 2);
    EXPECT_TRUE(AcceptBackgroundWord());
    // The current word is now "card". Refusing it must leave it in place for the next check to
    // accept.
    EXPECT_FALSE(AcceptBackgroundWord());
    EXPECT_TRUE(AcceptCardWord());
    EXPECT_FALSE(AcceptCardWord());
    EXPECT_TRUE(AcceptCardsWord());
    EXPECT_TRUE(AcceptCardsWord());  // "cds": the alias of "card" and its "s"
    // A lone "s" has nothing left once the plural letter is taken off, so it is no plural.
    EXPECT_FALSE(TokenMayBePlural());
    EXPECT_FALSE(AcceptCardsWord());
    EXPECT_EQ(TokenText(), "s");
    // The refused "s" is still the current token and has to be skipped by hand to reach the
    // literal.
    NextToken();
    EXPECT_FALSE(AcceptCardWord());  // a literal is never a kind word
    EXPECT_EQ(GetTokenType(), kTokenString);
}

TEST_F(KindWords, APluralThatMatchesNothingKeepsItsLetter) {
    Scan("cars x");
    // This looks at the ending and not at the meaning: "cars" passes although no kind has that
    // name. The next call tries "car", fails, and must give the token its "s" back.
    EXPECT_TRUE(TokenMayBePlural());
    EXPECT_FALSE(AcceptCardsWord());
    EXPECT_EQ(TokenText(), "cars");
    Scan("card");
    EXPECT_FALSE(TokenMayBePlural());
}

TEST_F(KindWords, MessageBoxAndWindowWordsBackOutWhenTheyFail) {
    struct Row {
        const char* source;
        bool isMessageBox;
        bool isWindow;
        const char* next;  // the token after, either way
    };
    const Row rows[] = {{"the message box x", true, true, "x"},
                        {"msg x", true, true, "x"},
                        {"the msg window x", true, true, "x"},
                        {"the card", false, false, "the"},
                        {"the toolbox x", false, true, "x"},
                        {"toolbar x", false, true, "x"},
                        {"the tool window x", false, true, "x"},
                        {"pattern box x", false, true, "x"},
                        {"the tool x", false, false, "the"},
                        {"box", false, false, "box"}};
    // The source is scanned twice because the first parser may already have consumed the words the
    // second one needs.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        Scan(row.source);
        EXPECT_EQ(AcceptMessageBoxWords(), row.isMessageBox);
        // The next token is described for the window parser. "the toolbox x" is a window but not
        // the message box, so its "x" would be the wrong expectation after the first call has
        // refused.
        if (row.isMessageBox) {
            EXPECT_EQ(TokenText(), row.next);
        }
        Scan(row.source);
        EXPECT_EQ(AcceptWindowWords(), row.isWindow);
        // Checked for refusals too: "the tool x" fails after two promising words, and the scanner
        // must be back on "the".
        EXPECT_EQ(TokenText(), row.next);
    }
}

TEST_F(KindWords, KindWordsComeFromTheCreatableKindsThenThePluginClasses) {
    MakePartClass("BMAP", "OBJC", nullptr, 1210);
    ClassRecord* button = MakePlugin("+BUT", "button", "Button", 2502);
    // This class is made without the display name that the button has. It is still found by its
    // word, but answers index -1 where the button answers 1.
    ClassRecord* hidden = MakePlugin("+HID", "hidden", nullptr, 2505);
    // Built once the classes above exist, so that the button has its place in the table when the
    // rows ask for its index.
    BuildLayerKindTable();
    // Aliases also work in the plural: "btns" loses its "s", "btn" stands for "button", and the
    // record is the button's.
    AddNameAlias(Pascal("btn"), Pascal("button"));
    AddNameAlias(Pascal("hid"), Pascal("hidden"));

    struct Row {
        const char* source;
        bool plural;
        bool found;
        int16_t index;
        ClassRecord* record;
        const char* next;
    };
    const Row rows[] = {{"button x", false, true, 1, button, "x"},   {"btn x", false, true, 1, button, "x"},
                        {"hidden x", false, true, -1, hidden, "x"},  {"hid x", false, true, -1, hidden, "x"},
                        {"buttons x", true, true, 1, button, "x"},   {"btns x", true, true, 1, button, "x"},
                        {"buttons x", false, false, 0, nullptr, "buttons"},
                        {"button x", true, false, 0, nullptr, "button"},
                        {"fields x", true, false, 0, nullptr, "fields"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        Scan(row.source);
        // No row expects 99, so a parser that reports success without setting the index is caught.
        int16_t index = 99;
        ClassRecord* record = nullptr;
        const bool found = row.plural ? ParseKindWordPlural(&index, &record) : ParseKindWord(&index, &record);
        EXPECT_EQ(found, row.found);
        // When no kind is found, the index and record in the row are fillers and go unchecked.
        if (found) {
            EXPECT_EQ(index, row.index);
            EXPECT_EQ(record, row.record);
        }
        // A word asked for in the wrong number must remain the current token, so that another
        // reading can still be tried on it.
        EXPECT_EQ(TokenText(), row.next);
    }
    Scan("\"button\"");
    int16_t index;
    ClassRecord* record;
    EXPECT_FALSE(ParseKindWord(&index, &record));
}

// Readings of the same words again and again see a class or an alias the
// moment it is added.
TEST_F(KindWords, AWordIsAKindWordFromTheMomentAClassOrAnAliasNamesIt) {
    BuildLayerKindTable();
    // Scans the word anew for each question, so an answer depends on the tables as they are at
    // that moment and not on where the scanner stood.
    auto isKindWord = [this](const char* word) {
        Scan(word);
        return TokenIsLayerOrKindWord();
    };
    EXPECT_TRUE(isKindWord("cd"));
    EXPECT_FALSE(isKindWord("gadget"));
    // Asked before the word has a meaning on purpose: if this refusal were remembered, the checks
    // after the class and the alias are added would fail.
    EXPECT_FALSE(isKindWord("gdg"));
    // The table is not built again after this, so the new class has to be found without that step.
    MakePlugin("+GAD", "gadget", nullptr, 2510);
    EXPECT_TRUE(isKindWord("gadget"));
    EXPECT_FALSE(isKindWord("gdg"));
    AddNameAlias(Pascal("gdg"), Pascal("gadget"));
    EXPECT_TRUE(isKindWord("gdg"));
    EXPECT_FALSE(isKindWord("x"));
    // A table made afresh knows only what it is given.
    InitKindTables();
    EXPECT_FALSE(isKindWord("gadget"));
}

TEST_F(KindWords, BuiltinKindWordsAnswerTheirIds) {
    ClassRecord* stack = MakePartClass("STAK", "++++", "Stack", 0);
    ClassRecord* background = MakePartClass("BKGD", "++++", "Background", 0);
    ClassRecord* card = MakePartClass("CRDH", "++++", "Card", 0);
    // The classes are added in the order stack, background, card, and the IDs expected for them
    // are 0, 1 and 2.
    AddBuiltinKindName(Pascal("stack"), stack);
    AddBuiltinKindName(Pascal("background"), background);
    AddBuiltinKindName(Pascal("card"), card);
    // The calls take these words in turn: "bkgnd" as background, "cards" as a plural, "stacks"
    // refused as a singular and then taken as a plural, and "stack" refused as a plural.
    Scan("bkgnd cards stacks stack");
    int16_t id = -1;
    ClassRecord* record = nullptr;
    ASSERT_TRUE(ParseBuiltinKindWord(&id, &record));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(record, background);
    ASSERT_TRUE(ParseBuiltinKindWordPlural(&id, &record));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(ParseBuiltinKindWord(&id, &record));
    EXPECT_EQ(TokenText(), "stacks");
    ASSERT_TRUE(ParseBuiltinKindWordPlural(&id, &record));
    EXPECT_EQ(record, stack);
    EXPECT_FALSE(ParseBuiltinKindWordPlural(&id, &record));
    EXPECT_EQ(TokenText(), "stack");
}

// Every built-in word, its synonyms and their plurals, each in the form it
// is asked for; a wrong form or a literal leaves the token as it was.
TEST_F(KindWords, EachBuiltinFormIsTakenOnlyInItsOwnNumber) {
    ClassRecord* stack = MakePartClass("STAK", "++++", "Stack", 0);
    ClassRecord* background = MakePartClass("BKGD", "++++", "Background", 0);
    ClassRecord* card = MakePartClass("CRDH", "++++", "Card", 0);
    AddBuiltinKindName(Pascal("stack"), stack);
    AddBuiltinKindName(Pascal("background"), background);
    AddBuiltinKindName(Pascal("card"), card);
    struct Row {
        const char* script;
        bool isPlural;
        bool isKind;
        int16_t id;
        // This shows whether the scanner moved: "x" after a word was taken, or the word itself
        // after it was refused.
        const char* left;  // the token after the parse; null: the literal
    };
    const Row rows[] = {
        {"stack x", false, true, 0, "x"},         {"stacks x", true, true, 0, "x"},
        {"background x", false, true, 1, "x"},    {"backgrounds x", true, true, 1, "x"},
        {"bkgnd x", false, true, 1, "x"},         {"bkgnds x", true, true, 1, "x"},
        {"bg x", false, true, 1, "x"},            {"bgs x", true, true, 1, "x"},
        {"card x", false, true, 2, "x"},          {"cards x", true, true, 2, "x"},
        {"cd x", false, true, 2, "x"},            {"cds x", true, true, 2, "x"},
        {"Cards x", true, true, 2, "x"},          {"cards x", false, false, -1, "cards"},
        {"card x", true, false, -1, "card"},      {"cars x", true, false, -1, "cars"},
        {"\"card\" x", false, false, -1, nullptr}, {"button x", false, false, -1, "button"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        Scan(row.script);
        // Refused rows expect these starting values again, so a failed parse must leave both the
        // ID and the record untouched.
        int16_t id = -1;
        ClassRecord* record = nullptr;
        bool isKind = row.isPlural ? ParseBuiltinKindWordPlural(&id, &record) : ParseBuiltinKindWord(&id, &record);
        EXPECT_EQ(isKind, row.isKind);
        EXPECT_EQ(id, row.id);
        // The order matches the IDs, so the ID serves as the index. Refused rows hold -1, which is
        // why the array is read only for rows that name a kind.
        ClassRecord* const classes[] = {stack, background, card};
        EXPECT_EQ(record, row.isKind ? classes[row.id] : nullptr);
        if (row.left != nullptr) {
            EXPECT_EQ(TokenText(), row.left);
        } else {
            EXPECT_EQ(GetTokenType(), kTokenString);
        }
    }
}

}  // namespace
