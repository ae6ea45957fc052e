/*
 * Checks how resources are looked up through a chain of open files, with the running program at
 * the bottom and a test library opened above it. A lookup either stays in the current file or
 * walks from it down to the program; string list 1, which both files hold, and lists 5 and 9,
 * which one file holds each, tell the two apart. The manager keeps the current file, the last
 * error and the last resource found as shared state, so a check of ResourceError or LastId belongs
 * directly after the call it is about. Later tests cover icons, external entries and library
 * loading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources.h"
#include "platform/kernel/module.h"
#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

// Named in the test program's string table as the external command "ProgramBeep".
QRV_EXPORT intptr_t PROGRAMBEEP() { return 3; }

namespace {

// The test libraries are built into the binary tree, so the path starts at the build directory and
// not at the source directory.
std::string LibraryPath(const char* file) { return std::string(QRV_BINARY_DIR) + "/tests/objects/" + file; }

// Takes the length from the handle and not from a closing zero, so resource data with zero bytes
// inside comes back whole.
std::string Text(Handle resource) {
    return std::string(static_cast<const char*>(HandleData(resource)), static_cast<size_t>(HandleSize(resource)));
}

// Gives each test a manager whose chain holds just the program, and helpers that turn Pascal
// strings and output parameters into values a check can compare.
class ResourceFiles : public FreshMemory {
protected:
    // The base class goes first, so that memory is ready before the manager starts. A failed
    // ASSERT here makes GoogleTest skip the test body, so no test runs on a manager that did not
    // start.
    void SetUp() override {
        FreshMemory::SetUp();
        ASSERT_EQ(InitResourceManager(), kNoError);
        program_ = GetModuleHandle(nullptr);
    }
    // The reverse of SetUp: the files are closed while the memory beneath them still exists.
    void TearDown() override {
        CloseAllResourceFiles();
        FreshMemory::TearDown();
    }

    // Uses EXPECT because ASSERT macros return without a value and so fit void functions alone.
    // After a failure the caller still gets the null module and has to stop by itself where it
    // needs the library.
    HINSTANCE OpenLibrary() {
        HINSTANCE module = OpenKbxLibrary(MakePascal(LibraryPath("CORELIB.KBX")));
        EXPECT_NE(module, nullptr);
        return module;
    }
    // An item that is not found comes back as an empty string, so a missing list, a missing item
    // and an empty item look the same here.
    std::string Item(int16_t listId, int16_t index) {
        PascalString item;
        GetIndexedString(item, listId, index);
        return PascalText(item);
    }
    // Reports the id of the resource found last, which is how a test learns what a lookup by index
    // or by name really hit. Type and name are fetched because the call fills all three.
    int16_t LastId() {
        int16_t id = 0;
        uint32_t type = 0;
        PascalString name;
        LastResourceInfo(&id, &type, name);
        return id;
    }
    std::string LastName() {
        int16_t id = 0;
        uint32_t type = 0;
        PascalString name;
        LastResourceInfo(&id, &type, name);
        return PascalText(name);
    }

    // Stays null until SetUp has started the manager; the tests compare it with the current module
    // to see whether the program is current again.
    HINSTANCE program_ = nullptr;
};

}  // namespace

// The handle 0x7777 belongs to no open file. Closing it answers 0 and using it answers -1, both
// set the same error, and neither may move the current file.
TEST_F(ResourceFiles, TheProgramIsTheFirstAndCurrentFile) {
    EXPECT_EQ(CurrentResourceModule(), program_);
    Handle file = nullptr;
    HINSTANCE module = nullptr;
    CurrentResourceFile(&file, &module);
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(module, program_);
    // The answer is the file's place in the chain counted from the bottom: 1 for the program, and
    // 2 for a library opened after it.
    EXPECT_EQ(UseResourceFile(program_), 1);
    EXPECT_EQ(CloseResourceFile(reinterpret_cast<HINSTANCE>(0x7777)), 0);
    EXPECT_EQ(ResourceError(), kResourceFileNotOpen);
    EXPECT_EQ(UseResourceFile(reinterpret_cast<HINSTANCE>(0x7777)), -1);
    EXPECT_EQ(ResourceError(), kResourceFileNotOpen);
    EXPECT_EQ(CurrentResourceModule(), program_);
}

// Item searches from the current file down to the program, while GetResourceById looks in the
// current file and no further. List 5 therefore has an item through the first call and is null
// through the second.
TEST_F(ResourceFiles, ALibrarysListShadowsTheProgramsWhileItsFileIsCurrent) {
    HINSTANCE library = OpenLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(CurrentResourceModule(), library) << "opening makes the file current";

    // By id along the chain: the library's list 1 first, the program's list 5 behind it.
    EXPECT_EQ(Item(1, 1), "library one");
    EXPECT_EQ(Item(5, 1), "only in the program");
    EXPECT_EQ(GetResourceById(kStringListType, 5), nullptr) << "the current file alone";
    EXPECT_EQ(ResourceError(), kResourceNotFound);
    EXPECT_NE(GetResourceById(kStringListType, 9), nullptr);

    // Making the program current does not close the library. It moves the start of the search
    // below it, so list 1 now answers from the program and list 9 is out of reach until the
    // library is current again.
    EXPECT_EQ(UseResourceFile(program_), 1);
    EXPECT_EQ(Item(1, 1), "program one");
    EXPECT_EQ(Item(9, 1), "") << "the library lies above the current file";
    EXPECT_EQ(UseResourceFile(library), 2);
    EXPECT_EQ(Item(1, 1), "library one");

    // Closing the current library makes the file below it current. Closing it a second time
    // answers 0 with an error, as the module is no longer in the chain.
    EXPECT_EQ(CloseResourceFile(library), 1);
    EXPECT_EQ(ResourceError(), kNoError);
    EXPECT_EQ(CurrentResourceModule(), program_);
    EXPECT_EQ(Item(1, 1), "program one");
    EXPECT_EQ(CloseResourceFile(library), 0);
    EXPECT_EQ(ResourceError(), kResourceFileNotOpen);
}

// The plain calls count and index the current file, the Any calls the whole chain. List 1 is in
// both files and counts twice: 2 in the library and 3 in the program make 5.
TEST_F(ResourceFiles, ReadsByIndexAcrossTheChain) {
    OpenLibrary();
    EXPECT_EQ(CountResources(kStringListType), 2);
    EXPECT_EQ(CountResourcesAny(kStringListType), 5);
    // A set, because the test fixes which ids a file yields but not the order in which its indexes
    // yield them.
    std::set<int16_t> libraryIds;
    for (int16_t index = 1; index <= 2; ++index) {
        ASSERT_NE(GetResourceByIndex(kStringListType, index), nullptr);
        libraryIds.insert(LastId());
    }
    EXPECT_EQ(libraryIds, (std::set<int16_t> {1, 9}));
    // Indexes start at 1, so with two lists both 0 and 3 are out of range and give null.
    EXPECT_EQ(GetResourceByIndex(kStringListType, 3), nullptr);
    EXPECT_EQ(GetResourceByIndex(kStringListType, 0), nullptr);

    // Indexes 1 and 2 are the library's, 3 to 5 the program's.
    std::set<int16_t> programIds;
    for (int16_t index = 3; index <= 5; ++index) {
        Handle list = GetIndResourceAny(kStringListType, index);
        ASSERT_NE(list, nullptr);
        programIds.insert(LastId());
    }
    EXPECT_EQ(programIds, (std::set<int16_t> {1, 3, 5}));
    EXPECT_EQ(GetIndResourceAny(kStringListType, 6), nullptr);
    EXPECT_EQ(ResourceError(), kResourceNotFound);
}

TEST_F(ResourceFiles, FindsResourcesByNameWithoutCase) {
    OpenLibrary();
    // The name is found in the library first although it is asked for in capitals. Comparing
    // handles with the lookup of id 1 shows that both ways lead to one loaded resource and not to
    // two copies.
    Handle shared = LookUpNamedResource(kStringListType, MakePascal("SHARED"));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, GetResourceAny(kStringListType, 1)) << "the library's, and the same handle each time";
    EXPECT_EQ(GetResourceByName(kStringListType, MakePascal("four")), nullptr) << "not in the library";
    ASSERT_NE(LookUpNamedResource(kStringListType, MakePascal("four")), nullptr);
    // LastName gives the name as stored, "Four", and not the spelling of the request.
    EXPECT_EQ(LastId(), 3);
    EXPECT_EQ(LastName(), "Four");
    int16_t id = 0;
    EXPECT_TRUE(FindNamedResourceId(kStringType, MakePascal("menulanguage"), &id));
    EXPECT_EQ(id, 128);
    // The whole name has to match: "menu" is just the beginning of "menulanguage" and finds
    // nothing.
    EXPECT_FALSE(FindNamedResourceId(kStringType, MakePascal("menu"), &id));

    // Comes after a lookup that left a name behind, so an empty LastName shows that the old name
    // was replaced.
    ASSERT_NE(GetResourceAny(kStringType, 130), nullptr);
    EXPECT_EQ(LastName(), "") << "a resource without a name";
    EXPECT_EQ(LastId(), 130);
}

TEST_F(ResourceFiles, ReadsStringAndPatternListItems) {
    EXPECT_EQ(Item(3, 2), "two");
    EXPECT_EQ(Item(3, 4), "four");
    EXPECT_EQ(Item(3, 5), "") << "item 5 of a list of 4";
    EXPECT_EQ(Item(3, 0), "");
    EXPECT_EQ(Item(44, 1), "") << "a missing list";

    PascalString text;
    // The arguments after the text are list, item and maximum length, so item 3 is cut to three
    // characters.
    ResourceString(text, 3, 3, 3);
    EXPECT_EQ(PascalText(text), "thr");
    // A missing item in a list that exists gives empty text, while a missing list gives the fixed
    // message or the caller's default. Both substitutes are cut to the maximum as well: "fallback"
    // with a maximum of 5 becomes "fallb".
    ResourceString(text, 3, 9, 255);
    EXPECT_EQ(PascalText(text), "");
    ResourceString(text, 44, 1, 255);
    EXPECT_EQ(PascalText(text), kMissingStringText);
    ResourceString(text, 44, 1, 12);
    EXPECT_EQ(PascalText(text), "An internal ") << "never past the maximum";
    ResourceStringOrDefault(text, 44, 1, 5, MakePascal("fallback"));
    EXPECT_EQ(PascalText(text), "fallb");
    ResourceStringOrDefault(text, 3, 1, 255, MakePascal("fallback"));
    EXPECT_EQ(PascalText(text), "one");
    // One number carries both parts: the list id in the low 16 bits and the item index above them,
    // here list 3 and item 4.
    EXPECT_EQ(PascalText(IndexedStringStatic(3 | (4 << 16))), "four");

    uint8_t pattern[8];
    // Filled with a value that differs from every byte of the expected pattern, so a byte left
    // unwritten shows up in the comparison.
    std::memset(pattern, 0xEE, sizeof pattern);
    PatternFromList(pattern, 7, 2);
    const uint8_t diagonal[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    EXPECT_EQ(std::memcmp(pattern, diagonal, 8), 0);
    PatternFromList(pattern, 7, 3);
    PatternFromList(pattern, 99, 1);
    EXPECT_EQ(std::memcmp(pattern, diagonal, 8), 0) << "a missing item leaves the pattern";
}

TEST_F(ResourceFiles, ProgramIconIdsZeroToTwoAreTheSystemIcons) {
    struct Row { int16_t id; uint32_t name; };
    // The names do not run in the order of the ids: 1 goes with 32516 and 2 with 32515, so an
    // offset added to the id would give wrong icons.
    const Row rows[] = {{0, 32513}, {1, 32516}, {2, 32515}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Handle icon = LookUpIconResource(row.id);
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(HandleSize(icon), 10);
        // The handle holds a small reference to an icon and no image. Its size is asserted before
        // the copy, and memcpy avoids reading the fields through a pointer of unknown alignment.
        IconReferenceRecord record;
        std::memcpy(&record, HandleData(icon), sizeof record);
        EXPECT_EQ(record.iconId, row.id);
        EXPECT_EQ(uint32_t{record.resourceName}, row.name);
        EXPECT_EQ(record.module, 0);
        EXPECT_EQ(record.iconHandle, 0);
        EXPECT_EQ(LookUpIconResource(row.id), icon) << "kept in the icon cache";
    }
    EXPECT_EQ(CountSystemIcons(), 3);
}

// Id 300 is found in the program module and comes back as a 10-byte reference record; id 200 is
// found in the fork and comes back as the raw resource bytes. A caller has to tell the two forms
// apart.
TEST_F(ResourceFiles, IconsComeFromTheModuleBeforeTheFork) {
    Handle windowsIcon = LookUpIconResource(300);
    ASSERT_NE(windowsIcon, nullptr);
    ASSERT_EQ(HandleSize(windowsIcon), 10);
    IconReferenceRecord record;
    std::memcpy(&record, HandleData(windowsIcon), sizeof record);
    EXPECT_EQ(uint32_t{record.resourceName}, 300u);
    // The record has 16 bits for the module, so it keeps the low part of the handle index. For a
    // system icon the field is 0.
    EXPECT_EQ(record.module, static_cast<uint16_t>(HandleIndex(program_)));

    Handle forkIcon = LookUpIconResource(200);
    ASSERT_NE(forkIcon, nullptr);
    // The explicit length is needed because the text starts with zero bytes; without it the string
    // would be empty.
    EXPECT_EQ(Text(forkIcon), std::string("\0\0\0\1", 4));
    EXPECT_EQ(LastName(), "Program Icon");
    EXPECT_EQ(LookUpIconResource(999), nullptr);
    EXPECT_EQ(ResourceError(), kResourceNotFound);

    HINSTANCE library = OpenLibrary();
    EXPECT_EQ(CountResourcesAny(kIconType), 1 + 2 + 3) << "the forks' icons and the system's";
    // Past the forks' three icons the index goes on as platform icon ids 0, 1, ...
    Handle stop = GetIndResourceAny(kIconType, 4);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop, LookUpIconResource(0));
    // The library was opened last and is searched first, so its icon 500 has index 1.
    EXPECT_EQ(GetIndResourceAny(kIconType, 1), GetResourceAny(kIconType, 500));
    CloseResourceFile(library);
}

// A name has to be listed for its kind in the string table and also be exported by the module.
// Kind and name are compared without regard to case, and an answer of 0 in a row means that null
// is expected.
TEST_F(ResourceFiles, FindsExternalEntriesNamedInAStringTable) {
    HINSTANCE library = OpenLibrary();
    struct Row { const char* kind; const char* name; intptr_t answer; };
    const Row rows[] = {
        {"XFCN", "average", 2},
        {"xcmd", "LIBBEEP", 1},
        {"XCMD", "Average", 0},       // the kind must match too
        {"XCMD", "NotExported", 0},   // named, but not exported
        {"XFCN", "", 0},              // "XFC" is too short to name anything
        {"XCMD", "ProgramBeep", 0},   // in the program's table, not the current file's
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.name);
        FARPROC procedure = FindExternalEntry(row.kind, row.name);
        if (row.answer == 0) {
            EXPECT_EQ(procedure, nullptr);
        } else {
            ASSERT_NE(procedure, nullptr);
            // Calling the entry shows that the right function was found, as each test export
            // returns its own number.
            EXPECT_EQ(reinterpret_cast<intptr_t (*)()>(procedure)(), row.answer);
        }
    }
    FARPROC found = nullptr;
    // With false the search goes on to the program's table and finds PROGRAMBEEP, which returns 3.
    // With true it stays with the library, fails and sets the output to null, so no old procedure
    // is left in it.
    EXPECT_TRUE(FindExternalAny("XCMD", MakePascal("programbeep"), false, &found));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t (*)()>(found)(), 3);
    EXPECT_FALSE(FindExternalAny("XCMD", MakePascal("programbeep"), true, &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_NE(FindExternalInChain("XFCN", "Average"), nullptr);
    CloseResourceFile(library);
}

TEST_F(ResourceFiles, OpensALibraryUnderItsNameWithTheGivenExtension) {
    // The extension given as the second argument replaces the one in the path: no .DLL is loaded,
    // but the .KBX beside it.
    HINSTANCE library = OpenResourceLibrary(MakePascal(LibraryPath("CORELIB.DLL")), ".KBX");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(ResourceError(), kNoError);
    EXPECT_EQ(Item(9, 1), "from the library");
    EXPECT_EQ(CloseResourceFile(library), 1);

    EXPECT_EQ(OpenKbxLibrary(MakePascal(LibraryPath("NOSUCH.KBX"))), nullptr);
    EXPECT_EQ(ResourceError(), kResourceFileNotOpen);
    // Starts as a value that is not null, so the check below proves that a failed open writes
    // null. The failure also leaves the program current.
    HINSTANCE module = reinterpret_cast<HINSTANCE>(1);
    EXPECT_EQ(OpenKbxLibraryChecked(MakePascal(LibraryPath("NOSUCH.KBX")), &module), kResourceFileNotOpen);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(CurrentResourceModule(), program_);
}

TEST_F(ResourceFiles, LoadsLibrariesCheckedAndFreesTheRecordedOnes) {
    HINSTANCE module = nullptr;
    EXPECT_EQ(LoadLibraryChecked(LibraryPath("NOSUCH.KBX").c_str(), &module), kFileNotFound);
    // A missing output pointer is reported as a file not found although the file exists. The usage
    // count of 2 further down shows that this call left no load behind.
    EXPECT_EQ(LoadLibraryChecked(LibraryPath("CORELIB.KBX").c_str(), nullptr), kFileNotFound);
    // A file that exists but is no library, which separates a failed load from a missing file.
    const std::string notALibrary = std::string(QRV_SOURCE_DIR) + "/resources/corelib/resources.qrc";
    EXPECT_EQ(LoadLibraryChecked(notALibrary.c_str(), &module), kLibraryLoadFailed);
    EXPECT_EQ(module, nullptr);

    ASSERT_EQ(LoadAndRecordLibrary(LibraryPath("CORELIB.KBX").c_str(), &module), kNoError);
    ASSERT_NE(module, nullptr);
    HINSTANCE again = nullptr;
    // A second load gives the same module and raises its usage count to 2. Both loads are
    // recorded, so FreeLoadedLibraries has to free the module twice to bring the count to 0.
    ASSERT_EQ(LoadAndRecordLibrary(LibraryPath("CORELIB.KBX").c_str(), &again), kNoError);
    EXPECT_EQ(again, module);
    EXPECT_EQ(GetModuleUsage(module), 2);
    FreeLoadedLibraries();
    EXPECT_EQ(GetModuleUsage(module), 0) << "every recorded load is freed";
}
