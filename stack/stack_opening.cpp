// stack/stack_opening.cpp: stacks found by name or path (the open ones
// first, then the file, then each folder of the "stacks" global), new stack
// files with their first background and card, and idle stacks' files closed.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/files/files.h"
#include "core/resources/resources.h"
#include "core/services/script_services.h"
#include "core/sjis/sjis_text.h"
#include "core/numbers/ticks.h"
#include "shell/dialogs/dialogs.h"
#include "stack/stack_internal.h"

namespace {

// Until the script engine keeps globals, the "stacks" global lives here:
// folder paths ending with "\", one a line.
std::string gStacksGlobal;
// While this is set, FindStackByName gives its code back without the not-found alert, even to a
// caller that is not quiet. The alerts OpenStackFileAt raises for a bad or unsupported stack still
// appear.
bool gSuppressNotFoundAlert = false;
// Ticks at the end of the last full pass of PurgeOpenStacks, forced or not; 0 until the first one.
uint32_t gLastStackPurge = 0;

// Just the large error alert shows the four texts; any other alert is found by its number and
// ignores them.
void ShowStackAlert(int16_t alertId, const uint8_t* const* texts) {
    if (alertId == kLargeErrorAlertId) {
        ShowLargeErrorAlert(texts[0], texts[1], texts[2], texts[3]);
    } else {
        // The alert kind goes in the upper 16 bits and the alert's number in the lower 16.
        ShowAlertById(static_cast<int32_t>(kStopAlertKind) << 16 | alertId);
    }
}
StackAlertReporter gAlertReporter = ShowStackAlert;

// A caller without texts gets four empty Pascal strings, so a reporter can read texts[0] to
// texts[3] without a null test.
void Report(int16_t alertId, const uint8_t* const* texts = nullptr) {
    static const uint8_t kEmpty[1] = {0};
    const uint8_t* none[4] = {kEmpty, kEmpty, kEmpty, kEmpty};
    gAlertReporter(alertId, texts != nullptr ? texts : none);
}

// A colon counts as well as a backslash, so "C:HOME" has a folder part and "HOME" has none. An
// empty name has none either.
bool HasFolderPart(const uint8_t* name) {
    for (int32_t i = 1; i <= name[0]; ++i) {
        if (name[i] == '\\' || name[i] == ':') return true;
    }
    return false;
}

// The lengths are compared first, so the folded comparison never reads past the shorter string.
bool SameFolded(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && EqualTextFolded(a + 1, b + 1, a[0]); }

// The path of the name in the numbered folder (0: the name as it stands).
bool FullPath(const uint8_t* name, int16_t directory, uint8_t* out) {
    if (directory == 0) {
        // The extra byte is the length byte: a name of 4 characters moves 5 bytes.
        std::memcpy(out, name, name[0] + 1);
        return true;
    }
    PascalString folder;
    // On this failure nothing has been written to out, so callers must not use it.
    if (DirectoryPath(directory, folder) != kNoError) return false;
    JoinDirectoryAndName(out, folder, name);
    return true;
}

// A Pascal string: the length byte 6, then the six letters.
const uint8_t kStacksName[] = "\x06stacks";

// The lines of "stacks": the engine's global once it keeps globals.
std::string StacksLines() {
    Handle text = AllocateHandle(0);
    if (text == nullptr) return gStacksGlobal;
    std::string lines = gStacksGlobal;
    if (GetGlobalLines(kStacksName, text)) lines.assign(static_cast<const char*>(HandleData(text)), HandleSize(text));
    FreeHandle(text);
    return lines;
}

bool EngineKeepsGlobals() {
    Handle text = AllocateHandle(0);
    const bool kept = text != nullptr && GetGlobalLines(kStacksName, text);
    if (text != nullptr) FreeHandle(text);
    return kept;
}

// Runs once a stack has been opened or created. A folder that can't be worked out, or is empty,
// leaves the list as it was.
void AddStackFolderToGlobal(ObjectHandle stack) {
    PascalString folder;
    if (FileReferenceDirectory(StackOf(stack)->fileReference, folder) != kNoError || folder[0] == 0) return;
    if (EngineKeepsGlobals()) {
        AddLineToGlobal(kStacksName, folder);
        return;
    }
    std::string line(reinterpret_cast<const char*>(folder + 1), folder[0]);
    size_t start = 0;
    // Each line is compared byte for byte, so the same folder in other case is added as a line of
    // its own. With "A\", a return and "B\" (5 bytes), the lines start at 0 and 3; the next start,
    // 6, is past the size and ends the loop.
    while (start <= gStacksGlobal.size()) {
        size_t end = gStacksGlobal.find('\r', start);
        if (end == std::string::npos) end = gStacksGlobal.size();
        if (gStacksGlobal.compare(start, end - start, line) == 0 && end > start) return;
        start = end + 1;
    }
    if (!gStacksGlobal.empty() && gStacksGlobal.back() != '\r') gStacksGlobal += '\r';
    gStacksGlobal += line;
}

// Answers the number of the open or newly loaded stack, or a negative code. A stack that is
// already open is reused and its folder is not recorded again.
intptr_t OpenStackFileAt(const uint8_t* name, int16_t directory, bool readOnly, bool recordFolder) {
    FileReference reference{};
    intptr_t found = LookupOpenStack(name, directory, readOnly, &reference);
    if (found >= 0) return found;
    // -1 means the file is there but no open stack has it. A missing file goes on too, and msgLoad
    // then decides the code; any other failure left the reference unusable.
    if (found != -1 && found != kReferenceFileMissing) return found;
    ObjectHandle stack = NewObject(kStackClassCode);
    if (stack == nullptr) return -7;
    // The reference and the read-only flag must be in place before msgLoad is sent, since the new
    // object has no other link to its file.
    StackOf(stack)->fileReference = reference;
    StackOf(stack)->fileReference.readOnly = readOnly ? 1 : 0;
    StackOf(stack)->hasRecord = 1;
    intptr_t code = Send(stack, msgLoad);
    if (code != 0) {
        // A stack that fails to open is never written.
        Send(stack, msgSetModified, 0);
        Send(stack, msgDispose);
        if (code == kStackUnsupportedVersion) {
            Report(kUnsupportedVersionAlertId);
            return kStackUnsupportedVersion;
        }
        // These two go back without an alert, so that FindStackByName can try the next folder.
        // What is left is reported here and becomes -7, which ends that search.
        if (code == kNoWritePermission || code == kReferenceFileMissing) return code;
        Report(kBadStackAlertId);
        return -7;
    }
    if (recordFolder) AddStackFolderToGlobal(stack);
    return HeaderOf(stack)->stackNumber;
}

// Judges the first attempt only: these codes let FindStackByName go on to the listed folders,
// while any other code ends the search at once.
bool SearchContinues(intptr_t code) {
    return code == kNoWritePermission || code == kReferenceFileMissing || code == kReferenceNoDirectory ||
           code == kReferenceNameTooLong;
}

}  // namespace

void SetStackAlertReporter(StackAlertReporter reporter) {
    // Null brings the standard alerts back, so gAlertReporter can be called without a test.
    gAlertReporter = reporter != nullptr ? reporter : ShowStackAlert;
}
void SetSuppressNotFoundAlert(bool on) { gSuppressNotFoundAlert = on; }
std::string StacksGlobal() { return StacksLines(); }
void SetStacksGlobal(const std::string& lines) { gStacksGlobal = lines; }

// Answers a slot number, -1 for a file that exists but is not open, or another negative code.
// Callers go on to use the reference after -1 and after kReferenceFileMissing.
intptr_t LookupOpenStack(const uint8_t* name, int16_t directory, bool readOnly, FileReference* reference) {
    // A bare name matches an open stack in whatever folder it lies, the lowest slot first. A name
    // with a folder, or a directory number, has to match by file below.
    if (directory == 0 && !HasFolderPart(name)) {
        for (int16_t number = 0; number < OpenStackSlotCount(); ++number) {
            ObjectHandle stack = StackSlot(number);
            if (stack == nullptr || !SameFolded(StackOf(stack)->fileReference.fileName, name)) continue;
            *reference = StackOf(stack)->fileReference;
            return number;
        }
    }
    PascalString path;
    if (!FullPath(name, directory, path)) return kBadFileReference;
    ErrorCode made = MakeFileReference(path, 0, readOnly, reference, nullptr);
    // A missing file still yields a reference to compare, and NewStackFile relies on getting past
    // this point for a file it is about to create.
    if (made != kNoError && made != kReferenceFileMissing) return made;
    for (int16_t number = 0; number < OpenStackSlotCount(); ++number) {
        ObjectHandle stack = StackSlot(number);
        if (stack == nullptr) continue;
        FileReference& own = StackOf(stack)->fileReference;
        if (own.directoryNumber != reference->directoryNumber || !SameFolded(own.fileName, reference->fileName)) {
            continue;
        }
        // The wanted mode is taken over only while the file is closed; an open file keeps the mode
        // it has.
        if (StackOf(stack)->fileOpen == 0) own.readOnly = readOnly ? 1 : 0;
        return number;
    }
    return made == kNoError ? -1 : made;
}

intptr_t OpenStackFile(const uint8_t* name, int16_t directory, bool readOnly, bool recordFolder) {
    return OpenStackFileAt(name, directory, readOnly, recordFolder);
}

intptr_t FindStackByName(const uint8_t* name, int16_t directory, bool readOnly, bool quiet) {
    // With a directory given there is no search through the folders and no not-found alert.
    if (directory != 0) return OpenStackFileAt(name, directory, readOnly, true);
    intptr_t code = OpenStackFileAt(name, 0, readOnly, true);
    if (code >= 0) return code;
    if (SearchContinues(code) && !HasFolderPart(name)) {
        size_t start = 0;
        // A copy, so that nothing done while a stack opens can change the text being walked.
        const std::string folders = StacksLines();
        while (start < folders.size()) {
            size_t end = folders.find('\r', start);
            if (end == std::string::npos) end = folders.size();
            // An empty line ends the search, even if folders follow it.
            if (end == start) break;
            PascalString folder;
            CToPascalLimited(folders.substr(start, end - start).c_str(), folder, sizeof folder);
            PascalString path;
            JoinDirectoryAndName(path, folder, name);
            // The folder came from the list, so it is not recorded again.
            code = OpenStackFileAt(path, 0, readOnly, false);
            // -7 stops the search because the user has already been told about that stack.
            if (code >= 0 || code == -7) return code;
            start = end + 1;
        }
    }
    if (!quiet && !gSuppressNotFoundAlert) {
        PascalString first;
        PascalString second;
        GetIndexedString(first, 1, 37);
        GetIndexedString(second, 1, 38);
        // Built-in texts stand in when the string resource gives nothing.
        if (first[0] == 0) {
            static const char kNotFound[] = "\xBD\xC0\xAF\xB8\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x3A\x20\x20";
            CToPascalLimited(kNotFound, first, sizeof first);
        }
        if (second[0] == 0) CToPascalLimited(". ", second, sizeof second);
        static const uint8_t kEmpty[1] = {0};
        // The name stands between the two strings; the fourth text is not needed.
        const uint8_t* texts[4] = {first, name, second, kEmpty};
        Report(kLargeErrorAlertId, texts);
    }
    return code;
}

ObjectHandle OpenStackByName(const uint8_t* name, bool quiet) {
    intptr_t number = FindStackByName(name, 0, false, quiet);
    // The range is checked before the cast, which would otherwise cut a large number down to
    // another slot's.
    return number >= 0 && number <= INT16_MAX ? StackSlot(static_cast<int16_t>(number)) : nullptr;
}

// Answers 0 with the new stack in out, -8 with the stack that has the file open, -9 when writing
// is refused, -1 when no stack object could be made, and -2 for other failures.
intptr_t NewStackFile(const char* path, int16_t directory, ObjectHandle* out) {
    *out = nullptr;
    // A path cut to fit would name another file.
    if (std::strlen(path) > kPascalMaximum) return -2;
    PascalString name;
    CToPascalLimited(path, name, sizeof name);
    FileReference reference{};
    intptr_t open = LookupOpenStack(name, directory, false, &reference);
    if (open >= 0) {
        ObjectHandle stack = StackSlot(static_cast<int16_t>(open));
        if (StackOf(stack)->fileOpen != 0) {
            *out = stack;
            return -8;
        }
        // A stack object that knows this file but has it closed is disposed before the file is
        // created anew, so that no two objects stand for it.
        Send(stack, msgDispose);
    }
    PascalString full;
    if (!FullPath(name, directory, full)) return -2;
    char cPath[kPathBufferSize];
    std::memcpy(cPath, full + 1, full[0]);
    cPath[full[0]] = '\0';
    RecordStoreHandle store = nullptr;
    ErrorCode code = StoreCreate(cPath, &store, nullptr);
    if (code == kNoWritePermission || code == kWriteProtected) return -9;
    if (code != kNoError) return -2;
    // The store was opened only to create the file; it is closed before NewStackObject is given
    // the same path.
    StoreClose(store);
    ObjectHandle stack = NewStackObject(cPath, false);
    if (stack == nullptr) return -1;
    AddStackFolderToGlobal(stack);
    *out = stack;
    return 0;
}

// The stack's record is stored first, then the background is made, because the card needs it as
// its owner. The answer to the closing msgClose is the result.
intptr_t CreateNewStack(const char* path, int16_t directory) {
    ObjectHandle stack = nullptr;
    intptr_t code = NewStackFile(path, directory, &stack);
    if (code != 0) return code;
    code = Send(stack, msgStoreRecord);
    if (code != 0) return code;
    ObjectHandle background = nullptr;
    if (CreateBackgroundRecord(stack, 0, &background) != 0) return -7;
    ObjectHandle card = nullptr;
    if (CreateCardRecord(stack, 0, background, 0, &card) != 0) {
        // Without a card the background goes too: first its record in the store, then the object,
        // which has to be alive to take the first message.
        Send(background, msgDeleteRecord, StackOf(stack)->store);
        Send(background, msgDispose);
        return -7;
    }
    Send(card, msgStoreRecord);
    Send(background, msgStoreRecord);
    CardCacheUnload(card);
    return Send(stack, msgClose);
}

intptr_t CreateStackAtPath(const char* path) { return CreateNewStack(path, 0); }

void PurgeOpenStacks(bool forced) {
    const uint32_t now = CurrentTicks();
    // An unforced call soon after the last pass does nothing: with the last at tick 1000, a call
    // at 1100 returns and one at 1180 goes on.
    if (!forced && now >= gLastStackPurge && now - gLastStackPurge < 180) return;
    if (!forced && now < gLastStackPurge) return;
    for (int16_t number = 0; number < OpenStackSlotCount(); ++number) {
        ObjectHandle stack = StackSlot(number);
        if (stack == nullptr || stack == CurrentStackPart() || StackOf(stack)->fileOpen == 0) continue;
        // Library stacks and those that answer that they are active or in use stay open; the
        // messages are sent only to stacks that passed the plain tests above.
        if (IsLibraryStack(stack) || Send(stack, msgIsActive) != 0 || Send(stack, msgIsInUse) != 0) continue;
        Send(stack, msgClose);
    }
    // A forced pass sets this too, and so puts off the next unforced one.
    gLastStackPurge = now;
}

// Stops once enough is freed, so the answer may exceed the amount: asked for 1000, stacks
// releasing 600 and 700 give 1300 and later slots are not asked. An amount of 0 asks none.
int32_t AskOpenStacksToReleaseMemory(int32_t amount) {
    int32_t freed = 0;
    for (int16_t number = 0; number < OpenStackSlotCount() && freed < amount; ++number) {
        ObjectHandle stack = StackSlot(number);
        if (stack == nullptr) continue;
        // Reset for each stack, so one that does not set it adds nothing.
        int32_t released = 0;
        Send(stack, msgReleaseMemory, &released);
        freed += released;
    }
    return freed;
}

namespace {

bool HasSystemStackService(uint8_t report) { return HasSystemStackNamed(report != 0); }
void UseSystemStackService() { UseSystemStackNow(); }
void PurgeStacksService(uint8_t force) { PurgeOpenStacks(force != 0); }
int32_t ReleaseMemoryService(int32_t bytesNeeded, intptr_t) { return AskOpenStacksToReleaseMemory(bytesNeeded); }

// Until the script engine keeps globals, lines added to "stacks" come here.
void AddLineToStacksStandIn(const uint8_t* globalName, const uint8_t* line) {
    // Lines for any other global are dropped. Unlike AddStackFolderToGlobal, this adds the line
    // without looking for a duplicate.
    if (!SameFolded(globalName, kStacksName)) return;
    if (!gStacksGlobal.empty() && gStacksGlobal.back() != '\r') gStacksGlobal += '\r';
    gStacksGlobal.append(reinterpret_cast<const char*>(line + 1), line[0]);
}

}  // namespace

void InstallStackOpeningServices() {
    InstallStackServices(StackServices{.purgeUnusedStacks = PurgeStacksService,
                                       .compactStack = CompactStackService,
                                       .hasSystemStack = HasSystemStackService,
                                       .useSystemStack = UseSystemStackService,
                                       .initLibraryStacks = ResetLibraryStacks,
                                       .releaseLibraryStacks = ReleaseAllLibraryStacks,
                                       .askStacksToReleaseMemory = ReleaseMemoryService});
    ScriptServices script{};
    // Only this member is filled in; the others keep their defaults.
    script.addLineToGlobal = AddLineToStacksStandIn;
    InstallScriptServices(script);
}
