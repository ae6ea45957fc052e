// platform/kernel/module_exports.cpp: reading the exported names of a shared
// object from its file, so that GetProcAddress can match names without case.
// The file is read as ELF of this machine's class and byte order:
//   ELF header      section header offset, entry size and count
//   section header  type SHT_DYNSYM: offset, size, entry size, link = the
//                   string table's section
//   symbol          name offset into that string table, info (binding and
//                   type), other (visibility), section index
// Every offset, size and count is checked against the file before use.
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstring>

#include "platform/kernel/module_table.h"

namespace {

constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kNativeData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

class FileReader {
public:
    explicit FileReader(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        size_ = fd_ >= 0 ? lseek(fd_, 0, SEEK_END) : 0;
    }
    ~FileReader() { if (fd_ >= 0) close(fd_); }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    off_t Size() const { return size_ > 0 ? size_ : 0; }
    bool Read(uint64_t offset, void* into, size_t size) const
    {
        if (offset > static_cast<uint64_t>(Size()) || size > static_cast<uint64_t>(Size()) - offset)
            return false;
        return pread(fd_, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
    }
    bool Read(uint64_t offset, std::vector<char>& into, uint64_t size) const
    {
        if (size > static_cast<uint64_t>(Size()))
            return false;
        into.resize(static_cast<size_t>(size));
        return Read(offset, into.data(), into.size());
    }

private:
    int fd_;
    off_t size_;
};

bool IsExported(const ElfW(Sym)& symbol)
{
    unsigned binding = ELF64_ST_BIND(symbol.st_info);
    unsigned type = ELF64_ST_TYPE(symbol.st_info);
    unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
    return symbol.st_shndx != SHN_UNDEF && symbol.st_name != 0 &&
           (binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE) &&
           (type == STT_FUNC || type == STT_OBJECT || type == STT_GNU_IFUNC) &&
           (visibility == STV_DEFAULT || visibility == STV_PROTECTED);
}

}  // namespace

std::vector<std::string> ReadExportedNames(const std::string& path)
{
    std::vector<std::string> names;
    FileReader file(path);
    ElfW(Ehdr) header;
    if (!file.IsOpen() || !file.Read(0, &header, sizeof header))
        return names;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kNativeClass ||
        header.e_ident[EI_DATA] != kNativeData || header.e_shentsize != sizeof(ElfW(Shdr)))
        return names;
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    if (sections.empty() || !file.Read(header.e_shoff, sections.data(), sections.size() * sizeof(ElfW(Shdr))))
        return names;
    for (const ElfW(Shdr)& section : sections) {
        if (section.sh_type != SHT_DYNSYM || section.sh_entsize != sizeof(ElfW(Sym)) ||
            section.sh_link >= sections.size())
            continue;
        const ElfW(Shdr)& stringSection = sections[section.sh_link];
        std::vector<char> symbols, strings;
        if (!file.Read(section.sh_offset, symbols, section.sh_size) ||
            !file.Read(stringSection.sh_offset, strings, stringSection.sh_size))
            return names;
        size_t count = symbols.size() / sizeof(ElfW(Sym));
        for (size_t i = 0; i < count; ++i) {
            ElfW(Sym) symbol;
            std::memcpy(&symbol, symbols.data() + i * sizeof symbol, sizeof symbol);
            if (!IsExported(symbol) || symbol.st_name >= strings.size())
                continue;
            const char* name = strings.data() + symbol.st_name;
            size_t length = strnlen(name, strings.size() - symbol.st_name);
            if (length < strings.size() - symbol.st_name)
                names.emplace_back(name, length);
        }
    }
    return names;
}
