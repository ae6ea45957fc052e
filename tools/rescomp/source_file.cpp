// tools/rescomp/source_file.cpp: the top level of a source file, one
// resource definition after another:
//   stringtable { ... }            menu NAME { ... }
//   accelerators NAME { ... }      dialog NAME { ... }
//   rcdata NAME { ... }            resource TYPE NAME { ... }
//   icon NAME { ... }              bitmap NAME { ... } | bitmap NAME file "x.bmp"
//   mac TYPE ID [name "..."] { ... } | mac TYPE ID [name "..."] data { ... }
// NAME and TYPE are an integer 1-65535 or a quoted name.
#include "tools/rescomp/source_file.h"

#include <fstream>
#include <sstream>

#include "tools/rescomp/resource_forms.h"
#include "tools/rescomp/shift_jis.h"

namespace {

// Turns source text into the resources of a module, then into the list of entries the module
// carries. ParseSourceFile reads a kind word, then the key where the kind has one, then hands the
// reader to that kind's body parser and stores the result in the ModuleResources it was given.
// That object can gather several files before AssembleModule is called on it. Macintosh duplicates
// are refused while parsing, but those in module.windows only on assembly. ReadKey keeps integers
// and quoted names apart, so a quoted "12" is a name and not id 12.
ResourceKey ReadKey(SourceReader& reader, const char* what)
{
    if (reader.PeekIs(TokenKind::Integer))
        return ResourceKey::Id(static_cast<uint16_t>(reader.Integer(1, 65535, what)));
    Token at = reader.Peek();
    std::string name = reader.ZeroEndedText(what);
    if (name.empty())
        reader.Fail(at, std::string(what) + " cannot be empty");
    if (name[0] == '#')
        reader.Fail(at, std::string(what) + " cannot start with '#', which look-ups read as a number");
    return ResourceKey::Named(name);
}

// Reads what follows the word 'mac'; at is that word's token and gives the resource its place. The
// type may be quoted because some types cannot be written as a word: "STR " ends in a space, while
// STR# is a valid word.
void ParseMacDefinition(SourceReader& reader, ModuleResources& module, const Token& at)
{
    Token typeToken = reader.Peek();
    std::string type;
    if (reader.PeekIs(TokenKind::String))
        type = reader.PlainText("resource type");
    else
        type = reader.Expect(TokenKind::Word, "a four-character resource type").text;
    if (type.size() != 4)
        reader.Fail(typeToken, "a Macintosh resource type has four characters, not '" + type + "'");
    // BuildResourceForks collects only types that have a slot, so a resource of another type would
    // vanish from the output without a message.
    if (ForkSlotOfType(type) == 0)
        reader.Fail(typeToken, "type '" + type + "' has no slot in the resource forks");
    MacResource resource;
    resource.type = type;
    Token idToken = reader.Peek();
    resource.id = static_cast<int16_t>(reader.Integer(-32768, 32767, "resource id"));
    // The scan covers all that the module already holds, including resources from files parsed
    // into it earlier. The same id under another type is allowed.
    for (const MacResource& other : module.mac)
        if (other.type == type && other.id == resource.id)
            reader.Fail(idToken, "'" + type + "' " + std::to_string(resource.id) + " is defined twice (first at " +
                                     other.place + ")");
    if (reader.AcceptWord("name")) {
        resource.hasName = true;
        // The limit is 255 because BuildFork stores the length of the name in a single byte.
        resource.name = reader.Text("resource name", 255);
    }
    resource.place = reader.Place(at.line);
    resource.data = reader.AcceptWord("data") ? ParseDataBlock(reader) : ParseMacResource(reader, type, typeToken);
    module.mac.push_back(std::move(resource));
}

}  // namespace

// Appends to module and does not clear it. An error ends the parse by exception, and the
// definitions read before it stay in module.
void ParseSourceFile(const std::string& path, ModuleResources& module)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw SourceError(path + ": cannot read the file");
    std::stringstream content;
    content << file.rdbuf();
    SourceReader reader(path, content.str());
    while (!reader.AtEnd()) {
        Token kind = reader.Expect(TokenKind::Word, "a resource kind (stringtable, menu, accelerators, dialog, "
                                                    "rcdata, resource, icon, bitmap, mac)");
        const std::string& k = kind.text;
        std::string place = reader.Place(kind.line);
        auto add = [&](uint16_t type, ResourceKey name, Bytes data) {
            module.windows.push_back({ResourceKey::Id(type), std::move(name), std::move(data), place});
        };
        if (k == "stringtable") {
            ParseStringTable(reader, module);
        } else if (k == "menu") {
            // The key is read in its own statement, here and in the branches below, because C++
            // does not fix the order in which call arguments are evaluated, and the name must
            // leave the reader before the body.
            ResourceKey name = ReadKey(reader, "menu name");
            add(kTypeMenu, name, ParseMenu(reader));
        } else if (k == "accelerators") {
            ResourceKey name = ReadKey(reader, "accelerator table name");
            add(kTypeAccelerator, name, ParseAccelerators(reader));
        } else if (k == "dialog") {
            ResourceKey name = ReadKey(reader, "dialog name");
            add(kTypeDialog, name, ParseDialog(reader));
        } else if (k == "rcdata") {
            ResourceKey name = ReadKey(reader, "resource name");
            add(kTypeRcdata, name, ParseDataBlock(reader));
        } else if (k == "resource") {
            Token typeToken = reader.Peek();
            ResourceKey type = ReadKey(reader, "resource type");
            // AssembleModule adds the forks under this type outside its duplicate check, so an
            // entry defined here with a slot's id would clash with a fork unnoticed.
            if (!type.isNamed && type.id == kTypeMacFork)
                reader.Fail(typeToken, "type 9999 holds the resource forks, which 'mac' definitions make");
            ResourceKey name = ReadKey(reader, "resource name");
            Bytes data = ParseDataBlock(reader);
            module.windows.push_back({type, name, std::move(data), place});
        } else if (k == "icon") {
            ResourceKey name = ReadKey(reader, "icon name");
            // The icon parser is given the module itself, since one definition adds both an image
            // and a group directory.
            ParseIcon(reader, module, name, place);
        } else if (k == "bitmap") {
            ResourceKey name = ReadKey(reader, "bitmap name");
            add(kTypeBitmap, name, ParseBitmap(reader));
        } else if (k == "mac") {
            ParseMacDefinition(reader, module, kind);
        } else {
            reader.Fail(kind, "unknown resource kind '" + k + "'");
        }
    }
}

std::string ResourceKey::Describe() const
{
    return isNamed ? "\"" + name + "\"" : std::to_string(id);
}

// An id and a name never match, whatever their text. Names go through the folded comparison, so
// "Main" and "MAIN" are the same resource.
bool ResourceKey::SameAs(const ResourceKey& other) const
{
    if (isNamed != other.isNamed)
        return false;
    return isNamed ? EqualNamesFolded(name, other.name) : id == other.id;
}

std::vector<ModuleEntry> AssembleModule(const ModuleResources& module)
{
    std::vector<ModuleEntry> entries;
    // The forks and bundles are built for this call alone, so their bytes can be moved out; the
    // entries from module.windows are copied because module is const.
    for (auto& [slot, fork] : BuildResourceForks(module.mac))
        entries.push_back({ResourceKey::Id(kTypeMacFork), ResourceKey::Id(slot), std::move(fork)});
    for (auto& [bundle, strings] : BuildStringBundles(module))
        entries.push_back({ResourceKey::Id(kTypeString), ResourceKey::Id(bundle), std::move(strings)});
    for (size_t i = 0; i < module.windows.size(); ++i) {
        const WindowsResource& resource = module.windows[i];
        // Each resource is compared with those before it, so the message points at the later
        // definition and names the earlier one as the first. Type and name must both match: menu 5
        // and dialog 5 can stand together.
        for (size_t j = 0; j < i; ++j) {
            const WindowsResource& earlier = module.windows[j];
            if (earlier.type.SameAs(resource.type) && earlier.name.SameAs(resource.name))
                throw SourceError(resource.place + ": resource " + resource.name.Describe() + " of type " +
                                  resource.type.Describe() + " is defined twice (first at " + earlier.place + ")");
        }
        entries.push_back({resource.type, resource.name, resource.data});
    }
    return entries;
}
