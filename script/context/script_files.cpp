// script/context/script_files.cpp: text files of scripts (open, close, read and
// write file), and the open and close commands' other forms: print jobs,
// batches of imports and other programs. A file is known by the path text
// exactly as the script gave it; the current handler frame keeps the table.
// File failures never stop a script: they go to "the result".
#include <algorithm>
#include <cstring>

#include "core/sjis/charset.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/files/files.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/system/program_services.h"
#include "core/lists/record_list.h"
#include "core/services/script_services.h"
#include "core/selectors.h"
#include "core/sjis/sjis_text.h"
#include "script/context/context.h"
#include "script/expressions/expressions.h"
#include "script/context/script_files.h"
#include "script/script_internal.h"
#include "stack/parts.h"

namespace {

// Carries out the script commands that open, close, read and write files, and hands their
// printing, import and program forms to other code. Opening records the path and its file handle
// in the current frame's table; the later commands find the handle there by the same path. A read
// gathers bytes in a buffer, moves the file position back over what it did not use, converts the
// line ends and puts the text into "it". A write replaces the file from its current position
// onward. Wrong syntax raises a failure, while a file that cannot be used only sets the result.
constexpr ErrorCode kScriptErrorExpectedFile = 54;
constexpr ErrorCode kScriptErrorExpectedForOrUntil = 55;
constexpr ErrorCode kScriptErrorExpectedFileOrPrinting = 104;

// The most bytes one read command takes from a file, whichever form it has.
constexpr int32_t kReadMaximum = 32000;
constexpr int32_t kTerminatorChunk = 512;
// The error code of a program start that is reported as "Cancel" instead of as a failure to open.
constexpr ErrorCode kCancelled = -5;

const uint8_t kFile[] = {4, 'f', 'i', 'l', 'e'};
const uint8_t kPrinting[] = {8, 'p', 'r', 'i', 'n', 't', 'i', 'n', 'g'};
const uint8_t kImport[] = {6, 'i', 'm', 'p', 'o', 'r', 't'};
const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kFrom[] = {4, 'f', 'r', 'o', 'm'};
const uint8_t kTo[] = {2, 't', 'o'};
const uint8_t kFor[] = {3, 'f', 'o', 'r'};
const uint8_t kUntil[] = {5, 'u', 'n', 't', 'i', 'l'};
const uint8_t kEof[] = {3, 'e', 'o', 'f'};
const uint8_t kIt[] = {2, 'i', 't'};

// The length byte stands in a literal of its own because a hex escape takes in every hex digit
// after it: joined to the text, it would swallow the E of "Error".
const uint8_t kErrorOpening[] = "\x12" "Error opening file";
const uint8_t kErrorReading[] = "\x17" "Error reading from file";
const uint8_t kErrorWriting[] = "\x15" "Error writing to file";
const uint8_t kEndOfFileText[] = "\x0B" "End Of file";
const uint8_t kCancel[] = "\x06" "Cancel";
// "指定されたｱﾌﾟﾘｹｰｼｮﾝを開けません。", item 35 of the program's first
// string list, kept here so the message stands even without the resources.
const uint8_t kProgramNotOpenedText[] = "\x21" "\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\xB1\xCC\xDF\xD8\xB9\xB0\xBC\xAE\xDD\x82\xF0\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// "ﾌｧｲﾙの閉じるのに失敗しました。"
const uint8_t kErrorClosing[] = "\x1E" "\xCC\xA7\xB2\xD9\x82\xCC\x95\xC2\x82\xB6\x82\xE9\x82\xCC\x82\xC9\x8E\xB8\x94\x73"
                                "\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";

// The bytes of one read before they become "it"; made for each read, so
// no handle outlives the memory it came from.
Handle gReadBuffer = nullptr;

// The table belongs to the current frame, so a file opened in one frame is not found while another
// frame is current.
Handle FileTable() {
    Handle frame = CurrentHandlerFrame();
    return frame != nullptr ? static_cast<HandlerFrame*>(HandleData(frame))->openFiles : nullptr;
}

bool SamePath(const OpenScriptFile& file, const uint8_t* path) {
    // Compares bytes, so "A.TXT" and "a.txt" count as different files. The lengths are compared
    // first, which keeps the comparison within both names.
    return file.fileName[0] == path[0] && std::memcmp(file.fileName + 1, path + 1, path[0]) == 0;
}

// Bytes of the whole characters, at most wanted of them, at the start of
// the bytes; a double-byte character cut by the end waits for the next read.
int32_t WholeCharacterBytes(const uint8_t* bytes, int32_t count, int32_t wanted) {
    int32_t at = 0;
    for (int32_t characters = 0; characters < wanted && at < count; ++characters) {
        const uint8_t byte = bytes[at];
        if (IsDbcsLeadByte(byte)) {
            // With the bytes 41 82 and two characters wanted, the lead byte 82 has no partner yet,
            // so the result is 1 and the caller moves the file back by one byte.
            if (at + 1 >= count) break;
            at += 2;
        } else if (IsHalfwidthKana(byte) && at + 1 < count &&
                   (bytes[at + 1] == kVoicedMark || bytes[at + 1] == kSemiVoicedMark)) {
            // A half-width kana and the voicing mark after it count as one character of two bytes.
            // A kana that is the last byte counts alone.
            at += 2;
        } else {
            at += 1;
        }
    }
    return at;
}

// The offset of the terminator in the bytes, -1 when absent.
int32_t FindTerminator(const uint8_t* bytes, int32_t count, const uint8_t* terminator, int32_t length) {
    // When fewer bytes are there than the terminator has, the loop does not run and the answer is
    // -1.
    for (int32_t at = 0; at + length <= count; ++at) {
        if (std::memcmp(bytes + at, terminator, length) == 0) return at;
    }
    return -1;
}

void PutIntoIt(Handle text) {
    ScriptValue value;
    InitValue(&value);
    SetValueTextHandles(text, nullptr, nullptr, &value, false);
    ObjectHandle context = ExecutionContext();
    if (context != nullptr) {
        // The context passes this to the local table, so "it" belongs to the handler that is
        // running. ReadCommand does not free the text after this call: it leaves with the value
        // disposed below.
        Send(context, msgPutVariable, reinterpret_cast<intptr_t>(kIt), 0, kPutInto,
             reinterpret_cast<intptr_t>(&value));
    }
    DisposeValue(&value);
}

// The read's bytes appended to the buffer in the document form; false on
// a failure, which empties the buffer.
bool ReadCount(HFILE file, int32_t wanted) {
    // A character takes at most two bytes, so twice the count is enough. For 10 characters 20
    // bytes are asked; if all are single-byte, 10 are taken and the file moves back by 10. For
    // 20000 characters the 40000 bytes are cut to 32000.
    const int32_t asked = static_cast<int32_t>(std::min<int64_t>(2LL * wanted, kReadMaximum));
    Handle bytes = AllocateHandle(asked);
    if (bytes == nullptr) return false;
    int32_t count = asked;
    const ErrorCode error = asked > 0 ? ReadFileBytes(file, &count, HandleData(bytes)) : kNoError;
    if (asked == 0) count = 0;
    // Meeting the end of the file is no failure here; count then tells how many bytes did arrive.
    bool read = error == kNoError || error == kEndOfFile;
    if (read) {
        const int32_t taken = WholeCharacterBytes(static_cast<const uint8_t*>(HandleData(bytes)), count, wanted);
        // Must come before the line ends are converted, since conversion can change the size and
        // the move is measured in bytes of the file.
        if (taken < count) SeekOpenFile(file, kSeekFromPosition, taken - count);
        ResizeHandle(bytes, taken);
        int16_t lineError = 0;
        ConvertTextLineEnds(false, bytes, true, &lineError);
        read = lineError == 0 && AppendHandle(bytes, gReadBuffer) == 0;
    }
    FreeHandle(bytes);
    if (!read) ResizeHandle(gReadBuffer, 0);
    return read;
}

// Reads through the terminator; endOfFile tells whether the last read met
// the end of the file with nothing left.
bool ReadUntil(HFILE file, const uint8_t* terminator, int32_t length, bool* endOfFile) {
    // The extra byte holds the line feed that may have to be fetched after a full piece.
    uint8_t chunk[kTerminatorChunk + 1];
    *endOfFile = false;
    for (;;) {
        // If 300 bytes are left without a terminator, they are returned and endOfFile stays false.
        // The next read command gets no bytes and reports the end.
        int32_t count = kTerminatorChunk;
        const ErrorCode error = ReadFileBytes(file, &count, chunk);
        if (error != kNoError && error != kEndOfFile) return false;
        *endOfFile = count == 0;
        int32_t taken = count;
        const int32_t found = FindTerminator(chunk, count, terminator, length);
        if (found >= 0) {
            taken = found + length;
            if (length == 1 && terminator[0] == '\r') {
                // A return as terminator also takes its line feed, or the next read would begin
                // with it. In "ab", CR, LF, "cd" the return is at 2, taken goes from 3 to 4, and
                // the file moves back 2 bytes to "cd".
                if (taken < count && chunk[taken] == '\n') {
                    ++taken;
                } else if (taken == count) {
                    // The line feed of the pair may lie beyond this piece.
                    int32_t one = 1;
                    // Happens when the return is the last byte of the piece, for example at 511 of
                    // 512. The extra byte makes count 513; if it is no line feed, taken stays 512
                    // and the file moves back by one.
                    if (ReadFileBytes(file, &one, chunk + count) == kNoError && one == 1) {
                        count += 1;
                        if (chunk[taken] == '\n') ++taken;
                    }
                }
            }
        }
        // Keeps the whole text within the maximum. After 62 full pieces the buffer holds 31744
        // bytes, so only 256 of the next piece are taken and the rest is given back to the file.
        taken = std::min(taken, kReadMaximum - HandleSize(gReadBuffer));
        if (taken < count) SeekOpenFile(file, kSeekFromPosition, taken - count);
        if (AppendBytes(chunk, gReadBuffer, taken) != 0) return false;
        // A piece not taken in full means the file ran out or the maximum was reached, so the loop
        // ends even without a terminator.
        if (found >= 0 || taken < kTerminatorChunk) break;
    }
    int16_t lineError = 0;
    // Done once over the whole text, so a CR LF pair split between two pieces is seen together.
    ConvertTextLineEnds(false, gReadBuffer, true, &lineError);
    return lineError == 0;
}

void OpenScriptFileAt(const uint8_t* path) {
    Handle table = FileTable();
    // Opening a path that is already open is an error and leaves the first opening as it was.
    if (table == nullptr || FindScriptFile(path) >= 0) {
        SetResult(kErrorOpening);
        return;
    }
    HFILE file = HFILE_ERROR;
    ErrorCode error = OpenFileForAccess(path, false, &file);
    // A file refused for lack of write permission is tried a second time with the other access
    // flag before it counts as failed.
    if (error == kNoWritePermission) error = OpenFileForAccess(path, true, &file);
    // A missing file is created, so opening a new path is how a script starts a new file.
    if (error == kFileNotFound) {
        error = CreateFileAtPath(path);
        if (error == kNoError) error = OpenFileReadWrite(path, &file);
    }
    if (error != kNoError) {
        SetResult(kErrorOpening);
        return;
    }
    OpenScriptFile record{};
    CopyPascal(path, record.fileName, kPascalMaximum);
    record.dosHandle = static_cast<int16_t>(file);
    AddScriptFile(record);
    SetResult(nullptr);
}

void OpenProgram() {
    PascalString first;
    // Whether this is the program or the document is known only after the next word. In open
    // "letter.txt" with "edit.exe" it is the document; without "with" it is the program.
    EvaluateStringInto(first);
    PascalString program;
    PascalString document{};
    if (AcceptWord(kWith)) {
        CopyPascal(first, document, kPascalMaximum);
        EvaluateStringInto(program);
    } else {
        CopyPascal(first, program, kPascalMaximum);
    }
    // Checked before the program is started, so a malformed line does not launch anything.
    ExpectLineEnd();
    const ErrorCode error = RunProgramWithDocument(program, document[0] > 0 ? document : nullptr);
    if (error == kNoError) {
        SetResult(nullptr);
    } else if (error == kCancelled) {
        SetResult(kCancel);
    } else {
        SetResult(kProgramNotOpenedText);
    }
}

}  // namespace

int16_t FindScriptFile(const uint8_t* path) {
    Handle table = FileTable();
    for (int16_t slot = RecordListFirst(table); slot != -1; slot = RecordListNext(table, slot)) {
        OpenScriptFile file{};
        // The slot returned is good only until the table changes, so callers use it at once.
        if (RecordListGet(table, slot, &file) && SamePath(file, path)) return slot;
    }
    return -1;
}

void AddScriptFile(const OpenScriptFile& record) {
    Handle table = FileTable();
    // Inserts behind the last record, keeping the order of opening. A list that cannot grow raises
    // a failure; without a table nothing is recorded, which OpenScriptFileAt rules out beforehand.
    if (table != nullptr && RecordListInsert(table, &record, 1, RecordListLast(table)) < 0) {
        RaiseFailure(kMemNotEnough);
    }
}

bool ScriptFileHandle(const uint8_t* path, int16_t* dosHandle) {
    const int16_t slot = FindScriptFile(path);
    OpenScriptFile file{};
    // On false the caller's dosHandle is left unset and must not be used.
    if (slot < 0 || !RecordListGet(FileTable(), slot, &file)) return false;
    *dosHandle = file.dosHandle;
    return true;
}

bool RemoveScriptFile(const uint8_t* path) {
    const int16_t slot = FindScriptFile(path);
    // Only forgets the record. The file itself has to be closed separately, as CloseCommand does
    // first.
    return slot >= 0 && RecordListRemove(FileTable(), slot);
}

void CloseAllScriptFiles() { CloseFrameFiles(CurrentHandlerFrame()); }

intptr_t OpenCommand(intptr_t) {
    NextToken();
    if (AcceptWord(kFile)) {
        PascalString path;
        EvaluateStringInto(path);
        OpenScriptFileAt(path);
    } else if (AcceptWord(kPrinting)) {
        // Outside a running script the words are accepted but no print job is started.
        if (IsScriptActive()) StartPrintJob();
    } else if (AcceptWord(kImport)) {
        BeginImportBatch();
    } else {
        // Whatever is none of the three words is taken as an expression naming a program or
        // document.
        OpenProgram();
    }
    return 0;
}

intptr_t CloseCommand(intptr_t) {
    NextToken();
    if (AcceptWord(kFile)) {
        PascalString path;
        EvaluateStringInto(path);
        int16_t dosHandle;
        if (!ScriptFileHandle(path, &dosHandle)) {
            SetResult(kErrorClosing);
            return 0;
        }
        // The handle was copied out of the table first, because removing the record loses the only
        // note of it.
        CloseFileHandle(dosHandle);
        RemoveScriptFile(path);
        SetResult(nullptr);
    } else if (AcceptWord(kPrinting)) {
        EndPrintJob();
    } else if (AcceptWord(kImport)) {
        if (EndImportBatch() == 0) SetResult(kErrorOpening);
    } else {
        // Unlike open, close has no form for programs, so any other word is a failure.
        RaiseFailure(kScriptErrorExpectedFileOrPrinting);
    }
    return 0;
}

intptr_t ReadCommand(intptr_t) {
    NextToken();
    ExpectWord(kFrom, kScriptErrorExpectedFrom);
    ExpectWord(kFile, kScriptErrorExpectedFile);
    PascalString path;
    EvaluateStringInto(path);
    // "until eof" changes neither this count nor the terminator length, so it reads like "for"
    // with the maximum: at most 32000 bytes per command, and without the end-of-file result.
    int32_t count = kReadMaximum;
    uint8_t terminator[2] = {0, 0};
    int32_t terminatorLength = 0;
    if (AcceptWord(kFor)) {
        // A negative count becomes 0 and reads an empty text; 50000 becomes 32000.
        count = std::clamp(EvaluateInteger(), 0, kReadMaximum);
    } else if (AcceptWord(kUntil)) {
        if (!AcceptWord(kEof)) {
            PascalString text;
            EvaluateStringInto(text);
            if (text[0] == 0) RaiseFailure(kScriptErrorNotOneCharacter);
            // Byte 0 is the length, so the first character starts at 1. Of a longer single-byte
            // text such as "abc" only the "a" is used.
            terminator[0] = text[1];
            terminatorLength = 1;
            // A text of exactly two bytes that form one character gives a two-byte terminator,
            // either a double-byte character or a kana with its voicing mark.
            const bool pair = text[0] == 2 && (IsDbcsLeadByte(text[1]) || (IsHalfwidthKana(text[1]) &&
                                                                          (text[2] == kVoicedMark ||
                                                                           text[2] == kSemiVoicedMark)));
            if (pair) {
                terminator[1] = text[2];
                terminatorLength = 2;
            }
        }
    } else {
        RaiseFailure(kScriptErrorExpectedForOrUntil);
    }
    int16_t dosHandle;
    // Looked up after the whole command was parsed, so wrong syntax raises its failure even when
    // the file is not open.
    if (!ScriptFileHandle(path, &dosHandle)) {
        SetResult(kErrorReading);
        return 0;
    }
    gReadBuffer = AllocateHandle(0);
    if (gReadBuffer == nullptr) RaiseFailure(kMemNotEnough);
    bool endOfFile = false;
    const bool read = terminatorLength == 0 ? ReadCount(dosHandle, count)
                                            : ReadUntil(dosHandle, terminator, terminatorLength, &endOfFile);
    // The buffer is taken out of the global at once, so from here on this function alone must free
    // it or pass it on.
    Handle text = gReadBuffer;
    gReadBuffer = nullptr;
    if (!read) {
        FreeHandle(text);
        SetResult(kErrorReading);
        return 0;
    }
    PutIntoIt(text);
    SetResult(endOfFile ? kEndOfFileText : nullptr);
    return 0;
}

intptr_t WriteCommand(intptr_t) {
    NextToken();
    EvaluateExpression();
    ScriptValue kept;
    InitValue(&kept);
    // Evaluating the path below uses the Accumulator again, so the value to write is copied out
    // first.
    CopyValue(GetAccumulatorValue(), &kept, false);
    SetAccumulatorEmpty();
    Handle text = nullptr;
    // A failure raised inside is caught, so the copied value and the text are freed before it is
    // raised again at the end. For that reason text is declared outside.
    const int16_t code = RunProtected([&] {
        ExpectWord(kTo, kScriptErrorExpectedTo);
        ExpectWord(kFile, kScriptErrorExpectedFile);
        PascalString path;
        EvaluateStringInto(path);
        int16_t dosHandle;
        if (!ScriptFileHandle(path, &dosHandle)) {
            SetResult(kErrorWriting);
            return;
        }
        text = AllocateHandle(0);
        bool written = text != nullptr && GetValueTextInto(&kept, text);
        if (written) {
            int16_t lineError = 0;
            // The flag is false here where the reads pass true, as the text is going to the file
            // instead of coming from it.
            ConvertTextLineEnds(false, text, false, &lineError);
            int32_t count = HandleSize(text);
            // An empty text skips the write but still counts as written, so the cut below happens
            // as well.
            written = lineError == 0 && (count == 0 || WriteFileBytes(dosHandle, &count, HandleData(text)) == 0);
            int32_t position = 0;
            // The file ends where the write ended. Writing 10 bytes at the start of a file of 100
            // leaves 10, not 10 new ones followed by 90 old.
            written = written && OpenFilePosition(dosHandle, &position) == 0 &&
                      SetOpenFileLength(dosHandle, position) == 0;
        }
        SetResult(written ? nullptr : kErrorWriting);
    });
    if (text != nullptr) FreeHandle(text);
    DisposeValue(&kept);
    if (code != 0) ReraiseFailure();
    return 0;
}
