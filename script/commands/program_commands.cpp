// script/commands/program_commands.cpp: enable, disable, hilite, unhilite, check,
// uncheck, bring, emptycache, library, release, shutdown, quit, do,
// replace, import and dump. The menu forms hand the rest of the line to
// the script menus, which read their own operands.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/files/files.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/selectors.h"
#include "core/sjis/sjis_text.h"
#include "core/services/stack_services.h"
#include "script/commands/command_procedures.h"
#include "script/script_internal.h"
#include "shell/menus/menus.h"
#include "stack/parts.h"

namespace {

// Lets an object give up what it loaded, as a movie its movie.
constexpr Selector msgRelease = 0x5AC92017;
constexpr int16_t kErrorExpectedWith = 126;
constexpr int16_t kErrorExpectedCase = 127;
constexpr int16_t kErrorCantWriteFile = 89;
constexpr int16_t kErrorCantDoWithClass = 110;
// The one open error that makes WriteDumpFile create the file; any other is final.
constexpr ErrorCode kFileNotFound = -43;

const uint8_t kMenuItem[] = {8, 'm', 'e', 'n', 'u', 'i', 't', 'e', 'm'};
const uint8_t kMenu[] = {4, 'm', 'e', 'n', 'u'};
const uint8_t kTo[] = {2, 't', 'o'};
const uint8_t kFront[] = {5, 'f', 'r', 'o', 'n', 't'};
const uint8_t kCloser[] = {6, 'c', 'l', 'o', 's', 'e', 'r'};
const uint8_t kLibrary[] = {7, 'l', 'i', 'b', 'r', 'a', 'r', 'y'};
const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kIn[] = {2, 'i', 'n'};
const uint8_t kUsing[] = {5, 'u', 's', 'i', 'n', 'g'};
const uint8_t kCase[] = {4, 'c', 'a', 's', 'e'};
const uint8_t kAs[] = {2, 'a', 's'};
const uint8_t kBlocking[] = {8, 'b', 'l', 'o', 'c', 'k', 'i', 'n', 'g'};
const uint8_t kNonblocking[] = {11, 'n', 'o', 'n', 'b', 'l', 'o', 'c', 'k', 'i', 'n', 'g'};
const uint8_t kText[] = {4, 't', 'e', 'x', 't'};
const uint8_t kBinary[] = {6, 'b', 'i', 'n', 'a', 'r', 'y'};
const char kErrorOpeningFile[] = "Error opening file";

void EnableOrDisable(bool enable) {
    NextToken();
    // The menu words must be tried before the object reference, and those two forms return at
    // once, without touching the result here.
    if (AcceptWord(kMenuItem)) {
        SetScriptMenuItemState(enable ? kEnableScriptItem : kDisableScriptItem);
        return;
    }
    if (AcceptWord(kMenu)) {
        EnableScriptMenu(enable);
        return;
    }
    ObjectHandle object = ParseObjectReference();
    if (object == nullptr) RaiseFailure(kScriptErrorNoSuchObject);
    // Asked before sending, so an object that cannot be enabled gives an error instead of silently
    // ignoring the message.
    if (!RespondsTo(object, msgSetEnable)) RaiseFailure(kScriptErrorUnknownProperty);
    Send(object, msgSetEnable, enable ? 1 : 0);
    SetResult(nullptr);
}

void CheckOrUncheck(bool check) {
    NextToken();
    // The word may be left out, since only menu items can be checked.
    AcceptWord(kMenuItem);
    SetScriptMenuItemState(check ? kCheckScriptItem : kUncheckScriptItem);
    SetResult(nullptr);
}

void HiliteOrUnhilite(bool hilite) {
    NextToken();
    // A whole object is tried first. If none is read, the operand is taken as a chunk of text
    // followed by the object that holds it.
    ObjectHandle object = ParseObjectReference();
    if (object != nullptr) {
        if (!RespondsTo(object, msgSetHilite)) RaiseFailure(kScriptErrorUnknownProperty);
        Send(object, msgSetHilite, hilite ? 1 : 0);
        SetResult(nullptr);
        return;
    }
    // The list returned by the parser is the one freed from here on, on each way out below.
    Handle chunks = ParseChunkList(NewChunkList(), true, true);
    if (chunks == nullptr || DynArrayCount(chunks) == 0) {
        // Freed before the failure is raised, because raising leaves the function and the lines
        // after it do not run.
        if (chunks != nullptr) FreeHandle(chunks);
        RaiseFailure(kScriptErrorNoSuchObject);
    }
    object = ParseObjectReference();
    if (object == nullptr || !RespondsTo(object, msgHiliteChunkRange)) {
        FreeHandle(chunks);
        // Tells the two causes apart: no object after the chunk, or one that cannot hilite a range
        // of its text.
        RaiseFailure(object == nullptr ? kScriptErrorNoSuchObject : kScriptErrorUnknownProperty);
    }
    Send(object, msgHiliteChunkRange, hilite ? 1 : 0, chunks);
    FreeHandle(chunks);
    SetResult(nullptr);
}

// The stack name of library and release library, never empty.
void ReadStackName(uint8_t* name) {
    // The buffer must have room for a full Pascal string. The check follows the read, so a line
    // that evaluates to nothing is refused too.
    EvaluateNameOrRawLine(name);
    if (name[0] == 0) RaiseFailure(kScriptErrorNoOperand);
}

void ResultText(const char* text) {
    PascalString pascal;
    CToPascal(text, pascal);
    SetResult(pascal);
}

// The first line of the text as a command along the message path.
void RunFirstLine(Handle text) {
    const int32_t size = HandleSize(text);
    // One byte more than the text, for the line end added below. With 5 bytes of text the return
    // goes to index 5 and 6 bytes are scanned.
    Handle copy = AllocateHandle(size + 1);
    if (copy == nullptr) RaiseFailure(kMemNotEnough);
    std::memcpy(HandleData(copy), HandleData(text), static_cast<size_t>(size));
    static_cast<uint8_t*>(HandleData(copy))[size] = '\r';
    ScannerState saved;
    // Scanning the copy moves the scanner away from the running script, so its place is kept and
    // restored whether or not the line succeeds.
    SaveScanner(&saved);
    const int16_t code = RunProtected([&] {
        ScanTextFrom(static_cast<const uint8_t*>(HandleData(copy)), size + 1);
        // Empty text, or text that begins with a line end, does nothing and is no error.
        if (GetTokenType() == kTokenLineEnd) return;
        if (GetTokenType() != kTokenWord) RaiseFailure(kScriptErrorExpectedMessage);
        PascalString word;
        // Copied with its length byte, because the scanner's own token changes as soon as a
        // handler reads its operands.
        std::memcpy(word, GetTokenText(), GetTokenText()[0] + 1u);
        // False means nobody on the path took the command, which is then reported by its name.
        if (!SearchMessagePath(kMessageCommand, word, GetScanPointer())) {
            SetOffendingWord(word);
            RaiseFailure(kScriptErrorCantUnderstand);
        }
        // Checked after the command has run: operands it did not read are a syntax error. Whatever
        // follows the first line end is not run.
        if (GetTokenType() != kTokenLineEnd) RaiseFailure(kScriptErrorSyntax);
    });
    // Restored before the copy is freed, so the scanner is not left pointing into a released
    // block.
    RestoreScanner(saved);
    FreeHandle(copy);
    if (code != 0) ReraiseFailure();
}

// Writes the block at the file's start and cuts the file after it.
void WriteDumpFile(const uint8_t* path, Handle block) {
    HFILE file{};
    ErrorCode opened = OpenFileReadWrite(path, &file);
    // Only a file that does not exist is created, and it is then opened a second time. Any other
    // error fails without creating anything.
    if (opened == kFileNotFound) {
        if (CreateFileAtPath(path) != 0) RaiseFailure(kErrorCantWriteFile);
        opened = OpenFileReadWrite(path, &file);
    }
    if (opened != 0) RaiseFailure(kErrorCantWriteFile);
    int32_t count = HandleSize(block);
    ErrorCode written = SeekOpenFile(file, 0, 0);
    // Each step runs only if the one before succeeded, so the old file is not cut short after a
    // failed write. The count goes by address and may come back changed, which is why the cut asks
    // the block for its size again.
    if (written == 0) written = WriteFileBytes(file, &count, HandleData(block));
    // Dumping 300 bytes over a file of 1000 would otherwise leave 700 old bytes at its end.
    if (written == 0) written = SetOpenFileLength(file, HandleSize(block));
    // Closed before the result is judged, so a failed write does not leave the file open.
    CloseFileHandle(file);
    if (written != 0) RaiseFailure(kErrorCantWriteFile);
}

}  // namespace

intptr_t EnableCommand(intptr_t) {
    EnableOrDisable(true);
    return 0;
}
intptr_t DisableCommand(intptr_t) {
    EnableOrDisable(false);
    return 0;
}
intptr_t HiliteCommand(intptr_t) {
    HiliteOrUnhilite(true);
    return 0;
}
intptr_t UnhiliteCommand(intptr_t) {
    HiliteOrUnhilite(false);
    return 0;
}
intptr_t CheckCommand(intptr_t) {
    CheckOrUncheck(true);
    return 0;
}
intptr_t UncheckCommand(intptr_t) {
    CheckOrUncheck(false);
    return 0;
}

intptr_t BringCommand(intptr_t) {
    NextToken();
    ObjectHandle object = ParseObjectReference();
    if (object == nullptr) RaiseFailure(kScriptErrorNoSuchObject);
    // The number of layers to move: "to front" keeps 0, which stands for all the way, and "closer"
    // sets 1.
    int16_t count = 0;
    if (AcceptWord(kTo)) {
        if (!AcceptWord(kFront)) RaiseFailure(kScriptErrorSyntax);
    } else if (AcceptWord(kCloser)) {
        count = 1;
    } else {
        RaiseFailure(kScriptErrorSyntax);
    }
    // The owner is asked for because the layer order changed here is the owner's, not the
    // object's.
    auto owner = reinterpret_cast<ObjectHandle>(Send(object, msgGetOwner));
    CardEditing().moveObjectLayer(owner, object, 1, count);
    PostRedraw(object);
    SetResult(nullptr);
    return 0;
}

intptr_t EmptyCacheCommand(intptr_t) {
    NextToken();
    EmptyCardCache();
    SetResult(nullptr);
    return 0;
}

intptr_t LibraryCommand(intptr_t) {
    NextToken();
    PascalString name;
    ReadStackName(name);
    ObjectHandle stack = OpenStackByName(name, false);
    // A stack that could not be opened is passed over: the command still ends with an empty
    // result.
    if (stack != nullptr) StartUsingStack(stack);
    SetResult(nullptr);
    return 0;
}

intptr_t ReleaseCommand(intptr_t) {
    NextToken();
    // Tried before the object reference, as what follows "library" is a stack name and not an
    // object.
    if (AcceptWord(kLibrary)) {
        PascalString name;
        ReadStackName(name);
        ObjectHandle stack = OpenStackByName(name, true);
        // Releasing a stack that is open but not in use as a library changes nothing.
        if (stack != nullptr && IsLibraryStack(stack)) StopUsingStack(stack);
        SetResult(nullptr);
        return 0;
    }
    ObjectHandle object = ParseObjectReference();
    // Without an object the command ends quietly and leaves the result as it was.
    if (object == nullptr) return 0;
    if (!RespondsTo(object, msgRelease)) RaiseFailure(kErrorCantDoWithClass);
    Send(object, msgRelease);
    return 0;
}

intptr_t ShutdownCommand(intptr_t) {
    NextToken();
    StopMainLoop();
    SetResult(nullptr);
    return 0;
}

intptr_t QuitCommand(intptr_t) {
    NextToken();
    // The card is offered the quit first, and the main loop stops only if that returns false.
    // ShutdownCommand stops it without asking.
    if (!SendQuitToCard()) StopMainLoop();
    SetResult(nullptr);
    return 0;
}

intptr_t DoCommand(intptr_t) {
    NextToken();
    Handle text = AllocateHandle(0);
    // The expression may fail as well as the line it yields, so both run protected and the text is
    // freed either way.
    const int16_t code = RunProtected([&] {
        EvaluateToTextInto(text);
        RunFirstLine(text);
    });
    FreeHandle(text);
    // The result is not cleared here, so what the executed line put into it can still be read by
    // the script.
    if (code != 0) ReraiseFailure();
    return 0;
}

intptr_t ReplaceCommand(intptr_t) {
    // The handles and the container are set up outside the protected part, so the cleanup below
    // can rely on them however far the parsing got.
    Handle oldText = AllocateHandle(0);
    Handle newText = AllocateHandle(0);
    Handle containerText = AllocateHandle(0);
    NamedContainer container;
    InitNamedContainer(&container);
    const int16_t code = RunProtected([&] {
        NextToken();
        EvaluateToTextInto(oldText);
        ExpectWord(kWith, kErrorExpectedWith);
        EvaluateToTextInto(newText);
        ExpectWord(kIn, kScriptErrorExpectedIn);
        Handle chunks = FrameChunkList();
        // The frame's list is shared, so chunks left from earlier reading must go before the
        // container is parsed, or they could be taken as part of it.
        if (chunks != nullptr) DynArrayClear(chunks);
        // Parsed once, then used both to read the text and to write it back, so the container's
        // own expressions are not evaluated a second time.
        ParseNamedContainer(&container, kParseDestinationOnly);
        ScriptValue value;
        InitValue(&value);
        GetFromNamedContainer(&container, &value);
        ValueToTextInto(&value, containerText);
        DisposeValue(&value);
        bool exact = false;
        if (AcceptWord(kUsing)) {
            ExpectWord(kCase, kErrorExpectedCase);
            // Passed to each search; without "using case" it stays false.
            exact = true;
        }
        const int32_t oldLength = HandleSize(oldText);
        // There is nothing to look for, and the loop would have no real match to step past. The
        // container is left untouched and the command still succeeds.
        if (oldLength == 0) return;
        const int32_t newLength = HandleSize(newText);
        for (int32_t at = 0;;) {
            const int32_t found = FindInHandle(containerText, at, oldText, exact);
            if (found < 0) break;
            ReplaceInHandle(containerText, found, oldLength, newLength, HandleData(newText));
            // Continues behind the inserted text, so that is not searched again and the loop ends.
            // Replacing "a" by "aa" in "aba" finds 0, moves on to 2, finds 3 and ends with
            // "aabaa".
            at = found + newLength;
        }
        SetAccumulatorTextClone(containerText);
        // The text is written back even when nothing was found.
        PutIntoNamedContainer(&container, GetAccumulatorValue(), kPutInto);
    });
    FreeNamedContainer(&container);
    FreeHandle(oldText);
    FreeHandle(newText);
    FreeHandle(containerText);
    if (code != 0) ReraiseFailure();
    SetResult(nullptr);
    return 0;
}

intptr_t ImportCommand(intptr_t) {
    NextToken();
    PascalString path;
    EvaluateStringInto(path);
    if (GetTokenType() != kTokenInto) RaiseFailure(kScriptErrorExpectedPutMode);
    NextToken();
    ObjectHandle object = ParseRequiredObject(0);
    // At most two rounds, so "with" and "as" may come in either order or be left out; the first
    // word that is neither ends the loop.
    for (int option = 0; option < 2; ++option) {
        if (AcceptWord(kWith)) {
            if (!AcceptWord(kNonblocking) && !AcceptWord(kBlocking)) RaiseFailure(kScriptErrorNoOperand);
        } else if (AcceptWord(kAs)) {
            if (!AcceptWord(kText) && !AcceptWord(kBinary)) RaiseFailure(kScriptErrorNoOperand);
        } else {
            break;
        }
    }
    if (!RespondsTo(object, msgImportFile)) RaiseFailure(kErrorCantDoWithClass);
    // An object that may not be modified is no error for the script: nothing is imported and the
    // result is empty.
    if (Send(object, msgGetCantModify) != 0) {
        SetResult(nullptr);
        return 0;
    }
    // An import that cannot be queued is told through the result, and the script runs on.
    if (QueueImport(object, path) == 0) {
        ResultText(kErrorOpeningFile);
        return 0;
    }
    SetResult(nullptr);
    return 0;
}

intptr_t DumpCommand(intptr_t) {
    NextToken();
    ObjectHandle object = ParseRequiredObject(0);
    if (GetTokenType() != kTokenInto) RaiseFailure(kScriptErrorExpectedPutMode);
    NextToken();
    PascalString path;
    EvaluateStringInto(path);
    // Checked after the whole statement has been read, but before any file is opened or created.
    if (!RespondsTo(object, msgWriteObjectStream)) RaiseFailure(kScriptErrorNoData);
    Handle block = AllocateHandle(0);
    const int16_t code = RunProtected([&] {
        // Done in two passes: with 1 the object only tells how long its data is, with 0 it writes
        // into the block, which by then has that size.
        const auto length = static_cast<int32_t>(Send(object, msgWriteObjectStream, 1, block, 0));
        // A length of zero or less gives an empty block, and WriteDumpFile then leaves an empty
        // file.
        if (ResizeHandle(block, length > 0 ? length : 0) != 0) RaiseFailure(kMemNotEnough);
        if (length > 0) Send(object, msgWriteObjectStream, 0, block, 0);
        WriteDumpFile(path, block);
    });
    // The file is closed and the block freed on every path.
    FreeHandle(block);
    if (code != 0) ReraiseFailure();
    SetResult(nullptr);
    return 0;
}
