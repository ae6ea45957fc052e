// tests/plugins/palette_object_test.cpp: the palette object library QRVPAL_P
// as the player loads it: its class 'PALT' owning a 'Pale' and a label, the
// colour text of its entries, its kind, its stream, the import, and the
// "realize" command.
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
#include "core/resources/resources.h"
#include "core/services/script_value.h"
#include "host/plugin_classes.h"
#include "paint/paint.h"
#include "plugin_host_fixture.h"
#include "plugins/cardobjects/qrvpal_p/palette_object.h"
#include "script/chunks/chunks.h"
#include "script/commands/commands.h"
#include "script/properties/properties.h"
#include "script/script.h"
#include "shell/views/labels.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qrvpal::ColorEntry;

// Drives palette objects through messages, property handlers, chunk lists and the "realize"
// command, and checks the colours that end up in the palette each object owns. The fixture
// installs the script engine, the palette and label classes and then the library, and it keeps
// lists of the objects, handles and script values it hands out, so that the tear-down can release
// them. Raised failures are caught by RunProtected and come back as codes, with 0 for none.
// Colours are compared as "r,g,b" text, read afresh from the palette.
constexpr uint32_t kPaletteObject = FourCharCode("PALT");
constexpr int16_t kOwnList = 2511;

intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

class PaletteObject : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        // The palette and label classes are registered before the library is installed, since a
        // new palette object comes with one of each.
        ASSERT_NE(RegisterPaletteClass(), nullptr);
        ASSERT_NE(RegisterLabelClasses(), nullptr);
        PluginHost::InstallShipped({"QRVPAL_P"});
        ASSERT_NE(LookUpClass(kPaletteObject), nullptr);
    }
    // Objects go first, then the blocks and values that were passed to them. The failure text list
    // is set back because a refused entry leaves it on the library's own list, and the base
    // tear-down comes last, after the disposals that still need the object system.
    void TearDown() override {
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle handle : handles_) FreeHandle(handle);
        for (ScriptValue& value : values_) DisposeValue(&value);
        SetFailureTextList(kScriptErrorListId);
        PluginHost::TearDown();
    }
    ObjectHandle NewPaletteObject() {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kPaletteObject, msgNew));
        // Only a real object is recorded, so the tear-down does not send a dispose to null.
        if (object != nullptr) made_.push_back(object);
        return object;
    }
    static ObjectHandle PaletteOf(ObjectHandle object) {
        return reinterpret_cast<ObjectHandle>(qrvpal::FieldsOf(U(object))->palette);
    }
    // The index counts from 0, while the script's "entry n" counts from 1: entry 5 is index 4. The
    // colour is returned by value, so one taken before a change can still be compared after it.
    static ColorEntry Entry(ObjectHandle object, int index) {
        return *reinterpret_cast<const ColorEntry*>(::Send(PaletteOf(object), msgGetColorEntry, index));
    }
    // Hands the block over to the fixture, which frees it in the tear-down; a test must not free
    // it as well.
    Handle Keep(Handle handle) {
        handles_.push_back(handle);
        return handle;
    }
    Handle BlockOf(const Bytes& bytes) {
        Handle block = Keep(AllocateHandle(static_cast<int32_t>(bytes.size())));
        // An empty vector may give a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (!bytes.empty()) std::memcpy(HandleData(block), bytes.data(), bytes.size());
        return block;
    }
    ScriptValue* TextValue(const std::string& text) {
        // The values live in a deque because adding at its end leaves the addresses of earlier
        // elements valid, and tests hold on to these pointers.
        ScriptValue* value = &values_.emplace_back();
        InitValue(value);
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        if (!text.empty()) std::memcpy(HandleData(handle), text.data(), text.size());
        // The value takes a copy of the text, so the temporary handle can be freed on the next
        // line.
        SetValueTextCopy(handle, value, false);
        FreeHandle(handle);
        return value;
    }
    static int16_t Atom(const char* name) {
        // Room for the length byte and up to 31 characters; the property names used here are far
        // shorter.
        uint8_t pascal[32];
        pascal[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(pascal + 1, name, pascal[0]);
        return InternObjectPropertyName(pascal);
    }
    // Answers -1 when the class has no such property, otherwise the code the setter raised, with 0
    // for success.
    static int16_t Set(ObjectHandle object, const char* property, ScriptValue* value) {
        PluginPropertyGetter getter = nullptr;
        PluginPropertySetter setter = nullptr;
        if (!FindObjectPropertyHandler(Atom(property), LookUpClass(kPaletteObject), &getter, &setter)) return -1;
        return RunProtected([&] { CallPropertySetter(setter, object, value, -1); });
    }
    // Answers the property as text. A missing property gives "none" and a failure gives "raised"
    // with its code, so either one shows up plainly in a failed comparison.
    static std::string Get(ObjectHandle object, const char* property) {
        PluginPropertyGetter getter = nullptr;
        PluginPropertySetter setter = nullptr;
        if (!FindObjectPropertyHandler(Atom(property), LookUpClass(kPaletteObject), &getter, &setter)) return "none";
        const int16_t code = RunProtected([&] { CallPropertyGetter(getter, object, -1); });
        if (code != 0) return "raised " + std::to_string(code);
        Handle text = AllocateHandle(0);
        // The getter leaves its answer in the accumulator, so it has to be fetched as text before
        // another script call can replace it.
        GetValueTextInto(GetAccumulatorValue(), text);
        std::string out(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        return out;
    }
    // Puts text into "entry n"; answers the code raised, 0 for none.
    int16_t PutEntry(ObjectHandle object, int32_t n, const std::string& text) {
        const int16_t entry = FindChunkName(reinterpret_cast<const uint8_t*>("\005entry"));
        Handle chunks = Keep(NewChunkList());
        // n fills both number fields, so the chunk names a single entry.
        AppendChunk(chunks, ChunkDescriptor{entry, 1, n, n, 0, 0});
        // When the message raises, control leaves the lambda before the expectation is checked;
        // the answer of 1 is therefore demanded only of a put that succeeds.
        return RunProtected([&] { EXPECT_EQ(::Send(object, msgPutContents, 0, chunks, TextValue(text)), 1); });
    }

    std::vector<ObjectHandle> made_;
    std::vector<Handle> handles_;
    std::deque<ScriptValue> values_;
};

std::string OwnText(int16_t item) {
    uint8_t text[256] = {0};
    GetIndexedString(text, kOwnList, item);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

TEST_F(PaletteObject, ANewObjectOwnsAPaletteAndALabelAndAnswersItsNumber) {
    ObjectHandle object = NewPaletteObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(::Send(object, msgGetClassNumber), 2511);
    EXPECT_NE(PaletteOf(object), nullptr);
    EXPECT_NE(qrvpal::FieldsOf(U(object))->label, 0);
    EXPECT_TRUE(IsClassName(reinterpret_cast<const uint8_t*>("\003pal")));
    EXPECT_EQ(::Send(object, msgContainsPoint, 0), 0);
    // The entries text is one "r,g,b" line per colour.
    const std::string entries = Get(object, "entries");
    const int32_t count = static_cast<int32_t>(::Send(PaletteOf(object), msgGetColorCount));
    ASSERT_EQ(count, 256);
    // The separator stands between lines and not after the last one: 256 colours give 255 returns.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), '\r'), count - 1);
    EXPECT_EQ(entries.substr(0, entries.find('\r')), qrvpal::ColorText(Entry(object, 0)));
}

TEST_F(PaletteObject, EntryTextSetsAColourOrRaisesTheLibrarysItems) {
    ObjectHandle object = NewPaletteObject();
    ::Send(PaletteOf(object), msgSetPaletteKind, 0);
    // Kept to show that none of the refused texts below changes the colour.
    const ColorEntry before = Entry(object, 4);
    const struct {
        const char* text;
        // Item 6 answers a number outside 0 to 255, as in 300 or -1. Item 7 answers text of the
        // wrong form: too few numbers, letters, nothing at all, or a comma with no number after
        // it.
        int16_t item;
    } bad[] = {{"0,0,300", 6}, {"-1,0,0", 6}, {"0,0", 7}, {"a,b,c", 7}, {"", 7}, {"1,2,", 7}};
    for (const auto& row : bad) {
        EXPECT_EQ(PutEntry(object, 5, row.text), row.item) << row.text;
        EXPECT_EQ(FailureTextList(), kOwnList) << row.text;
        // Set back after each row, so the check in the next row proves that its own failure
        // switched the list.
        SetFailureTextList(kScriptErrorListId);
        EXPECT_EQ(qrvpal::ColorText(Entry(object, 4)), qrvpal::ColorText(before)) << row.text;
    }
    // A fourth number is accepted and dropped: only 10,20,30 is stored.
    EXPECT_EQ(PutEntry(object, 5, "10,20,30,40"), 0);
    EXPECT_EQ(qrvpal::ColorText(Entry(object, 4)), "10,20,30");
    // The last literal is split because B is a hex digit: written in one piece, it would be taken
    // as part of the escape before it.
    EXPECT_EQ(OwnText(6), "\x92l\x82\xCD\x94\xCD\x88\xCD\x8AO\x82\xC5\x82\xB7\x81" "B");
    EXPECT_EQ(OwnText(7), "RGB\x8C`\x8E\xAE\x82\xCD\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B");

    // A second chunk raises 41.
    const int16_t entry = FindChunkName(reinterpret_cast<const uint8_t*>("\005entry"));
    Handle two = Keep(NewChunkList());
    AppendChunk(two, ChunkDescriptor{0, 1, 1, 1, 0, 0});
    AppendChunk(two, ChunkDescriptor{entry, 1, 1, 1, 0, 0});
    EXPECT_EQ(RunProtected([&] { ::Send(object, msgPutContents, 0, two, TextValue("1,2,3")); }), 41);
}

TEST_F(PaletteObject, TypeNamesTheKindWithoutRegardToCaseAndRefusesNumbers) {
    ObjectHandle object = NewPaletteObject();
    EXPECT_EQ(Set(object, "type", TextValue("Macintosh")), 0);
    EXPECT_EQ(Get(object, "type"), "macintosh");
    EXPECT_EQ(Set(object, "type", TextValue("WINDOWS")), 0);
    EXPECT_EQ(Get(object, "type"), "windows");
    ScriptValue* one = &values_.emplace_back();
    InitValue(one);
    // A value holding an integer raises the same 18 as an unknown name.
    SetValueInteger(1, one, false);
    EXPECT_EQ(Set(object, "type", one), 18);
    EXPECT_EQ(Set(object, "type", TextValue("amiga")), 18);
    // Both refused values leave the kind as it was last set.
    EXPECT_EQ(Get(object, "type"), "windows");
}

TEST_F(PaletteObject, SettingEntriesKeepsTheReservedEntries) {
    ObjectHandle object = NewPaletteObject();
    ::Send(PaletteOf(object), msgSetPaletteKind, 1);
    const std::string kept = qrvpal::ColorText(Entry(object, 1));
    // The text separates its lines once with a return and once with a line feed, and both are
    // taken.
    EXPECT_EQ(Set(object, "entries", TextValue("1,2,3\r4,5,6\n7,8,9")), 0);
    // Under kind 1 the entry at index 1 is reserved and keeps its colour, although the second line
    // names 4,5,6 for it.
    EXPECT_EQ(qrvpal::ColorText(Entry(object, 1)), kept);
    ::Send(PaletteOf(object), msgSetPaletteKind, 0);
    const std::string first = qrvpal::ColorText(Entry(object, 0));
    EXPECT_EQ(Set(object, "entries", TextValue("1,2,3\r4,5,6\n7,8,9")), 0);
    // Under kind 0 the entry at index 0 is still reserved. Its line is used up all the same, so
    // the second line goes to index 1 and the third to index 2.
    EXPECT_EQ(qrvpal::ColorText(Entry(object, 0)), first);
    EXPECT_EQ(qrvpal::ColorText(Entry(object, 1)), "4,5,6");
    EXPECT_EQ(qrvpal::ColorText(Entry(object, 2)), "7,8,9");
}

TEST_F(PaletteObject, TheStreamOfAFullPaletteIs1068BytesAndReadsBack) {
    ObjectHandle object = NewPaletteObject();
    ::Send(PaletteOf(object), msgSetPaletteKind, 0);
    ASSERT_EQ(PutEntry(object, 9, "1,2,3"), 0);
    // With 1 as its first argument the message only answers the size, so no block is needed; the
    // call below writes the stream and answers the same number.
    EXPECT_EQ(::Send(object, msgWriteObjectStream, 1, 0, 0), 1068);
    Handle block = Keep(AllocateHandle(0));
    ASSERT_EQ(::Send(object, msgWriteObjectStream, 0, block, 0), 1068);
    ASSERT_EQ(HandleSize(block), 1068);
    const auto* data = static_cast<const uint8_t*>(HandleData(block));
    // The numbers are stored high byte first. The third one, 0x042C, is the full size of 1068. The
    // fourth is 3 here and 2 in the older layout below.
    EXPECT_EQ(Bytes(data, data + 16), (Bytes{'C', 'A', 'R', 'D', 0, 0, 0, 4, 0, 0, 0x04, 0x2C, 0, 0, 0, 3}));

    ObjectHandle copy = NewPaletteObject();
    EXPECT_NE(::Send(copy, msgReadObjectStream, block, 0, 0, 0, 1068), 0);
    // Entry 9 was set in the first object, so the colour turns up at index 8 of the copy.
    EXPECT_EQ(qrvpal::ColorText(Entry(copy, 8)), "1,2,3");

    // The older layout: a count and 4-byte records, read as kind 0.
    Bytes old = {'C', 'A', 'R', 'D', 0, 0, 0, 4, 0, 0, 0, 28, 0, 0, 0, 2, 0, 0, 0, 3,
                 9, 9, 9, 0, 10, 20, 30, 0, 40, 50, 60, 0};
    // In the old block the count of 3 ends at byte 19 and the records start at byte 20, four bytes
    // each, so the record with 10,20,30 belongs to index 1.
    ObjectHandle older = NewPaletteObject();
    EXPECT_EQ(::Send(older, msgReadObjectStream, BlockOf(old), 0, 0, 0, static_cast<intptr_t>(old.size())), 1);
    EXPECT_EQ(::Send(PaletteOf(older), msgGetPaletteKind), 0);
    EXPECT_EQ(qrvpal::ColorText(Entry(older, 1)), "10,20,30");
    EXPECT_EQ(qrvpal::ColorText(Entry(older, 2)), "40,50,60");

    // A count beyond the records given reads only the records there.
    Bytes longCount = old;
    // Byte 19 is the low byte of the count, which goes from 3 to 200 while the block still holds
    // three records. Byte 24 is the red of the second record; changing it from 10 to 77 shows that
    // this block was really read.
    longCount[19] = 200;
    longCount[24] = 77;
    ObjectHandle bounded = NewPaletteObject();
    EXPECT_EQ(::Send(bounded, msgReadObjectStream, BlockOf(longCount), 0, 0, 0,
                     static_cast<intptr_t>(longCount.size())), 1);
    EXPECT_EQ(qrvpal::ColorText(Entry(bounded, 1)), "77,20,30");
}

TEST_F(PaletteObject, AnImportTakesOnlyTheRecordsTheDataHolds) {
    ObjectHandle object = NewPaletteObject();
    ::Send(PaletteOf(object), msgSetPaletteKind, 0);
    const std::string before = Get(object, "entries");
    // Two bytes after the offset: not one whole record.
    ::Send(object, msgImportFile, 0, 0, BlockOf({1, 2, 3, 4, 5}), 3);
    EXPECT_EQ(Get(object, "entries"), before);
    ::Send(object, msgImportFile, 0, 0, BlockOf({1, 2, 3, 4, 5}), 99);
    // Offset 99 lies past the end of the 5-byte block, so there is nothing to take and the entries
    // stay the same.
    EXPECT_EQ(Get(object, "entries"), before);
    // Three records from offset 1: entries 1 and 2 change, entry 0 is reserved.
    ::Send(object, msgImportFile, 0, 0, BlockOf({0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 9}), 1);
    EXPECT_EQ(qrvpal::ColorText(Entry(object, 1)), "2,2,2");
    // From offset 1 the ten bytes make three records and one byte over; the lone 9 makes no fourth
    // record.
    EXPECT_EQ(qrvpal::ColorText(Entry(object, 2)), "3,3,3");
}

}  // namespace

namespace {

// Kept at namespace level because the replacement for the host call is a plain function, which
// cannot capture a test's local variable.
ObjectHandle gParsed = nullptr;
intptr_t ParseGiven() { return reinterpret_cast<intptr_t>(gParsed); }
// Answers 0 for the next token, so the command sees a line with nothing more on it.
intptr_t NoToken() { return 0; }

TEST_F(PaletteObject, RealizeTakesOnlyAPaletteObject) {
    Replace(kHostNextToken, NoToken);
    Replace(kHostParseObjectReference, ParseGiven);
    CommandHandler realize = nullptr;
    ASSERT_TRUE(FindCommand(reinterpret_cast<const uint8_t*>("\007realize"), &realize));
    ASSERT_NE(realize, nullptr);

    gParsed = nullptr;
    // No object at all raises 62, a different code from the 110 for an object of the wrong class.
    EXPECT_EQ(RunProtected([&] { realize(Root()); }), 62);
    // Any other card object is refused, here a plain 'COBJ'.
    gParsed = NewObject(FourCharCode("COBJ"));
    ASSERT_NE(gParsed, nullptr);
    EXPECT_EQ(RunProtected([&] { realize(Root()); }), 110);
    ::Send(gParsed, msgDispose);

    ObjectHandle object = NewPaletteObject();
    gParsed = object;
    EXPECT_EQ(::Send(PaletteOf(object), msgIsInstalledPalette), 0);
    EXPECT_EQ(RunProtected([&] { realize(Root()); }), 0);
    // The answer goes from 0 to 1 across the command, so it was the command that installed the
    // palette.
    EXPECT_EQ(::Send(PaletteOf(object), msgIsInstalledPalette), 1);

    // The tell message's selector installs the same way.
    ObjectHandle told = NewPaletteObject();
    EXPECT_EQ(::Send(PaletteOf(told), msgIsInstalledPalette), 0);
    EXPECT_EQ(RunProtected([&] { ::Send(told, msgCmdRealize); }), 0);
    EXPECT_EQ(::Send(PaletteOf(told), msgIsInstalledPalette), 1);
    // Installing the second object's palette displaced the first one: the same query that answered
    // 1 above now answers 0.
    EXPECT_EQ(::Send(PaletteOf(object), msgIsInstalledPalette), 0);
}

}  // namespace
