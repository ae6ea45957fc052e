/*
 * Checks how the format and names records are made from two resource images and the [Intl] lines
 * of WIN.INI, and how dates and times then read. Each fixture test has its own Windows directory,
 * which QRV_WINDIR points to; it writes its lines with WriteIntl and then calls Make, which fills
 * the two records the test inspects. One test goes through IntlSettingsRecord instead, whose
 * records are kept between calls. The last test covers the conversions between fixed-width text
 * and Pascal strings and needs no directory.
 */
#include "core/numbers/intl_records.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/numbers/dates.h"
#include "core/memory/memory.h"
#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

// The bytes of RCDATA "INTL0" and "INTL1" as the program carries them.
std::vector<uint8_t> FormatResource()
{
    std::vector<uint8_t> bytes(32, 0);
    // The position of each byte matters: 6 holds the currency flags, 7 the short date order, 9 the
    // date separator, 11 the time flags, 12 and 16 the two suffixes and 20 the time separator.
    const uint8_t head[] = {'.', ',', ';', '$', 0, 0, 0xF0, 0, 0, '.', 0, 0xF0, 'A', 'M', 0, 0, 'P', 'M', 0, 0, ':'};
    std::memcpy(bytes.data(), head, sizeof head);
    bytes[29] = 0xFF;
    return bytes;
}

std::vector<uint8_t> NamesResource()
{
    // Seven day names of 16 bytes fill bytes 0 to 111 and twelve month names bytes 112 to 303.
    // After them come the long date order at 305, the abbreviation length at 307 and the four-byte
    // suffixes at 312, 316 and 320.
    std::vector<uint8_t> bytes(332, 0);
    const char* days[7] = {"\x93\xfa\x97\x6a\x93\xfa", "\x8c\x8e\x97\x6a\x93\xfa", "\x89\xce\x97\x6a\x93\xfa",
                           "\x90\x85\x97\x6a\x93\xfa", "\x96\xd8\x97\x6a\x93\xfa", "\x8b\xe0\x97\x6a\x93\xfa",
                           "\x93\x79\x97\x6a\x93\xfa"};
    for (int i = 0; i < 7; ++i) {
        // Day names are padded with spaces but month names with zeros. The tests compare all 332
        // bytes, so the padding counts too.
        std::memset(&bytes[16 * i], ' ', 16);
        bytes[16 * i] = 6;
        std::memcpy(&bytes[16 * i + 1], days[i], 6);
    }
    for (int i = 0; i < 12; ++i) {
        const std::string month = std::to_string(i + 1);
        bytes[112 + 16 * i] = static_cast<uint8_t>(month.size());
        std::memcpy(&bytes[112 + 16 * i + 1], month.data(), month.size());
    }
    bytes[305] = 75;
    bytes[307] = 2;
    std::memcpy(&bytes[312], "\x94\x4e ", 3);
    std::memcpy(&bytes[316], "\x8c\x8e ", 3);
    std::memcpy(&bytes[320], "\x93\xfa ", 3);
    return bytes;
}

// A Windows directory of the test's own, holding the given [Intl] lines.
class IntlRecords : public FreshMemory {
protected:
    void SetUp() override
    {
        FreshMemory::SetUp();
        // The folder carries the name of the running test, so two tests of this fixture do not
        // share a WIN.INI.
        folder_ = std::string(QRV_BINARY_DIR) + "/tests/intl_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes what an interrupted run may have left, since a stale WIN.INI would change the
        // records.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        setenv("QRV_WINDIR", folder_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("QRV_WINDIR");
        std::filesystem::remove_all(folder_);
        FreshMemory::TearDown();
    }
    // Opening the file empties it, so every call replaces the earlier lines. The stream is a
    // temporary that closes at the end of the statement, so the text is written out before Make
    // reads it.
    void WriteIntl(const std::string& lines)
    {
        std::ofstream(folder_ + "/WIN.INI") << "[Intl]\r\n" << lines;
    }
    // Starts again from the resource bytes, so a setting from an earlier row does not carry over
    // into the next.
    void Make()
    {
        const std::vector<uint8_t> format = FormatResource();
        const std::vector<uint8_t> names = NamesResource();
        MakeIntlRecords(format.data(), names.data(), &format_, &names_);
    }
    std::string folder_;
    IntlFormatRecord format_{};
    IntlNamesRecord names_{};
};

} // namespace

TEST_F(IntlRecords, WithoutASectionTheRecordsAreTheResources)
{
    Make();
    std::vector<uint8_t> expected = FormatResource();
    // No WIN.INI exists here, so these two bytes show what absent keys lead to: year-month-day
    // order and a leading zero for the hour.
    expected[7] = kYearMonthDay;
    expected[11] |= kHourLeadingZero;
    EXPECT_EQ(std::memcmp(&format_, expected.data(), 32), 0);
    EXPECT_EQ(std::memcmp(&names_, NamesResource().data(), 332), 0);
}

TEST_F(IntlRecords, TheTimeCycleComesFromITime)
{
    struct Row { const char* line; uint8_t cycle; };
    // The empty row comes after iTime=0 and must still give the 24-hour cycle, which is the answer
    // when the key is absent.
    const Row rows[] = {{"iTime=1\r\n", kTwentyFourHour}, {"iTime=0\r\n", kTwelveHour}, {"", kTwentyFourHour}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        WriteIntl(row.line);
        Make();
        EXPECT_EQ(format_.timeCycle, row.cycle);
    }
    WriteIntl("iTime=0\r\n");
    Make();
    TestPascal text;
    uint32_t seconds;
    DateToSeconds(DateTimeRecord{1995, 3, 7, 13, 5, 0, 0}, &seconds);
    FormatTimeFromRecord(seconds, false, format_, text);
    EXPECT_EQ(PascalText(text), "01:05 PM");
}

TEST_F(IntlRecords, SeparatorsCurrencyAndCountryOverrideTheResource)
{
    WriteIntl("sDecimal=,\r\nsThousand=.\r\nsList=|\r\nsTime=-\r\nsCurrency=Y\r\niCurrency=1\r\n"
              "iCurrDigits=0\r\niTLzero=0\r\niCountry=49\r\n");
    Make();
    EXPECT_EQ(format_.decimalPoint, ',');
    EXPECT_EQ(format_.thousandsSeparator, '.');
    EXPECT_EQ(format_.listSeparator, '|');
    EXPECT_EQ(format_.timeSeparator, '-');
    EXPECT_EQ(format_.currencySymbol[0], 'Y');
    EXPECT_EQ(format_.currencySymbol[1], 0);
    EXPECT_EQ(format_.currencySymbol[2], 0);
    // Currency form 1 clears the symbol-first bit and zero digits clear the decimals bit; the
    // other flags of the resource stay.
    EXPECT_EQ(format_.currencyFormat, 0xF0 & ~kCurrencySymbolFirst & ~kCurrencyDecimalsShown);
    EXPECT_EQ(format_.timeFormat, 0xF0 & ~kHourLeadingZero);
    // Country 49 maps to region 0x0300, which goes into both records.
    EXPECT_EQ(format_.version, 0x0300);
    EXPECT_EQ(names_.version, 0x0300);

    WriteIntl("sCurrency=DM\r\niCurrency=2\r\n");
    Make();
    // The third byte must be zero: a two-letter symbol is filled up to the width of the field.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(format_.currencySymbol), 3), std::string("DM\0", 3));
    EXPECT_EQ(format_.currencyFormat & kCurrencySymbolFirst, kCurrencySymbolFirst);
}

TEST_F(IntlRecords, TheLongDateFormGivesOrderDigitsAndSeparators)
{
    WriteIntl("sLongDate=dddd, MMMM dd, yyyy\r\n");
    Make();
    EXPECT_EQ(names_.longDateOrder, kLongMonthFirst);
    EXPECT_EQ(names_.dayLeadingZero, kTwoDigitDay);
    // The text between two parts of the form becomes the suffix of the earlier part: a space after
    // MMMM, a comma and a space after dd.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(names_.afterMonth), 4), std::string(" \0\0\0", 4));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(names_.afterDay), 4), std::string(", \0\0", 4));

    struct Row { const char* form; uint8_t order; uint8_t twoDigitDay; };
    // One d asks for a plain day and dd for two digits, while dddd is the weekday name and does
    // not count as the day. A form without day, month and year leaves the order at the resource's
    // 75.
    const Row rows[] = {
        {"dddd, d. MMMM yyyy", kLongDayFirst, 0},
        {"dddd dd MMMM yyyy", kLongDayFirst, kTwoDigitDay},
        {"yyyy'\x94\x4e'M'\x8c\x8e'd'\x93\xfa'", kLongYearFirst, 0},
        {"dddd", 75, 0},
        {"''''", 75, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.form);
        WriteIntl(std::string("sLongDate=") + row.form + "\r\n");
        Make();
        EXPECT_EQ(names_.longDateOrder, row.order);
        EXPECT_EQ(names_.dayLeadingZero, row.twoDigitDay);
    }
}

// The only test that builds the kept records: they live for the process.
TEST_F(IntlRecords, TheKeptRecordsComeFromTheProgramsResources)
{
    // The file must be in place before the first request, which builds the records. Country 81
    // maps to region 0, so it changes no byte in the comparisons below.
    WriteIntl("iCountry=81\r\n");
    Handle format = IntlSettingsRecord(kIntlFormat);
    Handle names = IntlSettingsRecord(kIntlNames);
    ASSERT_NE(format, nullptr);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(IntlSettingsRecord(kIntlFormat), format);
    // An index that is neither of the two records answers null.
    EXPECT_EQ(IntlSettingsRecord(2), nullptr);
    ASSERT_EQ(HandleSize(format), 32);
    ASSERT_EQ(HandleSize(names), 332);
    std::vector<uint8_t> expected = FormatResource();
    expected[7] = kYearMonthDay;
    EXPECT_EQ(std::memcmp(HandleData(format), expected.data(), 32), 0);
    EXPECT_EQ(std::memcmp(HandleData(names), NamesResource().data(), 332), 0);

    uint32_t seconds;
    DateToSeconds(DateTimeRecord{1995, 3, 7, 13, 5, 9, 0}, &seconds);
    TestPascal text;
    FormatDate(seconds, kShortDate, text);
    EXPECT_EQ(PascalText(text), "95.3.7");
    FormatDate(seconds, kLongDate, text);
    // This is order 75 from the resource: day, month, year, each with its own suffix, then the day
    // name.
    EXPECT_EQ(PascalText(text), "7\x93\xfa 3\x8c\x8e 1995\x94\x4e \x89\xce\x97\x6a\x93\xfa");
    FormatDate(seconds, kAbbreviatedDate, text);
    EXPECT_EQ(PascalText(text), "7\x93\xfa 3\x8c\x8e 1995\x94\x4e (\x89\xce)");
    FormatTime(seconds, true, text);
    EXPECT_EQ(PascalText(text), "13:05:09 ");
}

TEST(IntlFields, FixedWidthTextAndPascalStrings)
{
    TestPascal out;
    // The last argument limits the length, and 0 means no limit: "abcdef" with 4 becomes "abcd". A
    // field of spaces alone gives an empty string.
    TrimToPascal(Bytes("abc       "), out, 10, 0);
    EXPECT_EQ(PascalText(out), "abc");
    TrimToPascal(Bytes("          "), out, 10, 0);
    EXPECT_EQ(out[0], 0);
    TrimToPascal(Bytes("abcdef    "), out, 10, 4);
    EXPECT_EQ(PascalText(out), "abcd");
    FieldToPascal(Bytes("x y "), out, 4);
    EXPECT_EQ(PascalText(out), "x y");
    uint8_t field[5];
    // The field is filled with spaces or cut to its width and gets no zero byte at the end, so the
    // comparison has to name the length 5.
    PascalToField(MakePascal("ab"), field, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 5), "ab   ");
    PascalToField(MakePascal("abcdefg"), field, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 5), "abcde");
}
