// core/numbers/intl_records.cpp: the two international records, built once from the
// program's RCDATA "INTL0" and "INTL1" and WIN.INI, and kept for the run.
#include "core/numbers/intl_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/numbers/dates.h"
#include "core/memory/memory.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"

namespace {

Handle formatRecord = nullptr;
Handle namesRecord = nullptr;
// Set at start and cleared by the build; nothing sets it again, so a change
// of WIN.INI while the program runs is not seen.
bool recordsStale = true;

// The resource's bytes, zero-filled to the record's size: a missing or short
// resource gives zeros, never a read past its data.
std::vector<uint8_t> ResourceBytes(const char* name, size_t recordSize)
{
    std::vector<uint8_t> bytes(recordSize, 0);
    HINSTANCE program = GetModuleHandle(nullptr);
    HRSRC found = FindResource(program, name, RT_RCDATA);
    if (found == nullptr) {
        return bytes;
    }
    HGLOBAL loaded = LoadResource(program, found);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data != nullptr) {
        std::memcpy(bytes.data(), data, std::min<size_t>(SizeofResource(program, found), recordSize));
        UnlockResource(loaded);
    }
    if (loaded != nullptr) {
        FreeResource(loaded);
    }
    return bytes;
}

// The record's handle, made on first use; its bytes replaced by record.
template <typename Record>
void StoreRecord(Handle& handle, const Record& record)
{
    if (handle == nullptr) {
        handle = AllocateHandle(sizeof(Record));
    }
    if (handle != nullptr) {
        std::memcpy(HandleData(handle), &record, sizeof(Record));
    }
}

} // namespace

void BuildIntlRecords()
{
    const std::vector<uint8_t> formatBytes = ResourceBytes("INTL0", sizeof(IntlFormatRecord));
    const std::vector<uint8_t> namesBytes = ResourceBytes("INTL1", sizeof(IntlNamesRecord));
    IntlFormatRecord format;
    IntlNamesRecord names;
    MakeIntlRecords(formatBytes.data(), namesBytes.data(), &format, &names);
    StoreRecord(formatRecord, format);
    StoreRecord(namesRecord, names);
    recordsStale = false;
}

Handle IntlSettingsRecord(int16_t which)
{
    if (recordsStale) {
        BuildIntlRecords();
    }
    if (which == kIntlFormat) {
        return formatRecord;
    }
    return which == kIntlNames ? namesRecord : nullptr;
}

void FormatDate(uint32_t seconds, int16_t form, uint8_t* out)
{
    out[0] = 0;
    if (IntlSettingsRecord(kIntlFormat) == nullptr || IntlSettingsRecord(kIntlNames) == nullptr) {
        return;
    }
    const auto* format = static_cast<const IntlFormatRecord*>(HandleData(IntlSettingsRecord(kIntlFormat)));
    const auto* names = static_cast<const IntlNamesRecord*>(HandleData(IntlSettingsRecord(kIntlNames)));
    FormatDateFromRecords(seconds, form, *format, *names, out);
}

void FormatTime(uint32_t seconds, bool withSeconds, uint8_t* out)
{
    out[0] = 0;
    if (IntlSettingsRecord(kIntlFormat) == nullptr) {
        return;
    }
    const auto* format = static_cast<const IntlFormatRecord*>(HandleData(IntlSettingsRecord(kIntlFormat)));
    FormatTimeFromRecord(seconds, withSeconds, *format, out);
}
