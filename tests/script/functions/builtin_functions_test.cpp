// tests/script/functions/builtin_functions_test.cpp: the built-in functions called
// from scripts on the test card of input_card_fixture.h: arithmetic, text
// and parameters, time and the pointer, counting and listing, and the
// environment. A real answer shows its 13 decimals when returned, an
// integer none, which tells the two apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/numbers/dates.h"
#include "core/libraries/host_services.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "paint/tools_internal.h"
#include "platform/user/user.h"
#include "script/properties/application_object.h"
#include "shell/windows/windows.h"
#include "stack/parts.h"
#include "tests/script/commands/input_card_fixture.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

using input_card::InputCard;
using input_card::Record;

namespace {

// body is the script to run, and printed is the exact text expected from it. A script that fails
// is expected as "error" and its number, so failures stand in the same table as answers.
struct Row {
    std::string body;
    std::string printed;
};

// run is a plain function pointer, so a lambda passed here must capture nothing. The ones below
// can still use kAllDecimals because it lives at namespace scope.
void ExpectRows(std::initializer_list<Row> rows, std::string (*run)(const std::string&)) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(run(row.body), row.printed);
    }
}

// The first byte is the length and the characters follow it. The text is built from that length
// and not from a closing zero.
std::string FromPascal(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// "The result" shows numbers by the number format: with all the decimals a
// real is written with, a row tells a real from an integer.
const char kAllDecimals[] = "set the numberformat to \"0.0000000000000\"\r";

}  // namespace

TEST_F(InputCard, ExtremesAndMeansAreRealsOfTheirArgumentLists) {
    // Each answer is a real even when the arguments are integers: min(4, 4) prints
    // 4.0000000000000. Texts that read as numbers count as numbers, so average("4", 2 * 4) is (4 +
    // 8) / 2 = 6. A text that does not is error 9 in the first place as well as in a later one.
    // The "of" form is refused with error 7, a modifier with error 11.
    ExpectRows({{"return max(2, 7, 7.0, 3)", "7.0000000000000"},
                {"return min(4, 4)", "4.0000000000000"},
                {"return min(3, -1.5, 2)", "-1.5000000000000"},
                {"return average(1, 2)", "1.5000000000000"},
                {"return average(5)", "5.0000000000000"},
                {"return average(\"4\", 2 * 4)", "6.0000000000000"},
                {"return the max of 3", "error 7"},
                {"return max(1, \"a\")", "error 9"},
                {"return max(\"a\", 1)", "error 9"},
                {"return the long max of 3", "error 11"}},
               [](const std::string& body) { return Run(kAllDecimals + body); });
}

TEST_F(InputCard, AbsRandomTruncAndRoundKeepTheirTypes) {
    // abs keeps the type of its argument, so "-4" gives the integer 4. trunc and round give
    // integers: trunc cuts toward zero and holds large values to 2147483647 on either side, so the
    // negative end is -2147483647. round takes halves away from zero, 2.5 to 3 and -2.5 to -3, and
    // -0.4 gives 0 without a sign. random(1) and random(-1) can only be 1, hence "11".
    ExpectRows({{"return abs(-3)", "3"},
                {"return abs(-2.5)", "2.5000000000000"},
                {"return abs(\"-4\")", "4"},
                {"return abs(\"x\")", "error 9"},
                {"return random(0)", "0"},
                {"return random(1) & random(-1)", "11"},
                {"return trunc(-7.9)", "-7"},
                {"return trunc(7.9)", "7"},
                // 5e12 is no script literal: the digits are.
                {"return trunc(5000000000000)", "2147483647"},
                {"return trunc(-5000000000000)", "-2147483647"},
                // Written with 13 decimals it reads 3.0000000000000.
                {"return trunc(2.99999999999999)", "3"},
                {"return round(2.5) && round(-2.5) && round(-0.4)", "3 -3 0"},
                {"return round(0.5) && round(-0.5) && round(1.49)", "1 -1 1"},
                {"return the round of 7.5 + 1", "9"}},
               [](const std::string& body) { return Run(kAllDecimals + body); });
    // A negative bound counts by its magnitude, so random(-6) draws from 1 to 6 just as random(6)
    // does. The draws are repeated because a single one could fall inside the range by chance.
    for (int n : {-6, 6, 100}) {
        SCOPED_TRACE(n);
        for (int i = 0; i < 20; ++i) {
            // atoi gives 0 for an error text, so a run that fails breaks the lower bound of 1 and
            // does not slip through.
            const int drawn = std::atoi(Run("return random(" + std::to_string(n) + ")").c_str());
            EXPECT_GE(drawn, 1);
            EXPECT_LE(drawn, std::abs(n));
        }
    }
}

TEST_F(InputCard, ExponentsAndLogarithmsAnswerNanOutsideTheirDomains) {
    // Arguments outside the domain answer the text NAN and raise no error, and ln(0) is among
    // them. compound(0.1, 2) is 1.1 squared, 1.21, and annuity(0.1, 1) is (1 - 1/1.1) / 0.1 =
    // 0.909. That formula divides by the rate, so a zero rate is a case of its own and answers the
    // number of periods, 12. The "of" form takes one operand: the sqrt of 16 + 1 is 4 + 1.
    ExpectRows({{"return exp1(0)", "2.0000000000000"},
                {"return exp(0)", "1.0000000000000"},
                {"return exp2(3)", "8.0000000000000"},
                {"return log2(8)", "3.0000000000000"},
                {"return sqrt(9)", "3.0000000000000"},
                {"return sqrt(0)", "0.0000000000000"},
                {"return ln1(0)", "0.0000000000000"},
                {"return ln(0) & \",\" & log2(-1) & \",\" & sqrt(-1) & \",\" & ln1(-1)", "NAN,NAN,NAN,NAN"},
                {"set the numberformat to \"0.######\"\rreturn cos(0) & \",\" & sin(0) & \",\" & tan(0) & \",\" & atan(0)",
                 "1,0,0,0"},
                {"return the sqrt of 16 + 1", "5.0000000000000"},
                {"return sqrt(\"nine\")", "error 9"},
                {"return annuity(0, 12)", "12.0000000000000"},
                {"return compound(0.1, 2)", "1.2100000000000"},
                {"return annuity(0.1, 1)", "0.9090909090909"},
                {"return the compound of 1, 3", "8.0000000000000"},
                {"return compound(0.1 2)", "error 25"},
                {"return compound(\"a\", 2)", "error 9"}},
               [](const std::string& body) { return Run(kAllDecimals + body); });
}

TEST_F(InputCard, ValueEvaluatesTheFirst255BytesAndSwallowsTheirFailures) {
    // The text "1" and 254 spaces fill the 255 bytes that are read, so the "+ 5" behind them is
    // cut off and the answer is 1, not 6. A failing expression gives an empty text and lets the
    // script run on, but a modifier on value itself is still error 11.
    ExpectRows({{"return value(\"3 + 4\")", "7"},
                {"put \"2 * 5\" into x\rreturn the value of x", "10"},
                {"return value(\"1 +\") & \"|\"", "|"},
                {"get value(\"max(\")\rreturn \"went on\"", "went on"},
                {"return value(\"1" + std::string(254, ' ') + "+ 5\")", "1"},
                {"return the long value of 1", "error 11"}},
               Run);
}

TEST_F(InputCard, OffsetsCountCharactersAndFoldCaseUnlessAskedNotTo) {
    // Places are counted in characters: the x after two double-byte characters is at 3, though it
    // is the fifth byte. Matches in a list do not overlap, so "aa" in "aaaa" is found at 1 and 3,
    // not at 2. Nothing found is 0, also in the list form, and so is an empty needle or an empty
    // text. A missing separator is error 46 in the "of" form and error 25 in parentheses.
    ExpectRows({{"return offset(\"b\", \"abcb\")", "2"},
                {"return offsetlist(\"b\", \"abcb\")", "2,4"},
                {"return offsetlist(\"aa\", \"aaaa\")", "1,3"},
                {"return offsetlist(\"z\", \"abc\")", "0"},
                {"return offset(\"\", \"abc\") & offset(\"a\", \"\")", "00"},
                {"return offset(\"x\", \"\x82\xA0\x82\xA2x\")", "3"},
                {"return offset(\"B\", \"abc\")", "2"},
                {"return the offset of \"B\" in \"abc\"", "2"},
                {"return the offset of \"B\" in \"abc\" using case", "0"},
                {"return the offset of \"b\", \"abc\"", "2"},
                {"return the offset of \"b\" \"abc\"", "error 46"},
                {"return the offset of \"b\" in \"abc\" using lines", "error 127"},
                {"return offset(\"b\" \"abc\")", "error 25"}},
               Run);
}

TEST_F(InputCard, LineOffsetsFindLinesThatBeginWithOrAreTheNeedle) {
    ExpectRows({{"return lineoffset(\"ab\", \"xab\" & return & \"abc\")", "2"},
                {"return lineoffset(\"ab\", \"abc\")", "1"},
                {"return lineoffset(\"\", \"abc\") & lineoffset(\"a\", \"\")", "00"},
                {"return the lineoffset of \"ab\" in \"abc\" match whole line", "0"},
                {"return the lineoffset of \"abc\" in (\"x\" & return & \"abc\") match whole", "2"},
                {"return the lineoffsetlist of \"a\" in (\"a\" & return & \"a\") match whole line", "1,2"},
                {"return lineoffsetlist(\"a\", \"ab\" & return & \"x\" & return & \"ac\")", "1,3"},
                {"return lineoffsetlist(\"q\", \"ab\")", "0"},
                {"return the lineoffset of \"A\" in \"abc\" using case", "0"},
                {"return the lineoffset of \"a\" in \"abc\" match lines", "error 129"},
                {"return the lineoffset of \"a\" in \"abc\" using lines", "error 127"}},
               Run);
}

TEST_F(InputCard, LengthAndCharacterCodesCountBytes) {
    // Unlike the offsets above, length counts bytes, so one double-byte character is 2, and
    // chartonum answers its first byte, 0x82 = 130. numtochar keeps the low byte: 321 - 256 = 65,
    // an "A". The "of" form binds tighter than "&", so the length of "ab" & "cd" is 2 followed by
    // cd.
    ExpectRows({{"return length(\"\x82\xA0\")", "2"},
                {"return the length of \"ab\" & \"cd\"", "2cd"},
                {"return length(\"ab\" & \"cd\")", "4"},
                {"return numtochar(321)", "A"},
                {"return chartonum(\"\")", "0"},
                {"return chartonum(\"A\") & \",\" & chartonum(\"\x82\xA0\")", "65,130"},
                {"return numtochar(\"x\")", "error 9"},
                {"return the long length of \"x\"", "error 11"}},
               Run);
}

TEST_F(InputCard, AppendDirectoryJoinsWithOneBackslashOnlyInParentheses) {
    // A backslash is added unless the folder already ends in one, and an empty folder gets one
    // too, which gives "\X". The "of" form is unknown to this function and is error 65.
    ExpectRows({{"return appenddirectory(\"C:\\DATA\", \"A.TXT\")", "C:\\DATA\\A.TXT"},
                {"return appenddirectory(\"C:\\DATA\\\", \"A.TXT\")", "C:\\DATA\\A.TXT"},
                {"return appenddirectory(\"\", \"X\")", "\\X"},
                // The test is on bytes: a trail byte 0x5C ends the folder.
                {"return appenddirectory(\"C:\\\x95\x5C\", \"A\")",
                 "C:\\\x95\x5C"
                 "A"},
                {"return the appenddirectory of x", "error 65"},
                {"return appenddirectory(\"a\" \"b\")", "error 25"}},
               Run);
}

TEST_F(InputCard, ParamsReadTheCurrentCallsParameterList) {
    // param(0) is the name of the message, and an index past the last parameter or below zero
    // gives an empty text. The params puts the name first and each parameter in quotes after it.
    const std::string script =
        "on foo\rreturn the params & \"|\" & the paramcount & \"|\" & param(0) & \"|\" & param(3) & \"|\" & "
        "param(-1) & \"|\" & param(2) + 1\rend foo\ron bar\rreturn the params & \"|\" & the paramcount\rend bar";
    qrvscript::Outcome outcome;
    ASSERT_TRUE(qrvscript::SendToScratch(script, "foo", "1, 2", &outcome));
    // A message handler's return value is left in the result.
    EXPECT_EQ(HandleText(GetResultHandle()), "foo \"1\",\"2\"|2|foo|||3");
    // The outcome is emptied before it is used again, so nothing of the previous send is left in
    // it.
    outcome = {};
    ASSERT_TRUE(qrvscript::SendToScratch(script, "bar", "", &outcome));
    EXPECT_EQ(HandleText(GetResultHandle()), "bar|0");
    outcome = {};
    ASSERT_TRUE(qrvscript::SendToScratch(script, "bar", "\"a\", true", &outcome));
    // The argument list is evaluated before the call: the constant true arrives as the text "true"
    // and is quoted like the others.
    EXPECT_EQ(HandleText(GetResultHandle()), "bar \"a\",\"true\"|2");
}

TEST_F(InputCard, DateAndTimeTakeTheirFormFromTheModifier) {
    // No modifier means the short form, and so does the call with parentheses. The three spellings
    // of abbreviated are equal, and "local" gives the abbreviated form as well.
    const struct {
        const char* body;
        int16_t form;
    } dates[] = {{"return the long date", kLongDate},
                 {"return the short date", kShortDate},
                 {"return the abbreviated date", kAbbreviatedDate},
                 {"return the abbrev date", kAbbreviatedDate},
                 {"return the abbr date", kAbbreviatedDate},
                 {"return the date", kShortDate},
                 {"return date()", kShortDate},
                 {"return the local date", kAbbreviatedDate}};
    for (const auto& row : dates) {
        SCOPED_TRACE(row.body);
        // The clock is read before and after the run, because the date can change between the
        // script's own reading and the test's. An answer that matches either reading is right.
        uint32_t before = 0;
        CurrentSeconds(&before);
        const std::string printed = Run(row.body);
        uint32_t after = 0;
        CurrentSeconds(&after);
        PascalString first;
        PascalString second;
        FormatDate(before, row.form, first);
        FormatDate(after, row.form, second);
        EXPECT_TRUE(printed == FromPascal(first) || printed == FromPascal(second)) << printed;
    }
    // Only "long" shows the seconds; without a modifier the time has the short form.
    const struct {
        const char* body;
        bool withSeconds;
    } times[] = {{"return the long time", true}, {"return the short time", false}, {"return the time", false}};
    for (const auto& row : times) {
        SCOPED_TRACE(row.body);
        uint32_t before = 0;
        CurrentSeconds(&before);
        const std::string printed = Run(row.body);
        uint32_t after = 0;
        CurrentSeconds(&after);
        PascalString first;
        PascalString second;
        FormatTime(before, row.withSeconds, first);
        FormatTime(after, row.withSeconds, second);
        // With seconds shown, the text can change during the run, so here too either of the two
        // clock readings may match.
        EXPECT_TRUE(printed == FromPascal(first) || printed == FromPascal(second)) << printed;
    }
}

TEST_F(InputCard, ClockKeysAndButtonTakeNoModifier) {
    // The key and mouse states are read with nothing held down, so the four answers are "up".
    ExpectRows({{"return the long ticks", "error 11"},
                {"return the short msecs", "error 11"},
                {"return the long seconds", "error 11"},
                {"return the long shiftkey", "error 11"},
                {"return the shiftkey && the optionkey && the commandkey && the mouse", "up up up up"}},
               Run);
    uint32_t now = 0;
    CurrentSeconds(&now);
    const std::string seconds = Run("return the seconds");
    ASSERT_FALSE(seconds.empty());
    EXPECT_EQ(seconds.find_first_not_of("0123456789"), std::string::npos);
    // The number is above 2147483647, more than a signed 32-bit long can hold, so it is read as
    // unsigned.
    const unsigned long read = std::strtoul(seconds.c_str(), nullptr, 10);
    EXPECT_GE(read, now);
    EXPECT_LE(read, now + 2ul);
    // Seconds since 1904 passed 2^31 in 1972: the digits stay positive.
    EXPECT_GT(read, 2147483647ul);
    // Both clocks are read in one script, so that little time passes between the two readings.
    const std::string pair = Run("return the ticks & \",\" & the milliseconds");
    const long ticks = std::atol(pair.c_str());
    const long milliseconds = std::atol(pair.substr(pair.find(',') + 1).c_str());
    // A tick is a sixtieth of a second, 50/3 milliseconds: 60 ticks are 1000. The 50 allowed is
    // three ticks, room for rounding and for the time between the readings.
    EXPECT_LE(std::labs(milliseconds - ticks * 50 / 3), 50);
}

TEST_F(InputCard, PointerFunctionsReadTheCardAndMouseClickMovesTheClickLocation) {
    // CoordPoint holds the vertical place first, while scripts print the horizontal one first. The
    // point {20, 30} therefore reads as "30,20", with mousev 20 and mouseh 30.
    input_card::gPointer = CoordPoint{20, 30};
    ExpectRows({{"return the mouseloc", "30,20"},
                {"return the mousev & \",\" & the mouseh", "20,30"},
                {"return the clickloc", "0,0"},
                {"return the long mouseloc", "error 11"}},
               Run);
    // No click is waiting, so the answer is false, yet asking already stores the pointer's place
    // as the click location. The next lines rely on that.
    EXPECT_EQ(Run("return the mouseclick"), "false");
    EXPECT_EQ(Record().clickLocationSets, 1);
    ExpectRows({{"return the clickloc", "30,20"}, {"return the clickv & \",\" & the clickh", "20,30"}}, Run);
}

TEST_F(InputCard, MouseClickTakesAWaitingPressWithItsRelease) {
    input_card::gPointer = CoordPoint{4, 6};
    // Posted without a window, the message goes into the queue of this thread, where the script's
    // run can find it.
    ASSERT_TRUE(PostMessage(nullptr, WM_LBUTTONDOWN, 0, 0));
    // A press without its release is no click, and stays.
    EXPECT_EQ(Run("return the mouseclick"), "false");
    ASSERT_TRUE(PostMessage(nullptr, WM_LBUTTONUP, 0, 0));
    // With press and release both waiting, one question takes the pair out of the queue, so asking
    // again answers false.
    EXPECT_EQ(Run("return the mouseclick"), "true");
    EXPECT_EQ(Run("return the mouseclick"), "false");
    EXPECT_EQ(Run("return the clickloc"), "6,4");
    MSG left;
    // The range spans the press and the release, and PM_NOREMOVE only looks. Nothing left shows
    // that both messages were removed, not just the press.
    EXPECT_FALSE(PeekMessage(&left, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_NOREMOVE));
}

TEST_F(InputCard, ToolNamesTheBrowseToolWhileBrowsing) {
    ExpectRows({{"return the tool", "browse tool"}, {"return the long tool", "error 11"}}, Run);
}

TEST_F(InputCard, ToolNamesThePaintToolFromThePaintLayersTable) {
    // The tool names come from the paint layer's table through this service, so it has to be
    // installed before a paint tool can be named.
    InstallToolNameService();
    ApplicationObjectFields* fields = ApplicationFieldsOf(ApplicationObject());
    // The mode is set directly in the application object's fields. The paint tool's number counts
    // only while this mode is on.
    fields->toolMode = kToolModePaint;
    const struct {
        uint8_t tool;
        const char* answer;
    } rows[] = {
        {4, "pencil tool"},
        {12, "round rectangle tool"},
        {15, "regular polygon tool"},
        {21, "magnifier tool"},
        {17, "error 69"},
    };
    // Number 17 has no name in the table, and the script gets error 69 instead of an empty answer.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        fields->paintTool = row.tool;
        EXPECT_EQ(Run("return the tool"), row.answer);
    }
    fields->toolMode = kToolModeBrowse;
    // paintTool still holds 17 from the last row. The answer is "browse tool" all the same, so the
    // mode is looked at before the tool number.
    EXPECT_EQ(Run("return the tool"), "browse tool");
}

TEST_F(InputCard, NumberCountsPartsChunksAndAnswersAnObjectsNumber) {
    // A plural counts, while a single object answers its own number: "card buttons" is 3 and "card
    // button 2" is 2. An object that does not exist is error 35. Chunks are counted in a text
    // given after "of" or "in", and leaving that word out is error 46.
    ExpectRows({{"return the number of card buttons", "3"},
                {"return the number of objects", "3"},
                {"return the number of card pictures", "1"},
                // A button's default layer is the background's, empty here.
                {"return the number of buttons", "0"},
                {"return the number of words of \"a b c\"", "3"},
                {"return number(lines in (\"a\" & return & \"b\"))", "2"},
                {"return the number of card button 2", "2"},
                {"return the number of words \"a\"", "error 46"},
                {"return the number of card button 9", "error 35"},
                {"return the long number of card buttons", "error 11"}},
               Run);
}

// Each line ends with a return, the last one too. "within" also takes a part that lies partly
// inside: the rectangle ends at v 25, which cuts button 2 (v 20 to 30) and stops short of button 3
// at v 40. "at" takes h before v, so "50,25" hits button 2. No match is an empty text, whereas a
// bad rectangle is error 67 and a bad point error 66.
TEST_F(InputCard, ListGivesALineForEachPartThatPassesItsFilter) {
    // Button n covers v (n-1)*20 to (n-1)*20+10, h 0 to 100.
    ExpectRows({{"return the list of card buttons", "card button 1\rcard button 2\rcard button 3\r"},
                {"return the list of card buttons within \"0,0,100,25\"", "card button 1\rcard button 2\r"},
                {"return the list of card buttons at \"50,25\"", "card button 2\r"},
                {"return the list of card buttons with property price", "card button 2\r"},
                {"return the list of installed card buttons with price", "card button 2\r"},
                {"return the list of card buttons at \"500,500\"", ""},
                {"return the list of card zorks", "error 96"},
                {"return the list of card buttons with 3", "error 37"},
                {"return the list of card buttons within \"x\"", "error 67"},
                {"return the list of card buttons at \"x\"", "error 66"}},
               Run);
}

TEST_F(InputCard, ListFilesGivesTheSortedNamesOfAFolderWithoutAFinalReturn) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "qrv-list-XXXXXX";
    std::string pattern = folder.string();
    // mkdtemp writes the real name over the X's in place, so it needs a buffer it may change. The
    // path is then taken again from that buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before they are listed. They are made out of order, which leaves the sorting to the
    // function.
    for (const char* name : {"B.TXT", "A.TXT", "C.DOC"}) std::ofstream(folder / name) << "x";
    std::string dos = "C:";
    // Scripts take DOS paths, so the host path gets a drive in front and backslashes for its
    // slashes: /tmp/x becomes C:\tmp\x.
    for (char c : folder.string()) dos += c == '/' ? '\\' : c;
    // A type of "TXTX" still finds the .TXT files, and without a type the list holds all three. A
    // missing folder answers an empty text, not an error.
    ExpectRows({{"return the list of files of type \"TXT\" in \"" + dos + "\"", "A.TXT\rB.TXT"},
                {"return list(files of \"TXTX\" in \"" + dos + "\")", "A.TXT\rB.TXT"},
                {"return the list of files in \"" + dos + "\"", "A.TXT\rB.TXT\rC.DOC"},
                {"return the list of files in \"" + dos + "\\missing\"", ""}},
               Run);
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(InputCard, VersionAndVariablesReadTheirModifiers) {
    // variables needs "local" or "global" before it: both the bare form and "long" are error 11. A
    // put into an unknown name makes a local variable, so q and r are listed in the order in which
    // they were made, with a comma between them.
    ExpectRows({{"return the version", "1.1J"},
                {"return the short version", "1.1J"},
                {"return version()", "1.1J"},
                {"return the variables", "error 11"},
                {"return the long variables", "error 11"},
                {"return the local variables", ""},
                {"put 1 into q\rput 2 into r\rreturn the local variables", "q,r"},
                {"global g1, g2\rreturn the global variables", "g1,g2"}},
               Run);
    const std::string version = Run("return the long version");
    // The long version has two lines with one return between them. Only the first is compared word
    // for word; the second just has to hold something, and no further return may follow.
    const size_t newline = version.find('\r');
    ASSERT_NE(newline, std::string::npos);
    EXPECT_EQ(version.substr(0, newline), "Quorvel Runtime Version 1.1.2.0 (\x93\xFA\x96\x7B\x8C\xEA\x94\xC5)");
    EXPECT_FALSE(version.substr(newline + 1).empty());
    EXPECT_EQ(version.find('\r', newline + 1), std::string::npos);
}

TEST_F(InputCard, ExistenceAnswersFalseForWhatCannotBeFoundWithoutAnAlert) {
    // An object, menu or menu item that cannot be found is false and not an error. exists takes
    // just the object phrase as its operand, so "or true" is applied to its answer and turns the
    // false into true.
    ExpectRows({{"return exists(card button 1)", "true"},
                {"return exists(card button 9)", "false"},
                {"return the exists of card button 9 or true", "true"},
                {"return the existence of menu \"Foo\"", "false"},
                {"return exists(menuitem 1 of menu \"Foo\")", "false"},
                {"return the long exists of card 1", "error 11"}},
               Run);
    qrvscript::Options options;
    options.text = "return exists(card button 9)";
    // The whole list of lines is compared, not one answer, so anything shown before the "false"
    // would fail the test as well.
    EXPECT_EQ(qrvscript::RunScript(options).lines, std::vector<std::string>{"false"});
}

TEST_F(InputCard, PopupMenuSelectTakesThreeOrFourItemsOrCancelsSilently) {
    // Without a card window no menu can show: the choice is 0.
    ExpectRows({{"return popupmenuselect(\"10,20\", \"A;B;C\", 2)", "0"},
                {"return popupmenuselect(10, 20, \"A;B;C\", 2)", "0"},
                {"get popupmenuselect(\"A\", 1)\rreturn \"went on\"", ""},
                {"get popupmenuselect(1, 2, 3, 4, 5)\rreturn \"went on\"", ""},
                {"get popupmenuselect(\"x\", \"A;B\", 1)\rreturn \"went on\"", "error 66"},
                {"get popupmenuselect(\"a\", 2, \"A;B\", 1)\rreturn \"went on\"", "error 9"}},
               Run);
}

TEST_F(InputCard, SelectionFunctionsAnswerEmptyUnlessAFieldIsSelected) {
    // A selected button answers selectedobject, but the chunk, field and text functions speak of
    // fields only and stay empty.
    input_card::gSelectedButton = 2;
    ExpectRows({{"return the selectedobject", "card button 2"},
                {"return the selectedchunk & \"|\" & the selectedfield & \"|\" & the selectedtext", "||"},
                {"return the foundtext & the foundchunk & the foundobject", ""}},
               Run);
    // Zero stands for no selection, which makes selectedobject empty as well.
    input_card::gSelectedButton = 0;
    EXPECT_EQ(Run("return the selectedobject"), "");
}

TEST_F(InputCard, EnvironmentFunctionsReportThePlayersSurroundings) {
    // Asking for a menu that is not there gives an empty text, but asking for the check of one of
    // its items is error 99. With no library open the list of libraries is empty.
    ExpectRows({{"return the platform", "Windows"},
                {"return the sound", "done"},
                {"return the objectsize of card button 2", "102"},
                {"return the objectsize of 3", "error 35"},
                {"return menu(\"No such menu\") & \"|\"", "|"},
                {"return the check of menuitem 1 of menu \"Foo\"", "error 99"},
                {"return the long check of menuitem 1 of menu \"Foo\"", "error 11"},
                {"return the libraries & \"|\"", "|"},
                {"return the long menu of \"x\"", "error 11"},
                {"return the long platform", "error 11"},
                {"return the abbr diskspace", "error 11"}},
               Run);
    // The expected rectangle is asked from the same call that serves the shell, so the test does
    // not depend on the size of the screen it runs on.
    CoordRect screen{};
    GetScreenRect(&screen);
    EXPECT_EQ(Run("return the screenrect"), std::to_string(screen.left) + "," + std::to_string(screen.top) + "," +
                                                std::to_string(screen.right) + "," + std::to_string(screen.bottom));
    // These amounts differ from machine to machine, so only their form is checked: digits, more
    // than zero, and no larger than a signed 32-bit number.
    for (const char* body : {"return the diskspace", "return the heapspace", "return the stackspace"}) {
        SCOPED_TRACE(body);
        const std::string printed = Run(body);
        EXPECT_EQ(printed.find_first_not_of("0123456789"), std::string::npos) << printed;
        // An empty answer would pass the digit test above, but it reads as 0 here and fails the
        // next check. The 64-bit type lets a value past the 32-bit limit show as too large.
        const long long bytes = std::atoll(printed.c_str());
        EXPECT_GT(bytes, 0);
        EXPECT_LE(bytes, 2147483647LL);
    }
}

// A stack of three cards: the kind words name the test card's class, and
// a card number past 3 resolves to nothing.
TEST_F(InputCard, ExistenceOfACardPastTheLastAnswersFalseWithoutAnAlert) {
    // The word "card" has to name the card class before "card 99" can be read as an object. A
    // negative answer means that the name was not taken.
    ASSERT_GE(AddBuiltinKindName(Pascal("card").bytes, LookUpClass(FourCharCode("CRDT"))), 0);
    InstallStackServices(StackServices{
        .resolveGoDestination = [](GoDestination* destination, uint8_t) -> ObjectHandle {
            // Numbers 1 to 3 resolve to the current card, whichever of them is asked for. That is
            // enough for exists, which asks only whether there is an object.
            if (destination->cardKind == kSelectByNumber && destination->cardValue >= 1 &&
                destination->cardValue <= 3) {
                return CurrentCard();
            }
            // A failed lookup is told in two ways, a result code and a null object, and callers
            // may look at either.
            destination->resultCode = kGoNoSuchPart;
            return nullptr;
        },
    });
    // A button of a missing card is false too: the failure to find the owner is not raised as an
    // error. The bar after "card 99" is joined to the answer, so it is not taken as part of the
    // card's number.
    ExpectRows({{"return exists(card 99)", "false"},
                {"return exists(card 1)", "true"},
                {"return the exists of card 99 & \"|\"", "false|"},
                {"return exists(card button 1 of card 99)", "false"},
                // With no current stack nothing counts its cards.
                {"return the number of cards", "error 76"},
                // A single "card" is the layer word.
                {"return the number of card buttons", "3"}},
               Run);
    qrvscript::Options options;
    options.text = "return exists(card 99)";
    EXPECT_EQ(qrvscript::RunScript(options).lines, std::vector<std::string>{"false"});
    // Leaves a resolver that finds nothing, so card numbers no longer resolve to the current card
    // once this test is done.
    InstallStackServices(StackServices{.resolveGoDestination = [](GoDestination* destination, uint8_t) -> ObjectHandle {
        destination->resultCode = kGoNoSuchPart;
        return nullptr;
    }});
}

namespace {

constexpr uint32_t kTestFieldClass = FourCharCode("+TXT");
ObjectHandle gField = nullptr;
// The length byte comes first. The class record is given this pointer below, so the bytes have
// static storage and outlive each test.
const uint8_t kFieldWord[] = {5, 'f', 'i', 'e', 'l', 'd'};

// The field holds "one\rtwo\rthree" with bytes 5 to 7 selected ("wo\r"),
// unless a test gives it another text and selection.
std::string gFieldText = "one\rtwo\rthree";
int32_t gSelectionStart = 5;
int32_t gSelectionEnd = 7;

// a1 and a2 are addresses that receive the two offsets. The start counts from zero and the end
// lies just past the last selected byte, so 5 and 7 are told to the script as "char 6 to 7".
QRV_METHOD(FieldSelection) {
    *reinterpret_cast<int32_t*>(a1) = gSelectionStart;
    *reinterpret_cast<int32_t*>(a2) = gSelectionEnd;
    return 0;
}

// The text is written into the handle that the caller passes in a1. It is fixed and does not
// follow gSelectionStart and gSelectionEnd, so it fits only the default selection.
QRV_METHOD(FieldSelectedText) {
    SetHandleBytes("wo", reinterpret_cast<Handle>(a1), 2);
    return 0;
}

// The contents are put into the script value at a2 as a text in a handle made anew on each call.
// The chunk and line functions need this text to count characters and lines up to the selection.
QRV_METHOD(FieldContents) {
    SetValueTextHandles(HandleFromBytes(gFieldText.data(), static_cast<int32_t>(gFieldText.size())), nullptr, nullptr,
                        reinterpret_cast<ScriptValue*>(a2), false);
    return 1;
}

QRV_METHOD(FieldEditRecord) { return 1; }
QRV_METHOD(CardSelectsTheField) { return reinterpret_cast<intptr_t>(gField); }
// The field answers the number 2 and any other part 0, so the "field 2" in the answers can come
// only from a question about gField.
QRV_METHOD(CardNumbersTheField) { return reinterpret_cast<ObjectHandle>(a1) == gField ? 2 : 0; }

}  // namespace

TEST_F(InputCard, SelectionFunctionsDescribeASelectedFieldByLayerClassAndNumber) {
    ClassRecord* like = LookUpClass(kCardObjectClassCode);
    ASSERT_NE(like, nullptr);
    // The new class is made after the card object class and takes its record and instance sizes
    // from there, so its objects have room for the header fields set below.
    ClassRecord* field = CreateClass(kTestFieldClass, kCardObjectClassCode, like->recordSize, 4, like->instanceSize);
    ASSERT_NE(field, nullptr);
    // The script word of the class supplies the "field" in answers such as "card field 2".
    PartClassDataOf(field)->scriptName = kFieldWord;
    AddMethod(field, msgGetSelection, FieldSelection);
    AddMethod(field, msgGetSelectedText, FieldSelectedText);
    AddMethod(field, msgGetContents, FieldContents);
    AddMethod(field, msgGetEditRecord, FieldEditRecord);
    ClassRecord* card = LookUpClass(FourCharCode("CRDT"));
    // The card's class has to answer two questions: which part is selected, and which number that
    // part has. Both are answered with gField, so it must be set before a script runs.
    AddMethod(card, msgGetSelectedPart, CardSelectsTheField);
    AddMethod(card, msgGetNumberOf, CardNumbersTheField);
    gField = NewObject(kTestFieldClass);
    ASSERT_NE(gField, nullptr);
    HeaderOf(gField)->kind = kPartKindCardObject;
    // The sign of the object number tells the layer: below zero is the card, above zero the
    // background. The field's number in the answers stays 2, as it comes from the card's method
    // and not from here.
    for (const int16_t objectNumber : {-4, 4}) {
        SCOPED_TRACE(objectNumber);
        HeaderOf(gField)->objectNumber = objectNumber;
        const std::string layer = objectNumber < 0 ? "card" : "bkgnd";
        ExpectRows({{"return the selectedfield", layer + " field 2"},
                    {"return the selectedchunk", "char 6 to 7 of " + layer + " field 2"},
                    {"return the selectedline", "line 2 of " + layer + " field 2"},
                    {"return the selectedtext", "wo"},
                    {"return the long selectedtext", "error 11"}},
                   Run);
    }
    Send(gField, msgDispose);
    // The card's method would go on answering with the disposed object if the pointer kept its
    // value.
    gField = nullptr;
}

TEST_F(InputCard, TheSelectedChunkCountsCharactersAsChunkExpressionsDo) {
    ClassRecord* like = LookUpClass(kCardObjectClassCode);
    ASSERT_NE(like, nullptr);
    ClassRecord* field = CreateClass(kTestFieldClass, kCardObjectClassCode, like->recordSize, 4, like->instanceSize);
    ASSERT_NE(field, nullptr);
    PartClassDataOf(field)->scriptName = kFieldWord;
    AddMethod(field, msgGetSelection, FieldSelection);
    AddMethod(field, msgGetContents, FieldContents);
    ClassRecord* card = LookUpClass(FourCharCode("CRDT"));
    AddMethod(card, msgGetSelectedPart, CardSelectsTheField);
    AddMethod(card, msgGetNumberOf, CardNumbersTheField);
    gField = NewObject(kTestFieldClass);
    ASSERT_NE(gField, nullptr);
    HeaderOf(gField)->kind = kPartKindCardObject;
    HeaderOf(gField)->objectNumber = -2;
    // "ab", two double-byte characters, "c": 7 bytes, 5 characters.
    gFieldText = "ab\x82\xA0\x82\xA2" "c";
    struct Row { int32_t start; int32_t end; const char* chunk; };
    // The first number is the count of characters before the start plus one, the second the count
    // before the end. Bytes 2 to 6 have two and four characters before them, which gives "char 3
    // to 4". An empty selection at 4 has three before either end, so its second number is one less
    // than its first: "char 4 to 3".
    const Row rows[] = {
        {2, 6, "char 3 to 4 of card field 2"},
        {4, 4, "char 4 to 3 of card field 2"},
        {6, 7, "char 5 to 5 of card field 2"},
        {0, 7, "char 1 to 5 of card field 2"},
        // Offsets past the text count its characters only.
        {7, 40, "char 6 to 5 of card field 2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chunk);
        gSelectionStart = row.start;
        gSelectionEnd = row.end;
        EXPECT_EQ(Run("return the selectedchunk"), row.chunk);
    }
    // Text and selection are shared by the tests of this file and FieldSelectedText assumes the
    // default ones, so they are put back whatever order the tests run in.
    gFieldText = "one\rtwo\rthree";
    gSelectionStart = 5;
    gSelectionEnd = 7;
    Send(gField, msgDispose);
    gField = nullptr;
}

namespace {

ObjectHandle gCachedCards[2] = {nullptr, nullptr};

QRV_METHOD(CachedCardReferenceText) {
    // The two cards differ only by their place in gCachedCards: the first answers id 1, any other
    // receiver id 2. The first slot therefore has to be filled before a reference is asked for.
    const int n = static_cast<ObjectHandle>(receiver) == gCachedCards[0] ? 1 : 2;
    CToPascal(("card id " + std::to_string(n)).c_str(), reinterpret_cast<uint8_t*>(a2));
    return 0;
}

}  // namespace

TEST_F(InputCard, CachedCardsListsTheCacheNewestFirst) {
    // The cache outlives a single test, so it is emptied first; the bar shows that the list is
    // then empty and not an error.
    ResetCardCache();
    EXPECT_EQ(Run("return the cachedcards & \"|\""), "|");
    AddMethod(LookUpClass(FourCharCode("CRDT")), msgGetReferenceText, CachedCardReferenceText);
    SetCardCachingOn(true);
    // The capacity is above the two cards loaded below, so neither pushes the other out.
    ASSERT_TRUE(SetCardCacheCapacity(5));
    // The loop variable is a reference because the new card has to land in the array, where the
    // reference method looks for it. The card loaded last is id 2, so the newest comes first in
    // the list.
    for (ObjectHandle& card : gCachedCards) {
        card = NewObject(FourCharCode("CRDT"));
        ASSERT_TRUE(CardCacheLoad(card));
    }
    ExpectRows({{"return the cachedcards", "card id 2,card id 1"},
                {"return item 2 of the cachedcards", "card id 1"},
                {"return the long cachedcards", "error 11"}},
               Run);
    // The cache is emptied before its cards are disposed, so it holds no object that is gone.
    ResetCardCache();
    for (ObjectHandle& card : gCachedCards) {
        Send(card, msgDispose);
        card = nullptr;
    }
}

TEST_F(InputCard, ClassesAnswersTheClassNamesTheHostKeeps) {
    EXPECT_EQ(Run("return the classes & \"|\""), "|");
    // The host's services are copied whole, and only the class names call is exchanged in the
    // copy, so the other calls keep working during the test.
    const HostServices saved = CurrentHostServices();
    HostServices services = saved;
    // "button", a return and "field" are 6 + 1 + 5 = 12 bytes. SetHandleBytes answers 0 when it
    // succeeds, which the comparison turns into the true that the service has to give.
    services.classNamesText = [](Handle text) { return SetHandleBytes("button\rfield", text, 12) == 0; };
    InstallHostServices(services);
    ExpectRows({{"return the classes", "button\rfield"}, {"return the long classes", "error 11"}}, Run);
    // A service that answers false leaves the script with an empty text and no error, the same as
    // before a service was set.
    services.classNamesText = [](Handle) { return false; };
    InstallHostServices(services);
    EXPECT_EQ(Run("return the classes & \"|\""), "|");
    // The checks since the exchange are EXPECTs, which do not leave the test early, so this line
    // is reached and the services are put back.
    InstallHostServices(saved);
}

TEST_F(InputCard, TargetNamesTheReceiverByLayerKindAndId) {
    static const uint8_t kButtonWord[] = {6, 'b', 'u', 't', 't', 'o', 'n'};
    // The script word, the kind and the id make up the answer: without them the target could not
    // be named "button id 7".
    PartClassDataOf(HeaderOf(Button(2))->classRecord)->scriptName = kButtonWord;
    HeaderOf(Button(2))->kind = kPartKindCardObject;
    HeaderOf(Button(2))->id = 7;
    const std::string text = "on mouseup\rreturn the target\rend mouseup";
    Handle script = HandleFromBytes(text.data(), static_cast<int32_t>(text.size()));
    // The handler has to be on the button itself, because the target is the object that the
    // message was sent to. A zero answer would mean that the script was not set.
    ASSERT_NE(Send(Button(2), msgSetScript, script), 0);
    FreeHandle(script);
    // As with fields, the sign of the object number decides between card and background, while the
    // id is 7 in both rounds.
    for (const int16_t objectNumber : {-7, 7}) {
        SCOPED_TRACE(objectNumber);
        HeaderOf(Button(2))->objectNumber = objectNumber;
        qrvscript::Outcome outcome;
        ASSERT_TRUE(qrvscript::SendToPart(Button(2), "mouseup", "", &outcome));
        EXPECT_EQ(HandleText(GetResultHandle()), objectNumber < 0 ? "card button id 7" : "bkgnd button id 7");
    }
}

namespace {

int32_t gManyButtons = 0;
// With a2 equal to 2 the count is zero; any other call gets the large number. The list is thus as
// long as gManyButtons says, without that many objects being made.
QRV_METHOD(CardCountsManyButtons) { return a2 == 2 ? 0 : gManyButtons; }
// Whatever number is asked for, the selected part is the answer, so one real button stands in each
// line of the list.
QRV_METHOD(CardAnswersTheFirstButton) {
    return reinterpret_cast<intptr_t>(Send(static_cast<ObjectHandle>(receiver), msgGetSelectedPart));
}
// 200 bytes a line, 201 with its return.
QRV_METHOD(LongReferenceText) {
    auto* out = reinterpret_cast<uint8_t*>(a2);
    out[0] = 200;
    std::memset(out + 1, 'x', 200);
    return 0;
}

}  // namespace

TEST_F(InputCard, AListTextPast32767BytesIsError5) {
    // Selects button 1, which makes it the part that CardAnswersTheFirstButton gives for each
    // number.
    input_card::gSelectedButton = 1;
    ClassRecord* card = LookUpClass(FourCharCode("CRDT"));
    AddMethod(card, msgCountByClass, CardCountsManyButtons);
    AddMethod(card, msgGetPartByNumber, CardAnswersTheFirstButton);
    // The long reference text is set on the class of the same button, so each line of the list is
    // 200 bytes and a return.
    AddMethod(HeaderOf(Button(1))->classRecord, msgGetReferenceText, LongReferenceText);
    // 163 lines are 32763 bytes; one more would be 32964.
    gManyButtons = 163;
    // The length is the full 163 * 201, so nothing was dropped from a list that just fits.
    EXPECT_EQ(Run("return the length of the list of card buttons"), "32763");
    gManyButtons = 164;
    // One line too many fails the whole list with error 5; it is not cut down to the lines that
    // fit.
    EXPECT_EQ(Run("return the length of the list of card buttons"), "error 5");
}
