// tests/platform/resource/module_test.cpp: loading libraries, their exports
// and use counts, and the program as module 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/kernel/dos.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/resource_directory.h"
#include "tests/platform/resource/restest_fixture.h"

namespace {

// Loads and frees the test library under many spellings of its path and checks handles, use
// counts, exports and error answers. A load answers either a module handle above 32 or a small
// error code in the same type, which is why handles are compared as numbers here. Module state
// belongs to the whole process: a use left behind by one test would change the counts another
// sees. The same holds for the DOS current directory, which one test changes and puts back. The
// program itself is a module too, with a count that freeing does not lower.
uintptr_t Value(HINSTANCE handle) { return reinterpret_cast<uintptr_t>(handle); }

// The process id in the folder's name keeps test runs at the same time apart. Only the folder is
// created, so a name that no test writes is really missing.
std::string TempPath(const std::string& name)
{
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("qrv_module_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

}  // namespace

TEST(LoadLibrary, GivesAHandleAboveThirtyTwoAndFindsExportsWithoutCase)
{
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded()) << Value(library.Handle());
    EXPECT_GT(Value(library.Handle()), 32u);

    struct Row { const char* name; };
    // The same function must come back for each spelling; calling it proves that the address is
    // usable and not merely non-null.
    const Row rows[] = {{"KLVOINSTALL"}, {"KLVOInstall"}, {"klvoinstall"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto install = reinterpret_cast<int32_t (*)(intptr_t)>(GetProcAddress(library.Handle(), row.name));
        ASSERT_NE(install, nullptr);
        EXPECT_EQ(install(41), 42);
    }
    auto answer = reinterpret_cast<intptr_t (*)()>(GetProcAddress(library.Handle(), "RESTESTANSWER"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
}

// The system's own symbol lookup on a library also searches the libraries it depends on, so a
// plain lookup would find malloc. Here only the library's own exports may be answered.
TEST(GetProcAddress, FindsNothingTheLibraryDoesNotItselfExport)
{
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded());
    // Names its dependencies define, a missing name, an ordinal, a bad handle.
    EXPECT_EQ(GetProcAddress(library.Handle(), "malloc"), nullptr);
    EXPECT_EQ(GetProcAddress(library.Handle(), "LoadLibrary"), nullptr);
    EXPECT_EQ(GetProcAddress(library.Handle(), "NoSuchEntry"), nullptr);
    EXPECT_EQ(GetProcAddress(library.Handle(), MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(GetProcAddress(library.Handle(), nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(HandleFromIndex<HINSTANCE>(12345), "KLVOINSTALL"), nullptr);
}

TEST(LoadLibrary, CountsUsesOfTheSameFileUnderAnySpellingAndFreesAtZero)
{
    std::string path = RestestPath();
    // Goes out of the folder and back in, so the text differs while the file is the same.
    std::string otherSpelling = std::string(QRV_BINARY_DIR) + "/tests/objects/../objects/RESTEST.KBX";
    HINSTANCE first = LoadLibrary(path.c_str());
    ASSERT_GT(Value(first), 32u);
    // The count is taken as a base, not assumed to be 1, so the checks hold even if something else
    // has the library loaded.
    int base = GetModuleUsage(first);
    HINSTANCE second = LoadLibrary(otherSpelling.c_str());
    EXPECT_EQ(second, first);
    EXPECT_EQ(GetModuleUsage(first), base + 1);
    FreeLibrary(second);
    EXPECT_EQ(GetModuleUsage(first), base);
    // Drops all the uses counted in base, whoever took them, because only at zero is the module
    // unloaded.
    for (int i = 0; i < base; ++i)
        FreeLibrary(first);
    EXPECT_EQ(GetModuleUsage(first), 0);
    EXPECT_EQ(GetProcAddress(first, "KLVOINSTALL"), nullptr);
    EXPECT_EQ(GetModuleHandle("RESTEST"), nullptr);

    // Loaded again, it is a new module: the freed handle stays dead.
    LoadedLibrary again(path);
    ASSERT_TRUE(again.IsLoaded());
    // Handles are not used again, so an old one cannot come to mean the newly loaded module.
    EXPECT_NE(again.Handle(), first);
    EXPECT_EQ(GetModuleUsage(first), 0);
    EXPECT_EQ(GetModuleUsage(again.Handle()), 1);
}

TEST(LoadLibrary, AnswersTheWindowsErrorCodes)
{
    std::string text = TempPath("NOTALIB.KBX");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load reads it.
    std::ofstream(text) << "not a shared object\n";
    std::string folder = TempPath("AFOLDER.KBX");
    std::filesystem::create_directories(folder);
    struct Row { std::string path; uintptr_t code; };
    // Code 2 is file not found, 3 path not found and 11 not a valid program file. A regular file
    // used as a folder gives 3, and a folder named as the library itself gives 2.
    const Row rows[] = {
        {TempPath("MISSING.KBX"), 2},
        {TempPath("NOFOLDER") + "/LIB.KBX", 3},
        {text + "/LIB.KBX", 3},
        {folder, 2},
        {text, 11},
        {"", 2},
        {"NOSUCHLIBRARYANYWHERE.DLL", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(Value(LoadLibrary(row.path.c_str())), row.code);
    }
    // Null is answered like the empty name.
    EXPECT_EQ(Value(LoadLibrary(nullptr)), 2u);
}

std::string DosPathOf(const std::string& linuxPath)
{
    std::string dosPath;
    // canonical resolves links and ".." first, which lets /proc/self/exe turn into the program's
    // real path; it throws if the path does not exist.
    EXPECT_TRUE(LinuxPathToDos(std::filesystem::canonical(linuxPath).string(), dosPath)) << linuxPath;
    return dosPath;
}

TEST(LoadLibrary, TakesABareNameFromTheCurrentDirectoryOnly)
{
    // "libc.so.6" is in the system's library folders; a bare name must not
    // reach them.
    EXPECT_EQ(Value(LoadLibrary("libc.so.6")), 2u);
    std::string previous;
    // Drive 0 means the current drive. The answer has no leading backslash, so one is put in front
    // when the directory is restored.
    ASSERT_EQ(DosGetCurrentDirectory(0, previous), 0);
    std::string objects = DosPathOf(std::string(QRV_BINARY_DIR) + "/tests/objects");
    ASSERT_EQ(DosChangeDirectory(objects.c_str()), 0);
    HINSTANCE bare = LoadLibrary("restest.kbx");
    // Restored before bare is checked: a failing ASSERT leaves the test, and the tests after it
    // would then run in the wrong directory.
    ASSERT_EQ(DosChangeDirectory(("\\" + previous).c_str()), 0);
    ASSERT_GT(Value(bare), 32u);
    char name[300];
    int length = GetModuleFileName(bare, name, sizeof name);
    // Loaded by a bare name, the module still reports its full DOS path.
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), DosPathOf(RestestPath()));
    FreeLibrary(bare);
}

TEST(LoadLibrary, TakesADosPathWithoutCaseAsTheSameFile)
{
    LoadedLibrary byLinuxPath(RestestPath());
    ASSERT_TRUE(byLinuxPath.IsLoaded());
    std::string dosPath = DosPathOf(RestestPath());
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : dosPath)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    LoadedLibrary byDosPath(dosPath);
    EXPECT_EQ(byDosPath.Handle(), byLinuxPath.Handle());
    // One use from each LoadedLibrary: the two spellings led to one module.
    EXPECT_EQ(GetModuleUsage(byDosPath.Handle()), 2);
    EXPECT_EQ(Value(LoadLibrary((dosPath + "\\NOFOLDER\\LIB.KBX").c_str())), 3u);
    EXPECT_EQ(Value(LoadLibrary("Q:\\UNMAPPED\\LIB.KBX")), 3u);
}

TEST(GetModuleHandle, FindsModulesByNameWithoutFolderExtensionOrCase)
{
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded());
    EXPECT_EQ(GetModuleHandle("RESTEST"), library.Handle());
    EXPECT_EQ(GetModuleHandle("restest"), library.Handle());
    EXPECT_EQ(GetModuleHandle("ReSTesT.kbx"), library.Handle());
    // The folder is not the one the library was loaded from; only the last part of the path
    // counts.
    EXPECT_EQ(GetModuleHandle("C:\\QRV\\OBJECTS\\RESTEST.KBX"), library.Handle());
    EXPECT_EQ(GetModuleHandle("QRVFLD_P"), nullptr);
    EXPECT_EQ(GetModuleHandle("platform_tests"), GetModuleHandle(nullptr));
}

TEST(GetModuleFileName, AnswersThePathAsGivenCutToTheBuffer)
{
    std::string path = RestestPath();
    LoadedLibrary library(path);
    ASSERT_TRUE(library.IsLoaded());
    char name[512];
    // The path comes back as it was given to the load, in its Linux form, and the length leaves
    // out the closing zero.
    EXPECT_EQ(GetModuleFileName(library.Handle(), name, sizeof name), static_cast<int>(path.size()));
    EXPECT_EQ(std::string(name), path);
    char small[8] = "xxxxxxx";
    // Size 5 holds four characters and the closing zero.
    EXPECT_EQ(GetModuleFileName(library.Handle(), small, 5), 4);
    EXPECT_EQ(std::string(small), path.substr(0, 4));
    EXPECT_EQ(GetModuleFileName(library.Handle(), small, 0), 0);
    EXPECT_EQ(GetModuleFileName(HandleFromIndex<HINSTANCE>(7), name, sizeof name), 0);
}

TEST(ProgramModule, IsTheFirstModuleWithTheProgramsOwnPathAndCount)
{
    HINSTANCE program = GetModuleHandle(nullptr);
    EXPECT_GT(Value(program), 32u);
    EXPECT_EQ(GetModuleUsage(program), 1);
    char name[512];
    int length = GetModuleFileName(program, name, sizeof name);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), DosPathOf("/proc/self/exe"));
    // Freeing the program changes nothing.
    FreeLibrary(program);
    EXPECT_EQ(GetModuleUsage(program), 1);
    LoadedLibrary library(RestestPath());
    // The program is registered before any library, so its handle is the lower one.
    EXPECT_LT(Value(program), Value(library.Handle()));
}

TEST(ProgramModule, ExportsItsResourceDirectoryFoundWithoutCase)
{
    HINSTANCE program = GetModuleHandle(nullptr);
    // The lookup must lead to the very object linked into this program, so addresses are compared
    // and not contents.
    EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(program, "QRVMODULERESOURCES")),
              static_cast<const void*>(&qrvModuleResources));
    EXPECT_EQ(GetProcAddress(program, "NoSuchExportOfTheProgram"), nullptr);
}

TEST(LoadLibrary, LoadsALibraryWithoutResourcesThatThenFindsNone)
{
    // The platform library itself carries no resource directory.
    LoadedLibrary library(std::string(QRV_BINARY_DIR) + "/bin/libqrvplatform.so");
    ASSERT_TRUE(library.IsLoaded());
    EXPECT_EQ(FindResource(library.Handle(), MAKEINTRESOURCE(1), RT_STRING), nullptr);
    char buffer[16] = "x";
    EXPECT_EQ(LoadString(library.Handle(), 1, buffer, sizeof buffer), 0);
    // The program exports this same symbol, but a library without one must not be given the
    // program's.
    EXPECT_EQ(GetProcAddress(library.Handle(), QRV_MODULE_RESOURCES_SYMBOL), nullptr);
}
