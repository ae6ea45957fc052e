// script/chunk_descriptions.cpp: the descriptions of a part and of a line of
// its text ("line 3 of card field 2") that the selection functions report.
#include "core/object.h"
#include "core/object_kinds.h"
#include "core/selectors.h"
#include "core/stack_services.h"
#include "script/script_internal.h"

namespace {

constexpr int16_t kTextMaximum = 255;

}  // namespace

void PartShortName(ObjectHandle part, uint8_t* out) {
    out[0] = 0;
    if (part == nullptr) return;
    // The layer word as the part's long name has it.
    if (HeaderOf(part)->kind == kPartKindCardObject) {
        AppendCToPascal(HeaderOf(part)->objectNumber < 1 ? "card " : "bkgnd ", out);
    }
    const PartClassData* data = PartClassDataOf(HeaderOf(part)->classRecord);
    if (data != nullptr && data->scriptName != nullptr) AppendPascal(data->scriptName, out, kTextMaximum);
    AppendCharToPascal(' ', out, kTextMaximum);
    // Counted among the objects of its own class, as the name says it.
    ObjectHandle card = GetParentPart(part);
    const auto number = static_cast<int32_t>(SendUnlessNull(card, msgGetNumberOf, part, 1));
    AppendIntegerToPascal(number, out, kTextMaximum);
}

void LineDescription(ObjectHandle part, int32_t byteOffset, uint8_t* out) {
    out[0] = 0;
    // A part's contents: (chunk list, out value).
    ScriptValue contents;
    InitValue(&contents);
    Send(part, msgGetContents, nullptr, &contents);
    ValueToTextHandle(&contents);
    int32_t line = 1;
    Handle text = contents.text.text;
    if (text != nullptr && text->data != nullptr) {
        const int32_t size = HandleSize(text);
        const int32_t offset = byteOffset < 0 ? 0 : (byteOffset > size ? size : byteOffset);
        line = LineOfOffset(static_cast<const uint8_t*>(HandleData(text)), offset, nullptr);
    }
    DisposeValue(&contents);
    AppendCToPascal("line ", out);
    AppendIntegerToPascal(line, out, kTextMaximum);
    AppendCToPascal(" of ", out);
    PascalString name;
    PartShortName(part, name);
    AppendPascal(name, out, kTextMaximum);
}
