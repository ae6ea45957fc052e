// tests/plugins/bitmap_object_test.cpp: the bitmap library QRVBMP_P as the
// player loads it: its class, a new bitmap and its paint layer, the
// properties through the host's adapters, the colour depth, the stored
// block, the name label across commits, clicks with the pixel's colour
// index, and the picture moved as chunks, values and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/services/script_services.h"
#include "core/services/script_value.h"
#include "graphics/colors/color.h"
#include "graphics/fonts/fonts.h"
#include "graphics/graphics.h"
#include "graphics/worlds/offscreen_world.h"
#include "host/plugin_classes.h"
#include "paint/paint.h"
#include "platform/gdi/window_dc.h"
#include "plugin_host_fixture.h"
#include "tests/plugins/held_values.h"
#include "plugins/cardobjects/qrvbmp_p/bitmap_object.h"
#include "plugins/common/pascal_literal.h"
#include "script/chunks/chunks.h"
#include "script/script.h"
#include "shell/views/labels.h"
#include "shell/views/views.h"
#include "stack/parts.h"
#include "tests/fake_backend.h"

namespace qrvbmp {
// These two operators stand in the namespace of BitmapRect because GoogleTest finds them through
// argument-dependent lookup. The first lets EXPECT_EQ compare rectangles, the second prints them
// as numbers when a comparison fails.
bool operator==(const BitmapRect& a, const BitmapRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
std::ostream& operator<<(std::ostream& out, const BitmapRect& r) {
    return out << "{" << r.top << "," << r.left << "," << r.bottom << "," << r.right << "}";
}
}  // namespace qrvbmp

namespace {

using Bytes = HeldValues::Bytes;
using qrvbmp::BitmapFields;
using qrvbmp::BitmapPoint;
using qrvbmp::BitmapRect;

constexpr uint32_t kBitmap = FourCharCode("+BiO");

// Message arguments and answers travel as intptr_t, so pointers are cast on the way in. Text goes
// the other way for names: it takes the length from the first byte of a Pascal string and needs no
// terminator.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

struct Heard {
    std::string name;
    std::string parameter;
};
std::vector<Heard> gMessages;
// Stands in for the host's call that sends a script message, and records the message instead of
// running a handler. The name arrives as a Pascal string and the parameter as a C string; a
// parameter of 0 is noted as "(none)", so a missing one differs from an empty one.
intptr_t NoteScriptMessage(intptr_t, intptr_t name, intptr_t parameter) {
    gMessages.push_back({Text(reinterpret_cast<const uint8_t*>(name)),
                         parameter != 0 ? std::string(reinterpret_cast<const char*>(parameter)) : std::string("(none)")});
    return 1;
}

// The chunk word as the script engine's table holds it.
intptr_t RegisterChunkWord(intptr_t name, intptr_t dimension) {
    return RegisterChunkName(reinterpret_cast<const uint8_t*>(name), static_cast<int16_t>(dimension));
}

// Fixture for the bitmap library on the plugin host, with the script engine running so that
// properties, values and chunks work as they do for a script. Bitmaps from NewBitmap are disposed
// of in TearDown; handles and values made by the helpers belong to HeldValues and go with
// ReleaseHeld.
class BitmapObject : public PluginHost, protected HeldValues {
protected:
    void SetUp() override {
        // Kept for the process: GDI keeps the screen it was given.
        static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
        screens.push_back(std::make_unique<test_backend::FakeBackend>(640, 480, 24));
        GdiUseBackend(*screens.back());
        PluginHost::SetUp();
        GraphicsObjectsStartup();
        ColorStartup();
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        // A bitmap makes its layer and label by class, and a change of the colour depth replaces
        // the layer by an MPEG or DYUV still. The label class and the three layer classes must
        // therefore be registered before the tests make bitmaps.
        ASSERT_NE(RegisterLabelClasses(), nullptr);
        ASSERT_NE(RegisterPaintLayerClass(), nullptr);
        ASSERT_NE(RegisterMpegLayerClass(), nullptr);
        ASSERT_NE(RegisterDyuvLayerClass(), nullptr);
        gMessages.clear();
        // Both host entries are replaced before the library is installed. A chunk word that it
        // registers while installing then lands in the script engine's table, where FindChunkName
        // looks it up, and clicks end in gMessages.
        Replace(kHostSendScriptMessage, NoteScriptMessage);
        Replace(kHostRegisterChunkName, RegisterChunkWord);
        PluginHost::InstallShipped({"QRVBMP_P"});
        ASSERT_NE(LookUpClass(kBitmap), nullptr);
    }
    void TearDown() override {
        // The objects go first, while the held blocks, the graphics objects and the host still
        // exist. The shutdown then runs backwards through the set-up.
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        ReleaseHeld();
        GraphicsObjectsShutdown();
        PluginHost::TearDown();
    }

    // Answers nullptr when the library makes no object, and lists the others in made_ for
    // TearDown. A test must not dispose of such a bitmap itself, or TearDown would do it a second
    // time.
    ObjectHandle NewBitmap() {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kBitmap, msgNew));
        if (object != nullptr) made_.push_back(object);
        return object;
    }
    // A reference into the live object, so a test sees later changes through it without asking
    // again. It must not be used once the bitmap is disposed of.
    static BitmapFields& Fields(ObjectHandle object) { return *qrvbmp::FieldsOf(U(object)); }
    static ObjectHandle Layer(ObjectHandle object) { return reinterpret_cast<ObjectHandle>(Fields(object).paintLayer); }
    static ObjectHandle Label(ObjectHandle object) { return reinterpret_cast<ObjectHandle>(Fields(object).nameLabel); }
    // The library's own class data follows the part of the class record that the host keeps for
    // card objects, kHostCardObjectClassPartSize bytes from the start of the record. The property
    // atoms and the chunk word of the label are read from there.
    static const qrvbmp::BitmapClassData& ClassData() {
        return *reinterpret_cast<const qrvbmp::BitmapClassData*>(reinterpret_cast<uint8_t*>(LookUpClass(kBitmap)) +
                                                                 kHostCardObjectClassPartSize);
    }
    static BitmapRect Rect(ObjectHandle object) {
        // Filled with -1 first, so a message that writes nothing cannot pass for an empty
        // rectangle at the origin.
        BitmapRect rect{-1, -1, -1, -1};
        ::Send(object, msgGetRect, &rect);
        return rect;
    }
    // The length of the card object's own block before the bitmap's.
    static int32_t BaseLength(ObjectHandle object) {
        // With 1 as its first argument the message measures and writes nothing. The bitmap's part
        // comes last and has a fixed size, so the rest is the base: a total of base + 26 leaves
        // base.
        return static_cast<int32_t>(::Send(object, msgWriteObjectData, 1, 0, 0)) - qrvbmp::kStoredSize;
    }
    // The layer's object stream.
    Bytes Stream(ObjectHandle object) {
        // Two passes: the first, with 1, answers the length alone; the block is sized to it, and
        // the second, with 0, writes the bytes. Comparing two such streams is how the tests tell
        // whether two bitmaps hold the same picture.
        Handle block = Keep(AllocateHandle(0));
        const intptr_t length = ::Send(object, msgWriteObjectStream, 1, block, 0);
        ResizeHandle(block, static_cast<int32_t>(length));
        ::Send(object, msgWriteObjectStream, 0, block, 0);
        return BytesOf(block);
    }
    // The fourth argument, 0, asks for the file itself, and an answer of 0 means that it was
    // written into the block. The block starts out empty, so its size afterwards is the length of
    // the file.
    Bytes Export(ObjectHandle object) {
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(object, msgExportFile, 0, qrvbmp::kChunkFileType, 0, block), 0);
        return BytesOf(block);
    }
    // Answers 1 when the picture was taken and 0 when the file was refused. The length is passed
    // beside the block.
    intptr_t Import(ObjectHandle object, uint32_t type, const Bytes& file) {
        Handle block = BlockOf(file);
        return ::Send(object, msgImportFile, 0, type, block, 0, HandleSize(block), object);
    }

    ScriptValue* EmptyValue() {
        ScriptValue* value = &values_.emplace_back();
        InitValue(value);
        return value;
    }
    // Turns one of the library's property numbers into the atom the host knows it by, since
    // property messages carry atoms.
    static intptr_t Atom(int property) { return ClassData().propertyAtoms[property]; }
    // The code raised, 0 for none.
    static int16_t Set(ObjectHandle bitmap, int property, ScriptValue* value, intptr_t index = -1) {
        // An index of -1 stands for a property used without one. An error raised by the library is
        // caught by RunProtected and comes back as its code, so a test can check a refusal without
        // leaving the test.
        return RunProtected([&] { ::Send(bitmap, msgSetProperty, Atom(property), value, index); });
    }
    // The answer as text, or "raised N".
    static std::string Get(ObjectHandle bitmap, int property, intptr_t index = -1) {
        // The answer arrives in the accumulator, which keeps its value between calls. With -12345
        // put in first, a getter that writes nothing shows up as that number and not as an earlier
        // answer.
        SetValueInteger(-12345, GetAccumulatorValue(), true);
        const int16_t code = RunProtected([&] { ::Send(bitmap, msgGetProperty, Atom(property), index); });
        if (code != 0) return "raised " + std::to_string(code);
        Handle text = AllocateHandle(0);
        GetValueTextInto(GetAccumulatorValue(), text);
        std::string out(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        return out;
    }

    // A picture of the given size at 256 colours, every pixel index 0 but
    // the one at (h, v), which gets the index.
    static void Paint(ObjectHandle bitmap, int16_t width, int16_t height, int16_t h, int16_t v, int16_t index) {
        // The pixels are drawn by colour and not by index; the world turns each colour back into
        // an index. The closing assertion checks that the chosen colour came back as the wanted
        // index, because the click tests depend on it.
        Handle world = nullptr;
        ::Send(Layer(bitmap), msgGetPictureHandle, &world);
        ASSERT_NE(world, nullptr);
        // Host rectangles run top, left, bottom, right, so the height stands before the width.
        CoordRect bounds{0, 0, height, width};
        SetOffscreenWorldBounds(world, &bounds, qrvbmp::kDepthColor256);
        ColorRgb white{}, colour{};
        ColorTableRgb(0, &white);
        ColorTableRgb(index, &colour);
        BeginWorldDrawing(world);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The table's components have 16 bits and RGB takes 8, so the high bytes are used.
                const ColorRgb& c = (x == h && y == v) ? colour : white;
                SetPixel(CurrentPort()->dc, x, y, RGB(c.red >> 8, c.green >> 8, c.blue >> 8));
            }
        }
        EndWorldDrawing();
        ASSERT_EQ(GetOffscreenWorldPixel(world, h, v), index);
    }

    std::vector<ObjectHandle> made_;
};

TEST_F(BitmapObject, InstallMakesTheBitmapClassWithItsNamesNumberAndProperties) {
    ClassRecord* bitmap = LookUpClass(kBitmap);
    EXPECT_EQ(bitmap->superclassCode, FourCharCode("COBJ"));
    ClassRecord* found = nullptr;
    // The table answers the position of the name, or a negative number when it is missing. "\006"
    // is the length byte of the six letters of "bitmap".
    EXPECT_GE(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\006bitmap"), &found), 0);
    EXPECT_EQ(found, bitmap);
    for (const uint8_t* synonym : {"bmp"_pascal, "paintobject"_pascal, "pnt"_pascal}) {
        EXPECT_TRUE(IsClassName(synonym)) << reinterpret_cast<const char*>(synonym + 1);
    }
    EXPECT_EQ(SendToClassId(kBitmap, msgGetClassNumber), 2500);
    // In the order of the library's property numbers, because the loop compares name k with atom
    // k. A property added to the library needs its name at the same place here, or the loop reads
    // a wrong or missing entry.
    const char* names[] = {"style",     "forecolor",  "inkcolor",   "scaletofit", "showname",
                           "autoalign", "autoresize", "colordepth", "inkeffect",  "textstyle",
                           "textfont",  "textsize",   "textcolor",  "backcolor",  "textalign"};
    for (int k = 0; k < qrvbmp::kPropertyCount; ++k) {
        uint8_t name[256] = {0};
        ASSERT_TRUE(GetPropertyName(ClassData().propertyAtoms[k], name, true)) << names[k];
        EXPECT_EQ(Text(name), names[k]);
    }
}

TEST_F(BitmapObject, ANewBitmapOwnsAPaintLayerAndNoLabel) {
    ObjectHandle bitmap = NewBitmap();
    ASSERT_NE(bitmap, nullptr);
    // A new bitmap is 100 wide and 70 high. Later tests rely on this size when they check that a
    // bitmap without autoresize keeps its rectangle.
    EXPECT_EQ(Rect(bitmap), (BitmapRect{0, 0, 70, 100}));
    const BitmapFields& f = Fields(bitmap);
    EXPECT_EQ(f.inkEffect, 0);
    EXPECT_EQ(f.style, qrvbmp::kOpaque);
    EXPECT_EQ(f.foreColor, 255);
    EXPECT_EQ(f.backColor, 0);
    // Bit 1 of the size flags is the autoresize that reads back as "true" below.
    EXPECT_EQ(f.sizeFlags, 1);
    EXPECT_EQ(f.flags, 4);
    EXPECT_EQ(f.labelAlign, 1);
    EXPECT_EQ(f.labelBackColor, 255);
    EXPECT_EQ(f.labelTextColor, 0);
    EXPECT_EQ(f.labelSize, 12);
    ASSERT_NE(Layer(bitmap), nullptr);
    EXPECT_EQ(ClassIdOf(Layer(bitmap)), FourCharCode("BMAP"));
    EXPECT_EQ(EventHandlerOf(Layer(bitmap))->owner, bitmap);
    EXPECT_EQ(Label(bitmap), nullptr);
    EXPECT_EQ(::Send(bitmap, msgGetTarget), U(bitmap));
    EXPECT_EQ(::Send(bitmap, msgIsPictureTransparent), 0);
    EXPECT_EQ(Get(bitmap, qrvbmp::kPropStyle), "opaque");
    EXPECT_EQ(Get(bitmap, qrvbmp::kPropInkEffect), "none");
    EXPECT_EQ(Get(bitmap, qrvbmp::kPropAutoResize), "true");
    EXPECT_EQ(Get(bitmap, qrvbmp::kPropShowName), "false");
}

// Each row sets a property on a new bitmap and reads one back.
TEST_F(BitmapObject, PropertiesSetThroughTheAdaptersAndReadBackByTheirFirstNames) {
    // A raised code of 0 means that the value was accepted, and after a refusal the last column is
    // the untouched default. Reading gives the first of several names, so "addpin" comes back as
    // "add". Some properties are two names for one field: inkcolor 7 is read as forecolor 7, and
    // autoalign as scaletofit. A text size of 300 raises nothing, yet the size stays 12.
    const struct {
        int property;
        const char* value;
        intptr_t index;
        int16_t raised;
        int readBack;
        const char* answer;
    } rows[] = {
        {qrvbmp::kPropInkEffect, "addpin", -1, 0, qrvbmp::kPropInkEffect, "add"},
        {qrvbmp::kPropInkEffect, "notcopy", -1, 0, qrvbmp::kPropInkEffect, "invert"},
        {qrvbmp::kPropInkEffect, "admin", -1, 0, qrvbmp::kPropInkEffect, "darker"},
        {qrvbmp::kPropInkEffect, "33", -1, 18, qrvbmp::kPropInkEffect, "none"},
        {qrvbmp::kPropStyle, "gray", -1, 0, qrvbmp::kPropStyle, "shadow"},
        {qrvbmp::kPropStyle, "rectangle", -1, 0, qrvbmp::kPropStyle, "rectangle"},
        {qrvbmp::kPropStyle, "round", -1, 18, qrvbmp::kPropStyle, "opaque"},
        {qrvbmp::kPropStyle, "transparent", 2, 11, qrvbmp::kPropStyle, "opaque"},
        {qrvbmp::kPropForeColor, "256", -1, 61, qrvbmp::kPropForeColor, "255"},
        {qrvbmp::kPropForeColor, "-1", -1, 61, qrvbmp::kPropInkColor, "255"},
        {qrvbmp::kPropInkColor, "7", -1, 0, qrvbmp::kPropForeColor, "7"},
        {qrvbmp::kPropBackColor, "300", -1, 61, qrvbmp::kPropBackColor, "0"},
        {qrvbmp::kPropTextColor, "256", -1, 61, qrvbmp::kPropTextColor, "0"},
        {qrvbmp::kPropTextColor, "9", -1, 0, qrvbmp::kPropTextColor, "9"},
        {qrvbmp::kPropAutoAlign, "true", -1, 0, qrvbmp::kPropScaleToFit, "true"},
        {qrvbmp::kPropScaleToFit, "maybe", -1, 10, qrvbmp::kPropAutoAlign, "false"},
        {qrvbmp::kPropTextSize, "300", -1, 0, qrvbmp::kPropTextSize, "12"},
        {qrvbmp::kPropTextSize, "18", -1, 0, qrvbmp::kPropTextSize, "18"},
    };
    for (const auto& row : rows) {
        // A fresh bitmap for each row, so no row sees a value set by the one before.
        ObjectHandle bitmap = NewBitmap();
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(Set(bitmap, row.property, TextValue(row.value), row.index), row.raised) << row.value;
        EXPECT_EQ(Get(bitmap, row.readBack), row.answer) << row.value;
    }
    // The names alone do not show what is stored. "addpin" must keep its own number, 33, although
    // it reads back as "add", and "gray" must be stored as the shadow style.
    ObjectHandle bitmap = NewBitmap();
    ASSERT_EQ(Set(bitmap, qrvbmp::kPropInkEffect, TextValue("addpin")), 0);
    EXPECT_EQ(Fields(bitmap).inkEffect, 33);
    ASSERT_EQ(Set(bitmap, qrvbmp::kPropStyle, TextValue("gray")), 0);
    EXPECT_EQ(Fields(bitmap).style, qrvbmp::kShadow);
    EXPECT_EQ(::Send(bitmap, msgIsPictureTransparent), 0);
    ASSERT_EQ(Set(bitmap, qrvbmp::kPropStyle, TextValue("transparent")), 0);
    EXPECT_EQ(::Send(bitmap, msgIsPictureTransparent), 1);
}

// White text on black turns black when the style becomes transparent.
TEST_F(BitmapObject, TheTransparentStyleMakesWhiteLabelTextBlack) {
    // Starts with text 0 on back 255. The transparent style turns the text to 255; the way back to
    // opaque then finds text and back both at 255 and returns the text to 0.
    ObjectHandle bitmap = NewBitmap();
    ::Send(bitmap, msgSetRunBackColor, 255);
    ::Send(bitmap, msgSetLabelTextColor, 0);
    ::Send(bitmap, msgSetStyle, qrvbmp::kTransparent);
    EXPECT_EQ(Fields(bitmap).labelTextColor, 255);
    ::Send(bitmap, msgSetStyle, qrvbmp::kOpaque);
    EXPECT_EQ(Fields(bitmap).labelTextColor, 0) << "text the colour of its back becomes readable again";
}

TEST_F(BitmapObject, TheColorDepthRefusesDyuvKeepsTheCurrentDepthAndTurnsTheLayerIntoAStill) {
    ObjectHandle bitmap = NewBitmap();
    ObjectHandle before = Layer(bitmap);
    const std::string depth = Get(bitmap, qrvbmp::kPropColorDepth);
    ASSERT_FALSE(depth.empty());
    // Colour depth takes no index. Reading with index 1 raises 11, and so does setting with index
    // 0 further down, because only -1 means that none was given.
    EXPECT_EQ(Get(bitmap, qrvbmp::kPropColorDepth, 1), "raised 11");

    // A refused depth must leave the very same layer object in place, so the test compares the
    // pointers and not just the depth.
    EXPECT_EQ(Set(bitmap, qrvbmp::kPropColorDepth, TextValue("dyuv")), 84);
    EXPECT_EQ(Layer(bitmap), before);
    EXPECT_EQ(Set(bitmap, qrvbmp::kPropColorDepth, TextValue(depth)), 0);
    EXPECT_EQ(Layer(bitmap), before) << "the current depth changes nothing";
    EXPECT_EQ(Set(bitmap, qrvbmp::kPropColorDepth, TextValue("mpeg"), 0), 11);
    EXPECT_EQ(Layer(bitmap), before);

    // Here the layer is replaced by an object of another class. The new one must have the bitmap
    // as its owner, as the old one had, and pointers to the old layer are no longer to be used.
    EXPECT_EQ(Set(bitmap, qrvbmp::kPropColorDepth, TextValue("mpeg")), 0);
    ASSERT_NE(Layer(bitmap), before);
    EXPECT_EQ(ClassIdOf(Layer(bitmap)), FourCharCode("MPEG"));
    EXPECT_EQ(EventHandlerOf(Layer(bitmap))->owner, bitmap);
    EXPECT_EQ(Get(bitmap, qrvbmp::kPropColorDepth), "mpeg");
}

TEST_F(BitmapObject, TheStoredBlockIsTwentySixBytesWithItsStamp) {
    ObjectHandle bitmap = NewBitmap();
    ::Send(bitmap, msgSetInkEffect, 35);
    ::Send(bitmap, msgSetForeColor, 200);
    ::Send(bitmap, msgSetBackColor, 3);
    ::Send(bitmap, msgSetFontNumber, 0x0102);
    ::Send(bitmap, msgSetFontSize, 18);
    ::Send(bitmap, msgSetFontFace, 5);
    ::Send(bitmap, msgSetTextJustify, -1);
    ::Send(bitmap, msgSetLabelTextColor, 9);
    const int32_t base = BaseLength(bitmap);
    const Bytes data = ObjectData(bitmap);
    ASSERT_EQ(data.size(), static_cast<size_t>(base + 26));
    const Bytes block(data.begin() + base, data.end());
    // Numbers are stored high byte first. Bytes 0 to 7 are ink, style, fore colour (0, 200), back
    // colour (0, 3), size flags and flags; 8 to 17 are the stamp, which ends with the length 26.
    // Then come face 5, alignment -1 as 0xFF, label back 3, label text 9, font 0x0102 and size 18.
    // The 3 stands twice, because msgSetBackColor reaches the label's back as well.
    const Bytes expected = {35, 1, 0, 200, 0,  3, 1,    4, 0x11, 0x33, 0x55, 0x77, 0,
                            1,  0, 0, 0,   26, 5, 0xFF, 3, 9,    0x01, 0x02, 0,    18};
    EXPECT_EQ(block, expected);

    // Read back into a new bitmap: every field, and the layer told.
    ObjectHandle copy = NewBitmap();
    // The answer is the number of bytes used, base part included. Writing the copy again must give
    // the same bytes.
    EXPECT_EQ(::Send(copy, msgReadObjectData, BlockOf(data), 0), base + 26);
    EXPECT_EQ(ObjectData(copy), data);
    EXPECT_EQ(Fields(copy).labelFont, 0x0102);
    EXPECT_EQ(PaintLayerOf(Layer(copy))->inkEffect, 35) << "the layer is told the ink";
    // The fore colour of the bitmap reaches the layer as its ink level.
    EXPECT_EQ(PaintLayerOf(Layer(copy))->inkLevel, 200);
}

TEST_F(BitmapObject, AnOlderEightByteBlockReadsWithDefaultLabelAttributesAndIsWrittenLong) {
    ObjectHandle source = NewBitmap();
    ::Send(source, msgSetFontSize, 30);
    ::Send(source, msgSetLabelTextColor, 9);
    ::Send(source, msgSetSharedData, 1);
    const int32_t base = BaseLength(source);
    Bytes data = ObjectData(source);
    // The old form is made from a new block: cut after the first 8 bytes, with the bit in byte 7
    // that announces the longer form cleared. Without clearing it the block would count as
    // truncated, which the next test covers.
    data.resize(static_cast<size_t>(base + 8));
    data[static_cast<size_t>(base + 7)] &= static_cast<uint8_t>(~qrvbmp::kLongBlockBit);

    ObjectHandle bitmap = NewBitmap();
    ::Send(bitmap, msgSetSharedData, 1);
    ::Send(bitmap, msgSetFontSize, 40);
    EXPECT_EQ(::Send(bitmap, msgReadObjectData, BlockOf(data), 0), base + 8);
    const BitmapFields& f = Fields(bitmap);
    EXPECT_EQ(f.labelSize, 12);
    EXPECT_EQ(f.labelFont, 0);
    EXPECT_EQ(f.labelAlign, 1);
    EXPECT_EQ(f.labelTextColor, 0);
    EXPECT_EQ(f.labelBackColor, 255);
    EXPECT_EQ(::Send(bitmap, msgGetSharedData), 0);
    const Bytes written = ObjectData(bitmap);
    ASSERT_EQ(written.size(), static_cast<size_t>(base + 26));
    // Writing does not return to the old form: the bit is set again and the stamp follows at byte
    // 8.
    EXPECT_EQ(written[static_cast<size_t>(base + 7)] & qrvbmp::kLongBlockBit, qrvbmp::kLongBlockBit);
    EXPECT_EQ(written[static_cast<size_t>(base + 8)], 0x11);
}

// Blocks too short for what they announce leave the fields as they were.
TEST_F(BitmapObject, ATruncatedStoredBlockChangesNothing) {
    ObjectHandle source = NewBitmap();
    ::Send(source, msgSetInkEffect, 33);
    const int32_t base = BaseLength(source);
    const Bytes data = ObjectData(source);
    // The two cuts fail at different checks. At base + 5 even the short part of 8 bytes is
    // incomplete; at base + 20 it is complete, but its flag announces 26 bytes. In the second case
    // ink 33 could be read, and still must not be applied.
    for (size_t cut : {static_cast<size_t>(base + 5), static_cast<size_t>(base + 20)}) {
        ObjectHandle bitmap = NewBitmap();
        ::Send(bitmap, msgSetFontSize, 40);
        Bytes shortData(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut));
        ::Send(bitmap, msgReadObjectData, BlockOf(shortData), 0);
        EXPECT_EQ(Fields(bitmap).inkEffect, 0) << cut;
        EXPECT_EQ(Fields(bitmap).labelSize, 40) << cut;
    }
}

TEST_F(BitmapObject, TheNameLabelComesAndGoesWithCommitsAndKeepsItsAttributes) {
    ObjectHandle bitmap = NewBitmap();
    ::Send(bitmap, msgSetFontSize, 18);
    ::Send(bitmap, msgSetLabelTextColor, 7);
    // Between the begin and the end of a host update the property changes the setting, and no
    // label is made yet. It exists after the update has ended and the changes are committed.
    PluginCall(Root(), kHostBeginUpdate, U(bitmap));
    ASSERT_EQ(Set(bitmap, qrvbmp::kPropShowName, TextValue("true")), 0);
    EXPECT_EQ(Label(bitmap), nullptr) << "the label waits for the commit";
    PluginCall(Root(), kHostEndUpdate, U(bitmap));
    ::Send(bitmap, msgCommitChanges, 0);
    ObjectHandle label = Label(bitmap);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(ClassIdOf(label), kPluginLabelClassCode);
    EXPECT_EQ(EventHandlerOf(label)->owner, bitmap);
    // The new label takes its attributes from the bitmap's fields: size 18 and colour 7 as set
    // above, back 255 and alignment 1 from the defaults.
    EXPECT_EQ(LabelOf(label)->fontSize, 18);
    EXPECT_EQ(LabelOf(label)->foreColor, 7);
    EXPECT_EQ(LabelOf(label)->backColor, 255);
    EXPECT_EQ(LabelOf(label)->justify, 1);

    // A font chosen while the label shows outlives it.
    ::Send(bitmap, msgSetFontNumber, 3);
    // While the label exists it holds the current attributes, and a setter of the bitmap passes
    // them on. A change made on the label directly, as size 24 next, is seen by the bitmap too.
    // When the label goes, its values are copied back to the fields, from which the next label is
    // made.
    EXPECT_EQ(LabelOf(label)->fontNumber, 3);
    ::Send(label, msgSetFontSize, 24);
    EXPECT_EQ(Get(bitmap, qrvbmp::kPropTextSize), "24") << "asked of the label while it exists";
    ASSERT_EQ(Set(bitmap, qrvbmp::kPropShowName, TextValue("false")), 0);
    ::Send(bitmap, msgCommitChanges, 0);
    EXPECT_EQ(Label(bitmap), nullptr);
    EXPECT_EQ(Fields(bitmap).labelFont, 3);
    EXPECT_EQ(Fields(bitmap).labelSize, 24);

    ASSERT_EQ(Set(bitmap, qrvbmp::kPropShowName, TextValue("true")), 0);
    ::Send(bitmap, msgCommitChanges, 0);
    ASSERT_NE(Label(bitmap), nullptr);
    EXPECT_EQ(LabelOf(Label(bitmap))->fontNumber, 3);
    EXPECT_EQ(LabelOf(Label(bitmap))->fontSize, 24);
}

// "the textsize of label of bitmap 1": the label's attributes alone.
TEST_F(BitmapObject, TheLabelElementCarriesTheLabelsTextProperties) {
    ObjectHandle bitmap = NewBitmap();
    // The library registers the word "label" with the host and keeps its number. It must be the
    // number the script engine finds for the same word, or a script's "label of bitmap" would not
    // reach the library.
    ASSERT_GT(ClassData().labelWord, 0);
    EXPECT_EQ(ClassData().labelWord, FindChunkName(reinterpret_cast<const uint8_t*>("\005label")));
    Handle label = Keep(NewChunkList());
    AppendChunk(label, ChunkDescriptor{ClassData().labelWord, 0, 0, 0, 0, 0});
    Handle item = Keep(NewChunkList());
    AppendChunk(item, ChunkDescriptor{FindChunkName(reinterpret_cast<const uint8_t*>("\004item")), 1, 1, 1, 0, 0});
    // Folds both outcomes into one number: 1 when the bitmap handled the property, 0 when it left
    // it alone, and the negated code when an error was raised, so colour 600 gives -61. An answer
    // of -1 means that the message wrote none.
    auto setElement = [&](int property, const char* value, Handle chunks) {
        intptr_t answer = -1;
        const int16_t code = RunProtected(
            [&] { answer = ::Send(bitmap, msgSetElementProperty, Atom(property), TextValue(value), -1, chunks); });
        return code != 0 ? -code : answer;
    };
    EXPECT_EQ(setElement(qrvbmp::kPropTextSize, "20", label), 1);
    EXPECT_EQ(setElement(qrvbmp::kPropBackColor, "5", label), 1);
    EXPECT_EQ(setElement(qrvbmp::kPropTextColor, "6", label), 1);
    EXPECT_EQ(setElement(qrvbmp::kPropTextColor, "600", label), -61);
    EXPECT_EQ(setElement(qrvbmp::kPropStyle, "shadow", label), 0) << "not a property of the label";
    EXPECT_EQ(setElement(qrvbmp::kPropTextSize, "30", item), 0) << "another element is not the bitmap's";
    EXPECT_EQ(Fields(bitmap).labelSize, 20);
    EXPECT_EQ(Fields(bitmap).labelBackColor, 5);
    EXPECT_EQ(Fields(bitmap).labelTextColor, 6);
    EXPECT_EQ(Fields(bitmap).backColor, 0) << "the element's back colour is the label's alone";
    EXPECT_EQ(Fields(bitmap).style, qrvbmp::kOpaque);

    // The accumulator gets -1 first, so the 5 read below must come from this call. The answer 1
    // says that the property was handled; for the item element it is 0.
    SetValueInteger(-1, GetAccumulatorValue(), true);
    EXPECT_EQ(::Send(bitmap, msgGetElementProperty, Atom(qrvbmp::kPropBackColor), -1, label), 1);
    int32_t back = -1;
    ASSERT_TRUE(GetValueInteger(GetAccumulatorValue(), &back));
    EXPECT_EQ(back, 5);
    EXPECT_EQ(::Send(bitmap, msgGetElementProperty, Atom(qrvbmp::kPropTextSize), -1, item), 0);
}

TEST_F(BitmapObject, TheNameAreaIsTheBottomLineAndThePictureEndsAboveIt) {
    ObjectHandle bitmap = NewBitmap();
    BitmapRect bounds{10, 20, 90, 120};
    ::Send(bitmap, msgSetRect, &bounds);
    ::Send(bitmap, msgSetShowName, 1);
    ::Send(bitmap, msgCommitChanges, 0);
    ASSERT_NE(Label(bitmap), nullptr);
    // The height of the name depends on the font, so the test asks for it. With a height of 16 the
    // name would be rows 74 to 90 and the picture rows 10 to 74; the two meet without a gap. A
    // part number of -1 gives the whole bounds.
    const auto height = static_cast<int16_t>(::Send(bitmap, msgGetLineHeight));
    ASSERT_GT(height, 0);
    BitmapRect name{}, picture{}, other{};
    ::Send(bitmap, msgGetChildRect, qrvbmp::kNamePart, &name);
    ::Send(bitmap, msgGetChildRect, qrvbmp::kPicturePart, &picture);
    ::Send(bitmap, msgGetChildRect, -1, &other);
    EXPECT_EQ(name, (BitmapRect{static_cast<int16_t>(90 - height), 20, 90, 120}));
    EXPECT_EQ(picture, (BitmapRect{10, 20, static_cast<int16_t>(90 - height), 120}));
    EXPECT_EQ(other, bounds);
    EXPECT_EQ(RectViewOf(Layer(bitmap))->bounds.top, 10);
}

TEST_F(BitmapObject, ClicksCarryTheColorIndexOfThePixelUnderThePoint) {
    ObjectHandle bitmap = NewBitmap();
    BitmapRect bounds{10, 20, 60, 80};
    ::Send(bitmap, msgSetRect, &bounds);
    // The picture is as large as the bounds, 60 wide and 50 high, so points map one to one. One
    // pixel, at column 5 and row 7, has index 35.
    Paint(bitmap, 60, 50, 5, 7, 35);
    // Points are written vertical first. With the bitmap at top 10 and left 20, {17, 25} is row 7
    // and column 5 of the picture, the painted pixel; {12, 22} is row 2 and column 2, which has
    // index 0.
    BitmapPoint onColour{17, 25};
    BitmapPoint onWhite{12, 22};
    ::Send(bitmap, msgMouseDown, &onColour, 0, 0, 1);
    ::Send(bitmap, msgMouseDown, &onWhite, 0, 0, 2);
    ::Send(bitmap, msgMouseStillDown, &onColour);
    ::Send(bitmap, msgMouseUp, &onColour);
    BitmapPoint outside{100, 300};
    ::Send(bitmap, msgMouseUp, &outside);
    // Five mouse messages went in and four come out: the button released outside the bounds sends
    // nothing. The last argument of msgMouseDown is the click count, so 2 is reported as
    // "doubleclick". The index is sent as text that ends with a carriage return.
    ASSERT_EQ(gMessages.size(), 4u);
    EXPECT_EQ(gMessages[0].name, "mousedown");
    EXPECT_EQ(gMessages[0].parameter, "35\r");
    EXPECT_EQ(gMessages[1].name, "doubleclick");
    EXPECT_EQ(gMessages[1].parameter, "0\r");
    EXPECT_EQ(gMessages[2].name, "mousestilldown");
    EXPECT_EQ(gMessages[2].parameter, "35\r");
    EXPECT_EQ(gMessages[3].name, "mouseup");
}

TEST_F(BitmapObject, AClickOnTheNameOfABitmapWithoutAPictureWorldSendsZero) {
    ObjectHandle bitmap = NewBitmap();
    ::Send(bitmap, msgSetShowName, 1);
    ::Send(bitmap, msgCommitChanges, 0);
    // A still layer has no picture world to read.
    ::Send(bitmap, msgSetProperty, Atom(qrvbmp::kPropColorDepth), TextValue("mpeg"), -1);
    ASSERT_EQ(ClassIdOf(Layer(bitmap)), FourCharCode("MPEG"));
    BitmapRect name{};
    ::Send(bitmap, msgGetChildRect, qrvbmp::kNamePart, &name);
    // Two rows above the lower edge of the name and three columns in, so the point lies on the
    // name line and not on the picture. The message is still sent, with 0 as its index.
    BitmapPoint point{static_cast<int16_t>(name.bottom - 2), static_cast<int16_t>(name.left + 3)};
    ::Send(bitmap, msgMouseDown, &point, 0, 0, 1);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].parameter, "0\r");
}

TEST_F(BitmapObject, ATransparentBitmapIsHitOnlyWhereItsPictureIsPainted) {
    ObjectHandle bitmap = NewBitmap();
    // The picture covers the default bounds exactly, so the point {7, 5}, row first, is the
    // painted pixel at column 5 and row 7.
    Paint(bitmap, 100, 70, 5, 7, 35);
    BitmapPoint painted{7, 5};
    BitmapPoint bare{40, 60};
    EXPECT_EQ(::Send(bitmap, msgContainsPoint, &bare), 1) << "an opaque bitmap takes every click";
    ::Send(bitmap, msgSetStyle, qrvbmp::kTransparent);
    // The layer is asked the same question, and the bitmap must give the same answer. The test
    // thus fixes that a transparent bitmap leaves the decision to its layer, not what the layer
    // decides. A hidden bitmap answers 0 without regard to the picture.
    const bool layerHitsPainted = ::Send(Layer(bitmap), msgContainsPoint, &painted) != 0;
    const bool layerHitsBare = ::Send(Layer(bitmap), msgContainsPoint, &bare) != 0;
    EXPECT_EQ(::Send(bitmap, msgContainsPoint, &painted) != 0, layerHitsPainted);
    EXPECT_EQ(::Send(bitmap, msgContainsPoint, &bare) != 0, layerHitsBare);
    ::Send(bitmap, msgSetVisible, 0);
    EXPECT_EQ(::Send(bitmap, msgContainsPoint, &painted), 0);
}

TEST_F(BitmapObject, ADbmpExportIsTheVersionHeaderThenTheDataChunk) {
    ObjectHandle bitmap = NewBitmap();
    Paint(bitmap, 30, 20, 1, 1, 35);
    const Bytes stream = Stream(bitmap);
    const Bytes file = Export(bitmap);
    // A header of 16 bytes, the four-letter kind and then the layer's stream.
    ASSERT_EQ(file.size(), 16 + 4 + stream.size());
    const Bytes header(file.begin(), file.begin() + 16);
    // The header is a Pascal string filled up with zeros: count 8 and the digits 16777480, which
    // is 0x01000108, the version that the part record also carries.
    EXPECT_EQ(header, (Bytes{8, '1', '6', '7', '7', '7', '4', '8', '0', 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 20), (Bytes{'B', 'M', 'A', 'P'}));
    EXPECT_EQ(Bytes(file.begin() + 20, file.end()), stream);
    Handle measured = Keep(AllocateHandle(0));
    // With 1 as the fourth argument the export only measures. It answers the length of the chunk,
    // kind and stream, without the 16 bytes of the header.
    EXPECT_EQ(::Send(bitmap, msgExportFile, 0, qrvbmp::kChunkFileType, 1, measured),
              static_cast<intptr_t>(4 + stream.size()));

    ObjectHandle copy = NewBitmap();
    EXPECT_EQ(Import(copy, qrvbmp::kChunkFileType, file), 1);
    EXPECT_EQ(Stream(copy), stream);
    EXPECT_EQ(::Send(Layer(copy), msgGetColorDepth), ::Send(Layer(bitmap), msgGetColorDepth));
    EXPECT_EQ(Export(copy), file);
}

TEST_F(BitmapObject, ADyuvPictureComesBackAsADyuvStill) {
    ObjectHandle bitmap = NewBitmap();
    // The smallest IFF form: "FORM", a length of 4 stored high byte first, and the type "DYUV",
    // which is all that the length counts. There is no picture data in it.
    const Bytes still = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'D', 'Y', 'U', 'V'};
    Handle block = BlockOf(still);
    // The answer is the number of bytes taken. The paint layer of the new bitmap is replaced on
    // the way by a DYUV still, which the bitmap then owns.
    EXPECT_EQ(::Send(bitmap, msgSetChunk, qrvbmp::kDyuvKind, block, 0, HandleSize(block), 0), HandleSize(block));
    ASSERT_EQ(ClassIdOf(Layer(bitmap)), FourCharCode("DYUV"));
    EXPECT_EQ(EventHandlerOf(Layer(bitmap))->owner, bitmap);
    const Bytes file = Export(bitmap);
    ASSERT_GE(file.size(), 20u);
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 20), (Bytes{'D', 'Y', 'U', 'V'}));

    ObjectHandle copy = NewBitmap();
    EXPECT_EQ(Import(copy, qrvbmp::kChunkFileType, file), 1);
    ASSERT_EQ(ClassIdOf(Layer(copy)), FourCharCode("DYUV"));
    EXPECT_EQ(::Send(Layer(copy), msgGetColorDepth), qrvbmp::kDepthDyuv);
    EXPECT_EQ(Stream(copy), Stream(bitmap));
    EXPECT_EQ(Get(copy, qrvbmp::kPropColorDepth), "dyuv");
}

// Outside input: a file shorter than its header and a chunk shorter than
// its kind are refused, the picture unchanged.
TEST_F(BitmapObject, DamagedFilesAndChunksChangeNothing) {
    ObjectHandle bitmap = NewBitmap();
    Paint(bitmap, 30, 20, 1, 1, 35);
    const Bytes before = Stream(bitmap);
    ObjectHandle layer = Layer(bitmap);
    // The count and the digits are complete, but only 10 of the 16 header bytes are there.
    const Bytes tenBytes = {8, '1', '6', '7', '7', '7', '4', '8', '0', 0};
    EXPECT_EQ(Import(bitmap, qrvbmp::kChunkFileType, tenBytes), 0);
    for (const Bytes& chunk : {Bytes{'D'}, Bytes{'D', 'Y', 'U'}}) {
        Handle block = BlockOf(chunk);
        EXPECT_EQ(::Send(bitmap, msgSetChunk, qrvbmp::kDataTag, block, 0, HandleSize(block), 0), 0);
    }
    // A length beyond the block is refused too.
    Handle block = BlockOf({'B', 'M', 'A', 'P'});
    // The block holds 4 bytes and the message claims 400, so the length must be checked against
    // the block before anything is read.
    EXPECT_EQ(::Send(bitmap, msgSetChunk, qrvbmp::kDataTag, block, 0, 400, 0), 0);
    EXPECT_EQ(Layer(bitmap), layer);
    EXPECT_EQ(Stream(bitmap), before);

    // Well-framed files whose picture bytes are damaged.
    Bytes header = {8, '1', '6', '7', '7', '7', '4', '8', '0', 0, 0, 0, 0, 0, 0, 0};
    Bytes garbage(24, 0xEE);
    // The header and the kind are right here, so the damage is found only when the picture is
    // read. The old picture must still be in place after that late failure, both for a chunk and
    // for a bare stream.
    Bytes damaged = header;
    damaged.insert(damaged.end(), {'B', 'M', 'A', 'P'});
    damaged.insert(damaged.end(), garbage.begin(), garbage.end());
    EXPECT_EQ(Import(bitmap, qrvbmp::kChunkFileType, damaged), 0);
    EXPECT_EQ(Stream(bitmap), before) << "a damaged chunk";
    EXPECT_EQ(Import(bitmap, qrvbmp::kBareStreamFileType, garbage), 0);
    EXPECT_EQ(Stream(bitmap), before) << "a damaged stream";
    // The count byte says 255 while the header has 16 bytes. The import succeeds, since no more
    // than the header is read for it, and the stream put behind it is the bitmap's own, so the
    // picture stays equal.
    header[0] = 255;
    Bytes longCount = header;
    longCount.insert(longCount.end(), {'B', 'M', 'A', 'P'});
    longCount.insert(longCount.end(), before.begin(), before.end());
    EXPECT_EQ(Import(bitmap, qrvbmp::kChunkFileType, longCount), 1)
        << "a count beyond the header reads only the header";
    EXPECT_EQ(Stream(bitmap), before);
}

// The picture's bounds end at its last painted pixel.
TEST_F(BitmapObject, PuttingOneBitmapIntoAnotherCopiesThePictureAndFollowsAutoresize) {
    ObjectHandle source = NewBitmap();
    // The painted pixel is in the last column and row, 29 and 19, so the bounds of the copied
    // picture are the full 30 by 20.
    Paint(source, 30, 20, 29, 19, 35);
    ScriptValue* contents = EmptyValue();
    EXPECT_EQ(::Send(source, msgGetContents, 0, contents), 1);

    ObjectHandle fitting = NewBitmap();
    EXPECT_EQ(::Send(fitting, msgPutContents, 0, 0, contents), 1);
    EXPECT_EQ(Stream(fitting), Stream(source));
    // With autoresize on, the default, the bitmap shrinks from 100 by 70 to the 30 by 20 of the
    // picture. The second target has it off and keeps its size, though it receives the same
    // picture.
    EXPECT_EQ(Rect(fitting), (BitmapRect{0, 0, 20, 30}));
    EXPECT_EQ(::Send(fitting, msgGetDataChanged), 1);

    ObjectHandle fixed = NewBitmap();
    ::Send(fixed, msgSetAutoResize, 0);
    EXPECT_EQ(::Send(fixed, msgPutContents, 0, 0, contents), 1);
    EXPECT_EQ(Stream(fixed), Stream(source));
    EXPECT_EQ(Rect(fixed), (BitmapRect{0, 0, 70, 100}));
}

TEST_F(BitmapObject, ABareStreamFileIsReadAsTheObjectStream) {
    ObjectHandle source = NewBitmap();
    Paint(source, 30, 20, 1, 1, 35);
    ObjectHandle copy = NewBitmap();
    ::Send(copy, msgSetDataChanged, 0);
    // This type has neither the version header nor a kind; the file is the stream alone. The
    // change flag was cleared before, so the 1 below comes from the import.
    EXPECT_EQ(Import(copy, qrvbmp::kBareStreamFileType, Stream(source)), 1);
    EXPECT_EQ(Stream(copy), Stream(source));
    EXPECT_EQ(::Send(copy, msgGetDataChanged), 1);
}

// The standard menus as an application object numbers them: menu 100 + k,
// item 1000 + code.
constexpr uint32_t kTestApplication = FourCharCode("TAPP");
// With these answers a code can be read off a recorded call: menu 101 is code 1 and item 1020 is
// code 20.
QRV_METHOD(AppMenuNumber) { return 100 + a1; }
QRV_METHOD(AppMenuItem) { return 1000 + a1; }
QRV_METHOD(AppUserModify) { return 0; }

// The calls the library makes to update menus, in order and as text, so that one comparison covers
// which calls came, their arguments and their sequence.
std::vector<std::string> gMenuCalls;
intptr_t NoteFontMenu(intptr_t enabled, intptr_t font) {
    gMenuCalls.push_back("font " + std::to_string(enabled) + " " + std::to_string(font));
    return 0;
}
intptr_t NoteStyleMenu(intptr_t enabled, intptr_t face) {
    gMenuCalls.push_back("style " + std::to_string(enabled) + " " + std::to_string(face));
    return 0;
}
intptr_t NoteSizeMenu(intptr_t enabled, intptr_t size, intptr_t font) {
    gMenuCalls.push_back("size " + std::to_string(enabled) + " " + std::to_string(size) + " " + std::to_string(font));
    return 0;
}
intptr_t NoteAlignMenu(intptr_t enabled, intptr_t align) {
    // Cut to 16 bits before printing, so an alignment of -1 shows as -1 however the caller widened
    // it.
    gMenuCalls.push_back("align " + std::to_string(enabled) + " " + std::to_string(static_cast<int16_t>(align)));
    return 0;
}
intptr_t NoteItemEnabled(intptr_t menu, intptr_t item, intptr_t enabled) {
    gMenuCalls.push_back("enable " + std::to_string(menu) + " " + std::to_string(item) + " " + std::to_string(enabled));
    return 0;
}
// The picker shows two colours, then answers gPickerAnswer.
intptr_t gPickerAnswer = -1;
std::vector<int> gShownColours;
ObjectHandle gPickerBitmap = nullptr;
// Plays a user who moves over colours 40 and 41. It notes the colour the picker opens with, then
// the label's text colour after each callback, which shows whether the bitmap follows at once. The
// answer -1 means abandoned; another value is the chosen colour. gPickerBitmap must be set before
// the menu command.
intptr_t FakePickColor(intptr_t, intptr_t current, intptr_t callback, intptr_t data, intptr_t) {
    gShownColours.push_back(static_cast<int>(current));
    auto show = reinterpret_cast<void (*)(intptr_t, int16_t)>(callback);
    for (int16_t colour : {40, 41}) {
        show(data, colour);
        gShownColours.push_back(qrvbmp::FieldsOf(reinterpret_cast<intptr_t>(gPickerBitmap))->labelTextColor);
    }
    return gPickerAnswer;
}

// Adds to BitmapObject an application object that numbers the standard menus, and host entries
// that record menu updates and replace the colour picker.
class BitmapMenus : public BitmapObject {
protected:
    void SetUp() override {
        BitmapObject::SetUp();
        ClassRecord* app = CreateClass(kTestApplication, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(app, nullptr);
        AddMethod(app, msgGetStandardMenuNumber, AppMenuNumber);
        AddMethod(app, msgGetStandardMenuItem, AppMenuItem);
        AddMethod(app, msgGetUserModify, AppUserModify);
        // Registered as the application so that menu codes can be resolved. The fixture owns the
        // object and disposes of it in TearDown.
        application_ = NewObject(kTestApplication);
        SetApplicationObject(application_);
        gMenuCalls.clear();
        gShownColours.clear();
        Replace(kHostUpdateFontMenu, NoteFontMenu);
        Replace(kHostUpdateStyleMenu, NoteStyleMenu);
        Replace(kHostUpdateSizeMenu, NoteSizeMenu);
        Replace(kHostSetMenuItemEnabled, NoteItemEnabled);
        // The alignment menu and the picker are in suites and not in the main table, so they are
        // swapped by the fixture's own helper, which remembers what to put back.
        SwapSuiteEntry(kHostMiscSuite, kMiscUpdateAlignMenu, reinterpret_cast<HostSlot>(NoteAlignMenu));
        SwapSuiteEntry(kHostCpdgSuite, kCpdgPickColor, reinterpret_cast<HostSlot>(FakePickColor));
    }
    void TearDown() override {
        // Put back in reverse, so an entry swapped twice ends with its first original and not with
        // the replacement saved by the second swap.
        for (auto it = swapped_.rbegin(); it != swapped_.rend(); ++it) {
            SuiteEntries(HostSuite(Table(), it->suite))[SuiteEntryIndex(it->entry)] = it->original;
        }
        // The application is unregistered before it is disposed of, so no one is left with a
        // pointer to a dead object. Both steps come before the base class takes the host down.
        SetApplicationObject(nullptr);
        ::Send(application_, msgDispose);
        BitmapObject::TearDown();
    }
    void SwapSuiteEntry(int suite, int entry, HostSlot replacement) {
        HostSlot& slot = SuiteEntries(HostSuite(Table(), suite))[SuiteEntryIndex(entry)];
        // The old entry is saved before it is overwritten; TearDown finds the slot again by suite
        // and entry.
        swapped_.push_back({suite, entry, slot});
        slot = replacement;
    }
    struct Swapped {
        int suite;
        int entry;
        HostSlot original;
    };
    std::vector<Swapped> swapped_;
    ObjectHandle application_ = nullptr;
};

TEST_F(BitmapMenus, TheTextMenusShowTheLabelsAttributesWhileTheNameShows) {
    ObjectHandle bitmap = NewBitmap();
    ::Send(bitmap, msgSetFontNumber, 3);
    ::Send(bitmap, msgSetFontFace, 2);
    ::Send(bitmap, msgSetFontSize, 14);
    ::Send(bitmap, msgSetTextJustify, -1);
    ::Send(bitmap, msgSetUpMenus);
    // Four items of menu code 6, codes 31 to 34, each turned off.
    const std::vector<std::string> hidden = {"enable 106 1031 0", "enable 106 1032 0", "enable 106 1033 0",
                                             "enable 106 1034 0"};
    EXPECT_EQ(gMenuCalls, hidden) << "without the name only the Edit items are turned off";

    gMenuCalls.clear();
    ::Send(bitmap, msgSetShowName, 1);
    ::Send(bitmap, msgCommitChanges, 0);
    ::Send(bitmap, msgSetUpMenus);
    // With the name showing, the values are the ones set above: font 3, face 2, size 14 (sent
    // along with its font) and alignment -1. The two text items 1010 and 1020 are turned on, and
    // the Edit items are turned off as before, after the text menus.
    std::vector<std::string> shown = {"font 1 3",    "enable 101 1010 1", "style 1 2",
                                      "size 1 14 3", "align 1 -1",        "enable 101 1020 1"};
    shown.insert(shown.end(), hidden.begin(), hidden.end());
    EXPECT_EQ(gMenuCalls, shown);
}

// Items 41 to 44: plain, bold, italic, underline; any other keeps the face.
TEST_F(BitmapMenus, TheStyleMenuTogglesFacesOfTheLabel) {
    ObjectHandle bitmap = NewBitmap();
    ::Send(bitmap, msgSetFontFace, 1);
    // The rows build on each other, so their order matters. Face 1 is bold, 2 italic, 4 underline.
    // From 1, italic gives 3, bold takes 1 away and leaves 2, underline gives 6, plain clears to
    // 0, bold gives 1, and the unknown item 1099 leaves 1.
    const struct {
        intptr_t item;
        uint8_t face;
    } rows[] = {{1043, 3}, {1042, 2}, {1044, 6}, {1041, 0}, {1042, 1}, {1099, 1}};
    for (const auto& row : rows) {
        ::Send(bitmap, msgMenuCommand, 101, row.item);
        EXPECT_EQ(Fields(bitmap).labelFace, row.face) << row.item;
    }
}

// Each colour under the pointer shows at once; abandoning puts the old one
// back, a choice stays.
TEST_F(BitmapMenus, TheColourPickerShowsEachColourAndRestoresTheOldOneWhenAbandoned) {
    ObjectHandle bitmap = NewBitmap();
    gPickerBitmap = bitmap;
    ::Send(bitmap, msgSetLabelTextColor, 9);
    gPickerAnswer = -1;
    ::Send(bitmap, msgMenuCommand, 101, 1020);
    // The picker opens with the current colour 9, and after each callback the label already has
    // the colour shown. The same list in the second round, which starts with 9 again, also shows
    // that the abandoned choice was undone.
    EXPECT_EQ(gShownColours, (std::vector<int>{9, 40, 41}));
    EXPECT_EQ(Fields(bitmap).labelTextColor, 9);
    gShownColours.clear();
    gPickerAnswer = 77;
    ::Send(bitmap, msgMenuCommand, 101, 1020);
    EXPECT_EQ(gShownColours, (std::vector<int>{9, 40, 41}));
    EXPECT_EQ(Fields(bitmap).labelTextColor, 77);
}

TEST_F(BitmapObject, SettersThatTheLayerCannotTakeChangeNothing) {
    ObjectHandle bitmap = NewBitmap();
    ASSERT_EQ(Set(bitmap, qrvbmp::kPropColorDepth, TextValue("mpeg")), 0);
    ASSERT_EQ(ClassIdOf(Layer(bitmap)), FourCharCode("MPEG"));
    // The name is valid, so nothing is raised, but the MPEG layer takes no ink. The bitmap's field
    // must then stay at 0, or the bitmap would report an ink that its layer does not draw with.
    EXPECT_EQ(Set(bitmap, qrvbmp::kPropInkEffect, TextValue("blend")), 0);
    EXPECT_EQ(Fields(bitmap).inkEffect, 0) << "a layer without ink keeps the bitmap's ink as it was";
    EXPECT_EQ(Get(bitmap, qrvbmp::kPropInkEffect), "none");
}

TEST_F(BitmapObject, SizesAndChangeFlagsCombineTheBitmapAndItsLayer) {
    ObjectHandle bitmap = NewBitmap();
    // The size of a bitmap includes its layer's, and its label's while there is one. The first
    // bound is loose, since the bitmap's own share is not fixed here; the label then adds exactly
    // its own size.
    const intptr_t alone = ::Send(bitmap, msgGetObjectSize);
    EXPECT_GE(alone, ::Send(Layer(bitmap), msgGetObjectSize));
    ::Send(bitmap, msgSetShowName, 1);
    ::Send(bitmap, msgCommitChanges, 0);
    ASSERT_NE(Label(bitmap), nullptr);
    EXPECT_EQ(::Send(bitmap, msgGetObjectSize), alone + ::Send(Label(bitmap), msgGetObjectSize));

    ::Send(bitmap, msgSetDataChanged, 0);
    // Clearing the flag on the bitmap must clear the layer's too, or the combined answer would
    // still be 1.
    EXPECT_EQ(::Send(bitmap, msgGetDataChanged), 0);
    ::Send(Layer(bitmap), msgSetDataChanged, 1);
    EXPECT_EQ(::Send(bitmap, msgGetDataChanged), 1) << "the layer's change is the bitmap's";
    // Both start at -1, so the values checked below must have been written by the message.
    int16_t kind = -1;
    int32_t second = -1;
    EXPECT_EQ(::Send(bitmap, msgGetContentsKind, 0, &kind, &second), 1);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(second, 0);
}

// Hiding hides the bitmap before its label, showing shows the label first.
TEST_F(BitmapObject, VisibilityReachesTheLabel) {
    ObjectHandle bitmap = NewBitmap();
    ::Send(bitmap, msgSetShowName, 1);
    ::Send(bitmap, msgCommitChanges, 0);
    ASSERT_NE(Label(bitmap), nullptr);
    ::Send(bitmap, msgSetVisible, 0);
    EXPECT_EQ(LabelOf(Label(bitmap))->visible, 0);
    EXPECT_EQ(::Send(bitmap, msgGetVisible), 0);
    ::Send(bitmap, msgSetVisible, 1);
    EXPECT_EQ(LabelOf(Label(bitmap))->visible, 1);
    EXPECT_EQ(::Send(bitmap, msgGetVisible), 1);
}

// The stamp's two version bytes at 0 clear autoresize; white label text on
// a transparent or shadowed bitmap gets a white back.
TEST_F(BitmapObject, ReadingAppliesTheStampAndTheLabelBackRule) {
    // The bytes are patched into a block written by a new bitmap: 1 is the style, 12 and 13 the
    // stamp, 20 the label's back and 21 its text. Stamp 0, 1 keeps size flags 1, and 0, 0 clears
    // them. With text 255, the stored back 7 becomes 255 for the transparent and the shadow style
    // and stays 7 for the opaque one; text 9 leaves it at 7 even with a shadow.
    const struct {
        int8_t style;
        uint8_t stamp12, stamp13;
        uint8_t text;
        uint8_t sizeFlags, back;
    } rows[] = {
        {qrvbmp::kOpaque, 0, 1, 255, 1, 7},        {qrvbmp::kOpaque, 0, 0, 0, 0, 7},
        {qrvbmp::kTransparent, 0, 1, 255, 1, 255}, {qrvbmp::kShadow, 0, 1, 255, 1, 255},
        {qrvbmp::kShadow, 0, 1, 9, 1, 7},
    };
    for (const auto& row : rows) {
        ObjectHandle source = NewBitmap();
        const int32_t base = BaseLength(source);
        Bytes data = ObjectData(source);
        const auto at = static_cast<size_t>(base);
        data[at + 1] = static_cast<uint8_t>(row.style);
        data[at + 12] = row.stamp12;
        data[at + 13] = row.stamp13;
        data[at + 20] = 7;
        data[at + 21] = row.text;
        ObjectHandle bitmap = NewBitmap();
        ::Send(bitmap, msgReadObjectData, BlockOf(data), 0);
        EXPECT_EQ(Fields(bitmap).sizeFlags, row.sizeFlags) << int(row.style) << " " << int(row.stamp13);
        EXPECT_EQ(Fields(bitmap).labelBackColor, row.back) << int(row.style) << " " << int(row.text);
        EXPECT_EQ(Fields(bitmap).labelTextColor, row.text);
    }
}

TEST_F(BitmapObject, AnImportedPictureErasesTheLayerAndSizesAnAutoresizingBitmap) {
    ObjectHandle bitmap = NewBitmap();
    BitmapRect bounds{10, 20, 80, 120};
    ::Send(bitmap, msgSetRect, &bounds);
    Paint(bitmap, 100, 70, 5, 5, 35);
    BitmapRect picture{0, 0, 40, 64};
    ::Send(bitmap, msgPrepareImportedPicture, &picture);
    // The upper left corner stays and the size of the picture is added: bottom 10 + 40 = 50, right
    // 20 + 64 = 84.
    EXPECT_EQ(Rect(bitmap), (BitmapRect{10, 20, 50, 84}));
    // Row 15 - 10 = 5 and column 25 - 20 = 5 of the picture, where index 35 was painted. An answer
    // of 0 therefore shows that the old picture is gone.
    BitmapPoint painted{15, 25};
    ::Send(bitmap, msgMouseDown, &painted, 0, 0, 1);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].parameter, "0\r") << "the old picture is erased";

    ObjectHandle fixed = NewBitmap();
    ::Send(fixed, msgSetAutoResize, 0);
    ::Send(fixed, msgPrepareImportedPicture, &picture);
    EXPECT_EQ(Rect(fixed), (BitmapRect{0, 0, 70, 100}));
}

// Through the part's record: the settings block and the picture as the
// 'data' chunk of version 0x01000108, its kind first.
TEST_F(BitmapObject, ThePartRecordCarriesTheSettingsAndThePicture) {
    ObjectHandle bitmap = NewBitmap();
    Paint(bitmap, 30, 20, 29, 19, 35);
    ::Send(bitmap, msgSetInkEffect, 32);
    Handle block = Keep(AllocateHandle(0));
    const auto size =
        static_cast<int32_t>(::Send(bitmap, msgGetRecord, 0, block, 0, kRecordModeDefinition | kRecordModeCardData));
    ASSERT_GT(size, 0);
    Bytes record = BytesOf(block);
    // The block may be longer than the record; the answer gives the length in use, and the rest
    // must not enter the comparison at the end.
    record.resize(static_cast<size_t>(size));
    const Bytes stream = Stream(bitmap);
    const Bytes tag = {'d', 'a', 't', 'a'};
    auto at = std::search(record.begin(), record.end(), tag.begin(), tag.end());
    ASSERT_NE(at, record.end());
    const Bytes header(at, at + 12);
    // The length counts the kind and the stream but not the version in front of them. A stream of
    // 300 bytes gives 304, stored as 0, 0, 1, 0x30.
    const uint32_t length = 4 + static_cast<uint32_t>(stream.size());
    EXPECT_EQ(header, (Bytes{'d', 'a', 't', 'a', static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                             static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0x01, 0x00, 0x01, 0x08}));
    EXPECT_EQ(Bytes(at + 12, at + 16), (Bytes{'B', 'M', 'A', 'P'}));
    EXPECT_EQ(Bytes(at + 16, at + 16 + static_cast<std::ptrdiff_t>(stream.size())), stream);

    ObjectHandle copy = NewBitmap();
    ::Send(copy, msgSetRecord, BlockOf(record), 0);
    // Ink and picture are checked one by one, then the copy's own record is compared whole, which
    // covers the remaining settings as well.
    EXPECT_EQ(Fields(copy).inkEffect, 32);
    EXPECT_EQ(Stream(copy), stream);
    Handle again = Keep(AllocateHandle(0));
    const auto copySize =
        static_cast<int32_t>(::Send(copy, msgGetRecord, 0, again, 0, kRecordModeDefinition | kRecordModeCardData));
    Bytes copyRecord = BytesOf(again);
    copyRecord.resize(static_cast<size_t>(copySize));
    EXPECT_EQ(copyRecord, record);
}

// A font chosen through the label element while the name shows is kept
// when the label goes and given to the next one.
TEST_F(BitmapObject, AFontChosenThroughTheLabelElementOutlivesTheLabel) {
    FontStartup();
    int16_t font = 0;
    std::string fontName;
    int16_t cursor = 0;
    FirstFontFamily(&cursor);
    // Looks for a font whose name gives a number and whose number gives the same name back, since
    // the test compares both. Number 0 is passed over because it is the default of the field and
    // could not show that a choice was kept. A negative cursor marks the end of the list.
    while (font == 0 && cursor >= 0) {
        PascalString name{};
        cursor = NextFontFamily(cursor, name);
        int16_t number = 0;
        PascalString back{};
        if (name[0] == 0 || !FontNumberFromName(0, name, &number) || number == 0) continue;
        FontNameFromNumber(0, number, back);
        if (Text(back) != Text(name)) continue;
        font = number;
        fontName = Text(name);
    }
    ASSERT_NE(font, 0) << "no named font";
    ObjectHandle bitmap = NewBitmap();
    ::Send(bitmap, msgSetShowName, 1);
    ::Send(bitmap, msgCommitChanges, 0);
    ASSERT_NE(Label(bitmap), nullptr);
    Handle label = Keep(NewChunkList());
    AppendChunk(label, ChunkDescriptor{ClassData().labelWord, 0, 0, 0, 0, 0});
    // The answer 1 says that the element was handled. The font is sent by name and reaches the
    // existing label as a number.
    EXPECT_EQ(::Send(bitmap, msgSetElementProperty, Atom(qrvbmp::kPropTextFont), TextValue(fontName), -1, label), 1);
    EXPECT_EQ(LabelOf(Label(bitmap))->fontNumber, font);

    ::Send(bitmap, msgSetShowName, 0);
    ::Send(bitmap, msgCommitChanges, 0);
    ASSERT_EQ(Label(bitmap), nullptr);
    // The label is gone, so number and name must now come from the bitmap's field, into which the
    // label's font was copied. The label made next starts from the same field.
    EXPECT_EQ(Fields(bitmap).labelFont, font);
    EXPECT_EQ(Get(bitmap, qrvbmp::kPropTextFont), fontName);
    ::Send(bitmap, msgSetShowName, 1);
    ::Send(bitmap, msgCommitChanges, 0);
    ASSERT_NE(Label(bitmap), nullptr);
    EXPECT_EQ(LabelOf(Label(bitmap))->fontNumber, font);
    FontShutdown();
}

}  // namespace
