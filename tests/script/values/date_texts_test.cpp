// tests/script/values/date_texts_test.cpp: date and time texts read by convert and
// by the text-to-unsigned conversion, under international records the
// fixture sets, and the forms convert writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/numbers/intl_records.h"
#include "core/memory/memory.h"
#include "script/values/date_texts.h"
#include "script/script.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

// Writes a name as a Pascal string into a 16-byte field: length, characters, then spaces. "May"
// gives a length byte of 3, three letters and twelve spaces. A name may have at most 15 bytes, or
// the copy runs past the field.
void SetName(uint8_t* field, const char* name) {
    std::memset(field, ' ', 16);
    field[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(field + 1, name, field[0]);
}

// Fills a four-byte field and pads it with zeros, so "AM" is followed by two zero bytes. The text
// may have at most four bytes, and one of exactly four has no terminator.
void SetFourBytes(uint8_t* field, const char* text) {
    std::memset(field, 0, 4);
    std::memcpy(field, text, std::strlen(text));
}

// Month-day-year short dates with "/", a 12-hour cycle with AM and PM, and
// the Japanese names with the long-date order the test picks.
class DateTexts : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        // Both pointers lead straight into the data of the settings records. A test changes a
        // setting by writing through them, and the next conversion sees it.
        format_ = static_cast<IntlFormatRecord*>(HandleData(IntlSettingsRecord(kIntlFormat)));
        names_ = static_cast<IntlNamesRecord*>(HandleData(IntlSettingsRecord(kIntlNames)));
        // The copies must be taken before the first change below, since TearDown writes them back
        // so that later tests do not inherit these settings.
        savedFormat_ = *format_;
        savedNames_ = *names_;
        format_->dateOrder = kMonthDayYear;
        format_->dateSeparator = '/';
        format_->timeCycle = kTwelveHour;
        format_->timeSeparator = ':';
        // Minutes and seconds get leading zeros but hours do not, which is why five past one is
        // written as "1:05:00 PM".
        format_->timeFormat = kMinuteLeadingZero | kSecondLeadingZero;
        SetFourBytes(format_->morningSuffix, "AM");
        SetFourBytes(format_->eveningSuffix, "PM");
        std::memset(format_->hourSuffixes, 0, sizeof format_->hourSuffixes);
        names_->longDateOrder = kLongDayFirst;
    }
    void TearDown() override {
        *format_ = savedFormat_;
        *names_ = savedNames_;
    }

    // Replaces the month names and sets abbreviations to three letters, so that both "Apr" and
    // "april" find "April".
    void UseEnglishMonths() {
        const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
        for (int k = 0; k < 12; ++k) SetName(names_->monthNames[k], months[k]);
        names_->abbreviationLength = 3;
    }

    // Runs the body as a script and returns the last line it printed. That is the returned value,
    // or a line such as "error 51" when the script fails. At least one line must have been
    // printed.
    static std::string Run(const std::string& body) {
        qrvscript::Options options;
        options.text = body;
        return qrvscript::RunScript(options).lines.back();
    }
    // The text converted to dateitems; the text itself when it is no date.
    static std::string Items(const std::string& text) {
        // The text is pasted into a quoted script literal, so it must not contain a quotation
        // mark. The \r characters end the script's lines.
        return Run("put \"" + text + "\" into x\rconvert x to dateitems\rreturn x");
    }

    IntlFormatRecord* format_ = nullptr;
    IntlNamesRecord* names_ = nullptr;
    IntlFormatRecord savedFormat_{};
    IntlNamesRecord savedNames_{};
};

// A text that is refused has itself as its expected items, because convert then leaves the
// variable unchanged.
struct Row {
    const char* text;
    const char* items;
};

void ExpectItems(const Row* begin, const Row* end, std::string (*items)(const std::string&)) {
    for (const Row* row = begin; row != end; ++row) {
        SCOPED_TRACE(row->text);
        EXPECT_EQ(items(row->text), row->items);
    }
}

// The seven items are year, month, day, hour, minute, second and weekday, with Sunday as 1. An
// out-of-range day rolls over, so day -1 of January 1995 is December 30, 1994, but month 13 or
// minute 60 is refused. A single number counts seconds from the start of 1904, and 0 is no date.
// Years outside 1904 to 2039 are refused.
TEST_F(DateTexts, NumbersAndTheCommaFormAreReadWhateverTheSettings) {
    const Row rows[] = {
        {"1995,4,1,13,5,0,7", "1995,4,1,13,5,0,7"},
        {"1995,4,40,0,0,0,1", "1995,5,10,0,0,0,4"},  // the day rolls into May
        {"1995, 4, 1, 0, 0, 0, 3", "1995,4,1,0,0,0,7"},  // the weekday is recomputed
        {"1995,1,-1,0,0,0,1", "1994,12,30,0,0,0,6"},
        {"13", "1904,1,1,0,0,13,6"},
        {"1995,4", "1995,4"},
        {"0", "0"},
        {"1903,12,31,0,0,0,1", "1903,12,31,0,0,0,1"},
        {"2040,1,1,0,0,0,1", "2040,1,1,0,0,0,1"},
        {"1995,13,1,0,0,0,1", "1995,13,1,0,0,0,1"},
        {"1995,4,1,13,60,0,7", "1995,4,1,13,60,0,7"},
        {"1995,4,1,13,5,0,7,8", "1995,4,1,13,5,0,7,8"},
    };
    ExpectItems(std::begin(rows), std::end(rows), Items);
    // From the start of 1904 to April 1, 1995 there are 33328 days, or 2879539200 seconds, and
    // 13:05 adds 47100.
    EXPECT_EQ(Run("put \"1995,4,1,13,5,0,7\" into x\rconvert x to seconds\rreturn x"), "2879586300");
    EXPECT_EQ(Run("put 2879586300 into x\rconvert x to secs\rreturn x"), "2879586300");
}

// A two-digit 95 is read as 1995. Unlike in the comma form, a day the month does not have is
// refused and does not roll over: 2/29 passes in 1996 but not in 1995. 12:30 AM is hour 0, and
// trailing characters spoil the whole text.
TEST_F(DateTexts, ShortDatesFollowTheShortDateOrderOnlyWithItsSeparator) {
    const Row rows[] = {
        {"4/1/95", "1995,4,1,0,0,0,7"},
        {"2/29/1996", "1996,2,29,0,0,0,5"},
        {"2/30/1995", "2/30/1995"},
        {"2/29/1995", "2/29/1995"},
        {"4/31/1995", "4/31/1995"},
        {"1/1/2040", "1/1/2040"},
        {"12/31/2039", "2039,12,31,0,0,0,7"},
        // Without the date separator the long-date order (day first) decides.
        {"4-1-95", "1995,1,4,0,0,0,4"},
        {"4/1/95 1:05 PM", "1995,4,1,13,5,0,7"},
        {"4/1/95 12:30:15 AM", "1995,4,1,0,30,15,7"},
        {"4/1/95 x", "4/1/95 x"},
    };
    ExpectItems(std::begin(rows), std::end(rows), Items);
    // The same "4/1/95" now means January 4, because the first number is taken as the day.
    format_->dateOrder = 1;  // day, month, year
    EXPECT_EQ(Items("4/1/95"), "1995,1,4,0,0,0,4");
    format_->dateOrder = kYearMonthDay;
    EXPECT_EQ(Items("95/4/1"), "1995,4,1,0,0,0,7");
}

TEST_F(DateTexts, TimesAloneFallOnTodayAndFollowTheCycle) {
    const Row rows[] = {
        {"1:05 PM", "13,5,0"},
        {"12:05 AM", "0,5,0"},
        {"13:05", "13,5,0"},
        {"1:05:09 pm", "13,5,9"},
        {"11 PM", "23,0,0"},
        {"24:00", "24:00"},
        {"13:60", "13:60"},
    };
    // Returns the text itself when convert refused it, else just hour, minute and second. The date
    // items are left out because a time alone gets the current date, which differs from day to
    // day.
    auto timeItems = [](const std::string& text) {
        return Run("put \"" + text + "\" into x\rconvert x to dateitems\rif x is \"" + text +
                   "\" then return x\rreturn item 4 to 6 of x");
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(timeItems(row.text), row.items);
    }
    DateFields today;
    CurrentDateFields(&today);
    EXPECT_EQ(Run("put \"1:05 PM\" into x\rconvert x to dateitems\rreturn item 1 to 3 of x"),
              std::to_string(today.year) + "," + std::to_string(today.month) + "," + std::to_string(today.day));
    // The cycle decides whether a PM suffix is understood. It does not limit the hours in the
    // other direction: "13:05" was accepted above under the 12-hour cycle.
    format_->timeCycle = kTwentyFourHour;
    EXPECT_EQ(timeItems("1:05 PM"), "1:05 PM") << "no evening string in a 24-hour cycle";
    EXPECT_EQ(timeItems("1:05"), "1,5,0");
}

TEST_F(DateTexts, JapaneseAndNamedDatesFollowTheLongDateOrder) {
    names_->longDateOrder = kLongYearFirst;
    const char* weekdays[] = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85", "\x96\xD8", "\x8B\xE0", "\x93\x79"};
    // Each name is a two-byte part that differs by day plus a common ending. The abbreviation
    // length of 2 set below counts bytes and covers just the differing part.
    for (int k = 0; k < 7; ++k) SetName(names_->dayNames[k], (std::string(weekdays[k]) + "\x97\x6A\x93\xFA").c_str());
    names_->abbreviationLength = 2;
    // The literals are split because a hex escape takes in all hex digits that follow it: \x4E
    // directly before 4 would be read as one longer escape. A leading day name is accepted, but a
    // text without a day number, or a day name alone, is no date.
    const Row rows[] = {
        {"1995\x94\x4E" "4\x8C\x8E" "1\x93\xFA", "1995,4,1,0,0,0,7"},
        {"\x93\x79\x97\x6A\x93\xFA 1995\x94\x4E" "4\x8C\x8E" "1\x93\xFA", "1995,4,1,0,0,0,7"},
        {"1995\x94\x4E" "4\x8C\x8E" "1\x93\xFA 13:05", "1995,4,1,13,5,0,7"},
        {"1995\x94\x4E" "4\x8C\x8E", "1995\x94\x4E" "4\x8C\x8E"},
        {"\x93\x79\x97\x6A\x93\xFA", "\x93\x79\x97\x6A\x93\xFA"},
    };
    ExpectItems(std::begin(rows), std::end(rows), Items);
    names_->longDateOrder = kLongDayFirst;
    UseEnglishMonths();
    // With a month name the day may come before or after it, even though the order is day first,
    // and case does not matter. "Apr 1995" has no day and is left as it is.
    const Row named[] = {
        {"Apr 1, 1995", "1995,4,1,0,0,0,7"},
        {"1 april 1995", "1995,4,1,0,0,0,7"},
        {"December 31 2039 11:59:59 PM", "2039,12,31,23,59,59,7"},
        {"Apr 1995", "Apr 1995"},
    };
    ExpectItems(std::begin(named), std::end(named), Items);
}

TEST_F(DateTexts, ConvertWritesEachFormAndRejectsUnknownOnes) {
    const std::string date = "put \"1995,4,1,13,5,0,7\" into x\r";
    // The copies y and z are taken before x is converted, so the three conversions start from the
    // same date. Comparing x with the two parts joined by a space avoids spelling out the long
    // date.
    EXPECT_EQ(Run(date + "put x into y\rput x into z\rconvert x to long date and short time\r"
                         "convert y to long date\rconvert z to short time\rreturn x is (y && z)"),
              "true");
    EXPECT_EQ(Run(date + "convert x to short time\rreturn x"), "1:05 PM");
    EXPECT_EQ(Run(date + "convert x to long time\rreturn x"), "1:05:00 PM");
    EXPECT_EQ(Run(date + "convert x to abbreviated date\rput x into y\rconvert x to abbr date\rreturn x is y"), "true");
    EXPECT_EQ(Run(date + "convert x to seconds and dateitems\rreturn x"), "2879586300 1995,4,1,13,5,0,7");
    // These tails follow a readable date, so the error comes from the form or the wording and not
    // from the text.
    const struct {
        const char* tail;
        const char* printed;
    } errors[] = {
        {"convert x to date\rreturn x", "error 51"},
        {"convert x to long\rreturn x", "error 51"},
        {"convert x to minutes\rreturn x", "error 51"},
        {"convert x to seconds and 5\rreturn x", "error 51"},
        {"convert x into seconds\rreturn x", "error 15"},
    };
    for (const auto& row : errors) {
        SCOPED_TRACE(row.tail);
        EXPECT_EQ(Run(date + row.tail), row.printed);
    }
    // The same "to date" gives error 51 for a readable date. A text that is no date is handed back
    // before the form can raise an error.
    EXPECT_EQ(Run("put \"no date\" into x\rconvert x to date\rreturn x"), "no date") << "no date, no error";
    EXPECT_EQ(Run("put \"no date\" into x\rconvert x to long date\rreturn x"), "no date");
}

TEST_F(DateTexts, TextsBecomeUnsignedNumbersThroughTheReader) {
    const struct {
        const char* text;
        bool converts;
        uint32_t seconds;
    } rows[] = {
        {"1995,4,1,13,5,0,7", true, 2879586300u},
        {"4/1/95", true, 2879539200u},
        {"4294967279", true, 4294967279u},  // the largest number of seconds read
        {"4294967280", false, 0},
        {"no date", false, 0},
        {"0", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ScriptValue value = TextValue(row.text);
        // The number is compared just for the rows that convert, as a refused text promises
        // nothing about it.
        uint32_t seconds = 0;
        EXPECT_EQ(GetValueUnsigned(&value, &seconds), row.converts);
        if (row.converts) {
            EXPECT_EQ(seconds, row.seconds);
        }
        DisposeValue(&value);
    }
    // The base supplies the date for a text that has only a time: midnight of April 1, 1995 is
    // 2879539200, plus 47100 for 13:05. A result of 0 means nothing was read, as for the empty
    // text.
    DateTimeRecord base{1995, 4, 1, 0, 0, 0, 7};
    EXPECT_EQ(ParseDateTime(Pascal("13:05"), &base), 2879586300u) << "the base gives the date";
    EXPECT_EQ(ParseDateTime(Pascal(""), &base), 0u);
}

}  // namespace
