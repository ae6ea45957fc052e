// platform/kernel/module.cpp: the module table. Entry 0 is the program,
// made on first use; every LoadLibrary of a new file appends one. Entries are
// never reused, so a stale handle names a freed module and finds nothing.
#include "platform/kernel/module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/module_table.h"
#include "platform/kernel/resource_directory.h"

namespace {

// Instance handles are kFirstModuleHandle + the table index.
constexpr uintptr_t kFirstModuleHandle = 0x40;

struct ModuleRecord {
    std::string fileName;    // as the program gave it; for a bare name, the DOS path of the file found
    std::string linuxPath;   // what dlopen was given
    std::string moduleName;  // file name without folder and extension
    dev_t device = 0;  // the file's identity, whatever path named it
    ino_t inode = 0;
    void* library = nullptr;  // dlopen handle; null once freed
    int useCount = 0;
    const QrvResourceDirectory* resources = nullptr;
    bool haveExports = false;
    std::unordered_map<std::string, std::string> exportsByFoldedName;
};

std::vector<std::unique_ptr<ModuleRecord>>& Modules();

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Folded(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        c = FoldAscii(c);
    return folded;
}

std::string ModuleNameOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A symbol the module itself defines: dlsym on a handle also searches the
// libraries the module depends on, which must not answer for it.
void* FindOwnSymbol(void* library, const char* name)
{
    void* address = dlsym(library, name);
    if (address == nullptr)
        return nullptr;
    link_map* own = nullptr;
    link_map* found = nullptr;
    Dl_info info;
    if (dlinfo(library, RTLD_DI_LINKMAP, &own) != 0 ||
        dladdr1(address, &info, reinterpret_cast<void**>(&found), RTLD_DL_LINKMAP) == 0 || found != own)
        return nullptr;
    return address;
}

const QrvResourceDirectory* FindResourceDirectory(void* library)
{
    auto* directory = static_cast<const QrvResourceDirectory*>(FindOwnSymbol(library, QRV_MODULE_RESOURCES_SYMBOL));
    if (directory == nullptr || directory->version != kQrvResourceDirectoryVersion)
        return nullptr;
    return directory;
}

void IndexExports(ModuleRecord& module)
{
    module.haveExports = true;
    for (const std::string& name : ReadExportedNames(module.linuxPath))
        module.exportsByFoldedName.emplace(Folded(name), name);
}

// The program sees paths in DOS form; a file that no drive holds keeps its
// Linux path.
std::string DosFormOf(const std::string& linuxPath)
{
    std::string dosPath;
    return LinuxPathToDos(linuxPath, dosPath) ? dosPath : linuxPath;
}

std::vector<std::unique_ptr<ModuleRecord>>& Modules()
{
    static std::vector<std::unique_ptr<ModuleRecord>> modules;
    if (modules.empty()) {
        auto program = std::make_unique<ModuleRecord>();
        char path[4096];
        ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        program->linuxPath = length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
        program->fileName = DosFormOf(program->linuxPath);
        program->moduleName = ModuleNameOf(program->linuxPath);
        program->library = dlopen(nullptr, RTLD_NOW);
        program->useCount = 1;
        program->resources = program->library ? FindResourceDirectory(program->library) : nullptr;
        modules.push_back(std::move(program));
    }
    return modules;
}

ModuleRecord* LiveModule(HINSTANCE handle)
{
    uintptr_t value = HandleIndex(handle);
    auto& modules = Modules();
    if (value < kFirstModuleHandle || value - kFirstModuleHandle >= modules.size())
        return nullptr;
    ModuleRecord* module = modules[value - kFirstModuleHandle].get();
    return module->library != nullptr ? module : nullptr;
}

HINSTANCE HandleOf(size_t index) { return HandleFromIndex<HINSTANCE>(kFirstModuleHandle + index); }
HINSTANCE LoadFailure(UINT code) { return HandleFromIndex<HINSTANCE>(code); }

bool IsFile(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The Linux path to open, and the path the program will see, for a name as
// LoadLibrary got it (a DOS or a Linux path); 0, or the failure code.
UINT ResolveLibraryPath(const std::string& fileName, std::string* linuxPath, std::string* seenPath)
{
    if (fileName.find_first_of("\\/:") != std::string::npos) {
        if (!DosPathToLinux(fileName.c_str(), *linuxPath))
            return kLoadPathNotFound;
        *seenPath = fileName;
        return 0;
    }
    // A bare name is looked for in the current directory, then in the
    // program's folder -- never in the system's library folders, where
    // dlopen would look for it.
    std::string candidates[2];
    DosPathToLinux(fileName.c_str(), candidates[0]);
    std::string programFolder = DosFormOf(FolderOf(Modules()[0]->linuxPath));
    DosPathToLinux((programFolder + "\\" + fileName).c_str(), candidates[1]);
    for (const std::string& candidate : candidates) {
        if (!candidate.empty() && IsFile(candidate)) {
            *linuxPath = candidate;
            *seenPath = DosFormOf(candidate);
            return 0;
        }
    }
    return kLoadFileNotFound;
}

}  // namespace

HINSTANCE LoadLibrary(LPCSTR fileName)
{
    if (fileName == nullptr || IS_INTRESOURCE(fileName) || fileName[0] == '\0')
        return LoadFailure(kLoadFileNotFound);
    std::string linuxPath, seenPath;
    if (UINT failure = ResolveLibraryPath(fileName, &linuxPath, &seenPath))
        return LoadFailure(failure);
    struct stat status;
    if (stat(linuxPath.c_str(), &status) != 0) {
        if (errno == ENOTDIR)
            return LoadFailure(kLoadPathNotFound);
        struct stat folder;
        bool folderExists = stat(FolderOf(linuxPath).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
        return LoadFailure(folderExists ? kLoadFileNotFound : kLoadPathNotFound);
    }
    if (!S_ISREG(status.st_mode))
        return LoadFailure(kLoadFileNotFound);
    auto& modules = Modules();
    for (size_t i = 1; i < modules.size(); ++i) {
        ModuleRecord& module = *modules[i];
        if (module.library != nullptr && module.device == status.st_dev && module.inode == status.st_ino) {
            ++module.useCount;
            return HandleOf(i);
        }
    }
    void* library = dlopen(linuxPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "LoadLibrary(%s): %s\n", fileName, dlerror());
        return LoadFailure(kLoadInvalidExecutable);
    }
    auto module = std::make_unique<ModuleRecord>();
    module->fileName = seenPath;
    module->linuxPath = linuxPath;
    module->moduleName = ModuleNameOf(linuxPath);
    module->device = status.st_dev;
    module->inode = status.st_ino;
    module->library = library;
    module->useCount = 1;
    module->resources = FindResourceDirectory(library);
    IndexExports(*module);
    modules.push_back(std::move(module));
    return HandleOf(modules.size() - 1);
}

void FreeLibrary(HINSTANCE handle)
{
    ModuleRecord* module = LiveModule(handle);
    if (module == nullptr || module == Modules()[0].get())
        return;
    if (--module->useCount > 0)
        return;
    ReleaseModuleResources(handle);
    dlclose(module->library);
    module->library = nullptr;
    module->resources = nullptr;
    module->exportsByFoldedName.clear();
}

FARPROC GetProcAddress(HINSTANCE handle, LPCSTR procName)
{
    ModuleRecord* module = LiveModule(handle);
    if (module == nullptr || procName == nullptr)
        return nullptr;
    if (IS_INTRESOURCE(procName)) {
        const uintptr_t ordinal = reinterpret_cast<uintptr_t>(procName);
        if (ordinal == 0)
            return nullptr;
        const std::string name = QRV_ORDINAL_PREFIX + std::to_string(ordinal);
        return reinterpret_cast<FARPROC>(FindOwnSymbol(module->library, name.c_str()));
    }
    void* address = FindOwnSymbol(module->library, procName);
    if (address == nullptr) {
        // The program's table is large and rarely asked: read it on demand.
        if (!module->haveExports)
            IndexExports(*module);
        auto found = module->exportsByFoldedName.find(Folded(procName));
        if (found != module->exportsByFoldedName.end())
            address = FindOwnSymbol(module->library, found->second.c_str());
    }
    return reinterpret_cast<FARPROC>(address);
}

HINSTANCE GetModuleHandle(LPCSTR moduleName)
{
    auto& modules = Modules();
    if (moduleName == nullptr)
        return HandleOf(0);
    if (IS_INTRESOURCE(moduleName))
        return nullptr;
    std::string wanted = Folded(ModuleNameOf(moduleName));
    for (size_t i = 0; i < modules.size(); ++i)
        if (modules[i]->library != nullptr && Folded(modules[i]->moduleName) == wanted)
            return HandleOf(i);
    return nullptr;
}

int GetModuleFileName(HINSTANCE handle, LPSTR fileName, int size)
{
    ModuleRecord* module = LiveModule(handle);
    if (module == nullptr || fileName == nullptr || size <= 0)
        return 0;
    size_t copied = std::min(module->fileName.size(), static_cast<size_t>(size) - 1);
    std::memcpy(fileName, module->fileName.data(), copied);
    fileName[copied] = '\0';
    return static_cast<int>(copied);
}

int GetModuleUsage(HINSTANCE handle)
{
    ModuleRecord* module = LiveModule(handle);
    return module != nullptr ? module->useCount : 0;
}

const QrvResourceDirectory* ModuleResourceDirectory(HINSTANCE handle)
{
    ModuleRecord* module = LiveModule(handle);
    return module != nullptr ? module->resources : nullptr;
}
