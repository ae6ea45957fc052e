// host/services_files.cpp: suite SMF, whole-file access by an
// OpenFileRecord handle, each entry answering the file layer's code.
#include "core/files/files.h"
#include "host/host_services_internal.h"

namespace {

// Passes whole-file operations from a plug-in to the file layer, one call for each entry and with
// no state kept here. The first unit is the handle of the open-file record, which the file layer's
// functions work on, except in the reserved entry, which ignores it. Counts and offsets are
// narrowed to signed 32-bit numbers on the way. Codes return unchanged, and FillSmfSuite publishes
// the entries.
Handle Record(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
// Serves offsets as well as counts, so a position beyond 2147483647 cannot be expressed through
// this suite.
int32_t Count(HostUnit unit) { return static_cast<int32_t>(unit); }

HostUnit SmfFileCreate(HostUnit record) { return FileRecordCreate(Record(record)); }
HostUnit SmfFileDelete(HostUnit record) { return FileRecordDelete(Record(record)); }
HostUnit SmfFileOpen(HostUnit record, HostUnit mode) { return FileRecordOpen(Record(record), Unit16(mode)); }
HostUnit SmfFileClose(HostUnit record) { return FileRecordClose(Record(record)); }
// The buffer is a handle like the record, not a raw address, so a plug-in must pass a handle to
// the block. The count comes before the offset.
HostUnit SmfFileReadAt(HostUnit record, HostUnit count, HostUnit offset, HostUnit buffer) {
    return FileRecordReadAt(Record(record), Count(count), Count(offset), Record(buffer));
}
HostUnit SmfFileWriteAt(HostUnit record, HostUnit count, HostUnit offset, HostUnit buffer) {
    return FileRecordWriteAt(Record(record), Count(count), Count(offset), Record(buffer));
}
HostUnit SmfFileExtend(HostUnit record, HostUnit count) { return FileRecordExtend(Record(record), Count(count)); }
HostUnit SmfFileShorten(HostUnit record, HostUnit count) { return FileRecordShorten(Record(record), Count(count)); }
// Has the same count and offset order as the write entry, but takes no buffer.
HostUnit SmfFileWriteZeros(HostUnit record, HostUnit count, HostUnit offset) {
    return FileRecordWriteZeros(Record(record), Count(count), Count(offset));
}
// The size is written through the address as 32 bits, because the return unit is used for the
// code.
HostUnit SmfFileSize(HostUnit record, HostUnit length) {
    return FileRecordSize(Record(record), UnitPointer<int32_t>(length));
}
// The first unit is accepted and dropped, and only the address in the second is used.
HostUnit SmfReserved(HostUnit, HostUnit out) { return FileRecordReserved(UnitPointer<uint8_t>(out)); }

}  // namespace

// Stores each adapter under its own constant, so a plug-in's call finds the function whose
// arguments match what it passes.
void FillSmfSuite(ServiceSuite* suite) {
    SetSuiteEntry(suite, kSmfFileCreate, SmfFileCreate);
    SetSuiteEntry(suite, kSmfFileDelete, SmfFileDelete);
    SetSuiteEntry(suite, kSmfFileOpen, SmfFileOpen);
    SetSuiteEntry(suite, kSmfFileClose, SmfFileClose);
    SetSuiteEntry(suite, kSmfFileReadAt, SmfFileReadAt);
    SetSuiteEntry(suite, kSmfFileWriteAt, SmfFileWriteAt);
    SetSuiteEntry(suite, kSmfFileExtend, SmfFileExtend);
    SetSuiteEntry(suite, kSmfFileShorten, SmfFileShorten);
    SetSuiteEntry(suite, kSmfFileWriteZeros, SmfFileWriteZeros);
    SetSuiteEntry(suite, kSmfFileSize, SmfFileSize);
    SetSuiteEntry(suite, kSmfReserved, SmfReserved);
}
