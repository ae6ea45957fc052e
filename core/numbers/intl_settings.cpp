// core/numbers/intl_settings.cpp: the international records made from the program's
// resource bytes and the user's WIN.INI [Intl] settings.
//
// RCDATA "INTL0" is the IntlFormatRecord and "INTL1" the IntlNamesRecord,
// byte for byte in their field order; their two 16-bit words are in the
// processor's order (little-endian), as the resource compiler writes
// numbers.
#include <cstddef>
#include <cstring>

#include "core/bytes/byte_order.h"
#include "core/numbers/dates.h"
#include "core/numbers/intl_records.h"
#include "core/bytes/pascal_string.h"
#include "core/sjis/sjis_text.h"
#include "platform/kernel/kernel.h"

namespace {

// Builds both international records by laying the user's [Intl] settings over the bytes of the
// program's resources. MakeIntlRecords reads the settings once, copies each resource into its
// record and only then applies the settings, so a key that is absent mostly leaves the resource's
// value standing. The long-date text is the one setting that has to be parsed; ApplyLongDate turns
// it into the order, day and separator fields that the date formatting reads.
constexpr const char* kIntlSection = "Intl";

// The keys read from [Intl]: numbers default to -1, texts to empty.
struct IntlSettings {
    int country;
    int currencyDigits;
    int currencyPlacement;
    int timeCycle;
    int hourLeadingZero;
    // The text sizes include the ending zero: three characters of currency symbol, and one for
    // each single-character separator below.
    char currency[4];
    char thousands[2];
    char decimal[2];
    char timeSeparator[2];
    char list[2];
    char longDate[32];
};

int ReadInt(const char* key)
{
    // GetProfileInt answers an unsigned number, so the default of -1 comes back only through this
    // cast.
    return static_cast<int>(GetProfileInt(kIntlSection, key, -1));
}

void ReadText(const char* key, char* buffer, int size)
{
    GetProfileString(kIntlSection, key, "", buffer, size);
}

IntlSettings ReadIntlSettings()
{
    IntlSettings settings{};
    settings.country = ReadInt("iCountry");
    settings.currencyDigits = ReadInt("iCurrDigits");
    settings.currencyPlacement = ReadInt("iCurrency");
    settings.timeCycle = ReadInt("iTime");
    settings.hourLeadingZero = ReadInt("iTLzero");
    ReadText("sCurrency", settings.currency, sizeof settings.currency);
    ReadText("sThousand", settings.thousands, sizeof settings.thousands);
    ReadText("sDecimal", settings.decimal, sizeof settings.decimal);
    ReadText("sTime", settings.timeSeparator, sizeof settings.timeSeparator);
    ReadText("sList", settings.list, sizeof settings.list);
    ReadText("sLongDate", settings.longDate, sizeof settings.longDate);
    return settings;
}

void CopyFormatResource(const uint8_t* bytes, IntlFormatRecord* format)
{
    // The fields before version are single bytes and can be copied as they stand. The 16-bit words
    // are decoded separately, so the result does not depend on the processor's byte order.
    std::memcpy(format, bytes, offsetof(IntlFormatRecord, version));
    format->version = static_cast<int16_t>(ReadLe16(bytes + offsetof(IntlFormatRecord, version)));
}

void CopyNamesResource(const uint8_t* bytes, IntlNamesRecord* names)
{
    std::memcpy(names, bytes, offsetof(IntlNamesRecord, version));
    names->version = static_cast<int16_t>(ReadLe16(bytes + offsetof(IntlNamesRecord, version)));
    names->localRoutine = static_cast<int16_t>(ReadLe16(bytes + offsetof(IntlNamesRecord, localRoutine)));
}

void SetBit(uint8_t& byte, uint8_t bit, bool isSet)
{
    byte = static_cast<uint8_t>(isSet ? byte | bit : byte & ~bit);
}

void ApplyFormatSettings(const IntlSettings& settings, IntlFormatRecord* format)
{
    // The region code is kept in the version word of both records; MakeIntlRecords does the same
    // for the names.
    if (settings.country != -1) {
        format->version = CountryToRegion(static_cast<int16_t>(settings.country));
    }
    if (settings.decimal[0] != '\0') {
        format->decimalPoint = static_cast<uint8_t>(settings.decimal[0]);
    }
    if (settings.thousands[0] != '\0') {
        format->thousandsSeparator = static_cast<uint8_t>(settings.thousands[0]);
    }
    if (settings.list[0] != '\0') {
        format->listSeparator = static_cast<uint8_t>(settings.list[0]);
    }
    if (settings.currency[0] != '\0') {
        format->currencySymbol[0] = static_cast<uint8_t>(settings.currency[0]);
        format->currencySymbol[1] = static_cast<uint8_t>(settings.currency[1]);
        // With a one-character symbol, byte 1 is the ending zero and whatever lies behind it is
        // not part of the text, so the last byte is cleared.
        format->currencySymbol[2] = settings.currency[1] != '\0' ? static_cast<uint8_t>(settings.currency[2]) : 0;
    }
    // Even placements put the symbol before the amount and odd ones after it. Any other value,
    // including the -1 of an absent key, keeps the resource's bit.
    if (settings.currencyPlacement == 0 || settings.currencyPlacement == 2) {
        SetBit(format->currencyFormat, kCurrencySymbolFirst, true);
    } else if (settings.currencyPlacement == 1 || settings.currencyPlacement == 3) {
        SetBit(format->currencyFormat, kCurrencySymbolFirst, false);
    }
    // An absent key reads as -1 and so sets the bit, like any nonzero digit count.
    SetBit(format->currencyFormat, kCurrencyDecimalsShown, settings.currencyDigits != 0);
    // No key is consulted here: short dates run year, month, day whatever the resource holds.
    format->dateOrder = kYearMonthDay;
    if (settings.timeCycle != -1) {
        // The two encodings are opposite: 0 in iTime means the 12-hour clock, while 0 in the
        // record means the 24-hour one.
        format->timeCycle = settings.timeCycle == 0 ? kTwelveHour : kTwentyFourHour;
    }
    if (settings.timeSeparator[0] != '\0') {
        format->timeSeparator = static_cast<uint8_t>(settings.timeSeparator[0]);
    }
    SetBit(format->timeFormat, kHourLeadingZero, settings.hourLeadingZero != 0);
}

// Reads the long-date form: which element comes first, whether days have two
// digits, and the blanks, points and commas after the first and second
// elements. Every step stops at the text's end.
void ApplyLongDate(const char* longDate, IntlNamesRecord* names)
{
    PascalString lowered;
    PascalString given;
    // Lowering the text first lets the tests below look for 'd', 'm' and 'y' alone.
    CopyLowerPascal(CToPascal(longDate, given), lowered, 255);
    const uint8_t* text = lowered + 1;
    const int length = lowered[0];
    int at = 0;
    auto skipRun = [&](uint8_t byte) {
        while (at < length && text[at] == byte) {
            ++at;
        }
    };
    // The weekday part.
    skipRun('\'');
    skipRun('d');
    skipRun('\'');
    skipRun('\'');
    // Passes over the punctuation behind the weekday to the first element. In "dddd, MMMM dd,
    // yyyy" this stops at the first 'm', so the order becomes month first.
    while (at < length && text[at] != 'd' && text[at] != 'm' && text[at] != 'y') {
        ++at;
    }
    // If the text ended already, the resource's order stays.
    if (at < length) {
        names->longDateOrder = text[at] == 'd' ? kLongDayFirst : (text[at] == 'm' ? kLongMonthFirst : kLongYearFirst);
    }
    names->dayLeadingZero = 0;
    uint8_t* separators[2] = {names->afterMonth, names->afterDay};
    // Continuing that example, the first pass skips "mmmm" and stores " ", the second sees "dd",
    // sets the two-digit day and stores ", ", and the third skips "yyyy" and stores nothing.
    for (int element = 0; element < 3; ++element) {
        skipRun('\'');
        if (at + 1 < length && text[at] == 'd' && text[at + 1] == 'd') {
            names->dayLeadingZero = kTwoDigitDay;
        }
        if (at < length) {
            // Takes the whole run of the current letter, however often it is repeated.
            skipRun(text[at]);
        }
        skipRun('\'');
        if (element < 2) {
            uint8_t* separator = separators[element];
            // Clearing all four bytes ends a shorter separator with zeros and removes what the
            // resource had there.
            std::memset(separator, 0, 4);
            for (int taken = 0; taken < 4 && at < length && (text[at] == ' ' || text[at] == '.' || text[at] == ',');
                 ++taken) {
                separator[taken] = text[at++];
            }
        }
    }
}

} // namespace

void MakeIntlRecords(const uint8_t* formatResource, const uint8_t* namesResource, IntlFormatRecord* format,
                     IntlNamesRecord* names)
{
    const IntlSettings settings = ReadIntlSettings();
    // The copy overwrites the whole record, so it has to come before the settings are applied.
    // Both resource pointers must cover a full record.
    CopyFormatResource(formatResource, format);
    ApplyFormatSettings(settings, format);
    CopyNamesResource(namesResource, names);
    if (settings.country != -1) {
        names->version = CountryToRegion(static_cast<int16_t>(settings.country));
    }
    if (settings.longDate[0] != '\0') {
        ApplyLongDate(settings.longDate, names);
    }
}
