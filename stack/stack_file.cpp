// stack/stack_file.cpp: a stack's file and its stack record: opening the
// record store, reading and storing the record, saving and closing. The
// record copy kept at each read and write shows when another writer
// changed the file meanwhile.
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/fonts/fonts.h"
#include "platform/kernel/codepage.h"
#include "shell/dialogs/dialogs.h"
#include "stack/stack_internal.h"

namespace {

// These codes open the content of an ID chunk. ReadIdChunk chooses the list by them and not by the
// chunk's tag, so the writing and reading sides must use the same values.
constexpr uint32_t kObjectIdsKind = FourCharCode("OBJC");
constexpr uint32_t kBackgroundIdsKind = FourCharCode("bkgd");
constexpr uint32_t kCardIdsKind = FourCharCode("card");

// The texts below are Shift JIS bytes ended by a zero. The escapes keep them independent of the
// encoding of the source; ReportSaveFailureText converts them for the terminal.
const uint8_t kSaveFailedText[] = "\xBD\xC0\xAF\xB8\x82\xAA\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"
                                  "\x81\x42\x3B\x20\xBD\xC0\xAF\xB8\x96\xBC";
const uint8_t kDiskErrorText[] = "\xC3\xDE\xA8\xBD\xB8\xB4\xD7\xB0\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5"
                                 "\x82\xBD\x81\x42";
const uint8_t kMemoryErrorText[] = "\xD2\xD3\xD8\xB0\xB4\xD7\xB0\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5"
                                   "\x82\xBD\x81\x42";
const uint8_t kInternalErrorText[] = "\x93\xE0\x95\x94\xB4\xD7\xB0\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5"
                                     "\x82\xBD\x81\x42";

// Receives the composed Pascal string. SetSaveFailureReporter puts the alert back when it is given
// null.
void (*gSaveFailureReporter)(const uint8_t* text) = ShowErrorAlertText;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// A reference to the store's root record, the stack record; null when
// memory runs out.
RecordRefHandle RootRef(RecordStoreHandle store) {
    Handle ref = AllocateHandle(sizeof(RecordRef));
    if (ref == nullptr) return nullptr;
    // The store's data is reached after the allocation, so no pointer into it is held while memory
    // is being allocated. The caller disposes the reference with RecordRefDispose.
    const auto* fields = static_cast<const RecordStore*>(HandleData(store));
    *static_cast<RecordRef*>(HandleData(ref)) = RecordRef{fields->rootBlock, fields->stackFile};
    return ref;
}

// The record's content as the buffer holds it; the bytes after what was
// written are zero, so a shorter copy equals a longer one padded with zeros.
bool SameRecord(Handle buffer, Handle copy) {
    const auto* a = static_cast<const uint8_t*>(HandleData(buffer));
    const auto* b = static_cast<const uint8_t*>(HandleData(copy));
    int32_t sizeA = HandleSize(buffer);
    int32_t sizeB = HandleSize(copy);
    // With sizes 10 and 14 the first 10 bytes are compared, and then bytes 10 to 13 of the longer
    // one must all be zero.
    int32_t common = sizeA < sizeB ? sizeA : sizeB;
    if (std::memcmp(a, b, static_cast<size_t>(common)) != 0) return false;
    const uint8_t* longer = sizeA > sizeB ? a : b;
    for (int32_t i = common; i < (sizeA > sizeB ? sizeA : sizeB); ++i) {
        if (longer[i] != 0) return false;
    }
    return true;
}

// The record buffer's block header without its size word, which follows
// the block's placement, and the content.
bool SameStackRecord(Handle buffer, Handle copy) {
    // A buffer too short to reach the content can't be a stack record and counts as different.
    if (HandleSize(buffer) < kRecordContentStart || HandleSize(copy) < kRecordContentStart) return false;
    Handle a = CopyBlockBytes(buffer, kRecordContentStart, HandleSize(buffer) - kRecordContentStart);
    Handle b = CopyBlockBytes(copy, kRecordContentStart, HandleSize(copy) - kRecordContentStart);
    // A copy that could not be made also counts as different, so a comparison that did not take
    // place is not mistaken for a match. Whichever copy was made is freed below.
    bool same = a != nullptr && b != nullptr && SameRecord(a, b);
    if (a != nullptr) FreeHandle(a);
    if (b != nullptr) FreeHandle(b);
    return same;
}

// Builds the file's path as a C string from its directory number and name. The buffer needs 256
// bytes: a Pascal string holds at most 255 characters, and the closing zero comes on top.
bool StackPath(ObjectHandle stack, char* path) {
    const FileReference& reference = StackOf(stack)->fileReference;
    PascalString directory;
    if (DirectoryPath(reference.directoryNumber, directory) != kNoError) return false;
    PascalString joined;
    JoinDirectoryAndName(joined, directory, reference.fileName);
    std::memcpy(path, joined + 1, joined[0]);
    path[joined[0]] = '\0';
    return true;
}

// Turns count big-endian numbers into a list in the machine's own order: the bytes 00 00 01 02
// become 258. The caller must make sure that the block holds 4 * count bytes from the given
// offset.
int32_t ReadIdList(Handle block, int32_t at, int32_t count, Handle* list) {
    Handle ids = AllocateHandle(count * static_cast<int32_t>(sizeof(int32_t)));
    if (ids == nullptr) return -1;
    const auto* source = static_cast<const uint8_t*>(HandleData(block)) + at;
    auto* out = static_cast<int32_t*>(HandleData(ids));
    for (int32_t i = 0; i < count; ++i) out[i] = static_cast<int32_t>(ReadBe32(source + 4 * i));
    // The old list is freed once the new one is complete. When the allocation fails, the answer is
    // -1 and the caller still has its old list.
    if (*list != nullptr) FreeHandle(*list);
    *list = ids;
    return count;
}

// Unpacks the fixed info bytes. The offsets mirror those in WriteStackInfo, so the two have to be
// changed together, and the caller checks that kStackInfoBytes are there.
intptr_t ReadStackInfo(ObjectHandle stack, const uint8_t* info) {
    StackObject* fields = StackOf(stack);
    fields->hasRecord = 1;
    fields->fileOpen = 1;
    fields->backgroundsInCards = info[1] & 1;
    fields->cantDelete = info[2] & 1;
    fields->part.cantModify = info[3] & 1;
    fields->userLevelCeiling = info[5];
    // Byte 6 carries two flags: bit 0 is full screen, bit 1 the hidden menu bar. The value 2 thus
    // means a hidden menu bar without full screen, and 3 means both.
    fields->fullScreen = info[6] & 1;
    fields->hideMenuBar = (info[6] >> 1) & 1;
    fields->colorPlatform = info[7];
    // Bytes 8 to 11 count just when the flag in byte 4 is set; otherwise the value is 0, whatever
    // the bytes hold.
    fields->protectionValue = (info[4] & 1) != 0 ? static_cast<int32_t>(ReadBe32(info + 8)) : 0;
    // The two reserved values take 32 bits in the file and 16 in memory. The writer extends the
    // sign, so -2 goes out as FFFFFFFE and comes back as -2.
    fields->reservedA = static_cast<int16_t>(ReadBe32(info + 12));
    fields->reservedB = static_cast<int16_t>(ReadBe32(info + 16));
    fields->nextObjectID = static_cast<int32_t>(ReadBe32(info + 20));
    return 0;
}

// IDKB, IDBK and IDCD go by the kind at the start of the content; only the
// IDs the content holds are read.
intptr_t ReadIdChunk(ObjectHandle stack, Handle block, int32_t position, int32_t length) {
    // The kind and the value take 4 bytes each, so a shorter chunk can't be read at all.
    if (length < 8) return kChunkRefused;
    const auto* content = static_cast<const uint8_t*>(HandleData(block)) + position;
    uint32_t kind = ReadBe32(content);
    auto value = static_cast<int32_t>(ReadBe32(content + 4));
    if (kind == kObjectIdsKind) {
        // For this kind the value is itself the next object ID and not the length of a list.
        StackOf(stack)->nextObjectID = value;
        return length;
    }
    // An unknown kind is passed over: the chunk counts as read and the stack stays as it was.
    if (kind != kBackgroundIdsKind && kind != kCardIdsKind) return length;
    // The stored count is held to what the content has room for. A length of 20 leaves 12 bytes,
    // or 3 IDs: a stored count of 5 becomes 3, a count of 2 stays 2 and a negative one becomes 0.
    int32_t held = (length - 8) / 4;
    int32_t count = value < 0 ? 0 : (value < held ? value : held);
    bool cards = kind == kCardIdsKind;
    Handle list = cards ? StackOf(stack)->cardIDs : StackOf(stack)->backgroundIDs;
    // ReadIdList frees the old list and changes the local handle, so the new handle has to go back
    // into the stack below, together with its count.
    if (ReadIdList(block, position + 8, count, &list) < 0) return kChunkRefused;
    if (cards) {
        StackOf(stack)->cardIDs = list;
        StackOf(stack)->cardCount = count;
    } else {
        StackOf(stack)->backgroundIDs = list;
        StackOf(stack)->backgroundCount = count;
    }
    return length;
}

// Writes the kind, the count and the IDs, 8 + 4 * count bytes: 3 IDs take 20. Measuring gives the
// same figure without touching the block, and 0 means that the block could not be made large
// enough.
int32_t WriteIdChunk(Handle block, int32_t position, bool measureOnly, uint32_t kind, Handle ids, int32_t count) {
    int32_t size = 8 + 4 * count;
    if (measureOnly) return size;
    // The end is worked out in 64 bits, so the sum of position and size can't overflow. The
    // block's data pointer is taken after this call, as the reservation may change the block.
    if (!ReservePartBlock(block, static_cast<int64_t>(position) + size)) return 0;
    auto* at = static_cast<uint8_t*>(HandleData(block)) + position;
    WriteBe32(at, kind);
    WriteBe32(at + 4, static_cast<uint32_t>(count));
    const auto* list = static_cast<const int32_t*>(HandleData(ids));
    for (int32_t i = 0; i < count; ++i) WriteBe32(at + 8 + 4 * i, static_cast<uint32_t>(list[i]));
    return size;
}

// The counterpart of ReadStackInfo. Flags are written as 0 or 1 whatever nonzero value memory
// holds, and the answer is 0 when the block can't be enlarged.
int32_t WriteStackInfo(ObjectHandle stack, Handle block, int32_t position, bool measureOnly) {
    if (measureOnly) return kStackInfoBytes;
    if (!ReservePartBlock(block, static_cast<int64_t>(position) + kStackInfoBytes)) return 0;
    const StackObject* fields = StackOf(stack);
    auto* at = static_cast<uint8_t*>(HandleData(block)) + position;
    at[0] = 0;
    at[1] = fields->backgroundsInCards != 0 ? 1 : 0;
    at[2] = fields->cantDelete != 0 ? 1 : 0;
    at[3] = fields->part.cantModify != 0 ? 1 : 0;
    // The flag follows from the value: a protection value of 0 is stored as no protection, which
    // is how ReadStackInfo gives it back.
    at[4] = fields->protectionValue != 0 ? 1 : 0;
    at[5] = fields->userLevelCeiling;
    at[6] = static_cast<uint8_t>((fields->fullScreen != 0 ? 1 : 0) | (fields->hideMenuBar != 0 ? 2 : 0));
    at[7] = fields->colorPlatform;
    WriteBe32(at + 8, static_cast<uint32_t>(fields->protectionValue));
    WriteBe32(at + 12, static_cast<uint32_t>(static_cast<int32_t>(fields->reservedA)));
    WriteBe32(at + 16, static_cast<uint32_t>(static_cast<int32_t>(fields->reservedB)));
    WriteBe32(at + 20, static_cast<uint32_t>(fields->nextObjectID));
    return kStackInfoBytes;
}

void ReportSaveFailure(ObjectHandle stack, intptr_t code) {
    uint8_t text[256];
    ComposeSaveFailureText(stack, code, text);
    ReportSaveFailureText(text);
}

}  // namespace

void SetSaveFailureReporter(void (*reporter)(const uint8_t* text)) {
    gSaveFailureReporter = reporter != nullptr ? reporter : ShowErrorAlertText;
}

// Builds the message, the quoted stack name, a line break and the reason as one Pascal string. The
// text buffer must hold 256 bytes, since the appends are allowed up to 255 characters after the
// length byte.
void ComposeSaveFailureText(ObjectHandle stack, intptr_t code, uint8_t* text) {
    uint8_t name[256];
    Send(stack, msgGetName, name);
    // The appends add to the string already present, so its length has to be 0 first.
    text[0] = 0;
    AppendCToPascal(reinterpret_cast<const char*>(kSaveFailedText), text);
    AppendCharToPascal('"', text, 255);
    AppendPascal(name, text, 255);
    AppendCharToPascal('"', text, 255);
    AppendCharToPascal('\r', text, 255);
    AppendSaveFailureReason(code, text);
}

// Negative codes are reported as disk errors, kStoreOutOfMemory as a memory error and everything
// else as an internal error. The reason is added to what the text already holds.
void AppendSaveFailureReason(intptr_t code, uint8_t* text) {
    const uint8_t* reason = code < 0 ? kDiskErrorText : (code == kStoreOutOfMemory ? kMemoryErrorText : kInternalErrorText);
    AppendCToPascal(reinterpret_cast<const char*>(reason), text);
}

void ReportSaveFailureText(const uint8_t* text) {
    // The terminal hears it too: a player ending, or run without a screen,
    // may show no alert.
    std::string sjis(reinterpret_cast<const char*>(text + 1), text[0]);
    // The line break becomes a space, so the terminal gets the message on one line. The change is
    // made in a copy; the reporter below still gets the text with its break. No two-byte Shift JIS
    // character contains this byte, so none is damaged.
    for (char& c : sjis) {
        if (c == '\r') c = ' ';
    }
    std::string utf8;
    // If the conversion fails, the unconverted bytes are printed, so the failure still leaves a
    // trace.
    if (!SjisToUtf8(sjis, utf8)) utf8 = sjis;
    std::fprintf(stderr, "QRVPLAY: %s\n", utf8.c_str());
    if (gSaveFailureReporter != nullptr) gSaveFailureReporter(text);
}

// Opens the record store and compares its stack record with the copy kept from before. The store,
// fileOpen and readOnly are set at the very end, so an open that fails leaves the stack closed.
// Opening an open stack answers 0.
QRV_STACK_METHOD(StackOpen) {
    ObjectHandle stack = Self(receiver);
    PurgeUnusedStacks(1);
    if (StackOf(stack)->hasRecord == 0) return kStackNoRecord;
    if (StackOf(stack)->fileOpen != 0) return 0;
    char path[kPathBufferSize];
    if (!StackPath(stack, path)) return kStackNoRecord;
    bool readOnly = StackOf(stack)->fileReference.readOnly != 0;
    RecordStoreHandle store = nullptr;
    Handle buffer = nullptr;
    // A store that was never written to is accepted as well: it opens without a stack record, and
    // StackStoreRecord can then write the first one.
    ErrorCode code = StoreOpen(path, readOnly ? kFileRecordRead : kFileRecordReadWrite, &store, &buffer);
    // A file that can't be opened for writing is tried once more for reading. If that works, the
    // stack becomes read-only; if not, the code of the first attempt is the one reported.
    if (code != kNoError && code != kStoreNeverWritten && !readOnly) {
        ErrorCode again = StoreOpen(path, kFileRecordRead, &store, &buffer);
        if (again == kNoError || again == kStoreNeverWritten) {
            readOnly = true;
            code = again;
        }
    }
    if (code != kNoError && code != kStoreNeverWritten) return code == kFileNotFound ? kStackNoRecord : code;
    if (code == kNoError && buffer != nullptr) {
        RecordRefHandle root = RootRef(store);
        Handle copy = StackOf(stack)->recordCopy;
        // The first open has no copy to compare with, so it makes one from the record just read.
        // Later opens, after the file was closed, check the record against it.
        bool changed = copy != nullptr && !SameStackRecord(buffer, copy);
        if (copy == nullptr) {
            copy = CloneHandle(buffer);
            StackOf(stack)->recordCopy = copy;
        }
        // The buffer and the reference go back before the store may be closed below, as both
        // belong to it.
        RecordRelease(root, buffer);
        if (root != nullptr) RecordRefDispose(root);
        // The old copy is kept, so further opens are refused too for as long as the record in the
        // file differs from it.
        if (changed) {
            StoreClose(store);
            return kStackFileChanged;
        }
    }
    StackOf(stack)->store = store;
    // StackSaveToStack looks at this flag and writes nothing to a read-only stack.
    StackOf(stack)->fileReference.readOnly = readOnly ? 1 : 0;
    StackOf(stack)->fileOpen = 1;
    return 0;
}

// Reads the stack record from the root of the store and hands it to the part code, which passes
// the chunks to StackSetChunk. The answer is 0 or the reason why there is no usable record.
QRV_STACK_METHOD(StackLoad) {
    ObjectHandle stack = Self(receiver);
    uint8_t hadRecord = StackOf(stack)->hasRecord;
    // StackOpen refuses a stack without this flag, so it is set before the attempt; the old value
    // comes back at the end if loading fails.
    StackOf(stack)->hasRecord = 1;
    intptr_t answer = 0;
    if (StackOf(stack)->fileOpen == 0) answer = Send(stack, msgOpen);
    RecordStoreHandle store = StackOf(stack)->store;
    if (answer == 0 && store == nullptr) answer = kStackNoRecord;
    if (answer == 0) {
        RecordRefHandle root = RootRef(store);
        Handle buffer = nullptr;
        ErrorCode code = root != nullptr ? RecordRead(root, &buffer) : kStoreOutOfMemory;
        // A store without a written root is answered like a file without a stack record, and not
        // as a read error.
        if (code == kStoreNeverWritten) {
            answer = kStackNoRecord;
        } else if (code != kNoError) {
            answer = code;
        } else {
            int32_t capacity = 0;
            int32_t start = 0;
            uint32_t type = 0;
            RecordBufferInfo(buffer, &capacity, &start, &type);
            // The root record must be of the stack's type before it is read as one; other types
            // are refused without changing the stack.
            if (type != kStackClassCode) {
                answer = kStackNotStackRecord;
            } else {
                // The loading state covers just the call that takes in the record and is cleared
                // on success and failure alike.
                PartOf(stack)->loadState = kPartLoading;
                intptr_t read = Send(stack, msgSetRecord, buffer, start);
                PartOf(stack)->loadState = 0;
                if (read < 0) answer = kStackUnsupportedVersion;
            }
            RecordRelease(root, buffer);
        }
        if (root != nullptr) RecordRefDispose(root);
        // These two answers mean that the file was opened but its record can't be used, so the
        // file is closed again. The reference to the root is disposed first, while its store still
        // exists.
        if (answer == kStackNotStackRecord || answer == kStackUnsupportedVersion) CloseStackFile(stack, true);
    }
    // An unsupported version keeps hasRecord at 1, since a stack record was found even though it
    // could not be read.
    if (answer != 0 && answer != kStackUnsupportedVersion) StackOf(stack)->hasRecord = hadRecord;
    return answer;
}

// The part base sees each chunk first, and any nonzero answer of its own is final. For the rest
// the stack answers the number of bytes taken, kChunkRefused for content it can't use, or 0 for a
// tag it does not know.
QRV_STACK_METHOD(StackSetChunk) {
    ObjectHandle stack = Self(receiver);
    auto tag = static_cast<uint32_t>(a1);
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    auto length = static_cast<int32_t>(a4);
    intptr_t base = SendToPartBase(stack, msgSetChunk, a1, a2, a3, a4, a5);
    if (base != 0) return base;
    const auto* content = static_cast<const uint8_t*>(HandleData(block)) + position;
    switch (tag) {
        case kTagInfo:
            // A longer chunk is accepted and its extra bytes are ignored; a shorter one would be
            // read past its end.
            if (length < kStackInfoBytes) return kChunkRefused;
            ReadStackInfo(stack, content);
            return length;
        case kTagPatterns:
            if (length < kStackPatternBytes) return kChunkRefused;
            std::memcpy(StackOf(stack)->patterns, content, kStackPatternBytes);
            return length;
        case kTagFonts: {
            // The new map is made before the old one is disposed, so a refused chunk leaves the
            // stack with the fonts it had.
            FontMap map = NewFontMap(block, position, length);
            if (map == nullptr) return kChunkRefused;
            if (StackOf(stack)->fontTable != nullptr) DisposeFontMap(StackOf(stack)->fontTable);
            StackOf(stack)->fontTable = map;
            return length;
        }
        case kTagObjectIds:
        case kTagBackgroundIds:
        case kTagCardIds:
            return ReadIdChunk(stack, block, position, length);
        default:
            return 0;
    }
}

// The base writes its share of a chunk first and the stack adds its own behind it. The answer is
// the size of both together. With measureOnly set nothing is written, and the size must be the
// same as for a real write.
QRV_STACK_METHOD(StackGetChunk) {
    ObjectHandle stack = Self(receiver);
    auto tag = static_cast<uint32_t>(a1);
    bool measureOnly = a2 != 0;
    auto block = reinterpret_cast<Handle>(a3);
    auto position = static_cast<int32_t>(a4);
    auto* version = reinterpret_cast<uint32_t*>(a5);
    auto base = static_cast<int32_t>(SendToPartBase(stack, msgGetChunk, a1, a2, a3, a4, a5));
    int32_t at = position + base;
    switch (tag) {
        case kTagInfo:
            // The version tells which form the info has: it is one higher than kChunkVersion when
            // backgroundsInCards is set.
            if (version != nullptr) *version = kChunkVersion + (StackOf(stack)->backgroundsInCards != 0 ? 1 : 0);
            return base + WriteStackInfo(stack, block, at, measureOnly);
        case kTagPatterns:
            if (!measureOnly) {
                // If the block can't grow, just the base's share is reported, as nothing was added
                // to it.
                if (!ReservePartBlock(block, static_cast<int64_t>(at) + kStackPatternBytes)) return base;
                std::memcpy(static_cast<uint8_t*>(HandleData(block)) + at, StackOf(stack)->patterns,
                            kStackPatternBytes);
            }
            return base + kStackPatternBytes;
        case kTagFonts: {
            FontMap map = StackOf(stack)->fontTable;
            // The table is measured first even for a real write, because the block must be given
            // its room before the second call fills it.
            int32_t size = WriteFontTable(map, true, block, at);
            if (measureOnly || size <= 0) return base + (size > 0 ? size : 0);
            if (!ReservePartBlock(block, static_cast<int64_t>(at) + size)) return base;
            return base + WriteFontTable(map, false, block, at);
        }
        case kTagObjectIds: {
            if (measureOnly) return base + 8;
            if (!ReservePartBlock(block, static_cast<int64_t>(at) + 8)) return base;
            auto* bytes = static_cast<uint8_t*>(HandleData(block)) + at;
            WriteBe32(bytes, kObjectIdsKind);
            WriteBe32(bytes + 4, static_cast<uint32_t>(StackOf(stack)->nextObjectID));
            return base + 8;
        }
        case kTagBackgroundIds:
            // An empty list adds nothing to the chunk. On loading, a new stack then keeps the
            // empty list that StackInit gave it. The card list below works in the same way.
            if (StackOf(stack)->backgroundCount <= 0) return base;
            return base + WriteIdChunk(block, at, measureOnly, kBackgroundIdsKind, StackOf(stack)->backgroundIDs,
                                       StackOf(stack)->backgroundCount);
        case kTagCardIds:
            if (StackOf(stack)->cardCount <= 0) return base;
            return base + WriteIdChunk(block, at, measureOnly, kCardIdsKind, StackOf(stack)->cardIDs,
                                       StackOf(stack)->cardCount);
        default:
            return base;
    }
}

// Fetches the record as the store has it, lets ChangedRecordBuffer make a new one and writes that
// to the root. When no new buffer is made, nothing is written and the code so far is the answer.
QRV_STACK_METHOD(StackStoreRecord) {
    ObjectHandle stack = Self(receiver);
    if (StackOf(stack)->fileOpen == 0) {
        intptr_t opened = Send(stack, msgOpen);
        if (opened != 0) return opened;
    }
    RecordRefHandle root = RootRef(StackOf(stack)->store);
    if (root == nullptr) return kStoreOutOfMemory;
    Handle buffer = nullptr;
    ErrorCode code = RecordRead(root, &buffer);
    // A first save finds no record yet. That is no error here: the buffer stays null and the new
    // record is made without an old one.
    if (code == kStoreNeverWritten) code = kNoError;
    Handle fresh = nullptr;
    if (code == kNoError) code = ChangedRecordBuffer(stack, kStackClassCode, buffer, &fresh);
    if (fresh != nullptr) {
        // The copy must exist before the write. Without it, the next StackOpen would compare the
        // new record with an outdated copy and take the stack's own save for a change by another
        // writer. So when memory runs out, the new buffer is dropped and the file is left as it
        // was.
        Handle copy = CloneHandle(fresh);
        if (copy == nullptr) {
            code = kStoreOutOfMemory;
            DisposeBuffer(fresh);
        } else {
            if (StackOf(stack)->recordCopy != nullptr) FreeHandle(StackOf(stack)->recordCopy);
            StackOf(stack)->recordCopy = copy;
            // The new buffer takes the fetched one's place in the cache.
            code = RecordWrite(root, fresh);
            // Setting the fetched buffer to null keeps it from being released below after its
            // place has been taken.
            buffer = nullptr;
        }
    }
    if (buffer != nullptr) RecordRelease(root, buffer);
    RecordRefDispose(root);
    return code;
}

// Saves if the base finds a reason to and the file is writable; otherwise it answers 0 without
// writing, which callers treat as success.
QRV_STACK_METHOD(StackSaveToStack) {
    ObjectHandle stack = Self(receiver);
    if (SendToPartBase(stack, msgSaveToStack) == 0 || StackOf(stack)->fileReference.readOnly != 0) return 0;
    intptr_t code = Send(stack, msgStoreRecord);
    if (code == 0) {
        // The modified and changed marks are cleared after the write has succeeded, so a failed
        // save can be tried again.
        Send(stack, msgSetModified, 0);
        Send(stack, msgSetPartChanged, 0);
        StackOf(stack)->saveFailed = 0;
        return 0;
    }
    // The stack stays modified: its close is refused until a save succeeds.
    StackOf(stack)->saveFailed = 1;
    ReportSaveFailure(stack, code);
    return code;
}

// Saves the stack, disposes its open cards and backgrounds in one batch and closes the store.
// Without force it stops at the first failure and answers the code; with force, which StackDispose
// and StackLoad use, it goes on to the end and answers 0.
intptr_t CloseStackFile(ObjectHandle stack, bool force) {
    if (StackOf(stack)->fileOpen == 0) return 0;
    // The current stack stays open unless forced, yet the answer is 0, so a caller that needs to
    // know must look at fileOpen.
    if (!force && stack == CurrentStack()) return 0;
    // The stack's own record is saved before the batch begins. If that is refused, the close stops
    // here with the cards, the backgrounds and the store still open.
    intptr_t saved = Send(stack, msgSaveToStack);
    if (saved != 0 && !force) return saved;
    StopUsingStack(stack);
    // Every part saved on the way out goes into one commit. A part whose
    // save fails tells so itself; since its failure took back the saves
    // before it too, the stack tells so as well, as it does a failed commit.
    RecordStoreHandle store = StackOf(stack)->store;
    // The batch has to enclose both disposals below, since their saves are what it gathers.
    StoreBeginBatch(store);
    // Cards go first: their saves write their backgrounds' objects' data.
    DisposeOpenCardsOf(stack);
    DisposeOpenBackgroundsOf(stack);
    ErrorCode failedInside = kNoError;
    ErrorCode committed = StoreEndBatch(store, &failedInside);
    if (committed != kNoError || failedInside != kNoError) {
        // One message is shown for the whole batch, and a failed commit takes precedence over a
        // failure inside it.
        ReportSaveFailure(stack, committed != kNoError ? committed : failedInside);
    }
    // An unforced close returns with the store still set and fileOpen still 1, so closing can be
    // tried again.
    if (committed != kNoError && !force) return committed;
    ErrorCode closed = StoreClose(StackOf(stack)->store);
    if (closed != kNoError && !force) return closed;
    // The object outlives its file: hasRecord and the record copy remain, so StackOpen can open
    // the file again and notice a change made in between.
    StackOf(stack)->store = nullptr;
    StackOf(stack)->fileOpen = 0;
    return 0;
}

// The close message does not force, so it leaves the current stack open and passes on a failed
// save.
QRV_STACK_METHOD(StackClose) { return CloseStackFile(Self(receiver), false); }
