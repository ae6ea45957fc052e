// tests/script/commands/commands_test.cpp: the assignment and arithmetic commands
// run as handler bodies through the script harness, on a current card that
// holds a button whose class keeps text and two objects of classes that
// keep none (a picture and a movie); and the arithmetic steps on values.
#include <gtest/gtest.h>

#include <string>

#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "graphics/graphics.h"
#include "script/script.h"
#include "stack/parts.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

// These codes are used twice: SetUp registers a class under each, and CardPartByNumber picks the
// part to hand back by comparing against them. A further part kind needs a row in SetUp's table, a
// handle below and a branch in that method.
constexpr uint32_t kNoteClass = FourCharCode("NOTE");     // keeps text
constexpr uint32_t kPictureClass = FourCharCode("PICO");  // keeps none
constexpr uint32_t kMovieClass = FourCharCode("MOVO");    // keeps none

// File-level rather than fixture members because the method bodies and the currentCard lambda have
// no fixture to reach into. SetUp fills them afresh for each Commands test, and TearDown sets them
// back to null.
ObjectHandle gCard = nullptr;
ObjectHandle gNote = nullptr;
ObjectHandle gPicture = nullptr;
ObjectHandle gMovie = nullptr;
// Counts the puts that reach the picture's own method. SetUp clears it, so a test can read it as
// the number of puts the command let through in that test.
int gPicturePuts = 0;

// Card button 1, card picture 1 and card movie 1.
QRV_METHOD(CardPartByNumber) {
    // Part numbers count from 1 and the card has one part of each class, so "card button 2" would
    // get 0, the answer for no such part.
    if (a1 != 1) return 0;
    const auto classCode = static_cast<uint32_t>(a2);
    if (classCode == kNoteClass) return reinterpret_cast<intptr_t>(gNote);
    if (classCode == kPictureClass) return reinterpret_cast<intptr_t>(gPicture);
    if (classCode == kMovieClass) return reinterpret_cast<intptr_t>(gMovie);
    return 0;
}

// A picture takes only what the put command lets through.
QRV_METHOD(PicturePutContents) {
    // The method stores nothing, so the rise of the counter is the one trace a put leaves. That is
    // how a test tells a put the command refused itself from one it passed on to the object.
    ++gPicturePuts;
    return 1;
}

// Fixture for the script tests: SetUp builds a small world of one card and three parts, Run
// executes a script body in it, and NoteText looks at the button's stored text from outside the
// script. The objects live for the whole test, so contents, names and properties set by one Run
// are still there for the next.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        GraphicsStartup();
        // The parent class comes first: the part classes below are created under its code and take
        // their record and instance sizes from it.
        ClassRecord* cardObject = RegisterCardObjectClass();
        ASSERT_NE(cardObject, nullptr);
        // One row for each part class: its code, the word scripts call it by, and whether its
        // contents are kept from being used as text. The movie and the picture share that last
        // setting, but the picture alone gets a method for taking contents.
        struct {
            uint32_t code;
            const char* word;
            uint8_t noText;
        } classes[] = {{kNoteClass, "button", 0}, {kPictureClass, "picture", 1}, {kMovieClass, "movie", 1}};
        for (const auto& row : classes) {
            // The parent's sizes are passed on unchanged, which gives each class the part data set
            // just below and gives its instances the contents field that NoteText reads.
            ClassRecord* record =
                CreateClass(row.code, kCardObjectClassCode, cardObject->recordSize, 4, cardObject->instanceSize);
            // A fatal failure in SetUp makes the test framework skip the test body, so no script
            // runs against a half-built set of classes.
            ASSERT_NE(record, nullptr);
            PartClassDataOf(record)->noTextContents = row.noText;
            PartClassDataOf(record)->createdOnCard = 1;
            if (row.code == kPictureClass) AddMethod(record, msgPutContents, PicturePutContents);
            // Ties the script word to the class, so that "card button 1" arrives at
            // CardPartByNumber with this class's code. A negative result would mean that the word
            // was not taken.
            ASSERT_GE(AddPluginClassName(Pascal(row.word).bytes, record), 0);
        }
        gNote = NewObject(kNoteClass);
        gPicture = NewObject(kPictureClass);
        gMovie = NewObject(kMovieClass);
        // The card stands directly under the root class and is no card object itself. The one
        // method it adds is the part lookup, which is what the scripts here need from a card.
        ClassRecord* card =
            CreateClass(FourCharCode("CRDT"), kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgGetPartByNumber, CardPartByNumber);
        gCard = NewObject(FourCharCode("CRDT"));
        gPicturePuts = 0;
        // The lambda reads gCard each time it is called rather than holding a copy of the handle,
        // so what counts as the current card follows the variable.
        InstallStackServices(StackServices{.currentCard = [] { return gCard; }});
    }
    void TearDown() override {
        // The service is replaced before the objects go, so that nothing asking for the current
        // card during disposal is handed one that is being disposed of or is already gone.
        InstallStackServices(StackServices{.currentCard = []() -> ObjectHandle { return nullptr; }});
        // The loop goes through pointers to the variables so that each can be nulled after its
        // object is disposed of; looping over the handles themselves would clear copies and leave
        // stale values for the next test.
        for (ObjectHandle* object : {&gCard, &gNote, &gPicture, &gMovie}) {
            Send(*object, msgDispose);
            *object = nullptr;
        }
        DisposeExecutionContext();
    }

    // Gives back the last line the harness printed, which is the returned value or, for a script
    // that stopped, "error" and its number. Comparing one string therefore covers both outcomes,
    // but whatever was printed before that line is not seen.
    static std::string Run(const std::string& body) {
        qrvscript::Options options;
        options.text = body;
        return qrvscript::RunScript(options).lines.back();
    }

    // Reads the stored bytes directly, without a script, so a test can check what a put left
    // behind apart from how the language reads it. The length comes from the handle's size, as the
    // contents carry no terminator to rely on; a null handle stands for no contents yet.
    static std::string NoteText() {
        Handle contents = CardObjectOf(gNote)->contents;
        if (contents == nullptr) return "";
        return std::string(static_cast<const char*>(HandleData(contents)), static_cast<size_t>(HandleSize(contents)));
    }
};

// In a body, \r separates the statements. The printed text is compared as a C string, so an
// expected value cannot contain a zero byte.
struct Row {
    const char* body;
    const char* printed;
};

// The runner is a plain function pointer, which takes Run itself or a lambda without captures,
// such as the one that sets a number format first. The expectation is not fatal: a failing row is
// reported with its body and the remaining rows still run.
void ExpectRows(const Row* begin, const Row* end, std::string (*run)(const std::string&)) {
    for (const Row* row = begin; row != end; ++row) {
        SCOPED_TRACE(row->body);
        EXPECT_EQ(run(row->body), row->printed);
    }
}

}  // namespace

// Walking the chunks of one text in a loop, as scripts do, with the text
// and the item delimiter changed between steps.
TEST_F(Commands, ALoopOverChunksReadsEachAsItIsNow) {
    // The first row adds 1 to 40, giving 820. In the second, "a,,b," has the items a, nothing, b
    // and nothing, and item 5 lies past the end, so five bars appear. In the fourth a quoted
    // phrase counts as one word, quotes included. The last two change something between reads:
    // replacing "a" by "," makes ",,b,c,d", whose item 4 is c, while "a;b,c;d,e" has "b,c" as item
    // 2 once the delimiter is a semicolon. A position remembered from the first read would give a
    // wrong answer there.
    const Row rows[] = {
        {"put empty into s\rrepeat with i = 1 to 40\rput i & \",\" after s\rend repeat\rput 0 into t\r"
         "repeat with i = 1 to 40\radd item i of s to t\rend repeat\rreturn t",
         "820"},
        {"put \"a,,b,\" into s\rrepeat with i = 1 to 5\rput item i of s & \"|\" after r\rend repeat\rreturn r",
         "a||b|||"},
        {"put \"a\" & return & return & \"b\" & return into s\rrepeat with i = 1 to 4\r"
         "put line i of s & \"|\" after r\rend repeat\rreturn r",
         "a||b||"},
        {"put \"one  two \" & quote & \"three four\" & quote & \" five\" into s\rrepeat with i = 1 to 5\r"
         "put word i of s & \"|\" after r\rend repeat\rreturn r",
         "one|two|\"three four\"|five||"},
        {"put \"\x8a\xbf" "a\x8e\x9a\" into s\rrepeat with i = 1 to 4\rput char i of s & \"|\" after r\rend repeat\r"
         "return r",
         "\x8a\xbf|a|\x8e\x9a||"},
        {"put \"a,b\" into line 2 of s\rrepeat with i = 1 to 3\rput item i of line 2 of s & \"|\" after r\r"
         "end repeat\rreturn r",
         "a|b||"},
        // The same length, other delimiters.
        {"put \"a,b,c,d\" into s\rget item 3 of s\rput \",\" into char 1 of s\rreturn item 4 of s", "c"},
        {"put \"a;b,c;d,e\" into s\rget item 2 of s\rset the itemdelim to \";\"\rput item 2 of s into r\r"
         "set the itemdelim to \",\"\rreturn r",
         "b,c"},
    };
    ExpectRows(std::begin(rows), std::end(rows), Run);
}

// Characters read far into a text, past runs of plain bytes longer than
// eight and double-byte characters between them: a two-byte character
// (one whose second byte is a plain letter too, a voiced half-width one)
// counts once wherever the run before it ends.
TEST_F(Commands, CharactersFarIntoATextCountEachDoubleByteCharacterOnce) {
    // Characters 1-9 "a".."i", 10 a kanji, 11-18 "j".."q", 19 a voiced
    // half-width kana, 20 and 21 "r" and "s".
    const std::string text = "put \"abcdefghi\x8a\xbfjklmnopq\xb6\xders\" into s\r";
    // The text is 23 bytes but 21 characters, since the kanji and the voiced kana take two bytes
    // each. Character 19 is found only if the kanji at 10 was counted once, and character 21 only
    // if both were. Character 22 is past the end and yields nothing between the brackets.
    const Row rows[] = {
        {"char 19 of s", "\xb6\xde"},
        {"char 3 to 11 of s", "cdefghi\x8a\xbfj"},
        {"char 10 to 19 of s", "\x8a\xbfjklmnopq\xb6\xde"},
        {"char 21 of s", "s"},
        {"\"[\" & char 22 of s & \"]\"", "[]"},
        {"the number of chars of s", "21"},
    };
    // ExpectRows cannot be used here: prefixing each row with the text needs a lambda that
    // captures it, and such a lambda does not convert to a function pointer.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(text + "return " + row.body), row.printed);
    }
    // In the first row seven plain bytes put the lead byte in eighth place, and its second byte
    // 0x41 would pass for a letter if read alone; counted rightly, h is character 9 and p is 17.
    // In the second, 125 rounds of eight letters make 1000 characters, so the kanji is 1001, z is
    // 1002, and 999 to 1000 are the last "gh".
    const Row far[] = {
        // A lead byte whose second byte is "A", after seven plain bytes.
        {"put \"abcdefg\x8a\x41hijklmnop\" into s\rreturn char 8 of s & \"|\" & char 9 of s & \"|\" & char 17 of s",
         "\x8a\x41|h|p"},
        // A thousand plain bytes, then a kanji and a letter.
        {"repeat 125\rput \"abcdefgh\" after s\rend repeat\rput \"\x8a\xbfz\" after s\r"
         "return char 1001 of s & \"|\" & char 1002 of s & \"|\" & char 999 to 1000 of s",
         "\x8a\xbf|z|gh"},
    };
    ExpectRows(std::begin(far), std::end(far), Run);
}

TEST_F(Commands, PutStoresIntoVariablesAndChunksWithEachMode) {
    const Row rows[] = {
        {"put 5 into x\rput 5\rreturn x", "5"},
        {"put 5\rreturn \"same\"", "same"},
        {"put \"b\" into x\rput \"a\" before x\rput \"c\" after x\rreturn x", "abc"},
        {"put \"one two three\" into x\rput \"TWO\" into word 2 of x\rreturn x", "one TWO three"},
        {"put \"a,b\" into x\rput \"d\" into item 4 of x\rreturn x", "a,b,,d"},
        {"put \"a\" into line 3 of x\rreturn x", "\r\ra"},
        // A number stays a number in a variable: all its decimals come back
        // when the number format shows them.
        {"set the numberformat to \"0.0000000000000\"\rput 1 / 3 into x\rreturn x", "0.3333333333333"},
        {"put 7 x", "error 33"},
        {"put 7 into", "error 34"},
        {"put (1 into x", "error 7"},
        {"put 1 into x\rput 2 into x y", "error 12"},
        {"put 1 into the target", "error 8"},
        {"put 1 into target", "error 8"},
        {"put 1 into the selection", "error 88"},
        {"put 1 into the\rreturn the", "1"},
        {"get 3 * 4\rreturn it", "12"},
        {"get\rreturn it", "error 6"},
        {"place", "error 128"},
        {"place card button 1", "error 128"},
    };
    ExpectRows(std::begin(rows), std::end(rows), Run);
}

TEST_F(Commands, PutFormatsNumbersForObjectsAndGuardsContentsThatAreNotText) {
    // Unlike a variable, an object stores text, so the number is formatted on the way in and the
    // further decimals are lost. The second put then appends the character 2 to "0.333333", which
    // reads as "0.3333332" and is no sum.
    EXPECT_EQ(Run("put 1 / 3 into card button 1"), "");
    EXPECT_EQ(NoteText(), "0.333333");
    EXPECT_EQ(Run("put 2 after card button 1\rreturn card button 1"), "0.3333332");
    // Each row is refused with 41, whether the picture is the source, is joined into an
    // expression, or is the destination of a number, of a button's text or of a put "after". The
    // first row shows that contents of one such class do not go into another.
    const Row rows[] = {
        {"put card picture 1 into card movie 1", "error 41"},
        {"put card picture 1 into x", "error 41"},
        {"put card picture 1", "error 41"},
        {"put card picture 1 & card picture 1 into card picture 1", "error 41"},
        {"put empty after card picture 1", "error 41"},
        {"put 1 into card picture 1", "error 41"},
        {"put card button 1 into card picture 1", "error 41"},
    };
    ExpectRows(std::begin(rows), std::end(rows), Run);
    // The refusals come from the command and not from the object: the picture's method was never
    // called.
    EXPECT_EQ(gPicturePuts, 0);
    // The two puts that are let through: clearing the picture, and giving it the undivided
    // contents of a picture. Each reaches the method once, hence the count of 2.
    EXPECT_EQ(Run("put empty into card picture 1"), "");
    EXPECT_EQ(Run("put card picture 1 into card picture 1"), "");
    EXPECT_EQ(gPicturePuts, 2);
    // No object stays in use after a put, refused or not.
    for (ObjectHandle object : {gNote, gPicture, gMovie}) EXPECT_EQ(HeaderOf(object)->useCount, 0);
}

TEST_F(Commands, ArithmeticKeepsIntegersWithinTheirRangeAndChecksItsOperands) {
    // Integers run from -2147483647 to 2147483647, so -2147483648 already becomes a real. The edge
    // is tested from both sides: 32767 * 65536 is 2147418112 and stays an integer, 32768 * 65536
    // is 2147483648 and does not. Division leaves a real even when it comes out even, and 0
    // divided by 0 is 0 while 5 divided by 0 is error 43. Text that reads as a number is accepted
    // on either side, and a chunk can be the target: word 2 of "1 2 3" becomes 12.
    const Row rows[] = {
        {"put 2147483 * 1000 + 646 into x\radd 1 to x\rreturn x", "2147483647"},
        {"put 2147483647 into x\radd 1 to x\rreturn x", "2147483648.0000000000000"},
        {"put -2147483647 into x\rsubtract 1 from x\rreturn x", "-2147483648.0000000000000"},
        {"put 32767 into x\rmultiply x by 65536\rreturn x", "2147418112"},
        {"put 32768 into x\rmultiply x by 65536\rreturn x", "2147483648.0000000000000"},
        {"put -32768 into x\rmultiply x by -65536\rreturn x", "2147483648.0000000000000"},
        {"put -3 into x\rmultiply x by 4\rreturn x", "-12"},
        {"put 0 into x\rdivide x by 0\rreturn x", "0.0000000000000"},
        {"put 5 into x\rdivide x by 0", "error 43"},
        {"put 6 into x\rdivide x by 3\rreturn x", "2.0000000000000"},
        {"put 1.5 into x\radd 2 to x\rreturn x", "3.5000000000000"},
        {"put \"10\" into x\rsubtract \"4\" from x\rreturn x", "6"},
        {"put \"1 2 3\" into x\radd 10 to word 2 of x\rreturn x", "1 12 3"},
        {"put 1 into x\radd \"abc\" to x", "error 9"},
        {"put \"abc\" into x\radd 1 to x", "error 9"},
        {"put 1 into x\radd 1 x", "error 15"},
        {"put 1 into x\rsubtract 1 to x", "error 32"},
        {"put 1 into x\rmultiply x 2", "error 42"},
        {"put 1 into x\rmultiply x by \"two\"", "error 9"},
        {"add 1 to y", "error 9"},
    };
    // "The result" shows numbers by the number format: with all the decimals
    // a real is written with, a real tells itself from an integer.
    ExpectRows(std::begin(rows), std::end(rows),
               [](const std::string& body) { return Run("set the numberformat to \"0.0000000000000\"\r" + body); });
    // The product checked further down is a real, 4 times 2.5, and is expected as "10"; under the
    // format used for the rows it would be written with thirteen decimals.
    Run("set the numberformat to \"0.######\"");
    // The operand is found to be no number before the container is read:
    // reading a picture's contents as text is refused with 8.
    EXPECT_EQ(Run("add 1 to card picture 1"), "error 8");
    // With both sides unusable, the error tells which was looked at first: 9 for the operand,
    // before the picture is touched.
    EXPECT_EQ(Run("add \"abc\" to card picture 1"), "error 9");
    // Multiply names its container before its operand, and here the picture's 8 comes ahead of the
    // 9 that "abc" would cause.
    EXPECT_EQ(Run("multiply card picture 1 by \"abc\""), "error 8");
    EXPECT_EQ(Run("put \"abc\" into card button 1\radd 1 to card button 1"), "error 9");
    // The button holds the text "4", which is read as a number, multiplied, and written back as
    // text.
    EXPECT_EQ(Run("put 4 into card button 1\rmultiply card button 1 by 2.5\rreturn card button 1"), "10");
    // Several of the runs above stopped with an error while working on the button; its use count
    // must be back at zero after those as well.
    EXPECT_EQ(HeaderOf(gNote)->useCount, 0);
}

// The words below also name variables holding "var" (a class name, "me",
// "target" and "deref" cannot): an expression that starts with one of them,
// or with a class name, is still read as the phrase it begins.
TEST_F(Commands, AWordIsReadAsAVariableOnlyWhereNoPhraseStartsWithIt) {
    // Each of these can begin a phrase and can also be a variable's name, so the reader has to
    // look at what follows before it decides.
    const char* const words[] = {"card", "cd", "object", "name", "long", "the"};
    // The button holds "note" and the variables hold "var", so a row's result shows which reading
    // was taken. The assignments go in front of every row, since each row is a run of its own.
    std::string setUp = "put \"note\" into card button 1\r";
    for (const char* word : words) setUp += std::string("put \"var\" into ") + word + "\r";
    const Row rows[] = {
        {"return button 1", "note"},
        {"return card button 1", "note"},
        {"return cd button 1", "note"},
        {"return object 1", "error 35"},
        {"return deref of \"card button 1\"", "note"},
        {"return me", "error 41"},
        {"return target", "error 41"},
        // Where no phrase starts, each is the variable.
        {"return card & cd & object & name & long", "varvarvarvarvar"},
        {"return (name) & the", "varvar"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(setUp + row.body), row.printed);
    }
}

TEST_F(Commands, GlobalDeclaresEachNameUnlessALocalHasIt) {
    // Error 44 comes when the script has already used the name as a local, and 17 when something
    // other than a name stands where one is due, also after a trailing comma.
    const Row rows[] = {
        {"global a, b\rput 1 into a\rput 2 into b\rreturn a + b", "3"},
        {"global a b", "error 12"},
        {"put 1 into a\rglobal a", "error 44"},
        {"global 3", "error 17"},
        {"global a,", "error 17"},
    };
    ExpectRows(std::begin(rows), std::end(rows), Run);
    // "global c d" declares c before it fails.
    EXPECT_EQ(Run("global c d"), "error 12");
    // The script ended in an error and could return nothing, so the globals are looked up from
    // outside. Finding c also shows that a global outlives the run that declared it, even without
    // a value; d, which stood after the mistake, must be unknown.
    ScriptValue value;
    InitValue(&value);
    EXPECT_EQ(GetGlobalVariable(Pascal("c").bytes, nullptr, &value), kVariableFound);
    DisposeValue(&value);
    // The same value is used for the second lookup, so it is initialised again after being
    // disposed of.
    InitValue(&value);
    EXPECT_EQ(GetGlobalVariable(Pascal("d").bytes, nullptr, &value), kVariableUndefined);
    DisposeValue(&value);
}

TEST_F(Commands, UserPropertiesAreAddedAndRemovedButStandardOnesAreNot) {
    InternObjectPropertyName(Pascal("name").bytes);
    // The rows run in order on the same button and the last four depend on that: setting mood
    // fails with 39 while the button lacks it, the next row adds it, the one after sets and reads
    // "calm", and the last removes it, so that reading fails with 39 again. Moving or dropping one
    // of them changes what the others see.
    const Row rows[] = {
        {"remove property name from card button 1", "error 95"},
        {"remove name from card button 1", "error 95"},
        {"add property name to card button 1", "error 95"},
        {"remove property 3 from card button 1", "error 37"},
        {"remove property mood card button 1", "error 32"},
        {"remove property mood from nothing", "error 35"},
        {"add property mood card button 1", "error 15"},
        {"set mood to 3", "error 37"},
        {"set the name of card button 1 3", "error 15"},
        {"set the name of card button 1 to \"Fred\"\rreturn the name of card button 1", "card object \"Fred\""},
        // A user property is set only once it was added.
        {"set the mood of card button 1 to \"calm\"", "error 39"},
        {"add property mood to card button 1\rreturn the mood of card button 1", ""},
        {"set the mood of card button 1 to \"calm\"\rreturn the mood of card button 1", "calm"},
        {"remove property mood from card button 1\rreturn the mood of card button 1", "error 39"},
    };
    ExpectRows(std::begin(rows), std::end(rows), Run);
}

TEST(ArithmeticSteps, LeaveTheTypeTheirRulesGive) {
    // Target and operand are held as doubles so that one table serves both kinds of number; a
    // double holds every 32-bit integer exactly, so nothing is lost at the range limits.
    const struct {
        void (*step)(const ScriptValue*, ScriptValue*);
        double target;
        double operand;
        bool integers;
        uint32_t type;
        double result;
    } rows[] = {
        {AddValues, 2147483647, 1, true, kValueReal, 2147483648.0},
        {AddValues, 2147483646, 1, true, kValueInteger, 2147483647},
        {AddValues, -2147483646, -1, true, kValueInteger, -2147483647},
        {AddValues, -2147483647, -1, true, kValueReal, -2147483648.0},
        {AddValues, 1, 0.5, false, kValueReal, 1.5},
        {SubtractValues, -2147483647, 1, true, kValueReal, -2147483648.0},
        {SubtractValues, 5, 7, true, kValueInteger, -2},
        {MultiplyValues, 32767, 65536, true, kValueInteger, 2147418112},
        {MultiplyValues, 32768, 65536, true, kValueReal, 2147483648.0},
        {MultiplyValues, -32768, 65536, true, kValueReal, -2147483648.0},
        {MultiplyValues, 0, 2147483647, true, kValueInteger, 0},
        {MultiplyValues, -1, -2147483647, true, kValueInteger, 2147483647},
        {DivideValues, 6, 3, true, kValueReal, 2},
        {DivideValues, 0, 0, true, kValueReal, 0},
        {DivideValues, 1, 4, true, kValueReal, 0.25},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.target) + " and " + std::to_string(row.operand));
        ScriptValue target;
        ScriptValue operand;
        InitValue(&target);
        InitValue(&operand);
        // This flag decides the type both values start with. In the integer rows a real result can
        // therefore come only from the step itself.
        if (row.integers) {
            SetValueInteger(static_cast<int32_t>(row.target), &target, false);
            SetValueInteger(static_cast<int32_t>(row.operand), &operand, false);
        } else {
            SetValueReal(row.target, &target, false);
            SetValueReal(row.operand, &operand, false);
        }
        // The operand is passed first and the target second, and the result replaces the target.
        // For subtraction that means target less operand: 5 and 7 give -2.
        row.step(&operand, &target);
        // Fatal, because the type says which member of the value holds the result; with the wrong
        // type the comparison below would read the other one.
        ASSERT_EQ(target.type, row.type);
        EXPECT_EQ(row.type == kValueInteger ? target.integer : target.real, row.result);
    }
}

TEST(ArithmeticSteps, RefuseToDivideANumberOtherThanZeroByZero) {
    ScriptValue target;
    ScriptValue zero;
    InitValue(&target);
    InitValue(&zero);
    SetValueInteger(5, &target, false);
    SetValueInteger(0, &zero, false);
    // The step reports the refusal by raising a failure instead of returning a code. RunProtected
    // catches it and gives back the code, which keeps the failure from leaving the test.
    EXPECT_EQ(RunProtected([&] { DivideValues(&zero, &target); }), kScriptErrorDivideByZero);
}

namespace {

// The selection a test function describes, as the selection functions do.
intptr_t SelectedChunkFunction(intptr_t, intptr_t, intptr_t) {
    // The answer is a description of a chunk, handed back as text in the accumulator, and not the
    // characters themselves. It names v, the variable the scripts in the test below fill, so the
    // put has to read this text as a container in the running script.
    SetAccumulatorPascal(Pascal("char 2 to 3 of v").bytes);
    return 0;
}

// A movie answers what kind its contents are.
QRV_METHOD(MovieContentsKind) {
    *reinterpret_cast<int16_t*>(a2) = 2;
    *reinterpret_cast<int32_t*>(a3) = 77;
    // The kind goes out through the second argument and a 32-bit value through the third. Their
    // widths must match what the caller passes; the movie's row in the container test expects
    // exactly 2 and 77 back.
    return 1;
}

}  // namespace

TEST_F(Commands, PutIntoTheSelectedChunkPutsIntoTheChunkItDescribes) {
    // With no field selected the built-in function names no container.
    EXPECT_EQ(Run("put \"abcde\" into v\rput \"XY\" into the selectedchunk\rreturn v"), "error 34");
    // Registering under the built-in function's name makes later scripts call this one, so the
    // same script that has just failed with 34 now finds a container. Characters 2 to 3 of "abcde"
    // are "bc": a put into them gives "aXYde", one after them "abc-de".
    ASSERT_NE(RegisterFunction(Pascal("selectedchunk").bytes, SelectedChunkFunction), nullptr);
    EXPECT_EQ(Run("put \"abcde\" into v\rput \"XY\" into the selectedchunk\rreturn v"), "aXYde");
    EXPECT_EQ(Run("put \"abcde\" into v\rput \"-\" after the selectedchunk\rreturn v"), "abc-de");
    EXPECT_EQ(Run("put 1 into the selectedchunk x"), "error 12");
}

TEST_F(Commands, ContainersNamedAsTextTellWhatKindOfContentsTheyHold) {
    // Added after the movie object was made, yet the object answers with it, since methods belong
    // to the class and not to the instance.
    AddMethod(LookUpClass(kMovieClass), msgGetContentsKind, MovieContentsKind);
    // Variables, chunks, the button and the selection report kind 1. The picture, which keeps no
    // text and has no method to say more, reports 3; the movie's 2 and 77 come from its own
    // method.
    const struct {
        const char* container;
        int16_t code;
        int16_t kind;
        int32_t value;
    } rows[] = {
        {"x", 0, 1, 0},
        {"word 2 of x", 0, 1, 0},
        {"card button 1", 0, 1, 0},
        {"card picture 1", 0, 3, 0},
        {"card movie 1", 0, 2, 77},
        {"the selection", 0, 1, 0},
        {"", kScriptErrorExpectedContainer, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.container);
        // Both are cleared for each row, so that an answer left over from the row before cannot
        // pass for this one's.
        int16_t kind = 0;
        int32_t value = 0;
        EXPECT_EQ(GetContainerKindNamed(Pascal(row.container).bytes, &kind, &value), row.code);
        // A refused name has no kind, so there is nothing more to compare.
        if (row.code != 0) continue;
        EXPECT_EQ(kind, row.kind);
        EXPECT_EQ(value, row.value);
    }
    for (ObjectHandle object : {gNote, gPicture, gMovie}) EXPECT_EQ(HeaderOf(object)->useCount, 0);
}
