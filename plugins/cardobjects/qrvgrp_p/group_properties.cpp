// plugins/cardobjects/qrvgrp_p/group_properties.cpp: the group's script
// properties. Each setter checks its value's kind first, so a wrong value
// raises its error and leaves the group as it was.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "plugins/cardobjects/qrvgrp_p/group_object.h"
#include "plugins/common/script_answers.h"

namespace qrvgrp {
namespace {

// Turns script values into the group's stored fields and back again. A setter asks the host to
// convert the value, stores the result in GroupFields, marks the group as changed and posts an
// update; the getter works from a copy of the same fields. The member list takes a path of its
// own, because it is a handle of part IDs that the group owns and that has to be parsed from text
// and resolved against the owner. Several setters use a converted value straight after a check
// that may raise, so they depend on a raise not coming back.
constexpr uint8_t kReturn = 13;
intptr_t Value(const void* value) { return reinterpret_cast<intptr_t>(value); }
using script_answers::Accumulator;
using script_answers::AnswerBoolean;
using script_answers::AnswerInteger;
using script_answers::AnswerShortText;
using script_answers::IsText;
// The host fills a Pascal string, whose first byte is the length, so at most 255 characters arrive
// here. On failure the caller's text is left untouched.
bool TextOf(intptr_t object, intptr_t value, std::string& text) {
    uint8_t pascal[256] = {};
    if (PluginCall(object, kHostGetValuePascalText, value, Unit(pascal)) == 0) return false;
    text.assign(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
    return true;
}
// Callers use the number without a further check, so they count on the raise ending the setter
// when the value is no integer.
int32_t IntegerOrRaise(intptr_t object, intptr_t value, int16_t error) {
    int32_t number = 0;
    if (PluginCall(object, kHostGetValueInteger, value, Unit(&number)) == 0) RaiseScriptError(object, error);
    return number;
}

// Marks the part rather than its data as changed, because the fields set this way are saved in the
// settings block; the member list, saved in the content data, sends msgSetDataChanged instead.
void StoredAndPosted(intptr_t object) {
    Send(object, msgSetPartChanged, 1);
    PluginCall(object, kHostPostAllChanges, object);
}

std::string Lower(std::string text) {
    // The cast to unsigned char is required: std::tolower is undefined for the negative values a
    // plain char can hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Word {
    const char* text;
    int32_t code;
};
// The codes run 1, 0, -1, 2 here, so this table has to be searched by code and cannot be indexed
// by it.
constexpr Word kAlignWords[] = {{"center", kAlignCenter}, {"left", kAlignLeft}, {"right", kAlignRight},
                                {"aligned", kAlignAligned}};
// GetGroupProperty indexes this table with the stored style, so the words must stay in the order
// of the codes 0 to 3.
constexpr Word kStyleWords[] = {{"transparent", kTransparent}, {"opaque", kOpaque}, {"rectangle", kRectangle},
                                {"frame", kFrame}};

// The message is text from the library's own string list, not a numbered script error, so it is
// fetched first and raised as a string.
void RaiseTextNeeded(intptr_t object) {
    uint8_t message[256] = {};
    PluginCall(object, kHostStringFromList, Unit(message), kStringList, kTextNeededItem);
    PluginCall(object, kHostRaiseFailureMessage, Unit(message));
}

// Declared ahead because the property switches call them, while their bodies stand in the second
// unnamed namespace below.
void SetMembers(intptr_t group, intptr_t value);
void GetMembers(intptr_t group);

}  // namespace

void SetGroupProperty(intptr_t group, int property, const void* value) {
    const intptr_t v = Value(value);
    switch (property) {
        case kPropShowName: {
            int32_t flag = 0;
            if (PluginCall(group, kHostGetValueBoolean, v, Unit(&flag)) == 0) RaiseScriptError(group, kErrorBooleanNeeded);
            // Any nonzero flag is stored as 1, so the comparison that follows sees equal states as
            // equal and an unchanged value marks nothing.
            const uint8_t wanted = flag != 0 ? 1 : 0;
            if (FieldsOf(group)->showName == wanted) return;
            FieldsOf(group)->showName = wanted;
            StoredAndPosted(group);
            return;
        }
        case kPropTextFont: {
            std::string name;
            if (!IsText(group, v) || !TextOf(group, v, name)) RaiseTextNeeded(group);
            uint8_t pascal[256];
            // TextOf yields at most 255 characters, so the length fits its byte and the name fits
            // behind it in the 256-byte buffer.
            pascal[0] = static_cast<uint8_t>(name.size());
            std::memcpy(pascal + 1, name.data(), name.size());
            int16_t number = 0;
            // A name the host cannot resolve keeps the previous font number; the change is posted
            // in either case.
            if (PluginCall(group, kHostFontNumberFromName, 0, Unit(pascal), Unit(&number)) != 0) {
                FieldsOf(group)->textFont = number;
            }
            StoredAndPosted(group);
            return;
        }
        case kPropTextStyle: {
            int16_t bits = 0;
            if (PluginCall(group, kHostParseTextStyle, v, Unit(&bits)) == 0) RaiseScriptError(group, kErrorTextStyleNeeded);
            FieldsOf(group)->textStyle = bits;
            StoredAndPosted(group);
            return;
        }
        case kPropTextSize: {
            const int32_t size = IntegerOrRaise(group, v, kErrorNumberNeeded);
            // Setting the size also resets the line height to the size plus a third, in integer
            // division: 12 gives 16 and 10 gives 13. A script that wants another height must
            // therefore set it after the size. Sizes outside 1 to 255 leave both fields alone.
            if (size >= 1 && size <= 255) {
                FieldsOf(group)->textSize = static_cast<int16_t>(size);
                FieldsOf(group)->textHeight = static_cast<int16_t>(size + size / 3);
            }
            StoredAndPosted(group);
            return;
        }
        case kPropTextHeight: {
            const int32_t height = IntegerOrRaise(group, v, kErrorNumberNeeded);
            if (height >= 1 && height <= 255) FieldsOf(group)->textHeight = static_cast<int16_t>(height);
            StoredAndPosted(group);
            return;
        }
        case kPropTextAlign: {
            std::string word;
            if (!TextOf(group, v, word)) RaiseScriptError(group, kErrorAlignNeeded);
            word = Lower(word);
            const auto* found = std::find_if(std::begin(kAlignWords), std::end(kAlignWords),
                                             [&](const Word& w) { return word == w.text; });
            if (found == std::end(kAlignWords)) RaiseScriptError(group, kErrorAlignNeeded);
            // The entry is dereferenced without another test, which is valid only because the
            // raise above does not return for an unknown word.
            FieldsOf(group)->nameAlign = static_cast<int8_t>(found->code);
            StoredAndPosted(group);
            return;
        }
        case kPropForeColor:
        case kPropBackColor: {
            const auto index = static_cast<int16_t>(IntegerOrRaise(group, v, kErrorNumberNeeded));
            (property == kPropForeColor ? FieldsOf(group)->foreColor : FieldsOf(group)->backColor) = index;
            StoredAndPosted(group);
            return;
        }
        case kPropMembers:
            SetMembers(group, v);
            return;
        case kPropStyle: {
            std::string word;
            if (!TextOf(group, v, word)) RaiseScriptError(group, kErrorStyleNeeded);
            const auto* found = std::find_if(std::begin(kStyleWords), std::end(kStyleWords),
                                             [&](const Word& w) { return word == w.text; });
            if (found == std::end(kStyleWords)) RaiseScriptError(group, kErrorStyleNeeded);
            // Setting the style it already has returns before the part is marked as changed or
            // redrawn.
            if (FieldsOf(group)->style == found->code) return;
            FieldsOf(group)->style = found->code;
            Send(group, msgSetPartChanged, 1);
            PluginCall(group, kHostPostRedraw, group);
            return;
        }
        default:
            return;
    }
}

void GetGroupProperty(intptr_t group, int property) {
    // The copy gives the answers one snapshot of the fields; its members value is still the
    // group's own handle and must not be freed here.
    const GroupFields f = *FieldsOf(group);
    switch (property) {
        case kPropShowName:
            AnswerBoolean(group, f.showName != 0);
            return;
        case kPropTextFont: {
            uint8_t name[256] = {};
            PluginCall(group, kHostFontNameFromNumber, 0, f.textFont, Unit(name));
            AnswerShortText(group, std::string(reinterpret_cast<const char*>(name + 1), name[0]));
            return;
        }
        case kPropTextStyle: {
            uint8_t words[256] = {};
            PluginCall(group, kHostTextStyleToText, f.textStyle, Unit(words));
            AnswerShortText(group, std::string(reinterpret_cast<const char*>(words + 1), words[0]));
            return;
        }
        case kPropTextSize:
            AnswerInteger(group, f.textSize);
            return;
        case kPropTextHeight:
            AnswerInteger(group, f.textHeight);
            return;
        case kPropTextAlign: {
            // The starting word also serves as the answer for a stored alignment that matches none
            // of the codes.
            const char* word = "aligned";
            for (const Word& w : kAlignWords) {
                if (w.code == f.nameAlign) word = w.text;
            }
            AnswerShortText(group, word);
            return;
        }
        case kPropForeColor:
            AnswerInteger(group, f.foreColor);
            return;
        case kPropBackColor:
            AnswerInteger(group, f.backColor);
            return;
        case kPropMembers:
            GetMembers(group);
            return;
        case kPropStyle:
            // A stored style outside the four words answers as its number.
            if (f.style >= kTransparent && f.style <= kFrame) {
                AnswerShortText(group, kStyleWords[f.style].text);
            } else {
                AnswerInteger(group, f.style);
            }
            return;
        default:
            return;
    }
}

namespace {

// Builds one reference per line by looking each stored ID up on the owner. The list itself is not
// pruned, so an ID that finds no part stays stored and is merely left out of the answer.
void GetMembers(intptr_t group) {
    const intptr_t owner = Send(group, msgGetOwner);
    std::string text;
    bool first = true;
    for (int32_t k = 0; k < FieldsOf(group)->memberCount; ++k) {
        const intptr_t member = FindMember(group, owner, MemberId(group, k));
        if (member == 0) continue;
        uint8_t reference[256] = {};
        Send(member, msgGetReferenceText, 1, Unit(reference));
        // The separator depends on what has been written and not on k: if the first of three
        // members is missing, the other two still come out with a single return between them and
        // none in front.
        if (!first) text += static_cast<char>(kReturn);
        text.append(reinterpret_cast<const char*>(reference + 1), reference[0]);
        first = false;
    }
    const intptr_t handle = PluginCall(group, kHostAllocateHandle, static_cast<int32_t>(text.size()));
    if (handle == 0) return;
    if (!text.empty()) std::memcpy(*reinterpret_cast<uint8_t**>(handle), text.data(), text.size());
    PluginCall(group, kHostSetValueTextCopy, handle, Accumulator(group), 1);
    PluginCall(group, kHostFreeHandle, handle);
}

// The block address is read from the handle on each call, so a resize between calls leaves no
// stale pointer behind.
bool Listed(intptr_t list, int32_t count, int32_t id) {
    const auto* ids = *reinterpret_cast<uint8_t**>(list);
    for (int32_t k = 0; k < count; ++k) {
        int32_t listed = 0;
        std::memcpy(&listed, ids + 4 * k, 4);
        if (listed == id) return true;
    }
    return false;
}

// The text is scanned as object references; the group keeps the parts of
// its own owner and layer that are not groups, each once, in text order.
void SetMembers(intptr_t group, intptr_t value) {
    // The text goes into a handle and not a Pascal string, so a long list is not cut at 255
    // characters. From here on each exit has to free it.
    intptr_t text = PluginCall(group, kHostAllocateHandle, 0);
    if (text == 0 || PluginCall(group, kHostGetValueTextInto, value, text) == 0) {
        if (text != 0) PluginCall(group, kHostFreeHandle, text);
        RaiseScriptError(group, kErrorBooleanNeeded);
        return;
    }
    const intptr_t owner = Send(group, msgGetOwner);
    if (!IsGroup(group, group) || owner == 0) {
        PluginCall(group, kHostFreeHandle, text);
        return;
    }
    intptr_t list = PluginCall(group, kHostAllocateHandle, 0);
    if (list == 0) {
        PluginCall(group, kHostFreeHandle, text);
        return;
    }
    FreeMembers(group);
    const auto length = static_cast<int32_t>(PluginCall(group, kHostHandleSize, text));
    // One byte is added for a terminating zero, and the size is read back to see whether the
    // resize worked: 20 characters need 21 bytes, with the zero at offset 20.
    PluginCall(group, kHostResizeHandle, text, length + 1);
    if (PluginCall(group, kHostHandleSize, text) < length + 1) {
        PluginCall(group, kHostFreeHandle, text);
        PluginCall(group, kHostFreeHandle, list);
        return;
    }
    // The scanner works from a raw pointer into this block, so the block must not move while
    // references are being parsed.
    PluginCall(group, kHostLockHandle, text);
    auto* start = *reinterpret_cast<uint8_t**>(text);
    start[length] = 0;
    // Parsing borrows the host's script scanner. The token start is remembered so that scanning
    // can resume there afterwards, on the error path as well.
    const intptr_t tokenStart = PluginCall(group, kHostGetTokenStart);
    PluginCall(group, kHostSetScanPointer, Unit(start));
    const intptr_t groupLayer = Send(group, msgIsBackgroundPart);
    int32_t count = 0;
    // The terminating zero lies at offset length, so the loop ends once the scan pointer reaches
    // it; empty text gives an empty list.
    while (PluginCall(group, kHostGetScanPointer) - Unit(start) < length) {
        PluginCall(group, kHostNextToken);
        const intptr_t part = PluginCall(group, kHostParseObjectReference);
        if (part == 0) {
            // Both handles are released and the scanner is put back before the raise, since
            // nothing after it can be relied on to run.
            PluginCall(group, kHostFreeHandle, text);
            PluginCall(group, kHostFreeHandle, list);
            PluginCall(group, kHostScanFrom, tokenStart);
            RaiseScriptError(group, kErrorReferenceNeeded);
            return;
        }
        if (part == group || IsGroup(group, part) || Send(part, msgIsBackgroundPart) != groupLayer ||
            Send(part, msgGetOwner) != owner) {
            continue;
        }
        const auto id = static_cast<int32_t>(Send(part, msgGetID));
        if (Listed(list, count, id)) continue;
        PluginCall(group, kHostResizeHandle, list, 4 * (count + 1));
        // If the list cannot grow, the loop stops with count still matching the IDs actually
        // stored.
        if (PluginCall(group, kHostHandleSize, list) < 4 * (count + 1)) break;
        std::memcpy(*reinterpret_cast<uint8_t**>(list) + 4 * count, &id, 4);
        ++count;
    }
    PluginCall(group, kHostScanFrom, tokenStart);
    // Ownership of the list passes to the group here, so only the text is freed below. An empty
    // result is stored as a count of 0 with an empty handle.
    GroupFields* fields = FieldsOf(group);
    fields->memberCount = count;
    fields->members = list;
    Send(group, msgSetDataChanged, 1);
    PluginCall(group, kHostPostAllChanges, group);
    PluginCall(group, kHostFreeHandle, text);
}

}  // namespace
}  // namespace qrvgrp
