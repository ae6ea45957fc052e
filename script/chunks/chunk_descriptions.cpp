// script/chunks/chunk_descriptions.cpp: the descriptions of a part, of a range of
// its characters and of a line of its text ("char 2 to 4 of card field 1",
// "line 3 of card field 2") that the selection functions report.
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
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

namespace {

// The part's text, as its contents answer it.
class PartText {
public:
    explicit PartText(ObjectHandle part) {
        InitValue(&contents_);
        // A part's contents: (chunk list, out value).
        Send(part, msgGetContents, nullptr, &contents_);
        ValueToTextHandle(&contents_);
    }
    ~PartText() { DisposeValue(&contents_); }
    PartText(const PartText&) = delete;
    PartText& operator=(const PartText&) = delete;
    const uint8_t* bytes() const {
        Handle text = contents_.text.text;
        return text != nullptr ? static_cast<const uint8_t*>(text->data) : nullptr;
    }
    int32_t size() const { return bytes() != nullptr ? HandleSize(contents_.text.text) : 0; }
    int32_t Clamped(int32_t offset) const { return offset < 0 ? 0 : (offset > size() ? size() : offset); }

private:
    ScriptValue contents_;
};

}  // namespace

void CharacterDescription(ObjectHandle part, int32_t startByte, int32_t endByte, uint8_t* out) {
    out[0] = 0;
    int32_t first = 1;
    int32_t last = 0;
    {
        const PartText text(part);
        if (text.bytes() != nullptr) {
            // Chunk expressions count characters: a double-byte one is one.
            first = CountCharactersIn(text.bytes(), text.Clamped(startByte)) + 1;
            last = CountCharactersIn(text.bytes(), text.Clamped(endByte));
        }
    }
    AppendCToPascal("char ", out);
    AppendIntegerToPascal(first, out, kTextMaximum);
    AppendCToPascal(" to ", out);
    AppendIntegerToPascal(last, out, kTextMaximum);
    AppendCToPascal(" of ", out);
    PascalString name;
    PartShortName(part, name);
    AppendPascal(name, out, kTextMaximum);
}

void LineDescription(ObjectHandle part, int32_t byteOffset, uint8_t* out) {
    out[0] = 0;
    int32_t line = 1;
    {
        const PartText text(part);
        if (text.bytes() != nullptr) line = LineOfOffset(text.bytes(), text.Clamped(byteOffset), nullptr);
    }
    AppendCToPascal("line ", out);
    AppendIntegerToPascal(line, out, kTextMaximum);
    AppendCToPascal(" of ", out);
    PascalString name;
    PartShortName(part, name);
    AppendPascal(name, out, kTextMaximum);
}
