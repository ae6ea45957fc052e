// tools/rescomp/string_table.cpp: STRINGTABLE entries and the string bundles
// Windows keeps them in. String id n lives in bundle (n >> 4) + 1 (resource
// type RT_STRING) at place n & 15; a bundle is 16 strings back to back, each a
// length byte and that many bytes, with no terminator. An absent string has
// length 0.
#include "tools/rescomp/resource_forms.h"

void ParseStringTable(SourceReader& reader, ModuleResources& module)
{
    reader.OpenBlock();
    while (!reader.CloseBlock()) {
        Token idToken = reader.Peek();
        uint16_t id = static_cast<uint16_t>(reader.Integer(0, 65535, "string id"));
        std::string text = reader.Text("string", 255);
        auto found = module.strings.find(id);
        if (found != module.strings.end())
            reader.Fail(idToken, "string " + std::to_string(id) + " is defined twice (first at " +
                                     found->second.place + ")");
        module.strings[id] = {text, reader.Place(idToken.line)};
    }
}

std::vector<std::pair<uint16_t, Bytes>> BuildStringBundles(const ModuleResources& module)
{
    std::vector<std::pair<uint16_t, Bytes>> bundles;
    auto at = module.strings.begin();
    while (at != module.strings.end()) {
        uint16_t bundle = static_cast<uint16_t>((at->first >> 4) + 1);
        ByteWriter out;
        for (uint32_t slot = 0; slot < 16; ++slot) {
            uint32_t id = (static_cast<uint32_t>(bundle - 1) << 4) | slot;
            auto found = module.strings.find(static_cast<uint16_t>(id));
            if (found == module.strings.end()) {
                out.Byte(0);
                continue;
            }
            out.Byte(static_cast<uint32_t>(found->second.text.size()));
            out.Append(found->second.text);
        }
        bundles.emplace_back(bundle, out.Take());
        while (at != module.strings.end() && ((at->first >> 4) + 1) == bundle)
            ++at;
    }
    return bundles;
}
