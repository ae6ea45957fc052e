// tests/plugins/chart_script_fixture.h: the shipped chart library with its
// element keywords registered, and the chunk lists, values and failures
// that scripts hand it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/script_value.h"
#include "plugin_host_fixture.h"
#include "plugins/chart/chart_object.h"
#include "script/chunks/chunks.h"

namespace chart_test {

using namespace qrvchart;

// Message sends and host calls take integer-sized arguments, so pointers pass through this cast on
// the way in.
inline intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

inline int16_t gNextChunkName = 0;
// Pre-increment makes the first registered name 41, the next 42, and so on, so no two keywords
// registered in one test share a name.
inline intptr_t StandInRegisterChunkName(intptr_t, intptr_t) { return 40 + ++gNextChunkName; }

// Base for chart tests: it installs the library, builds the inputs and turns raised failures into
// return values. Charts, chunk lists and script values made through the helpers are recorded in
// the three vectors and deque below and released in TearDown, so a test must not dispose of them
// itself.
class ChartScript : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        gNextChunkName = 0;
        // The replacement goes in before the library is installed, so that registrations made
        // during installation already reach it. The counter is reset first, which makes the names
        // restart at 41 for each test.
        ReplaceUnbuilt(kHostRegisterChunkName, StandInRegisterChunkName);
        InstallShipped({"QRVCHRTP"});
        ASSERT_NE(LookUpClass(kChartClassCode), nullptr);
    }
    void TearDown() override {
        // Everything here needs a running host, so the base TearDown comes last. For values, the
        // host call releases what they hold; the deque keeps the storage itself.
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle list : lists_) FreeHandle(list);
        for (ScriptValue& value : values_) PluginCall(Root(), kHostDisposeValue, U(&value));
        PluginHost::TearDown();
    }

    ObjectHandle NewChart(const std::string& grid) {
        auto chart = reinterpret_cast<ObjectHandle>(SendToClassId(kChartClassCode, msgNew));
        if (chart == nullptr) return nullptr;
        // Recorded before any text is sent, so the chart is disposed of even if a later step
        // fails.
        made_.push_back(chart);
        // The text goes over without a terminator, its length passed separately. The handle stays
        // the fixture's and is freed after the send.
        Handle text = AllocateHandle(static_cast<int32_t>(grid.size()));
        std::memcpy(HandleData(text), grid.data(), grid.size());
        ::Send(chart, msgSetTextData, kGridTextKind, text, 0, static_cast<intptr_t>(grid.size()));
        FreeHandle(text);
        return chart;
    }
    static std::string Grid(ObjectHandle chart) {
        // Two sends: this one passes no block and just asks for the length, the next fills a block
        // that starts at size zero and has to be grown by the receiver.
        const intptr_t length = ::Send(chart, msgGetTextData, kGridTextKind, 1, 0, 0);
        Handle block = AllocateHandle(0);
        ::Send(chart, msgGetTextData, kGridTextKind, 0, block, 0);
        std::string text(static_cast<const char*>(HandleData(block)), static_cast<size_t>(length));
        FreeHandle(block);
        return text;
    }
    // The chunk name the chart registered for a keyword.
    static int16_t NameOf(int keyword) {
        const ChartClassData* data = ChartClassDataOf(U(LookUpClass(kChartClassCode)));
        // Two handles are followed: the reference object's block begins with a handle to its class
        // record, and the keyword indexes lie just past the host's own part of that record. The
        // keyword is not range-checked.
        auto* block = *reinterpret_cast<uint8_t**>(data->elementReference);
        auto* classRecord = *reinterpret_cast<uint8_t**>(block);
        return reinterpret_cast<const ElementReferenceClassData*>(classRecord + kHostObjectClassPartSize)
            ->keywordIndexes[keyword];
    }
    // Links innermost first.
    Handle Chunks(std::initializer_list<ChunkDescriptor> links) {
        Handle list = NewDynArray(kChunkDescriptorWords, kChunkListGrowth);
        // Order is kept as given, so a cell inside a row is passed as the cell first, then the
        // row.
        for (const ChunkDescriptor& link : links) DynArrayAppend(list, &link);
        lists_.push_back(list);
        return list;
    }
    static ChunkDescriptor Cell(int32_t row, int32_t column) {
        // Two ranges, each a single position: Cell(2, 3) gives 2, 2 for the row and 3, 3 for the
        // column.
        return {NameOf(kKeyCell), 2, row, row, column, column};
    }
    static ChunkDescriptor Row(int32_t first, int32_t last = 0) {
        // A last of 0 means a single row: Row(3) covers 3 to 3, Row(2, 4) covers 2 to 4. An
        // explicit end of 0 therefore cannot be expressed.
        return {NameOf(kKeyRow), 1, first, last == 0 ? first : last, 0, 0};
    }
    static ChunkDescriptor Col(int32_t first, int keyword = kKeyCol) {
        return {NameOf(keyword), 1, first, first, 0, 0};
    }
    ScriptValue* Value(const std::string& text) {
        values_.emplace_back();
        ScriptValue* value = &values_.back();
        // The type is set before the host call, so the host is handed a value marked empty.
        value->type = kValueEmpty;
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        std::memcpy(HandleData(handle), text.data(), text.size());
        PluginCall(Root(), kHostSetValueTextCopy, U(handle), U(value), 0);
        FreeHandle(handle);
        return value;
    }
    static std::string TextOf(const ScriptValue* value) {
        if (value->type != kValueText || value->text.text == nullptr) return "<not text>";
        // The length comes from the handle, so zero bytes inside the text survive.
        return std::string(static_cast<const char*>(HandleData(value->text.text)), HandleSize(value->text.text));
    }
    // The text got, or the failure code as "error N".
    std::string Get(ObjectHandle chart, Handle chunks) {
        ScriptValue* out = Value("");
        intptr_t answer = 0;
        const int16_t code = RunProtected([&] { answer = ::Send(chart, msgGetContents, U(chunks), U(out)); });
        if (code != 0) return "error " + std::to_string(code);
        if (answer == 0) return "<none>";
        return TextOf(out);
    }
    intptr_t Put(ObjectHandle chart, intptr_t mode, Handle chunks, const std::string& text, int16_t* code = nullptr) {
        // Stays -1 when the send raises, which keeps a failure apart from an answer of 0.
        intptr_t answer = -1;
        const int16_t raised =
            RunProtected([&] { answer = ::Send(chart, msgPutContents, mode, U(chunks), U(Value(text))); });
        if (code != nullptr) *code = raised;
        return answer;
    }

    // Element properties: the failure raised, 0 for none; a get leaves its
    // value in the Accumulator.
    static intptr_t Atom(int property) {
        return ChartClassDataOf(U(LookUpClass(kChartClassCode)))->propertyAtoms[property];
    }
    int16_t GetElement(ObjectHandle chart, int property, Handle chunks, intptr_t modifier = -1) {
        // The modifier comes before the chunks here; the set message puts the value ahead of both.
        return RunProtected([&] { ::Send(chart, msgGetElementProperty, Atom(property), modifier, U(chunks)); });
    }
    int16_t SetElement(ObjectHandle chart, int property, Handle chunks, ScriptValue* value, intptr_t modifier = -1) {
        return RunProtected([&] { ::Send(chart, msgSetElementProperty, Atom(property), U(value), modifier, U(chunks)); });
    }
    ScriptValue* Integer(int32_t number) {
        values_.emplace_back();
        ScriptValue* value = &values_.back();
        value->type = kValueEmpty;
        PluginCall(Root(), kHostSetValueInteger, number, U(value), 0);
        return value;
    }
    ScriptValue* Boolean(bool truth) {
        values_.emplace_back();
        ScriptValue* value = &values_.back();
        value->type = kValueEmpty;
        PluginCall(Root(), kHostSetValueBoolean, truth ? 1 : 0, U(value), 0);
        return value;
    }
    static ScriptValue* Result() { return reinterpret_cast<ScriptValue*>(PluginCall(Root(), kHostGetAccumulator)); }
    static int32_t ResultInteger() {
        // The host call's own result is ignored, so this number comes back if the conversion
        // writes nothing.
        int32_t out = -99999;
        PluginCall(Root(), kHostGetValueInteger, U(Result()), U(&out));
        return out;
    }
    static std::string ResultText() { return TextOf(Result()); }
    static std::string ResultBoolean() {
        uint8_t truth = 2;
        if (PluginCall(Root(), kHostGetValueBoolean, U(Result()), U(&truth)) == 0) return "<not boolean>";
        return truth != 0 ? "true" : "false";
    }
    // Whether the last failure raised item n of the chart's list.
    static bool RaisedChartError(int16_t code, int16_t item) {
        // Length-prefixed string: byte 0 holds the count, at most 255, so 256 bytes always
        // suffice. Lengths are compared before contents; for a count of 5, bytes 1 to 5 must
        // match.
        uint8_t text[256] = {0};
        PluginCall(Root(), kHostStringFromList, U(text), kChartStringList, item);
        const uint8_t* message = FailureMessage();
        return code == -1 && message != nullptr && message[0] == text[0] &&
               std::memcmp(message + 1, text + 1, text[0]) == 0;
    }
    static ChartFields* Fields(ObjectHandle chart) { return FieldsOf(U(chart)); }

    std::vector<ObjectHandle> made_;
    std::vector<Handle> lists_;
    // A deque, because Value, Integer and Boolean hand out pointers to elements, and appending to
    // a deque leaves those valid where a growing vector would not.
    std::deque<ScriptValue> values_;
};

}  // namespace chart_test
