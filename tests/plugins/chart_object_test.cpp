// tests/plugins/chart_object_test.cpp: the chart library QRVCHRTP as the
// player loads it: its class and what it registers, a new chart, its
// settings block, chart stream and grid text through the host, its object
// properties, and what it does with damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/script_value.h"
#include "host/plugin_classes.h"
#include "plugin_host_fixture.h"
#include "plugins/chart/chart_object.h"
#include "script/chunks/chunks.h"
#include "shell/views/views.h"
#include "stack/parts.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace qrvchart;

// Installs the chart library in a host and examines its objects by message, with direct looks at
// their fields. Settings, stream and grid text travel as byte blocks that the fixture keeps until
// teardown, while properties go through Set and Get, with results in the host's shared
// accumulator. Replacement registration services must be in place before the install, because that
// is when the library registers its names. OldStream builds streams of chosen versions byte by
// byte, so reading can be tested apart from the chart's own writing.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// The caller owns the block and normally passes it to Keep. A failed allocation comes back as
// null, and an empty vector gives a block of size 0 with nothing copied.
Handle HandleOf(const Bytes& bytes) {
    Handle handle = AllocateHandle(static_cast<int32_t>(bytes.size()));
    if (handle != nullptr && !bytes.empty()) std::memcpy(HandleData(handle), bytes.data(), bytes.size());
    return handle;
}
// Makes a copy, so the result stays the same if the block is later changed or freed.
Bytes BytesOf(Handle handle) {
    const auto* data = static_cast<const uint8_t*>(HandleData(handle));
    return Bytes(data, data + HandleSize(handle));
}
// A name the chart keeps: a C string in a block of its own, or none.
std::string Name(intptr_t handle) {
    // The search for the ending zero stops at the block's size, so a name stored without one is
    // still read within its block.
    if (handle == 0) return "<none>";
    auto* block = reinterpret_cast<Handle>(handle);
    return std::string(static_cast<const char*>(HandleData(block)), strnlen(static_cast<const char*>(HandleData(block)), HandleSize(block)));
}
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// Stand-ins for the registration slots while the host leaves them empty:
// each name gets an atom or index of its own, and is recorded.
std::vector<std::string> gPropertyNames;
// Each word with the number of indexes it was registered with.
std::vector<std::pair<std::string, intptr_t>> gChunkNames;
// The name is recorded before the number is formed, so the first atom is 0x201 and no two
// registrations get the same one.
intptr_t StandInRegisterProperty(intptr_t name, intptr_t, intptr_t) {
    gPropertyNames.push_back(Text(reinterpret_cast<const uint8_t*>(name)));
    return 0x200 + static_cast<intptr_t>(gPropertyNames.size());
}
// The first word gets 41, the second 42 and so on, which is what the keyword test expects as 41 +
// k.
intptr_t StandInRegisterChunkName(intptr_t word, intptr_t indexes) {
    gChunkNames.emplace_back(Text(reinterpret_cast<const uint8_t*>(word)), indexes);
    return 40 + static_cast<intptr_t>(gChunkNames.size());
}
// Weights the high bytes of the three parts differently, so swapping parts usually changes the
// index. The grey 0x4000 in each part gives 64 * 7 + 64 * 3 + 64 = 704, and 704 % 256 = 192. Some
// colours do share an index.
intptr_t StandInNearestIndex(intptr_t rgb) {
    const auto* color = reinterpret_cast<const uint16_t*>(rgb);
    return ((color[0] >> 8) * 7 + (color[1] >> 8) * 3 + (color[2] >> 8)) % 256;
}
// Replaces a slot only while it still holds the host's unused entry, so a real service is left in
// place. The result tells the tests which of the two they are running with.
bool StandIn(int slotOffset, HostSlot standIn) {
    HostSlot& slot = GetHostInterface()->slots[HostSlotIndex(slotOffset)];
    if (slot != reinterpret_cast<HostSlot>(HostUnusedSlot)) return false;
    slot = standIn;
    return true;
}

// Owns the charts, blocks and script values a test makes, and releases them together, so tests can
// stop at a failed assertion without cleaning up.
class ChartObject : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // The test's own colour table, whose indexes tell colours apart.
        HostSlot& nearest = SuiteEntries(HostSuite(Table(), kHostPlgrSuite))[SuiteEntryIndex(kPlgrGetColorIndex)];
        // nearest refers to the entry in the host's own suite, so the old value has to be saved
        // before the next line overwrites it.
        savedNearest_ = nearest;
        nearest = reinterpret_cast<HostSlot>(StandInNearestIndex);
        // The install appends to both lists, so leftovers from an earlier test would upset the
        // comparisons.
        gPropertyNames.clear();
        gChunkNames.clear();
        // Both registration slots have to be filled before InstallShipped, which is when the
        // library calls them.
        propertiesStoodIn_ = StandIn(kHostRegisterProperty, reinterpret_cast<HostSlot>(StandInRegisterProperty));
        chunksStoodIn_ = StandIn(kHostRegisterChunkName, reinterpret_cast<HostSlot>(StandInRegisterChunkName));
        InstallShipped("QRVCHRTP");
        ASSERT_NE(LookUpClass(kChartClassCode), nullptr);
    }
    void TearDown() override {
        // Charts go first, while the blocks handed to them still exist; the blocks and script
        // values follow, and the host's entry is put back last.
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle handle : handles_) FreeHandle(handle);
        for (ScriptValue& value : values_) PluginCall(Root(), kHostDisposeValue, U(&value));
        SuiteEntries(HostSuite(Table(), kHostPlgrSuite))[SuiteEntryIndex(kPlgrGetColorIndex)] = savedNearest_;
        PluginHost::TearDown();
    }

    // Hides the base's function of the same name, which takes a list, so a single library can be
    // named directly.
    static void InstallShipped(const char* name) { PluginHost::InstallShipped({name}); }

    // Returns null when the chart cannot be made, and then records nothing. Unlike an object on a
    // card, the chart gets no owner here.
    ObjectHandle NewChart() {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kChartClassCode, msgNew));
        if (object != nullptr) made_.push_back(object);
        return object;
    }
    // Hands the block to the fixture until teardown. Pass a handle once only, since each entry in
    // the list is freed.
    Handle Keep(Handle handle) {
        handles_.push_back(handle);
        return handle;
    }
    static ChartFields* Fields(ObjectHandle object) { return FieldsOf(U(object)); }
    static const ChartClassData* ClassData() { return ChartClassDataOf(U(LookUpClass(kChartClassCode))); }

    // The object data as the card-object base stores it: its own bytes,
    // then the settings block.
    Bytes ObjectData(ObjectHandle object) {
        // With a first argument of 1 the message only reports the length; the second send writes
        // into an empty block. Both must give the same number, or a caller that reserves room from
        // the first answer would be wrong.
        const intptr_t length = ::Send(object, msgWriteObjectData, 1, 0, 0);
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(object, msgWriteObjectData, 0, block, 0), length);
        return BytesOf(block);
    }
    // The settings block comes last, so whatever precedes it is the base's part. The data must be
    // at least kSettingsSize long, or the unsigned subtraction wraps.
    static size_t BaseLength(const Bytes& data) { return data.size() - kSettingsSize; }
    // Reads from position 0 and returns the chart's answer, which the tests compare with a data
    // length.
    intptr_t ReadObjectData(ObjectHandle object, const Bytes& data) {
        return ::Send(object, msgReadObjectData, Keep(HandleOf(data)), 0);
    }
    // The same two steps as ObjectData, but for the chart stream.
    Bytes Stream(ObjectHandle object) {
        const intptr_t length = ::Send(object, msgWriteObjectStream, 1, 0, 0);
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(object, msgWriteObjectStream, 0, block, 0), length);
        return BytesOf(block);
    }
    // The stream handed in as the base reads it: no grid text.
    void ReadStream(ObjectHandle object, const Bytes& block, intptr_t length) {
        ::Send(object, msgReadObjectStream, Keep(HandleOf(block)), 0, 0, 0, length);
    }
    // Asks for the length, then writes at position 0 of an empty block, so the result is exactly
    // the text the chart delivers.
    std::string GridText(ObjectHandle object) {
        const intptr_t length = ::Send(object, msgGetTextData, kGridTextKind, 1, 0, 0);
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(object, msgGetTextData, kGridTextKind, 0, block, 0), length);
        const Bytes bytes = BytesOf(block);
        return std::string(bytes.begin(), bytes.end());
    }
    // The text is passed by position and length with no ending zero. The chart's answer is
    // returned so tests can check it.
    intptr_t PutGridText(ObjectHandle object, const std::string& text) {
        Handle block = Keep(HandleOf(Bytes(text.begin(), text.end())));
        return ::Send(object, msgSetTextData, kGridTextKind, block, 0, static_cast<intptr_t>(text.size()));
    }

    // Script values and properties.
    ScriptValue* TextValue(const std::string& text) {
        // The value is marked empty before the host fills it, and the local text block is freed
        // right afterwards, so the value must not depend on that block.
        values_.emplace_back();
        ScriptValue* value = &values_.back();
        value->type = kValueEmpty;
        Handle handle = HandleOf(Bytes(text.begin(), text.end()));
        PluginCall(Root(), kHostSetValueTextCopy, U(handle), U(value), 0);
        FreeHandle(handle);
        return value;
    }
    ScriptValue* IntegerValue(int32_t number) {
        values_.emplace_back();
        ScriptValue* value = &values_.back();
        value->type = kValueEmpty;
        PluginCall(Root(), kHostSetValueInteger, number, U(value), 0);
        return value;
    }
    // Properties are addressed by the atoms given out at install, so a property's index has to be
    // looked up in the class data first.
    static intptr_t Atom(int property) { return ClassData()->propertyAtoms[property]; }
    // The failure code a set raises, 0 for none.
    static int16_t Set(ObjectHandle chart, int property, ScriptValue* value, intptr_t modifier = -1) {
        // A failure raised inside the message is caught and returned as its code, so a test can
        // carry on after a refused value. The modifier -1 means none.
        return RunProtected([&] { ::Send(chart, msgSetProperty, Atom(property), value, modifier); });
    }
    // The value read does not come back from here: it is left in the accumulator, for Result or
    // ResultText to pick up.
    static int16_t Get(ObjectHandle chart, int property, intptr_t modifier = -1) {
        return RunProtected([&] { ::Send(chart, msgGetProperty, Atom(property), modifier); });
    }
    // The accumulator is shared, so look at it before the next Get replaces its contents.
    static ScriptValue* Result() { return reinterpret_cast<ScriptValue*>(PluginCall(Root(), kHostGetAccumulator)); }
    // A value of another type, or text without a block, gives "<not text>", so a wrong type fails
    // the comparison with a readable message.
    static std::string ResultText() {
        ScriptValue* result = Result();
        if (result->type != kValueText || result->text.text == nullptr) return "<not text>";
        return std::string(static_cast<const char*>(HandleData(result->text.text)), HandleSize(result->text.text));
    }
    // The buffer holds the longest Pascal string, a length byte and 255 characters. It starts as
    // zeros, so if nothing is written the result is empty text.
    static std::string ChartErrorText(int16_t item) {
        uint8_t out[256] = {0};
        PluginCall(Root(), kHostStringFromList, U(out), kChartStringList, item);
        return Text(out);
    }
    // Whether the last failure was item n of the chart's list.
    static bool RaisedChartError(int16_t code, int16_t item) {
        // The chart's own errors share the code -1, so only the message tells them apart. It is
        // the latest failure's message, so call this directly on the result of the Set or Get in
        // question.
        return code == -1 && Text(FailureMessage()) == ChartErrorText(item);
    }
    // Goes from code to colour to index through the host, so expected indexes come from the same
    // lookup the fixture installed and no index is written into the tests.
    static int16_t ColorIndexOfCode(int code) {
        qrvchart::ColorRgb rgb{0, 0, 0};
        ChartColorToRgb(code, &rgb);
        return static_cast<int16_t>(PluginSuiteCall(Root(), kHostPlgrSuite, kPlgrGetColorIndex, U(&rgb)));
    }

    std::vector<ObjectHandle> made_;
    std::vector<Handle> handles_;
    // A deque, because TextValue and IntegerValue hand out pointers to its elements, and adding at
    // the end of a deque leaves those pointers valid.
    std::deque<ScriptValue> values_;
    HostSlot savedNearest_ = nullptr;
    // False when the host already had a service in the slot; then no names were recorded and the
    // tests check the host's results instead.
    bool propertiesStoodIn_ = false;
    bool chunksStoodIn_ = false;
};

// The order is the order of registration, and an index here is also the property index that Atom
// takes.
constexpr const char* kPropertyNames[] = {
    "foreColor",  "backColor",  "textColor", "textFont",    "textSize",     "textStyle",      "style",
    "chartStyle", "hilite",     "visible",   "scale",       "yMin",         "yMax",           "barAutowidth",
    "autoScale",  "effect",     "showName",  "pattern",     "roundValues",  "lineSize",       "name",
    "rowNames",   "colNames",   "info",      "location",    "loc",          "barWidth",       "barStyle",
    "barOrientation", "pointStyle", "pieStyle",
};

TEST_F(ChartObject, InstallMakesTheChartClassWithItsNamesNumberAndTexts) {
    ClassRecord* chart = LookUpClass(kChartClassCode);
    EXPECT_EQ(chart->superclassCode, FourCharCode("COBJ"));
    ClassRecord* found = nullptr;
    // The length byte is a separate literal because c is a hexadecimal digit: written as one,
    // "\x05chart" would read its first escape as 0x5C.
    EXPECT_GE(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\x05" "chart"), &found), 0);
    EXPECT_EQ(found, chart);
    EXPECT_TRUE(IsClassName(reinterpret_cast<const uint8_t*>("\x03" "cht")));
    EXPECT_EQ(SendToClassId(kChartClassCode, msgGetClassNumber), 2513);
    for (int table = 0; table < kValueTableCount; ++table) {
        // Walks the class's table and the expected one side by side. Each ends with an entry that
        // has no name.
        const ValueName* kept = ClassData()->valueTables[table];
        const ValueName* expected = ValueNames(static_cast<ValueTable>(table));
        ASSERT_NE(kept, nullptr) << table;
        for (; expected->name != nullptr; ++kept, ++expected) {
            // Fatal, because a table that ends early would otherwise hand a null name to the
            // string comparison.
            ASSERT_NE(kept->name, nullptr) << table;
            EXPECT_STREQ(kept->name, expected->name) << table;
            EXPECT_EQ(kept->value, expected->value) << expected->name;
        }
        // The loop stops at the end of the expected table, so this check is what catches extra
        // entries.
        EXPECT_EQ(kept->name, nullptr) << table;
    }
    EXPECT_EQ(ClassData()->menuNumbers[0], 0);

    // STR# 2513: twelve texts.
    EXPECT_EQ(ChartErrorText(3).rfind("YMin > YMax", 0), 0u);
    EXPECT_EQ(ChartErrorText(4).rfind("YMax < YMin", 0), 0u);
    EXPECT_NE(ChartErrorText(12).find("lineSize"), std::string::npos);
    for (int16_t item = 1; item <= 12; ++item) EXPECT_FALSE(ChartErrorText(item).empty()) << item;
    // Item 13 is past the end of the list and reads as empty, which fixes the count at twelve.
    EXPECT_TRUE(ChartErrorText(13).empty());
}

TEST_F(ChartObject, InstallRegistersThePropertiesAndTheElementKeywords) {
    std::vector<intptr_t> atoms;
    for (int k = 0; k < kPropertyCount; ++k) atoms.push_back(Atom(k));
    for (size_t k = 0; k < atoms.size(); ++k) {
        // Compares every pair: two properties with one atom could not be told apart when a message
        // arrives.
        for (size_t j = k + 1; j < atoms.size(); ++j) EXPECT_NE(atoms[k], atoms[j]) << kPropertyNames[k];
    }
    if (propertiesStoodIn_) {
        EXPECT_EQ(gPropertyNames, std::vector<std::string>(std::begin(kPropertyNames), std::end(kPropertyNames)));
    }

    // The '>CLL' object and its class's keyword indexes, in order.
    const intptr_t reference = ClassData()->elementReference;
    // Fatal, since the class data examined below belongs to the class behind this object.
    ASSERT_NE(reference, 0);
    ClassRecord* referenceClass = LookUpClass(kElementReferenceClassCode);
    ASSERT_NE(referenceClass, nullptr);
    EXPECT_EQ(referenceClass->superclassCode, kRootClassCode);
    // The class's own data begins after the part of the record that is common to host classes,
    // hence the fixed offset.
    const auto* indexes = reinterpret_cast<const ElementReferenceClassData*>(reinterpret_cast<uint8_t*>(referenceClass) +
                                                                             kHostObjectClassPartSize);
    if (chunksStoodIn_) {
        // Fatal, because the loop below indexes gChunkNames up to 25.
        ASSERT_EQ(gChunkNames.size(), 26u);
        const std::pair<std::string, intptr_t> expected[] = {
            {"cell", 2}, {"row", 1}, {"col", 1}, {"column", 1}, {"element", 1}, {"bar", 2}, {"bargroup", 1},
            {"line", 1}, {"wedge", 1}, {"legend", 0}, {"label", 0}, {"rowLabels", 0}, {"colLabels", 0},
            {"xaxis", 0}, {"yaxis", 0}, {"outlines", 0}, {"chartShadow", 0}, {"Hgrid", 0}, {"Vgrid", 0},
            {"plotarea", 0}, {"plotborder", 0}, {"linepoints", 0}, {"points", 0}, {"values", 0},
            {"baseline", 0}, {"tickmarks", 0},
        };
        for (int k = 0; k < 26; ++k) {
            EXPECT_EQ(gChunkNames[k], expected[k]) << k;
            // The class must keep the numbers in the order of registration, since a keyword is
            // known later by its place in this array.
            EXPECT_EQ(indexes->keywordIndexes[k], 41 + k) << k;
        }
    } else {
        // The host's own chunk words, lower-cased, with their indexes kept.
        const char* const words[] = {"cell", "row", "col", "column", "element", "bar", "bargroup", "line", "wedge",
                                     "legend", "label", "rowlabels", "collabels", "xaxis", "yaxis", "outlines",
                                     "chartshadow", "hgrid", "vgrid", "plotarea", "plotborder", "linepoints",
                                     "points", "values", "baseline", "tickmarks"};
        for (int k = 0; k < 26; ++k) {
            PascalString word;
            CToPascal(words[k], word);
            // Here the expected numbers come from the host's own lookup, so the test does not
            // depend on how the host numbers its words.
            EXPECT_EQ(indexes->keywordIndexes[k], FindChunkName(word)) << words[k];
            EXPECT_GE(indexes->keywordIndexes[k], 0) << words[k];
        }
        PascalString cell;
        CToPascal("cell", cell);
        // The same 2 that "cell" is registered with in the other branch.
        EXPECT_EQ(ChunkNameDimension(FindChunkName(cell)), 2);
    }
}

TEST_F(ChartObject, AnInstallUnderAVersionOneTableIsRefusedWithoutAClass) {
    // Calls the exported entry directly, so the test can choose the table that the library sees.
    auto install = reinterpret_cast<int32_t (*)(intptr_t)>(Export("QRVCHRTP", "KLVOInstall"));
    ASSERT_NE(install, nullptr);
    // A copy, so lowering the version leaves the running host's table alone.
    HostInterfaceTable table = *Table();
    table.version = 1;
    // The library reaches the table through a handle, a block and a class record whose first word
    // is the table pointer. Three one-element arrays give it just that chain.
    void* classRecord[1] = {&table};
    void* block[1] = {classRecord};
    void* handle[1] = {block};
    const int16_t classesBefore = PluginClassCount();
    EXPECT_EQ(install(reinterpret_cast<intptr_t>(handle)), kInstallRefused);
    // A refused install must stop before it registers anything.
    EXPECT_EQ(PluginClassCount(), classesBefore);
}

TEST_F(ChartObject, ANewChartHasItsDefaultsAndIs270By165) {
    ObjectHandle chart = NewChart();
    ASSERT_NE(chart, nullptr);
    // The sides come back as top, left, bottom, right, so 165 is the height and 270 the width.
    CoordRect rect{};
    ::Send(chart, msgGetRect, &rect);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 165);
    EXPECT_EQ(rect.right, 270);
    const ChartFields* f = Fields(chart);
    EXPECT_EQ(f->drawMode, 31);
    EXPECT_EQ(f->streamVersion, 0x02000005u);
    EXPECT_NE(f->dataGrid, 0);
    EXPECT_EQ(f->cachedContents, 0);
    EXPECT_EQ(f->plotAreaPattern, 12);
    EXPECT_EQ(f->seriesPatterns[255], 12);
    EXPECT_EQ(f->plotAreaBackColor, 255);
    const uint8_t colors[] = {255, 255, 0, 0, 0, 0, 255, 255, 255, 255};
    for (int k = 0; k < kElementColorCount; ++k) {
        // The chart shadow and the two grids have colours looked up through the host, so the zeros
        // in the table for them are not compared.
        if (k == kChartShadowColor || k == kHgridColor || k == kVgridColor) continue;
        EXPECT_EQ(f->elementColors[k], colors[k]) << k;
    }
    qrvchart::ColorRgb dark{0x4000, 0x4000, 0x4000};
    // The expected index is asked for with the same colour the chart uses, so it holds for
    // whatever lookup is installed.
    EXPECT_EQ(f->elementColors[kChartShadowColor], PluginSuiteCall(Root(), kHostPlgrSuite, kPlgrGetColorIndex, U(&dark)));
    // Series 0 is blue on grey, series 14 the same again, series 13 greyblue on white.
    EXPECT_EQ(f->seriesForeColors[0], ColorIndexOfCode(6));
    EXPECT_EQ(f->seriesBackColors[0], ColorIndexOfCode(15));
    EXPECT_EQ(f->seriesForeColors[13], ColorIndexOfCode(19));
    // The series colours repeat after 14 entries, so series 14 is back at the first pair.
    EXPECT_EQ(f->seriesForeColors[14], f->seriesForeColors[0]);
    const uint8_t styleColors[] = {255, 255, 255, 0, 255, 255};
    const uint8_t sizes[] = {10, 10, 10, 14, 8, 10};
    for (int k = 0; k < kTextStyleCount; ++k) {
        EXPECT_EQ(f->textStyles[k].color, styleColors[k]) << k;
        EXPECT_EQ(f->textStyles[k].size, sizes[k]) << k;
        EXPECT_EQ(f->textStyles[k].font, PluginCall(Root(), kHostApplicationFontNumber, 0)) << k;
        EXPECT_EQ(f->textStyles[k].style, 0) << k;
    }
    // The two results have different widths, 16 and 32 bits, and the variables must match what the
    // chart writes through the pointers.
    int16_t kind = 0;
    int32_t second = 0;
    EXPECT_EQ(::Send(chart, msgGetContentsKind, &kind, &second), 1);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(ChartObject, ItsSettingsBlockGoesOutAndComesBackWhole) {
    ObjectHandle chart = NewChart();
    const Bytes data = ObjectData(chart);
    // Fatal, since BaseLength would wrap on shorter data.
    ASSERT_GE(data.size(), kSettingsSize);
    const uint8_t* block = data.data() + BaseLength(data);
    // Numbers are stored high byte first: the first four bytes are version 1, and the next two,
    // 0x06 and 0x80, are the length 1,664.
    const uint8_t start[] = {0x00, 0x00, 0x00, 0x01, 0x06, 0x80, 0x20, 0x03, 0x10, 0x00};
    EXPECT_EQ(0, std::memcmp(block, start, sizeof start));
    EXPECT_EQ(block[848], 0);
    EXPECT_EQ(block[849], 165);

    ObjectHandle other = NewChart();
    // Makes the second chart differ first; two untouched charts would compare equal even if
    // nothing were read.
    Fields(other)->settings[kChartStyle] = kPieChart;
    EXPECT_EQ(ReadObjectData(other, data), static_cast<intptr_t>(data.size()));
    EXPECT_EQ(0, std::memcmp(Fields(other)->settings, Fields(chart)->settings, kSettingsSize));
    // Writing the copy again gives the same bytes, the base's part included.
    EXPECT_EQ(ObjectData(other), data);
}

TEST_F(ChartObject, OlderAndRefusedSettingsBlocks) {
    ObjectHandle source = NewChart();
    const Bytes data = ObjectData(source);
    const size_t at = BaseLength(data);

    // Version 0, 300 bytes: the runs move up; yMinText "5" stored with
    // yMin 0 reads as 5.
    Bytes old = data;
    // Turns the current block into an older one by changing its header: version 0 and, in the next
    // two bytes, 0x012C = 300.
    old[at + 3] = 0;
    old[at + 4] = 0x01;
    old[at + 5] = 0x2C;
    // Gives each byte its own position as its value, less multiples of 256, so 299 is stored as
    // 43. A moved run can then be recognised at its new place.
    for (size_t k = 10; k < 300; ++k) old[at + k] = static_cast<uint8_t>(k);
    ObjectHandle upgraded = NewChart();
    EXPECT_EQ(ReadObjectData(upgraded, old), static_cast<intptr_t>(data.size()));
    const uint8_t* settings = Fields(upgraded)->settings;
    // Old bytes 18 to 299 land two places up, and old bytes 11 to 17 one place up. So 17 goes to
    // 18 and 18 goes to 20, which leaves room for one new byte at 11 and one at 19.
    for (size_t k = 18; k < 300; ++k) EXPECT_EQ(settings[k + 2], static_cast<uint8_t>(k)) << k;
    for (size_t k = 11; k < 18; ++k) EXPECT_EQ(settings[k + 1], static_cast<uint8_t>(k)) << k;
    // An upgraded block takes the current version number, so it will not be moved a second time.
    EXPECT_EQ(SettingsU32(settings, kBlockVersion), 1u);

    Bytes limits = data;
    // Copies two bytes, the digit and its ending zero. The stored number is left alone, so 5.0 can
    // only have come from the text.
    std::memcpy(&limits[at + kYMinText], "5", 2);
    ObjectHandle reread = NewChart();
    ReadObjectData(reread, limits);
    EXPECT_EQ(SettingsReal(Fields(reread)->settings, kYMin), 5.0);

    // Refused: version 2, length above 1,664, a block cut short, and a
    // position past the data. The chart keeps its settings and still
    // answers the base's length and 1,664.
    auto patched = [&](size_t offset, uint8_t value) {
        Bytes bytes = data;
        // Every refused block also asks for a line chart, so a block that was wrongly accepted
        // would show in the chart style.
        bytes[at + kChartStyle] = kLineChart;
        bytes[at + offset] = value;
        return bytes;
    };
    // Writes 0 over a byte that is 0 already, so the chart style is the only change before the
    // block is cut to 1,000 of its 1,664 bytes.
    Bytes cut = patched(0, 0);
    cut.resize(at + 1000);
    const struct {
        const char* what;
        Bytes bytes;
    } refused[] = {
        {"version 2", patched(3, 2)},
        {"length 1665", [&] {
             Bytes bytes = patched(4, 0x06);
             // The high byte stays 0x06, so the length becomes 0x0681 = 1,665, one more than the
             // largest accepted.
             bytes[at + 5] = 0x81;
             return bytes;
         }()},
        {"cut short", cut},
    };
    for (const auto& row : refused) {
        ObjectHandle chart = NewChart();
        // The answer is the full length even for a refused block, so a caller that adds up
        // positions still moves on by the normal amount.
        EXPECT_EQ(ReadObjectData(chart, row.bytes), static_cast<intptr_t>(at + kSettingsSize)) << row.what;
        EXPECT_EQ(Fields(chart)->settings[kChartStyle], kBarChart) << row.what;
    }
    ObjectHandle chart = NewChart();
    // Only the base's part is present, so the settings would start exactly where the data ends.
    Bytes tiny(at, 0);
    std::memcpy(tiny.data(), data.data(), at);
    EXPECT_EQ(ReadObjectData(chart, tiny), static_cast<intptr_t>(at + kSettingsSize));
    EXPECT_EQ(0, std::memcmp(Fields(chart)->settings, Fields(source)->settings, kSettingsSize));
}

// A stream as an older chart wrote it, field by field.
struct OldStream {
    uint32_t version;
    std::vector<std::string> rowNames;  // rows from 1
    // Each pair is a column's name and its info text.
    std::vector<std::pair<std::string, std::string>> columns;  // written pairs, from 1

    // Writes the parts in stream order: version, colours, text styles, patterns, row names, column
    // pairs, back colours and plot pattern. The version decides the width of a font number, the
    // number of pairs and whether the last two parts are there.
    Bytes Build() const {
        Bytes out = {static_cast<uint8_t>(version >> 24), static_cast<uint8_t>(version >> 16),
                     static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version)};
        // 266 colours, ten for elements and then 256 for series. They count up from 1 and wrap
        // past 255, so the last one is 266 - 256 = 10.
        for (int k = 0; k < 266; ++k) out.push_back(static_cast<uint8_t>(k + 1));
        if (version >= 0x02000005) {
            // From 0x02000005 a font number takes two bytes, high byte first, so a style is five
            // bytes and the six take 30. Before that it is four bytes each, 24 in all.
            for (int k = 0; k < 6; ++k) out.insert(out.end(), {uint8_t(k), 12, 0x01, uint8_t(0x10 + k), 2});
        } else {
            for (int k = 0; k < 6; ++k) out.insert(out.end(), {uint8_t(k), 12, uint8_t(0x10 + k), 2});
        }
        for (int k = 0; k < 256; ++k) out.push_back(static_cast<uint8_t>(k % 20));
        // A name is its characters and a zero byte, so an empty name still takes one byte.
        auto name = [&](const std::string& text) {
            out.insert(out.end(), text.begin(), text.end());
            out.push_back(0);
        };
        for (int k = 0; k < 100; ++k) name(k < static_cast<int>(rowNames.size()) ? rowNames[k] : "");
        // Version 0x02000004 raised the written pairs from 10 to 50; reading with the wrong count
        // would put the parts behind them out of step.
        const int pairs = version >= 0x02000004 ? 50 : 10;
        for (int k = 0; k < pairs; ++k) {
            name(k < static_cast<int>(columns.size()) ? columns[k].first : "");
            name(k < static_cast<int>(columns.size()) ? columns[k].second : "");
        }
        if (version >= 0x02000002) {
            // Counts down from 200 and starts again after 100 entries, so position 256 holds 200 -
            // 56 = 144.
            for (int k = 0; k < 258; ++k) out.push_back(static_cast<uint8_t>(200 - k % 100));
        }
        if (version >= 0x02000003) out.push_back(7);
        return out;
    }
};

TEST_F(ChartObject, ANewChartsStreamHasEveryPartAndEmptyNames) {
    ObjectHandle chart = NewChart();
    const Bytes stream = Stream(chart);
    // The two hundreds are the zero bytes of 100 empty row names and of 50 empty column pairs. The
    // sum is 1,015.
    ASSERT_EQ(stream.size(), 4u + 266 + 30 + 256 + 100 + 100 + 258 + 1);
    EXPECT_EQ(stream[0], 0x02);
    EXPECT_EQ(stream[3], 0x05);
    const uint16_t font = Fields(chart)->textStyles[0].font;
    // The styles begin at 270, after the version and the colours. Within one, colour and size come
    // before the two font bytes.
    EXPECT_EQ(stream[270 + 2], font >> 8);
    EXPECT_EQ(stream[270 + 3], font & 0xFF);
    // The fourth style starts at 270 + 3 * 5 = 285, and its second byte is the size.
    EXPECT_EQ(stream[270 + 3 * 5 + 1], 14);  // the name's size
    // 556 is 4 + 266 + 30 + 256, where the names start; the back colours follow at 756.
    for (size_t k = 556; k < 756; ++k) ASSERT_EQ(stream[k], 0) << k;
    EXPECT_EQ(stream.back(), 12);
}

TEST_F(ChartObject, StreamsOfEveryVersionAreReadAndWrittenInTheLatest) {
    // A gap in the row names and a column with info but no name check that empty entries keep
    // their places.
    const OldStream v3{0x02000003, {"Jan", "", "Mar"}, {{"Sales", "north"}, {"", "costs"}}};
    ObjectHandle chart = NewChart();
    const uint8_t backBefore = Fields(chart)->seriesBackColors[0];
    const Bytes bytes = v3.Build();
    // Checks the builder before the chart: Jan and Mar add 6 bytes to the 100 zeros, while Sales,
    // north and costs add 15 to the 20 zeros of ten pairs.
    ASSERT_EQ(bytes.size(), 4u + 266 + 24 + 256 + (100 + 6) + (20 + 15) + 258 + 1);
    ReadStream(chart, bytes, static_cast<intptr_t>(bytes.size()));
    const ChartFields* f = Fields(chart);
    // The version kept is the latest, not the one read, because the chart holds the data in its
    // current form from here on.
    EXPECT_EQ(f->streamVersion, 0x02000005u);
    EXPECT_EQ(f->elementColors[0], 1);
    // The series colours follow the ten element colours, so series 255 has the last byte of the
    // run, 10.
    EXPECT_EQ(f->seriesForeColors[255], 10);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(f->textStyles[k].color, k);
        EXPECT_EQ(f->textStyles[k].size, 12);
        // A one-byte font number from an older stream is widened without changing its value.
        EXPECT_EQ(f->textStyles[k].font, 0x10 + k);
        EXPECT_EQ(f->textStyles[k].style, 2);
    }
    EXPECT_EQ(f->seriesPatterns[21], 1);
    EXPECT_EQ(Name(f->rowNames[0]), "Jan");
    // An empty name is kept as no block at all rather than as an empty one.
    EXPECT_EQ(f->rowNames[1], 0);
    EXPECT_EQ(Name(f->rowNames[2]), "Mar");
    EXPECT_EQ(Name(f->colNames[0]), "Sales");
    EXPECT_EQ(Name(f->colInfos[0]), "north");
    EXPECT_EQ(f->colNames[1], 0);
    EXPECT_EQ(Name(f->colInfos[1]), "costs");
    EXPECT_EQ(f->seriesBackColors[0], 200);
    // Makes sure the check above means something: a chart that started with 200 would pass without
    // reading.
    EXPECT_NE(backBefore, 200);
    EXPECT_EQ(f->plotAreaBackColor, 200 - 256 % 100);
    EXPECT_EQ(f->plotAreaPattern, 7);

    // Written again: the latest version, 50 pairs, and read back the same.
    const Bytes latest = Stream(chart);
    EXPECT_EQ(latest[3], 0x05);
    // The styles have grown from 24 to 30 bytes and the empty column names from 20 to 100, as the
    // latest version requires.
    ASSERT_EQ(latest.size(), 4u + 266 + 30 + 256 + (100 + 6) + (100 + 15) + 258 + 1);
    ObjectHandle copy = NewChart();
    ReadStream(copy, latest, static_cast<intptr_t>(latest.size()));
    // Comparing the bytes written by both charts covers every part of the stream at once.
    EXPECT_EQ(Stream(copy), latest);

    // 0x02000001: no back colours and no pattern; they stay as they were.
    ObjectHandle older = NewChart();
    const Bytes v1 = OldStream{0x02000001, {}, {}}.Build();
    ReadStream(older, v1, static_cast<intptr_t>(v1.size()));
    EXPECT_EQ(Fields(older)->seriesBackColors[0], backBefore);
    EXPECT_EQ(Fields(older)->plotAreaPattern, 12);
    // The patterns come before the names and are in this version too, so they are read although
    // the parts after the names are missing.
    EXPECT_EQ(Fields(older)->seriesPatterns[21], 1);
}

TEST_F(ChartObject, DamagedStreamsAreReadOnlyAsFarAsTheyHold) {
    const Bytes good = OldStream{0x02000005, {"one", "two", "three"}, {{"c1", "i1"}}}.Build();
    const size_t rowNamesAt = 4 + 266 + 30 + 256;

    // A row name whose zero byte lies past the stream's length, though
    // still inside the block: the names before it stay, nothing after it
    // is read.
    {
        ObjectHandle chart = NewChart();
        const uint8_t backBefore = Fields(chart)->seriesBackColors[0];
        // Keeps "one" and "two" with their zeros, four bytes each; a damaged third name goes in
        // after them.
        Bytes block(good.begin(), good.begin() + rowNamesAt + 4 + 4);
        block.insert(block.end(), {'t', 'h', 'r', 0, 0, 0});
        // The length stops right after "thr", so a reader that looked for the zero in the block
        // instead of within the length would take the name.
        ReadStream(chart, block, static_cast<intptr_t>(rowNamesAt + 4 + 4 + 3));
        const ChartFields* f = Fields(chart);
        EXPECT_EQ(Name(f->rowNames[0]), "one");
        EXPECT_EQ(Name(f->rowNames[1]), "two");
        EXPECT_EQ(f->rowNames[2], 0);
        // The back colours come after the names, so this shows that reading stopped at the bad
        // one.
        EXPECT_EQ(f->seriesBackColors[0], backBefore);
        EXPECT_EQ(f->streamVersion, 0x02000005u);
    }
    // Cut inside the colour table: only the version is read.
    {
        ObjectHandle chart = NewChart();
        const uint8_t colorBefore = Fields(chart)->elementColors[0];
        // The colours take bytes 4 to 269, so 100 falls among them. Even the first colour, which
        // is wholly there, must not be taken.
        ReadStream(chart, good, 100);
        EXPECT_EQ(Fields(chart)->elementColors[0], colorBefore);
    }
    // A length beyond the block: nothing is read.
    {
        ObjectHandle chart = NewChart();
        const uint8_t colorBefore = Fields(chart)->elementColors[0];
        // One byte too many is enough: the length is checked against the block before any part is
        // taken.
        ReadStream(chart, good, static_cast<intptr_t>(good.size() + 1));
        EXPECT_EQ(Fields(chart)->elementColors[0], colorBefore);
        EXPECT_EQ(Fields(chart)->rowNames[0], 0);
    }
    // A position beyond the block, or negative.
    {
        ObjectHandle chart = NewChart();
        ::Send(chart, msgReadObjectStream, Keep(HandleOf(good)), 0, 0, static_cast<intptr_t>(good.size()), 10);
        ::Send(chart, msgReadObjectStream, Keep(HandleOf(good)), 0, 0, -4, 10);
        EXPECT_EQ(Fields(chart)->rowNames[0], 0);
    }
}

TEST_F(ChartObject, TheGridTravelsAsDelimitedText) {
    ObjectHandle chart = NewChart();
    // An empty grid has a length of 0 and no contents handle, rather than an empty block.
    EXPECT_EQ(::Send(chart, msgGetTextData, kGridTextKind, 1, 0, 0), 0);
    EXPECT_EQ(::Send(chart, msgGetContentsHandle), 0);
    EXPECT_EQ(PutGridText(chart, "1\t2\r3\t4"), 0);
    EXPECT_EQ(GridText(chart), "1\t2\r3\t4");

    // At a position inside a block, and other kinds do nothing.
    Handle block = Keep(HandleOf(Bytes{'x', 'y'}));
    // The answer is the seven characters of the text, not the nine of the grown block. The two
    // bytes before the position stay.
    EXPECT_EQ(::Send(chart, msgGetTextData, kGridTextKind, 0, block, 2), 7);
    EXPECT_EQ(BytesOf(block), (Bytes{'x', 'y', '1', '\t', '2', '\r', '3', '\t', '4'}));
    // With kind 2 a read reports no text, and the set below must leave the grid alone.
    EXPECT_EQ(::Send(chart, msgGetTextData, 2, 1, 0, 0), 0);
    Handle other = Keep(HandleOf(Bytes{'9'}));
    EXPECT_EQ(::Send(chart, msgSetTextData, 2, other, 0, 1), 0);
    EXPECT_EQ(GridText(chart), "1\t2\r3\t4");

    // Text that does not lie inside its block leaves the grid.
    Handle shortBlock = Keep(HandleOf(Bytes{'5', '\t', '6'}));
    // Position 1 and length 5 would end at 6 in a block of three bytes, so none of it is taken,
    // not even the two bytes that are there.
    EXPECT_EQ(::Send(chart, msgSetTextData, kGridTextKind, shortBlock, 1, 5), 0);
    EXPECT_EQ(GridText(chart), "1\t2\r3\t4");

    // The grid text part of a stream read.
    const Bytes text = {'z', 'a', '\t', 'b'};
    ::Send(chart, msgReadObjectStream, Keep(HandleOf(text)), 1, 3, 0, 0);
    // The text was given as position 1 and length 3, so the leading z is skipped.
    EXPECT_EQ(GridText(chart), "a\tb");
}

TEST_F(ChartObject, TheContentsHandleIsCachedUntilTheDataChanges) {
    ObjectHandle chart = NewChart();
    PutGridText(chart, "10\t20");
    // The block is the chart's own cache, so it is not passed to Keep; freeing it here as well
    // would leave the chart with a dead handle.
    const intptr_t first = ::Send(chart, msgGetContentsHandle);
    ASSERT_NE(first, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(reinterpret_cast<Handle>(first))), 5), "10\t20");
    EXPECT_EQ(::Send(chart, msgGetContentsHandle), first);

    PutGridText(chart, "30");
    ::Send(chart, msgSetDataChanged, 1);
    // The message with 1 drops the cache, so the next request has to build the contents from the
    // new grid.
    EXPECT_EQ(Fields(chart)->cachedContents, 0);
    const intptr_t second = ::Send(chart, msgGetContentsHandle);
    ASSERT_NE(second, 0);
    // The size is that of the text alone, with no ending zero counted.
    EXPECT_EQ(HandleSize(reinterpret_cast<Handle>(second)), 2);
    EXPECT_EQ(std::memcmp(HandleData(reinterpret_cast<Handle>(second)), "30", 2), 0);
    ::Send(chart, msgSetDataChanged, 0);
    // The message with 0 clears the mark and leaves the cached block alone.
    EXPECT_EQ(Fields(chart)->cachedContents, second);
}

TEST_F(ChartObject, TextPropertiesGoToAllSixStyles) {
    ObjectHandle chart = NewChart();
    // The rows share one chart and run in order, so what a row leaves behind counts: the empty
    // text is refused and the bits stay at 20 from the row before it.
    const struct {
        const char* text;
        int16_t raised;
        uint8_t bits;
    } rows[] = {
        {"bold, italic", 0, 3},
        {"bold, italic ", kErrorStyleNeeded, 3},
        {"Plain", 0, 0},
        {"underline,shadow", 0, 20},
        {"", kErrorStyleNeeded, 20},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Set(chart, kPropTextStyle, TextValue(row.text)), row.raised) << row.text;
        for (const ChartTextStyle& style : Fields(chart)->textStyles) EXPECT_EQ(style.style, row.bits) << row.text;
    }
    EXPECT_EQ(Get(chart, kPropTextStyle), 0);
    // The text is built from the bits, so it comes back with a space after the comma, although it
    // was set without one.
    EXPECT_EQ(ResultText(), "underline, shadow");
    EXPECT_TRUE(RaisedChartError(Set(chart, kPropTextStyle, IntegerValue(3)), kChartErrorTextNeeded));

    // A font the host does not have is its application font.
    for (ChartTextStyle& style : Fields(chart)->textStyles) style.font = 7;
    // The styles were just set to font 7, so the change to the application font can be seen.
    EXPECT_EQ(Set(chart, kPropTextFont, TextValue("No Such Font")), 0);
    const auto applicationFont = static_cast<uint16_t>(PluginCall(Root(), kHostApplicationFontNumber, 0));
    for (const ChartTextStyle& style : Fields(chart)->textStyles) EXPECT_EQ(style.font, applicationFont);
    uint8_t fontName[256] = {0};
    PluginCall(Root(), kHostFontNameFromNumber, 0, applicationFont, U(fontName));
    EXPECT_EQ(Get(chart, kPropTextFont), 0);
    EXPECT_EQ(ResultText(), Text(fontName));
    EXPECT_TRUE(RaisedChartError(Set(chart, kPropTextFont, IntegerValue(4)), kChartErrorTextNeeded));

    EXPECT_EQ(Set(chart, kPropTextSize, IntegerValue(0x118)), 0);
    // A size is one byte, so 0x118 keeps its low byte, 0x18 or 24, and no failure is raised.
    for (const ChartTextStyle& style : Fields(chart)->textStyles) EXPECT_EQ(style.size, 0x18);
    EXPECT_EQ(Set(chart, kPropTextSize, TextValue("big")), kErrorNumberNeeded);
    EXPECT_EQ(Get(chart, kPropTextSize), 0);
    EXPECT_EQ(Result()->integer, 0x18);
}

TEST_F(ChartObject, NamedValuesByNameOnly) {
    ObjectHandle chart = NewChart();
    // Fills one hilite byte by hand so that the test can see the change of chart style clear it.
    Fields(chart)->settings[kHiliteBits + 3] = 0xFF;
    EXPECT_EQ(Set(chart, kPropChartStyle, TextValue("linestyle")), 0);
    EXPECT_EQ(Fields(chart)->settings[kChartStyle], kLineChart);
    EXPECT_EQ(Fields(chart)->settings[kHiliteBits + 3], 0);
    EXPECT_EQ(Get(chart, kPropChartStyle), 0);
    // Names are matched without regard to case but read back in the table's spelling.
    EXPECT_EQ(ResultText(), "lineStyle");
    // Part of a name is not enough, and the next line shows that the number behind a name is
    // refused too.
    EXPECT_TRUE(RaisedChartError(Set(chart, kPropChartStyle, TextValue("line")), kChartErrorBadValue));
    EXPECT_TRUE(RaisedChartError(Set(chart, kPropChartStyle, IntegerValue(2)), kChartErrorBadValue));
    EXPECT_EQ(Fields(chart)->settings[kChartStyle], kLineChart);

    // Several names can stand for one value, so what is read back need not be what was set: "3D"
    // gives 3, which reads as "threeD", and "h" reads as "horizontal".
    const struct {
        int property;
        const char* name;
        size_t offset;
        uint8_t value;
        const char* readBack;
    } rows[] = {
        {kPropEffect, "3D", kEffect, 3, "threeD"},
        {kPropBarStyle, "Stacked", kBarStyle, 1, "stacked"},
        {kPropBarOrientation, "h", kBarOrientation, 0, "horizontal"},
        {kPropPointStyle, "circle", kPointStyle, 1, "circle"},
        {kPropPieStyle, "withlegend", kPieStyle, 3, "withlegend"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Set(chart, row.property, TextValue(row.name)), 0) << row.name;
        EXPECT_EQ(Fields(chart)->settings[row.offset], row.value) << row.name;
        EXPECT_EQ(Get(chart, row.property), 0) << row.name;
        EXPECT_EQ(ResultText(), row.readBack);
    }

    // The frame style carries the name's colour and the plot area with it.
    EXPECT_EQ(Set(chart, kPropStyle, TextValue("transparent")), 0);
    EXPECT_EQ(Fields(chart)->settings[kShowPlotArea], 0);
    EXPECT_EQ(Fields(chart)->textStyles[kNameStyle].color, 255);
    EXPECT_EQ(Set(chart, kPropStyle, TextValue("opaque")), 0);
    EXPECT_EQ(Fields(chart)->settings[kShowPlotArea], 1);
    EXPECT_EQ(Fields(chart)->textStyles[kNameStyle].color, 0);
    EXPECT_EQ(Set(chart, kPropStyle, TextValue("etched")), 0);
    // "etched" is stored as 3, the value that reads back as "shadow".
    EXPECT_EQ(Fields(chart)->settings[kStyle], 3);
    EXPECT_EQ(Fields(chart)->textStyles[kNameStyle].color, 255);
    EXPECT_EQ(Get(chart, kPropStyle), 0);
    EXPECT_EQ(ResultText(), "shadow");
    // An unknown frame style raises a host error code, while an unknown chart style raises a text
    // from the chart's own list.
    EXPECT_EQ(Set(chart, kPropStyle, TextValue("round")), kErrorStyleNeeded);

    // Puts in a value that has no name, which no set accepts here, to check that reading it fails
    // instead of returning some text.
    Fields(chart)->settings[kStyle] = 4;
    EXPECT_TRUE(RaisedChartError(Get(chart, kPropStyle), kChartErrorPropertyFailed));
}

TEST_F(ChartObject, ColoursByNameOrCode) {
    ObjectHandle chart = NewChart();
    // Kept because foreColor goes to every element colour except the tick marks.
    const uint8_t tickmarks = Fields(chart)->elementColors[kTickmarksColor];
    EXPECT_EQ(Set(chart, kPropForeColor, TextValue("grey")), 0);
    const uint8_t grey = Fields(chart)->elementColors[kForeColor];
    EXPECT_EQ(grey, ColorIndexOfCode(15));
    for (int k = 0; k < kElementColorCount; ++k) {
        EXPECT_EQ(Fields(chart)->elementColors[k], k == kTickmarksColor ? tickmarks : grey) << k;
    }
    // Moves away from grey, so the next set, by code 15, has something to change back. Pink does
    // the same before the text "15".
    EXPECT_EQ(Set(chart, kPropForeColor, TextValue("red")), 0);
    EXPECT_NE(Fields(chart)->elementColors[kForeColor], grey);
    EXPECT_EQ(Set(chart, kPropForeColor, IntegerValue(15)), 0);
    EXPECT_EQ(Fields(chart)->elementColors[kForeColor], grey);
    EXPECT_EQ(Set(chart, kPropForeColor, TextValue("pink")), 0);
    EXPECT_EQ(Set(chart, kPropForeColor, TextValue("15")), 0);
    EXPECT_EQ(Fields(chart)->elementColors[kForeColor], grey);
    EXPECT_EQ(Get(chart, kPropForeColor), 0);
    // Reading gives the colour index in use, not the code or the name it was set with.
    EXPECT_EQ(Result()->integer, grey);
    EXPECT_EQ(Set(chart, kPropForeColor, TextValue("mauve")), kErrorColorNeeded);

    EXPECT_EQ(Set(chart, kPropBackColor, TextValue("Yellow")), 0);
    // The back colour is a byte of the settings block, unlike foreColor, which lives among the
    // element colours.
    EXPECT_EQ(Fields(chart)->settings[kBackColor], ColorIndexOfCode(5));
    EXPECT_EQ(Set(chart, kPropTextColor, TextValue("blue")), 0);
    for (const ChartTextStyle& style : Fields(chart)->textStyles) EXPECT_EQ(style.color, ColorIndexOfCode(6));
}

TEST_F(ChartObject, TheLimitsKeepTheirOrder) {
    ObjectHandle chart = NewChart();
    EXPECT_TRUE(RaisedChartError(Set(chart, kPropYMin, IntegerValue(200)), kChartErrorMinAboveMax));
    // A refused limit must leave the old one in place; 100 is accepted next, so the default
    // maximum lies between the two.
    EXPECT_EQ(SettingsReal(Fields(chart)->settings, kYMin), 0.0);
    EXPECT_EQ(Set(chart, kPropYMin, IntegerValue(100)), 0);
    EXPECT_EQ(SettingsReal(Fields(chart)->settings, kYMin), 100.0);
    double hundred = 100;
    uint8_t text[256] = {0};
    // The expected text comes from the host's own conversion, so the test does not fix how a real
    // number is written.
    PluginCall(Root(), kHostRealToText, U(&hundred), U(text));
    EXPECT_EQ(Get(chart, kPropYMin), 0);
    EXPECT_EQ(ResultText(), Text(text));
    // 50 is below the minimum of 100 that was set above, so the order is checked from this side
    // too.
    EXPECT_TRUE(RaisedChartError(Set(chart, kPropYMax, IntegerValue(50)), kChartErrorMaxBelowMin));
    EXPECT_EQ(Set(chart, kPropYMax, TextValue("250.5")), 0);
    EXPECT_EQ(SettingsReal(Fields(chart)->settings, kYMax), 250.5);
    EXPECT_EQ(Set(chart, kPropYMax, TextValue("lots")), kErrorNumberNeeded);
    // The limits travel with the settings and are read again from their texts.
    ObjectHandle copy = NewChart();
    ReadObjectData(copy, ObjectData(chart));
    // Reading a block takes the limits from their stored texts, so a fraction such as 250.5 has to
    // survive being written as text and read again.
    EXPECT_EQ(SettingsReal(Fields(copy)->settings, kYMax), 250.5);
    EXPECT_EQ(SettingsReal(Fields(copy)->settings, kYMin), 100.0);
}

TEST_F(ChartObject, NumbersAndFlags) {
    ObjectHandle chart = NewChart();
    EXPECT_EQ(Set(chart, kPropLineSize, IntegerValue(3)), 0);
    for (size_t offset : {kLineSize, kBaselineLineSize, kHgridLineSize, kVgridLineSize, kOutlinesLineSize,
                          kPlotBorderLineSize}) {
        EXPECT_EQ(Fields(chart)->settings[offset], 3) << offset;
    }
    // The tick marks have a line size of their own that lineSize leaves at 1.
    EXPECT_EQ(Fields(chart)->settings[kTickmarksLineSize], 1);
    // A copy of the whole block, so the two sets below are shown to change nothing at all. Sizes
    // outside the range are ignored without a failure, unlike text that is no number.
    Bytes before(Fields(chart)->settings, Fields(chart)->settings + kSettingsSize);
    EXPECT_EQ(Set(chart, kPropLineSize, IntegerValue(300)), 0);
    EXPECT_EQ(Set(chart, kPropLineSize, IntegerValue(-1)), 0);
    EXPECT_EQ(Bytes(Fields(chart)->settings, Fields(chart)->settings + kSettingsSize), before);
    EXPECT_EQ(Set(chart, kPropLineSize, TextValue("thin")), kErrorNumberNeeded);

    EXPECT_EQ(Set(chart, kPropBarWidth, IntegerValue(0x12345)), 0);
    // The width is kept in 16 bits, so 0x12345 loses its top digit and becomes 0x2345.
    EXPECT_EQ(SettingsU16(Fields(chart)->settings, kBarWidth), 0x2345);
    EXPECT_EQ(Get(chart, kPropBarWidth), 0);
    EXPECT_EQ(Result()->integer, 0x2345);

    EXPECT_EQ(Set(chart, kPropShowName, TextValue("false")), 0);
    EXPECT_EQ(Fields(chart)->settings[kShowName], 0);
    EXPECT_EQ(Set(chart, kPropRoundValues, TextValue("true")), 0);
    EXPECT_EQ(Fields(chart)->settings[kRoundValues], 1);
    EXPECT_EQ(Set(chart, kPropAutoScale, TextValue("maybe")), kErrorBooleanNeeded);
    // The refused text must not be taken as false: the flag keeps its starting value of 1.
    EXPECT_EQ(Fields(chart)->settings[kAutoScale], 1);
    EXPECT_EQ(Get(chart, kPropShowName), 0);
    EXPECT_EQ(Result()->type, kValueBoolean);
    EXPECT_EQ(Result()->boolean, 0);

    // scale leaves the result as it was.
    PluginCall(Root(), kHostSetValueInteger, 77, U(Result()), 1);
    EXPECT_EQ(Get(chart, kPropScale), 0);
    // 77 was put in the accumulator by hand, so finding it there shows that the get wrote nothing.
    EXPECT_EQ(Result()->integer, 77);

    // A modifier is refused, on get and set alike.
    EXPECT_EQ(Get(chart, kPropLineSize, 0), kErrorModifier);
    EXPECT_EQ(Set(chart, kPropLineSize, IntegerValue(5), 1), kErrorModifier);
    // Still the 3 from the start: the modifier is refused before the value is stored.
    EXPECT_EQ(Fields(chart)->settings[kLineSize], 3);
}

TEST_F(ChartObject, NameListsHaveAllTheirLines) {
    ObjectHandle chart = NewChart();
    EXPECT_EQ(Set(chart, kPropRowNames, TextValue("Jan\r\rMar")), 0);
    // The empty middle line counts, so the names after it keep their row numbers.
    EXPECT_EQ(Fields(chart)->settings[kRowNameCountByte], 3);
    EXPECT_EQ(Get(chart, kPropRowNames), 0);
    // The answer has a line for each of the 100 rows, with 99 returns between them: two in the
    // text that was set and 97 more.
    EXPECT_EQ(ResultText(), "Jan\r\rMar" + std::string(97, '\r'));
    EXPECT_EQ(Set(chart, kPropRowNames, TextValue("Jan")), 0);
    EXPECT_EQ(Fields(chart)->settings[kRowNameCountByte], 1);
    // Setting a shorter list removes the names beyond it, so no old name is left on a later row.
    EXPECT_EQ(Fields(chart)->rowNames[2], 0);

    // A long line is cut to 256; lines past the list's end are dropped.
    std::string lines(300, 'w');
    // Makes 61 lines with the long one, eleven more than the 50 columns.
    for (int k = 0; k < 60; ++k) lines += "\rc" + std::to_string(k);
    EXPECT_EQ(Set(chart, kPropColNames, TextValue(lines)), 0);
    EXPECT_EQ(Name(Fields(chart)->colNames[0]), std::string(256, 'w'));
    // The long line is column 0, so c0 is column 1 and the last place, 49, gets c48.
    EXPECT_EQ(Name(Fields(chart)->colNames[49]), "c48");
    EXPECT_EQ(Get(chart, kPropColNames), 0);
    const std::string text = ResultText();
    // 49 returns separate 50 lines; the cut line and the dropped ones add none.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 49);

    EXPECT_EQ(Set(chart, kPropInfo, TextValue("\rsecond")), 0);
    // A leading return means an empty first line, which is stored as no block and moves the next
    // text to the second column.
    EXPECT_EQ(Fields(chart)->colInfos[0], 0);
    EXPECT_EQ(Name(Fields(chart)->colInfos[1]), "second");

    // The names travel in the stream.
    ObjectHandle copy = NewChart();
    const Bytes stream = Stream(chart);
    ReadStream(copy, stream, static_cast<intptr_t>(stream.size()));
    // The first column's info is empty, so finding this text at the same place shows that the
    // stream keeps positions and not just the names.
    EXPECT_EQ(Name(Fields(copy)->colInfos[1]), "second");
    EXPECT_EQ(Name(Fields(copy)->rowNames[0]), "Jan");
}

}  // namespace
