// plugins/chart/chart_module.cpp: the library's install entry, which makes
// the chart class ("chart", synonym "cht"), adds its handlers, names its
// properties and element keywords, and the host calls the handlers share.
#include <cstring>

#include "plugins/chart/chart_object.h"
#include "plugins/common/install_support.h"
#include "plugins/common/pascal_literal.h"

namespace qrvchart {
namespace {

constexpr const auto& kScriptName = "chart"_pascal;
constexpr const auto& kDisplayName = "Chart"_pascal;
constexpr const auto& kShortName = "cht"_pascal;

intptr_t gChartClass = 0;

constexpr HandlerEntry kHandlers[] = {
    {msgInit, ChartInit},
    {msgDispose, ChartDispose},
    {msgMouseDown, ChartMouseDown},
    {msgMouseStillDown, ChartMouseStillDown},
    {msgMouseUp, ChartMouseUp},
    {msgDraw, ChartDraw},
    {msgWriteObjectData, ChartWriteObjectData},
    {msgSetUpMenus, ChartSetUpMenus},
    {msgMenuCommand, ChartMenuCommand},
    {msgReadObjectData, ChartReadObjectData},
    {msgReadObjectStream, ChartReadObjectStream},
    {msgWriteObjectStream, ChartWriteObjectStream},
    {msgCommitChanges, PassCommitToCardObject},
    {msgGetClassNumber, ChartGetClassNumber},
    {msgEndEditing, ChartPassToCardObject},
    {msgPutContents, ChartPutContents},
    {msgGetContents, ChartGetContents},
    {msgGetProperty, ChartGetProperty},
    {msgSetProperty, ChartSetProperty},
    {msgGetElementProperty, ChartGetElementProperty},
    {msgSetElementProperty, ChartSetElementProperty},
    {msgSetDataChanged, ChartSetDataChanged},
    {msgGetContentsHandle, ChartGetContentsHandle},
    {msgSetTextData, ChartSetTextData},
    {msgGetTextData, ChartGetTextData},
    {msgGetContentsKind, ChartGetContentsKind},
};
static_assert(sizeof kHandlers / sizeof kHandlers[0] == 26);

// Registration order is the atoms' order in the class data.
constexpr const char* kPropertyNames[kPropertyCount] = {
    "foreColor",  "backColor",  "textColor", "textFont",    "textSize",     "textStyle",      "style",
    "chartStyle", "hilite",     "visible",   "scale",       "yMin",         "yMax",           "barAutowidth",
    "autoScale",  "effect",     "showName",  "pattern",     "roundValues",  "lineSize",       "name",
    "rowNames",   "colNames",   "info",      "location",    "loc",          "barWidth",       "barStyle",
    "barOrientation", "pointStyle", "pieStyle",
};

// indexes is how many positions go with the word: two for a cell, one for a row, none for the
// legend.
struct ElementKeyword {
    const char* word;
    int indexes;
};
// An entry's place here is its slot in keywordIndexes, so whatever reads that table depends on
// this order. The count constant sizes the array: one entry too many fails to compile, one too few
// leaves a null word for the registering loop. Synonyms such as col and column have separate
// slots.
constexpr ElementKeyword kElementKeywords[kElementKeywordCount] = {
    {"cell", 2},      {"row", 1},        {"col", 1},         {"column", 1},     {"element", 1}, {"bar", 2},
    {"bargroup", 1},  {"line", 1},       {"wedge", 1},       {"legend", 0},     {"label", 0},   {"rowLabels", 0},
    {"colLabels", 0}, {"xaxis", 0},      {"yaxis", 0},       {"outlines", 0},   {"chartShadow", 0},
    {"Hgrid", 0},     {"Vgrid", 0},      {"plotarea", 0},    {"plotborder", 0}, {"linepoints", 0},
    {"points", 0},    {"values", 0},     {"baseline", 0},    {"tickmarks", 0},
};

// Each atom goes into the slot given by its name's place in kPropertyNames, so moving a name there
// moves its atom.
void RegisterProperties(intptr_t root, ChartClassData* data) {
    for (int k = 0; k < kPropertyCount; ++k) {
        const CountedName name(kPropertyNames[k]);
        data->propertyAtoms[k] = static_cast<uint32_t>(RegisterProperty(root, name.bytes));
    }
}

// Makes the element reference object first, then registers the words and keeps each returned index
// in that object's class record, behind the host's own part.
void RegisterElementKeywords(intptr_t root, ChartClassData* data) {
    constexpr uint32_t kRecordSize = kHostObjectClassPartSize + sizeof(ElementReferenceClassData);
    data->elementReference =
        PluginCall(root, kHostNewChunkReferenceObject, kElementReferenceClassCode, kRecordSize,
                   reinterpret_cast<intptr_t>(ElementContentsNoOp), reinterpret_cast<intptr_t>(ElementContentsNoOp),
                   reinterpret_cast<intptr_t>(ElementContentsNoOp));
    ElementReferenceClassData* indexes = nullptr;
    if (data->elementReference != 0) {
        // The handle leads to the object's block, and the first pointer in that block leads to the
        // class record. The chart's data starts kHostObjectClassPartSize bytes into it, which is
        // why kRecordSize adds the two sizes.
        auto* block = *reinterpret_cast<uint8_t**>(data->elementReference);
        auto* classRecord = *reinterpret_cast<uint8_t**>(block);
        indexes = reinterpret_cast<ElementReferenceClassData*>(classRecord + kHostObjectClassPartSize);
    }
    for (int k = 0; k < kElementKeywordCount; ++k) {
        const CountedName word(kElementKeywords[k].word);
        const auto index =
            static_cast<int16_t>(PluginCall(root, kHostRegisterChunkName, Unit(word.bytes), kElementKeywords[k].indexes));
        // The words are registered even when the reference object could not be made; then their
        // indexes are just not kept.
        if (indexes != nullptr) indexes->keywordIndexes[k] = index;
    }
}

}  // namespace

intptr_t ChartClassRecord() { return gChartClass; }

void FreeHandle(intptr_t object, HostHandle handle) {
    if (handle == 0) return;
    // The grid locks the text blocks it fills.
    PluginCall(object, kHostUnlockHandle, handle);
    PluginCall(object, kHostFreeHandle, handle);
}

uint8_t* BytesInBlock(intptr_t object, HostHandle block, intptr_t at, intptr_t count) {
    if (block == 0 || at < 0 || count < 0) return nullptr;
    const int64_t size = HandleSize(object, block);
    // Comparing with size - at avoids forming at + count, which could overflow. In a block of 100
    // bytes, 10 bytes at 90 fit and 11 do not; 0 bytes at 100 pass and give the end pointer, which
    // must not be read.
    if (static_cast<int64_t>(at) > size || static_cast<int64_t>(count) > size - at) return nullptr;
    return HandleBytes(block) + at;
}

HostHandle NewNameHandle(intptr_t object, const char* text, size_t length) {
    // The limit keeps the size with its closing 0 within an int32_t; five letters take 6 bytes. A
    // result of 0 means either empty text or a failed allocation, and otherwise the caller owns
    // the block.
    if (length == 0 || length >= INT32_MAX) return 0;
    HostHandle handle = NewHandle(object, static_cast<int32_t>(length + 1));
    if (handle == 0) return 0;
    std::memcpy(HandleBytes(handle), text, length);
    HandleBytes(handle)[length] = 0;
    return handle;
}

std::string NameText(intptr_t object, HostHandle handle) {
    const int32_t size = HandleSize(object, handle);
    if (size <= 0) return {};
    const auto* bytes = reinterpret_cast<const char*>(HandleBytes(handle));
    // strnlen stops at the first 0 or at the block's end, so a block without a closing 0 is read
    // no further than its size.
    return std::string(bytes, strnlen(bytes, static_cast<size_t>(size)));
}

void PostRedraw(intptr_t object) { PluginCall(object, kHostPostRedraw, object); }

intptr_t CellCall(intptr_t object, int entry, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5) {
    return PluginSuiteCall(object, kHostCellSuite, entry, a1, a2, a3, a4, a5);
}

int16_t NearestColorIndex(intptr_t object, const ColorRgb& rgb) {
    return static_cast<int16_t>(PluginSuiteCall(object, kHostPlgrSuite, kPlgrGetColorIndex, Unit(&rgb)));
}

int16_t ChartColorIndex(intptr_t object, int code) {
    ColorRgb rgb{};
    ChartColorToRgb(code, &rgb);
    return NearestColorIndex(object, rgb);
}

void RaiseChartError(intptr_t object, int16_t item) {
    // Room for a counted string: a length byte and up to 255 characters. Zeroed, it reads as an
    // empty message if the list call writes nothing.
    uint8_t message[256] = {0};
    PluginCall(object, kHostStringFromList, Unit(message), kChartStringList, item);
    PluginCall(object, kHostRaiseFailureMessage, Unit(message));
}

void RaiseScriptError(intptr_t object, int16_t code) { PluginCall(object, kHostRaiseFailure, code); }

}  // namespace qrvchart

using namespace qrvchart;

QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    // Checked before anything is made, so a refused host is left without a chart class.
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    const intptr_t chart = PluginCall(rootObject, kHostCreateObjectClass, kChartClassCode, kChartClassRecordSize,
                                      kChartInstanceSize, Unit(kScriptName), Unit(kDisplayName), 0, 1, 1, 1, 1, 1);
    if (chart == 0) return kInstallRefused;
    // Set before the handlers are added, so ChartClassRecord already answers once they can be
    // called.
    gChartClass = chart;
    AddClassSynonym(rootObject, kShortName, kDisplayName);
    AddHandlers(rootObject, chart, kHandlers);
    ChartClassData* data = ChartClassDataOf(chart);
    RegisterProperties(rootObject, data);
    RegisterElementKeywords(rootObject, ChartClassDataOf(chart));
    // Looked up again after the registering calls instead of reusing the earlier pointer; keep to
    // this when adding host calls in between.
    data = ChartClassDataOf(chart);
    data->menuNumbers[0] = 0;
    // The slot is the ValueTable value itself, so the enumerators must run from 0 up without gaps.
    // The tables are in place before FinishInstall is called.
    for (int k = 0; k < kValueTableCount; ++k) data->valueTables[k] = ValueNames(static_cast<ValueTable>(k));
    FinishInstall(rootObject);
    return kInstallDone;
}
