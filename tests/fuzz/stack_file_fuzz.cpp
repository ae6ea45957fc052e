// tests/fuzz/stack_file_fuzz.cpp: any bytes opened as a stack file. The
// store opens them (or refuses with a code), every record is found by
// position, by position among cards and backgrounds and by a range of IDs,
// a record is added and deleted again, and a compacted copy is saved and
// must open as a sound stack file.
#include <string>

#include "platform/kernel/dos.h"
#include "stack/stack.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;
constexpr int32_t kMaxPositions = 2000;
constexpr uint32_t kMaxIds = 64;

// The DOS form of a path below the root drive C:.
std::string DosPath(const std::string& linuxPath) {
    std::string path = "C:" + linuxPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// Reads each record the question finds while it finds one.
void FindEach(RecordStoreHandle store, uint32_t kind, uint32_t type) {
    for (int32_t position = 1; position <= kMaxPositions; ++position) {
        RecordDescriptor question;
        InitRecordDescriptor(&question);
        question.kind = kind;
        question.type = type;
        question.position = position;
        RecordRefHandle ref = nullptr;
        Handle buffer = nullptr;
        ErrorCode code = RecordFind(store, question, &ref, &buffer);
        FuzzCheck(code != kNoError || buffer != nullptr);
        if (buffer != nullptr) RecordRelease(ref, buffer);
        RecordRefDispose(ref);
        if (code != kNoError) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    // The files are scratch: waiting for the disk at each commit would hold
    // the target to a few runs a second.
    SetDosCommitsDurable(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    std::string path = DosPath(WriteFuzzFile("STACK.STA", data, size));
    RecordStoreHandle store = nullptr;
    ErrorCode code = StoreOpen(path.c_str(), kFileRecordReadWrite, &store, nullptr);
    if (store == nullptr) {
        FuzzCheck(code != kNoError);
        return 0;
    }
    FindEach(store, kFindByPosition, 0);
    FindEach(store, kFindByTypePosition, FourCharCode("CRDH"));
    FindEach(store, kFindByTypePosition, FourCharCode("BKGD"));
    for (uint32_t id = 1; id <= kMaxIds; ++id) {
        RecordDescriptor question;
        InitRecordDescriptor(&question);
        question.kind = kFindById;
        question.id = id;
        RecordRefHandle ref = nullptr;
        RecordFind(store, question, &ref, nullptr);
        RecordRefDispose(ref);
    }

    RecordKey key{};
    key.type = FourCharCode("CRDH");
    key.id = 0x7FFF0001;
    key.position = kAppendPosition;
    key.name[0] = 1;
    key.name[1] = 'z';
    Handle content = nullptr;
    RecordRefHandle added = nullptr;
    if (NewRecordBuffer(key.type, 40, 0, &content) == kNoError && RecordAdd(store, key, &added, content) == kNoError) {
        if (RecordDelete(store, added) != kNoError) RecordRefDispose(added);
    }

    std::string copyPath = DosPath(FuzzFolder() + "/COPY.STA");
    if (StoreSaveCopy(store, copyPath.c_str()) == kNoError) {
        RecordStoreHandle copy = nullptr;
        ErrorCode opened = StoreOpen(copyPath.c_str(), kFileRecordRead, &copy, nullptr);
        FuzzCheck(opened == kNoError);
        if (copy != nullptr) {
            FindEach(copy, kFindByPosition, 0);
            StoreClose(copy);
        }
    }
    // Every change committed or reverted: closing has nothing left to write.
    FuzzCheck(StoreClose(store) == kNoError);
    return 0;
}
