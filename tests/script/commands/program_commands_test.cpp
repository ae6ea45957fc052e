// tests/script/commands/program_commands_test.cpp: enable, disable, hilite,
// replace, do, emptycache, library and release, shutdown and quit, import
// and dump, in the card world.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "platform/user/user_internal.h"
#include "script/commands/command_procedures.h"
#include "script/script.h"
#include "stack/parts.h"
#include "tests/script/card_world_fixture.h"

namespace {

using ProgramCommands = CardWorld;

// Both names are relative, so the files are made in the working directory. The tests that use them
// remove them at the end.
constexpr char kDumpFile[] = "dumped_object.bin";
constexpr char kImportFile[] = "imported_data.dat";
// Cleared before a run, this tells two cases apart afterwards: still empty means the import method
// was not called, and "(none)" means it was called without data.
std::string gImported;
bool gCantModify = false;

QRV_METHOD(WriteStream) {
    static const char kBytes[] = "STREAM";
    // A nonzero first argument asks for the size alone, so that the caller can make room. The
    // second call copies the bytes into the block, starting at the offset in a3.
    if (a1 != 0) return 6;
    Handle block = reinterpret_cast<Handle>(a2);
    if (HandleSize(block) < 6) return 0;
    // Six is written out because kBytes also holds a terminating zero, which does not belong to
    // the stream.
    std::memcpy(static_cast<char*>(HandleData(block)) + a3, kBytes, 6);
    return 6;
}

// (file name, file type, data, 0, size, target).
QRV_METHOD(ImportFile) {
    // The data comes as a handle that is not zero-terminated text, so its length is taken from the
    // handle.
    Handle data = reinterpret_cast<Handle>(a3);
    gImported = data != nullptr ? std::string(static_cast<const char*>(HandleData(data)),
                                              static_cast<size_t>(HandleSize(data)))
                                : std::string("(none)");
    return 1;
}

QRV_METHOD(GetCantModify) { return gCantModify ? 1 : 0; }

std::vector<std::string>* gHilites = nullptr;
// (flag, chunk list).
QRV_METHOD(HiliteChunkRange) {
    // Records just whether the chunk list holds anything, not how many chunks it has or what they
    // are.
    gHilites->push_back("flag " + std::to_string(a1) + " chunks " +
                        std::to_string(HandleSize(reinterpret_cast<Handle>(a2)) > 0 ? 1 : 0));
    return 1;
}

std::string FileText(const char* name) {
    // Binary mode keeps carriage returns as they are. A file that cannot be opened reads as an
    // empty text.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The search goes on behind the text just put in. "aaa" with "aa" replaced by "a" gives "a" and
// then the untouched last "a", so "aa"; searching again from the start would give "a". An empty
// search text changes nothing, and a target such as "word 2 of x" confines the work to that chunk.
TEST_F(ProgramCommands, ReplaceNeverSearchesWhatItPutInAndFoldsCaseUnlessTold) {
    const struct {
        const char* body;
        const char* answer;
    } rows[] = {
        {"put \"banana\" into x\rreplace \"a\" with \"aa\" in x\rreturn x", "baanaanaa"},
        {"put \"bAnana\" into x\rreplace \"A\" with \"b\" in x\rreturn x", "bbnbnb"},
        {"put \"bAnana\" into x\rreplace \"A\" with \"b\" in x using case\rreturn x", "bbnana"},
        {"put \"banana\" into x\rreplace empty with \"z\" in x\rreturn x", "banana"},
        {"put \"banana\" into x\rreplace \"na\" with empty in x\rreturn x", "ba"},
        {"put \"banana banana\" into x\rreplace \"a\" with \"o\" in word 2 of x\rreturn x", "banana bonono"},
        {"put \"aaa\" into x\rreplace \"aa\" with \"a\" in x\rreturn x", "aa"},
        {"replace \"a\" \"b\" in x", "error 126"},
        {"replace \"a\" with \"b\" x", "error 46"},
        {"put \"a\" into x\rreplace \"a\" with \"b\" in x using", "error 127"},
        {"put \"a\" into x\rreplace \"a\" with \"b\" in x using caps", "error 127"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.answer);
    }
}

TEST_F(ProgramCommands, DoRunsTheFirstLineOfItsTextAsACommand) {
    // The count runs on through the whole program, so the test compares the difference. A second
    // beep would show that do had run more than the first line.
    const int beeps = user::BeepsSoFar();
    EXPECT_EQ(Run("do \"beep\" & return & \"beep\"\rreturn \"on\""), "on");
    EXPECT_EQ(user::BeepsSoFar(), beeps + 1);
    EXPECT_EQ(Run("do empty\rreturn \"on\""), "on");
    EXPECT_EQ(Run("do 5"), "error 50");
    EXPECT_EQ(Run("do \"frobnicate now\""), "error 13 frobnicate");
    EXPECT_EQ(Run("do \"beep 1 2\""), "error 12");
    // The text runs with the variables of the handler that called do, so the value put into x is
    // there afterwards.
    EXPECT_EQ(Run("do \"put 5 into x\"\rreturn x"), "5");
    // The statement after a failed do is read where it was.
    EXPECT_EQ(Run("do \"beep 1 2\"\rreturn 3"), "error 12");
}

// The two errors differ: 39 means the object exists but does not take the message, and 35 means
// there is no such object. The different spellings of hilite send the same message, with 1 for on
// and 0 for off.
TEST_F(ProgramCommands, EnableDisableAndHiliteNeedAnObjectThatTakesThem) {
    const struct {
        const char* body;
        const char* answer;
        std::vector<std::string> sent;
    } rows[] = {
        {"enable button 1", "", {"enable 1"}},
        {"disable button 2", "", {"enable 0"}},
        {"hilite button 1", "", {"hilite 1"}},
        {"highlight button 1", "", {"hilite 1"}},
        {"unhilite button 1", "", {"hilite 0"}},
        {"dehilite button 2", "", {"hilite 0"}},
        {"unhighlight button 2", "", {"hilite 0"}},
        {"enable sound 1", "error 39", {}},
        {"hilite sound 1", "error 39", {}},
        {"enable button 7", "error 35", {}},
        {"hilite line 2 of button 7", "error 35", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        // The record of sent messages grows from run to run, so it is emptied before each row.
        Sent().clear();
        EXPECT_EQ(Run(row.body), row.answer);
        EXPECT_EQ(Sent(), row.sent);
    }
}

TEST_F(ProgramCommands, HiliteOfAChunkHandsTheChunksToTheObject) {
    std::vector<std::string> hilites;
    gHilites = &hilites;
    // Added through button 2, yet the first command below uses it on button 1, because the method
    // goes on the class they share.
    AddMethod(HeaderOf(Button(1))->classRecord, msgHiliteChunkRange, HiliteChunkRange);
    EXPECT_EQ(Run("hilite line 2 of button 1\runhilite word 1 to 3 of button 2"), "");
    EXPECT_EQ(hilites, (std::vector<std::string>{"flag 1 chunks 1", "flag 0 chunks 1"}));
    EXPECT_EQ(Run("hilite line 2 of sound 1"), "error 39");
    gHilites = nullptr;
}

// Locking a card also puts it into the cache, which makes two entries here. Emptycache must
// release the locks as well, or the locked cards would stay.
TEST_F(ProgramCommands, EmptycacheUnlocksAndDropsEveryCachedCard) {
    SetCardCachingOn(true);
    // Room for more than the two cards, so that neither is dropped for lack of space before the
    // command runs.
    SetCardCacheCapacity(5);
    EXPECT_EQ(Run("lock card 2\rlock card 3"), "");
    EXPECT_EQ(CardCacheCount(), 2);
    EXPECT_EQ(Run("emptycache"), "");
    EXPECT_EQ(CardCacheCount(), 0);
    EXPECT_FALSE(CardCacheIsLocked(Card(1)));
}

// A library that cannot be found raises an alert but lets the script go on, and releasing one that
// is not in use passes silently. A missing name is an error, 6, except for a bare release, which
// is allowed.
TEST_F(ProgramCommands, LibraryAndReleaseNeedAStackName) {
    EXPECT_EQ(Run("library"), "error 6");
    EXPECT_EQ(Run("release library"), "error 6");
    EXPECT_EQ(Run("release library \"Nowhere\"\rreturn \"on\""), "on");
    EXPECT_EQ(LibraryStackCount(), 0);
    // The reporter takes no captures, so the counter has to be static. It is set to 0 separately
    // because a static keeps its value when the test is repeated in one process.
    static int alerts = 0;
    alerts = 0;
    SetStackAlertReporter([](int16_t, const uint8_t* const*) { ++alerts; });
    EXPECT_EQ(Run("library \"Nowhere\"\rreturn \"on\""), "on");
    EXPECT_GT(alerts, 0);
    EXPECT_EQ(LibraryStackCount(), 0);
    // Taken out again so that later tests do not report to this counter.
    SetStackAlertReporter(nullptr);
    EXPECT_EQ(Run("release button 1"), "error 110");
    EXPECT_EQ(Run("release\rreturn \"on\""), "on");
}

// Quit travels as a message that a card script can catch. An empty handler keeps the program
// running, and one that passes the message on lets it stop.
TEST_F(ProgramCommands, ShutdownStopsAtOnceAndQuitUnlessAHandlerKeepsIt) {
    EXPECT_EQ(Run("shutdown"), "");
    EXPECT_TRUE(IsMainLoopStopped());
    // The stop flag outlasts a run. Without this reset the checks that follow would find it
    // already set.
    ResumeMainLoop();
    EXPECT_EQ(Run("quit"), "");
    EXPECT_TRUE(IsMainLoopStopped());
    ResumeMainLoop();
    SetCardScript(0, "on quit\rend quit\r");
    EXPECT_EQ(Run("quit"), "");
    EXPECT_FALSE(IsMainLoopStopped());
    SetCardScript(0, "on quit\rpass quit\rend quit\r");
    EXPECT_EQ(Run("quit"), "");
    EXPECT_TRUE(IsMainLoopStopped());
    ResumeMainLoop();
}

TEST_F(ProgramCommands, ImportHandsTheWholeFileToTheObject) {
    AddMethod(HeaderOf(Button(0))->classRecord, msgImportFile, ImportFile);
    AddMethod(HeaderOf(Button(0))->classRecord, msgGetCantModify, GetCantModify);
    {
        // The inner block closes the stream, so the whole content is on disk before the import
        // reads it.
        std::ofstream out(kImportFile, std::ios::binary);
        out << "line one\rline two";
    }
    gImported.clear();
    gCantModify = false;
    EXPECT_EQ(Run(std::string("import \"") + kImportFile + "\" into button 1 as binary with blocking"), "");
    EXPECT_EQ(gImported, "line one\rline two");
    gImported.clear();
    // An object that cannot be modified is skipped without an error: the script answers nothing,
    // and gImported stays empty because the method was not called.
    gCantModify = true;
    EXPECT_EQ(Run(std::string("import \"") + kImportFile + "\" into button 1"), "");
    EXPECT_EQ(gImported, "");
    gCantModify = false;
    EXPECT_EQ(Run("import \"no_such_file.txt\" into button 1"), "Error opening file");
    EXPECT_EQ(Run("import \"x.txt\" onto button 1"), "error 33");
    EXPECT_EQ(Run("import \"x.txt\" into button 8"), "error 35");
    EXPECT_EQ(Run("import \"x.txt\" into button 1 as pictures"), "error 6");
    // This test makes no x.txt, yet the answer is 110 and not the opening error, so the target is
    // checked before the file is opened.
    EXPECT_EQ(Run("import \"x.txt\" into sound 1"), "error 110");
    std::remove(kImportFile);
}

// The old content is longer than the six new bytes. If the file were overwritten without being cut
// off, its tail would remain after "STREAM".
TEST_F(ProgramCommands, DumpWritesTheObjectsStreamOverTheWholeFile) {
    AddMethod(HeaderOf(Button(0))->classRecord, msgWriteObjectStream, WriteStream);
    {
        std::ofstream out(kDumpFile, std::ios::binary);
        out << "an older and longer content";
    }
    EXPECT_EQ(Run(std::string("dump button 1 into \"") + kDumpFile + "\""), "");
    EXPECT_EQ(FileText(kDumpFile), "STREAM");
    std::remove(kDumpFile);
    // Run again with the file gone: dump creates it when it does not exist.
    EXPECT_EQ(Run(std::string("dump button 1 into \"") + kDumpFile + "\""), "");
    EXPECT_EQ(FileText(kDumpFile), "STREAM");
    std::remove(kDumpFile);
    EXPECT_EQ(Run("dump button 1 onto \"x.bin\""), "error 33");
    // A file is created but a folder is not, so a path through a missing folder ends in error 89.
    EXPECT_EQ(Run("dump button 1 into \"no_such_folder/x.bin\""), "error 89");
}

// Without the route to the script menus these would look for an object
// and answer error 35.
TEST_F(ProgramCommands, MenuFormsHandTheLineToTheScriptMenus) {
    for (const char* body : {"enable menu \"Nowhere\"", "disable menu \"Nowhere\"",
                             "enable menuitem 1 of menu \"Nowhere\"", "disable menuitem 1 of menu \"Nowhere\"",
                             "check menuitem 1 of menu \"Nowhere\"", "uncheck 1 of menu \"Nowhere\"",
                             "delete menu \"Nowhere\""}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Run(body), "error 99");
    }
    // Nothing was sent to an object either, so none of these lines was taken for the form of
    // enable, disable or delete that names a part.
    EXPECT_TRUE(Sent().empty());
}
