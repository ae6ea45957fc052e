/*
 * Converts test texts between std::string, Pascal strings and handles by explicit length, so zero
 * bytes survive.
 */
#include "tests/core/bytes/text_fixture.h"

#include <algorithm>
#include <cstring>

#include "core/memory/memory.h"

TestPascal MakePascal(std::string_view text)
{
    TestPascal made;
    const size_t count = std::min<size_t>(text.size(), 255);
    made.bytes[0] = static_cast<uint8_t>(count);
    std::memcpy(made.bytes.data() + 1, text.data(), count);
    return made;
}

std::string PascalText(const uint8_t* text)
{
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

const uint8_t* Bytes(std::string_view text)
{
    // Points into the caller's text, which must outlive the result.
    return reinterpret_cast<const uint8_t*>(text.data());
}

Handle TextHandle(std::string_view text)
{
    Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
    // A failed allocation is passed on as null; an empty text has nothing to copy.
    if (handle != nullptr && !text.empty()) {
        std::memcpy(HandleData(handle), text.data(), text.size());
    }
    return handle;
}

std::string HandleText(Handle handle)
{
    return std::string(static_cast<const char*>(HandleData(handle)), static_cast<size_t>(HandleSize(handle)));
}
