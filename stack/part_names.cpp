// stack/part_names.cpp: the name and reference texts scripts see for a
// part ("card button \"OK\" of card id 2031 ..."). Texts are PascalStrings
// of at most 255 characters.
#include "stack/stack_internal.h"

namespace {

// Each text is built in one buffer owned by the caller: a method empties it, and the helpers
// append a kind word, a designation and, on request, the holders found by climbing through
// GetParentPart. AppendPartDesignation makes the shared choice between a quoted name and an id.
// The parts supply their own names and ids through Send, so the texts follow whatever each part
// answers. Every append is limited to kTextMaximum, which with the length byte fills 256 bytes.
constexpr int16_t kTextMaximum = 255;

void Append(uint8_t* text, const char* words) {
    uint8_t piece[256];
    CToPascalLimited(words, piece, sizeof piece);
    AppendPascal(piece, text, kTextMaximum);
}

void AppendQuoted(uint8_t* text, const uint8_t* name) {
    AppendCharToPascal('"', text, kTextMaximum);
    AppendPascal(name, text, kTextMaximum);
    AppendCharToPascal('"', text, kTextMaximum);
}

bool IsCardObject(ObjectHandle part) { return HeaderOf(part)->kind == kPartKindCardObject; }
// Only meaningful for a card object, so callers test IsCardObject first. Numbers 0 and -3 mean the
// card layer, 1 and 2 the background.
bool OnCardLayer(ObjectHandle part) { return HeaderOf(part)->objectNumber < 1; }

void AppendIdDesignation(ObjectHandle part, uint8_t* text) {
    Append(text, "id ");
    AppendIntegerToPascal(static_cast<int32_t>(Send(part, msgGetID)), text, kTextMaximum);
}

void AppendStackOf(ObjectHandle part, uint8_t* text) {
    ObjectHandle stack = part;
    while (stack != nullptr && HeaderOf(stack)->kind != kPartKindStack) stack = GetParentPart(stack);
    // A chain that ends without a stack adds nothing, not even the " of ".
    if (stack == nullptr) return;
    Append(text, " of ");
    AppendPascal(PartScriptName(stack), text, kTextMaximum);
    AppendCharToPascal(' ', text, kTextMaximum);
    AppendPartDesignation(stack, text, true);
}

}  // namespace

void AppendPartDesignation(ObjectHandle part, uint8_t* text, bool useName) {
    uint8_t name[256];
    Send(part, msgGetName, name);
    // An unnamed part falls back to its id even when useName is true, so the designation is not
    // left as empty quotes.
    if (useName && name[0] != 0) {
        AppendQuoted(text, name);
    } else {
        AppendIdDesignation(part, text);
    }
}

// (long flag, use-name flag, out text).
QRV_METHOD(PartGetLongName) {
    auto part = static_cast<ObjectHandle>(receiver);
    auto* text = reinterpret_cast<uint8_t*>(a3);
    if (text == nullptr) return 0;
    text[0] = 0;
    if (IsCardObject(part)) Append(text, OnCardLayer(part) ? "card " : "bkgnd ");
    AppendPascal(PartScriptName(part), text, kTextMaximum);
    AppendCharToPascal(' ', text, kTextMaximum);
    AppendPartDesignation(part, text, a2 != 0);
    if (a1 == 0) return 0;
    // Each test below looks at the part the climb has reached, so a card object can pass through
    // all three blocks, a card joins at the second and a background at the third. A missing parent
    // ends the text with what is already built.
    ObjectHandle at = part;
    if (IsCardObject(at)) {
        at = GetParentPart(at);
        if (at == nullptr) return 0;
        Append(text, " of card ");
        AppendIdDesignation(at, text);
    }
    if (HeaderOf(at)->kind == kPartKindCard) {
        at = GetParentPart(at);
        if (at == nullptr) return 0;
        Append(text, " of bkgnd ");
        AppendIdDesignation(at, text);
    }
    if (HeaderOf(at)->kind == kPartKindBackground) {
        at = GetParentPart(at);
        if (at == nullptr) return 0;
        uint8_t name[256];
        Send(at, msgGetName, name);
        Append(text, " of stack ");
        AppendQuoted(text, name);
    }
    return 0;
}

// (full flag, out text).
QRV_METHOD(PartGetReferenceText) {
    auto part = static_cast<ObjectHandle>(receiver);
    auto* text = reinterpret_cast<uint8_t*>(a2);
    if (text == nullptr) return 0;
    text[0] = 0;
    bool isStack = HeaderOf(part)->kind == kPartKindStack;
    if (IsCardObject(part)) {
        Append(text, OnCardLayer(part) ? "card object" : "bkgnd object");
    } else {
        AppendPascal(PartScriptName(part), text, kTextMaximum);
    }
    AppendCharToPascal(' ', text, kTextMaximum);
    // Only a stack is designated by name here; other parts get their id.
    AppendPartDesignation(part, text, isStack);
    if (a1 == 0 || isStack) return 0;
    if (IsCardObject(part)) {
        ObjectHandle holder = GetParentPart(part);
        // A background object is reached through the card showing it; its
        // holder is that card's background.
        if (holder != nullptr && !OnCardLayer(part) && HeaderOf(holder)->kind == kPartKindCard) {
            holder = GetParentPart(holder);
        }
        if (holder != nullptr) {
            Append(text, OnCardLayer(part) ? " of card " : " of bkgnd ");
            AppendPartDesignation(holder, text, false);
        }
    }
    AppendStackOf(part, text);
    return 0;
}
