// core/numbers/numbers.h: numbers as the system reads and writes them. Scripts hold
// numbers as text and doubles, properties and plug-in data as 32-bit
// integers; the grammars here are the system's own (no "+" on integers, no
// exponents). Routines that answer a real store it in one shared double and
// answer its address: the next such call overwrites it.
#pragma once
#include <cstdint>

struct HandleRecord;
using Handle = HandleRecord*;

// FormatFixed prints values below this; above, the width is asterisks.
constexpr double kLargestFormattedReal = 1e70;
constexpr int16_t kRealTextDecimals = 13;

// Integers and text.
// Blanks (spaces, carriage returns), an optional "-" and spaces, digits,
// blanks. False for anything else or a magnitude above 2,147,483,647.
bool ParseInteger(const uint8_t* text, int32_t length, int32_t* out);
// Digits the caller has checked; false when the value passes 2,147,483,647.
bool ParseDigits(const uint8_t* text, int32_t length, int32_t* out);
void IntegerToHandle(int32_t value, Handle handle);
void AppendIntegerToHandle(int32_t value, Handle handle);
uint8_t* UnsignedToPascal(uint32_t value, uint8_t* out);
void AppendUnsignedToHandle(uint32_t value, Handle handle);
// Answers the address after the last digit written.
uint8_t* WriteDecimalDigits(uint8_t* buffer, uint32_t value);
// A negative width pads with |width| fill characters whatever the length; a
// width above the text's length right-justifies it. Answers the length.
int16_t FormatIntegerInWidth(uint8_t* out, int32_t value, int16_t width, uint8_t fill);
// The low count hexadecimal digits, upper case, most significant first.
uint8_t* HexDigits(uint32_t value, int16_t count, uint8_t* out);
// With wrap: low + (value - low) mod (high - low + 1), the remainder of a
// truncating division; without: value limited to low..high.
int16_t ClampOrWrap(int32_t value, int32_t low, int32_t high, bool wrap);

// Reals and text.
// Blanks, an optional sign and spaces, digits with an optional fraction
// (".5" yes, "5." no), blanks.
bool ParseReal(const uint8_t* text, int32_t length, double* out);
// Digits and an optional fraction the caller has checked, read as the
// nearest double.
bool ParseUnsignedReal(const uint8_t* text, int32_t length, double* out);
const double* PowerOfTen(int16_t n);
// The value with decimals digits after the point in width bytes at out,
// right-justified with fill (0: no fill). Answers the length, or -1 after
// filling the width with asterisks.
int16_t FormatFixed(double value, uint8_t* out, int16_t width, int16_t decimals, uint8_t fill);
// FormatFixed into a PascalString; drops trailing zeros unless asked to keep
// them, and zero-pads the integer part to minimumDigits when asked.
uint8_t* FormatReal(double value, uint8_t* out, int16_t minimumDigits, int16_t decimals, bool keepTrailingZeros,
                    bool zeroPad, uint8_t fill, int16_t width);
// 13 decimals and a zero byte, in a buffer of 256.
int16_t RealToCString(double value, char* buffer);
uint8_t* RealToPascal(double value, uint8_t* out);
void RealToHandle(double value, Handle handle);

// Numeric helpers of the script functions.
const double* Log2(double x);
const double* Exp2(double x);
const double* Compound(double rate, double periods);
// The periods themselves when the rate is 0.
const double* Annuity(double rate, double periods);
// Half away from zero.
const double* RoundReal(double x);
const double* LogOfIncremented(double x);
const double* ExpMinusOne(double x);
const double* Power(double x, double y);
const double* PowerInt(double x, int16_t y);

// Fixed point: 16.16 holds value x 65536, 2.30 holds value x 2^30.
// a / b in 16.16, truncated; b = 0 gives 0x7FFFFFFF for a > 0, else 0x80000001.
int32_t FixedRatio(int16_t a, int16_t b);
// The integer part, plus 1 when the fraction is a half or more.
int16_t FixedRound(int32_t value);
int32_t FractMultiply(int32_t a, int32_t b);
// Of a 16.16 angle in radians, as 2.30 values.
int32_t FractCos(int32_t angle);
int32_t FractSin(int32_t angle);
