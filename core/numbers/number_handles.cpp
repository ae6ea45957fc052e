// core/numbers/number_handles.cpp: numbers written into text handles, without a
// length byte or terminator.
#include "core/memory/memory.h"
#include "core/numbers/numbers.h"
#include "core/bytes/pascal_string.h"

namespace {

// Formats a number into a local text buffer, then passes the characters and their count on to the
// handle, to replace or extend its contents. Pascal text loses its length byte on the way: for 42,
// text[0] is 2 and the bytes passed start at text + 1.
void SetText(Handle handle, const uint8_t* text)
{
    SetHandleBytes(text + 1, handle, text[0]);
}

void AppendText(Handle handle, const uint8_t* text)
{
    AppendBytes(text + 1, handle, text[0]);
}

} // namespace

void IntegerToHandle(int32_t value, Handle handle)
{
    PascalString text;
    SetText(handle, IntegerToPascal(value, text));
}

void AppendIntegerToHandle(int32_t value, Handle handle)
{
    PascalString text;
    AppendText(handle, IntegerToPascal(value, text));
}

void AppendUnsignedToHandle(uint32_t value, Handle handle)
{
    PascalString text;
    AppendText(handle, UnsignedToPascal(value, text));
}

void RealToHandle(double value, Handle handle)
{
    char text[256];
    const int16_t length = RealToCString(value, text);
    SetHandleBytes(text, handle, length);
}
