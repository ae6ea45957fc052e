// host/number_formats.h: the text of a number format (minimum integer
// digits, decimals, whether trailing zeros stay), read and written as the
// numberformat property takes and gives it: "0.00", "#.##", "00.".
#pragma once
#include <cstdint>

struct NumberFormatDigits {
    int16_t integerDigits = 1;
    int16_t decimals = 6;
    bool keepZeros = false;
};

// Reads at most the first 255 bytes of a zero-ended format. Before the
// point "0" counts a minimum digit and "#" nothing; after it a run of one of
// them gives the decimals, "0" keeping trailing zeros. Blanks may end the
// text. False, with out untouched, for any other text.
bool ParseNumberFormat(const char* text, NumberFormatDigits* out);
// As many "0" as integer digits, then "." and the decimals as "0" (kept) or
// "#", at most 255 characters.
void MakeNumberFormatText(uint8_t* out, const NumberFormatDigits& format);
