// script/functions/list_functions.cpp: number and list, which read a small grammar
// of their own. number counts cards, backgrounds or stacks, the parts of a
// kind on a card, or the chunks of a text, or answers an object's number;
// list answers the files of a folder, the installed classes, or the parts
// of a card that pass a filter, a line each. Layer 1 is the card's, 2 the
// background's.
#include <cstring>
#include <string>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/functions/builtin_functions.h"
#include "script/script_internal.h"
#include "stack/parts.h"

namespace {

const uint8_t kOf[] = {2, 'o', 'f'};
const uint8_t kIn[] = {2, 'i', 'n'};
const uint8_t kFiles[] = {5, 'f', 'i', 'l', 'e', 's'};
const uint8_t kType[] = {4, 't', 'y', 'p', 'e'};
const uint8_t kWithin[] = {6, 'w', 'i', 't', 'h', 'i', 'n'};
const uint8_t kAt[] = {2, 'a', 't'};
const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kProperty[] = {8, 'p', 'r', 'o', 'p', 'e', 'r', 't', 'y'};

constexpr int16_t kCardLayer = 1;
constexpr int16_t kBackgroundLayer = 2;
constexpr int32_t kListTextLimit = 32767;

bool AcceptOfOrIn() { return ScannerAcceptWord(kOf) || ScannerAcceptWord(kIn); }

// The current word less its final letter is "object" or "obj".
bool AcceptObjectsWord() {
    if (!TokenIsPlainWord()) return false;
    const uint8_t* text = GetTokenText();
    const int length = text[0] - 1;
    if (length <= 0) return false;
    const bool matches = (length == 6 && std::memcmp(text + 1, "object", 6) == 0) ||
                         (length == 3 && std::memcmp(text + 1, "obj", 3) == 0);
    if (matches) NextToken();
    return matches;
}

// The layer and class of a part kind: "objects" (class 0, the card layer)
// or a plural layer or plug-in kind (its default layer), after an optional
// card or background word. False, with the scanner put back, for neither.
bool ParsePartKind(int16_t* layer, uint32_t* classCode) {
    ScannerState start;
    SaveScanner(&start);
    const int16_t layerWord = CardOrBackgroundWord();
    if (AcceptObjectsWord()) {
        *classCode = 0;
        *layer = layerWord != 0 ? layerWord : kCardLayer;
        return true;
    }
    int16_t kindIndex = 0;
    ClassRecord* record = nullptr;
    if (ParseKindWordPlural(&kindIndex, &record) && record != nullptr) {
        const PartClassData* data = PartClassDataOf(record);
        *classCode = record->classCode;
        if (layerWord != 0) {
            *layer = layerWord;
        } else {
            *layer = data != nullptr && data->createdOnCard != 0 ? kCardLayer : kBackgroundLayer;
        }
        return true;
    }
    RestoreScanner(start);
    return false;
}

// [of | in card]: the current card when none is named.
ObjectHandle ParseCardOrCurrent() {
    if (AcceptOfOrIn()) return ParseCardReference();
    return CurrentCard();
}

void CountByKind() {
    int16_t kindId = 0;
    ClassRecord* record = nullptr;
    ParseBuiltinKindWordPlural(&kindId, &record);
    ObjectHandle container = CurrentStack();
    if (AcceptOfOrIn()) {
        // A stack or a background by its phrase as well as an object.
        container = ParseObjectReference();
        if (container == nullptr) container = ResolveObjectReference(false, 0, true);
    }
    if (container == nullptr || record == nullptr || !RespondsTo(container, msgCountByClass)) {
        RaiseFailure(kScriptErrorCantCount);
        return;
    }
    const auto count = static_cast<int32_t>(Send(container, msgCountByClass, record->classCode, 0));
    if (count == -1) RaiseFailure(kScriptErrorCantCount);
    SetAccumulatorInteger(count);
}

void CountChunks(int16_t index, ChunkCounter counter) {
    NextToken();
    if (!AcceptOfOrIn()) {
        RaiseFailure(kScriptErrorExpectedIn);
        return;
    }
    ScannerState start;
    SaveScanner(&start);
    ObjectHandle object = ParseObjectReference();
    if (object != nullptr && RespondsTo(object, msgCountElements)) {
        const auto count = static_cast<int32_t>(Send(object, msgCountElements, static_cast<intptr_t>(index)));
        if (count != -1) {
            SetAccumulatorInteger(count);
            return;
        }
    }
    RestoreScanner(start);
    EvaluateOperand();
    const int32_t count = counter != nullptr ? counter(index) : -1;
    if (count < 0) RaiseFailure(kScriptErrorCantCount);
    SetAccumulatorInteger(count);
}

void NumberOfObject() {
    ObjectHandle object = ParseRequiredObject(0);
    const int16_t kind = HeaderOf(object)->kind;
    int32_t number = 0;
    if (kind == kPartKindCardObject) {
        number = static_cast<int32_t>(SendUnlessNull(GetParentPart(object), msgGetNumberOf, object, 0));
    } else if (kind == kPartKindCard) {
        ObjectHandle stack = GetParentPart(GetParentPart(object));
        number = static_cast<int32_t>(SendUnlessNull(stack, msgGetNumberOf, object));
    } else if (kind == kPartKindBackground) {
        number = static_cast<int32_t>(SendUnlessNull(GetParentPart(object), msgGetNumberOf, object));
    } else {
        RaiseFailure(kScriptErrorNoSuchObject);
        return;
    }
    SetAccumulatorInteger(number);
}

// The name after the path's last ":" or "\", or the path without its
// leading backslashes.
void AppendFileName(const char* path, intptr_t userData) {
    auto* names = reinterpret_cast<std::string*>(userData);
    const char* leaf = path;
    for (const char* at = path; *at != 0; ++at) {
        if (*at == ':' || *at == '\\') leaf = at + 1;
    }
    if (leaf == path) {
        while (*leaf == '\\') ++leaf;
    }
    if (!names->empty()) names->push_back('\r');
    names->append(leaf);
}

// files [of [type] T] [in F]
void ListFiles() {
    std::string pattern = "*.*";
    std::string folder = ".";
    if (ScannerAcceptWord(kOf)) {
        ScannerAcceptWord(kType);
        PascalString type;
        EvaluateStringInto(type);
        pattern = "*." + std::string(reinterpret_cast<const char*>(type + 1), type[0] < 3 ? type[0] : 3);
    }
    if (ScannerAcceptWord(kIn)) {
        PascalString name;
        EvaluateStringInto(name);
        folder.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    std::string names;
    ScanFolderSorted(folder.c_str(), pattern.c_str(), AppendFileName, reinterpret_cast<intptr_t>(&names));
    SetAccumulatorBytes(reinterpret_cast<const uint8_t*>(names.data()), static_cast<int32_t>(names.size()));
}

// The display names of the stack, background and card classes, then of
// the layer kinds that are card objects, a line each.
void AppendDisplayName(ClassRecord* record, Handle text) {
    const PartClassData* data = record != nullptr ? PartClassDataOf(record) : nullptr;
    if (data == nullptr || data->displayName == nullptr || data->displayName[0] == 0) return;
    if (HandleSize(text) > 0) AppendBytes("\r", text, 1);
    AppendBytes(data->displayName + 1, text, data->displayName[0]);
}

void ListInstalledObjects() {
    Handle text = AllocateHandle(0);
    for (uint32_t code : {kStackClassCode, kBackgroundClassCode, kCardClassCode}) {
        AppendDisplayName(LookUpClass(code), text);
    }
    for (int16_t index = 0; index < LayerKindCount(); ++index) {
        ClassRecord* record = KindClassByIndex(index);
        if (record != nullptr && IsSubclassOf(record, kCardObjectClassCode)) AppendDisplayName(record, text);
    }
    SetAccumulatorTextHandle(text);
}

bool Intersects(const CoordRect& a, const CoordRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const CoordRect& rect, const CoordPoint& point) {
    return point.h >= rect.left && point.h < rect.right && point.v >= rect.top && point.v < rect.bottom;
}

// [card | background] kinds [of card] [within rect | at point | with [property] name]
void ListParts() {
    int16_t layer = kCardLayer;
    uint32_t classCode = 0;
    if (!ParsePartKind(&layer, &classCode)) {
        RaiseFailure(kScriptErrorExpectedClassName);
        return;
    }
    ObjectHandle card = ParseCardOrCurrent();
    if (card == nullptr) {
        RaiseFailure(kScriptErrorExpectedCard);
        return;
    }
    int16_t filter = 0;
    CoordRect area{};
    CoordPoint point{};
    PascalString property;
    property[0] = 0;
    if (ScannerAcceptWord(kWithin)) {
        filter = 1;
        EvaluateRect(&area);
    } else if (ScannerAcceptWord(kAt)) {
        filter = 2;
        EvaluatePoint(&point);
    } else if (ScannerAcceptWord(kWith)) {
        filter = 3;
        ScannerAcceptWord(kProperty);
        if (!TokenIsPlainWord()) {
            RaiseFailure(kScriptErrorExpectedPropertyName);
            return;
        }
        std::memcpy(property, GetTokenText(), GetTokenText()[0] + 1u);
        NextToken();
    }
    Handle text = AllocateHandle(0);
    const int16_t code = RunProtected([&] {
        const auto count = static_cast<int32_t>(Send(card, msgCountByClass, classCode, static_cast<intptr_t>(layer)));
        for (int32_t n = 1; n <= count; ++n) {
            auto part = reinterpret_cast<ObjectHandle>(
                Send(card, msgGetPartByNumber, static_cast<intptr_t>(layer), classCode, static_cast<intptr_t>(n)));
            if (part == nullptr) continue;
            if (filter == 1 || filter == 2) {
                CoordRect rect{};
                Send(part, msgGetRect, &rect);
                if (filter == 1 ? !Intersects(rect, area) : !Contains(rect, point)) continue;
            } else if (filter == 3 && Send(part, msgGetUserProperty, property) == 0) {
                continue;
            }
            PascalString line;
            line[0] = 0;
            Send(part, msgGetReferenceText, 1, line);
            // Error 5, the integer error, is what a list past its limit raises.
            if (HandleSize(text) + line[0] + 1 > kListTextLimit) RaiseFailure(kScriptErrorIntegerTooLarge);
            AppendBytes(line + 1, text, line[0]);
            AppendBytes("\r", text, 1);
        }
    });
    if (code != 0) {
        FreeHandle(text);
        ReraiseFailure();
        return;
    }
    SetAccumulatorTextHandle(text);
}

}  // namespace

intptr_t NumberFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    {
        ScannerState start;
        SaveScanner(&start);
        int16_t kindId = 0;
        ClassRecord* record = nullptr;
        if (ParseBuiltinKindWordPlural(&kindId, &record)) {
            RestoreScanner(start);
            CountByKind();
            return 0;
        }
    }
    int16_t index = 0;
    ChunkCounter counter = nullptr;
    if (FindChunkCounter(&index, &counter)) {
        CountChunks(index, counter);
        return 0;
    }
    ScannerState start;
    SaveScanner(&start);
    int16_t layer = kCardLayer;
    uint32_t classCode = 0;
    if (ParsePartKind(&layer, &classCode)) {
        ObjectHandle card = ParseCardOrCurrent();
        const auto count =
            card == nullptr
                ? -1
                : static_cast<int32_t>(Send(card, msgCountByClass, classCode, static_cast<intptr_t>(layer)));
        if (count < 0) {
            RaiseFailure(kScriptErrorExpectedCard);
            return 0;
        }
        SetAccumulatorInteger(count);
        return 0;
    }
    RestoreScanner(start);
    NumberOfObject();
    return 0;
}

intptr_t ListFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    if (ScannerAcceptWord(kFiles)) {
        ListFiles();
        return 0;
    }
    const uint8_t kInstalled[] = {9, 'i', 'n', 's', 't', 'a', 'l', 'l', 'e', 'd'};
    if (ScannerAcceptWord(kInstalled)) {
        if (AcceptObjectsWord()) {
            ListInstalledObjects();
            return 0;
        }
        // "installed" before anything else is passed over.
    }
    ListParts();
    return 0;
}
