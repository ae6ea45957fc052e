// tests/plugins/path_properties_test.cpp: the path's properties through the
// procedures its install entry registers: value forms, checks, errors and
// what a setting changes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvpat_p/path_object.h"
#include "core/bytes/pascal_string.h"
#include "script/chunks/chunks.h"
#include "script/script.h"
#include "shell/views/labels.h"
#include "stack/parts.h"

namespace {

using qrvpat::CoordPoint;
using qrvpat::PathFields;

constexpr uint32_t kPath = FourCharCode("PATH");

// Fetches the handle's data on each call, so tests can read fields after a setter has run without
// holding an old pointer.
PathFields& Fields(ObjectHandle path) {
    return *reinterpret_cast<PathFields*>(static_cast<uint8_t*>(HandleData(path)) + kHostCardObjectInstancePartSize);
}
// An object's data begins with the pointer to its class record. The plug-in's class data lies in
// that record, after the host's own class part.
qrvpat::PathClassData& ClassData(ObjectHandle path) {
    auto* classRecord = *static_cast<uint8_t**>(HandleData(path));
    return *reinterpret_cast<qrvpat::PathClassData*>(classRecord + kHostCardObjectClassPartSize);
}

using Setter = PropertySetterProcedure;
using Getter = PropertyGetterProcedure;
// Setter and getter by property name, filled while the plug-in installs. The tests call these
// directly, without going through a script.
std::map<std::string, std::pair<Setter, Getter>> gProcedures;
// Kept in a global because the replacement below is a plain function and has no fixture to read it
// from.
HostSlot gOriginalRegister = nullptr;
// Notes the two procedures, then passes the call on to the host's own function, so the property is
// registered just as it would be without the recording.
intptr_t RecordPathProperty(intptr_t name, intptr_t setter, intptr_t getter) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name);
    gProcedures[std::string(bytes + 1, bytes + 1 + bytes[0])] = {reinterpret_cast<Setter>(setter),
                                                                 reinterpret_cast<Getter>(getter)};
    return reinterpret_cast<intptr_t (*)(intptr_t, intptr_t, intptr_t)>(gOriginalRegister)(name, setter, getter);
}

intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
std::string PascalText(const uint8_t* bytes) { return std::string(bytes + 1, bytes + 1 + bytes[0]); }

// Captures the path's property procedures at install time and calls them with script values, as
// the script engine would. The Set helpers answer the raised error code and Get answers the value
// as text, so most checks are a comparison of a code or a string.
class PathProperties : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        ASSERT_NE(RegisterLabelClasses(), nullptr);
        gProcedures.clear();
        HostInterfaceTable* table = GetHostInterface();
        original_ = table->slots[HostSlotIndex(kHostRegisterProperty)];
        gOriginalRegister = original_;
        // The slot has to be replaced before the plug-in is installed, since its properties are
        // registered during that call.
        table->slots[HostSlotIndex(kHostRegisterProperty)] = reinterpret_cast<HostSlot>(&RecordPathProperty);
        PluginHost::InstallShipped({"QRVPAT_P"});
        // Ties the fixture to the number of properties the plug-in registers. Adding or removing
        // one means changing this count.
        ASSERT_EQ(gProcedures.size(), 33u);
        path_ = reinterpret_cast<ObjectHandle>(SendToClassId(kPath, msgNew));
        ASSERT_NE(path_, nullptr);
    }
    void TearDown() override {
        // The chunk lists made by Element belong to the fixture and live until here, so a test can
        // pass them without freeing them.
        for (Handle list : lists_) FreeHandle(list);
        Send(path_, msgDispose);
        // Puts the host's own function back, so later tests do not register through this recorder.
        GetHostInterface()->slots[HostSlotIndex(kHostRegisterProperty)] = original_;
        PluginHost::TearDown();
    }

    // Answers the code raised, 0 when none.
    int16_t SetWith(const std::string& property, ScriptValue* value, int16_t modifier = -1, Handle chunks = nullptr) {
        const Setter setter = gProcedures.at(property).first;
        // RunProtected turns a raised failure into its code, so control comes back here and the
        // value is disposed whether the setter succeeded or not. The caller must not use the value
        // afterwards.
        const int16_t code = RunProtected([&] { setter(U(path_), U(value), modifier, U(chunks)); });
        DisposeValue(value);
        return code;
    }
    int16_t SetText(const std::string& property, const std::string& text, int16_t modifier = -1,
                    Handle chunks = nullptr) {
        ScriptValue value;
        InitValue(&value);
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        // Empty text skips the copy, as there are no bytes to move. The setter still receives an
        // empty text value.
        if (!text.empty()) std::memcpy(HandleData(handle), text.data(), text.size());
        // The value gets its own copy of the text, which is why the handle can be freed on the
        // next line.
        SetValueTextCopy(handle, &value, false);
        FreeHandle(handle);
        return SetWith(property, &value, modifier, chunks);
    }
    int16_t SetNumber(const std::string& property, int32_t number, Handle chunks = nullptr) {
        ScriptValue value;
        InitValue(&value);
        SetValueInteger(number, &value, false);
        return SetWith(property, &value, -1, chunks);
    }
    int16_t SetBoolean(const std::string& property, bool flag) {
        ScriptValue value;
        InitValue(&value);
        SetValueBoolean(flag ? 1 : 0, &value, false);
        return SetWith(property, &value);
    }
    // The answer as text; "raised N" when the getter raised.
    std::string Get(const std::string& property, int16_t modifier = -1, Handle chunks = nullptr) {
        const Getter getter = gProcedures.at(property).second;
        // A marker is put in the accumulator first. A getter that returns without answering then
        // shows up as -12345 instead of passing on the answer of an earlier call.
        SetValueInteger(-12345, GetAccumulatorValue(), true);
        const int16_t code = RunProtected([&] { getter(U(path_), modifier, U(chunks)); });
        if (code != 0) return "raised " + std::to_string(code);
        // Starts empty and takes the size of the answer. The text has no end mark, so its length
        // is read from the handle.
        Handle text = AllocateHandle(0);
        GetValueTextInto(GetAccumulatorValue(), text);
        std::string out(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        return out;
    }
    // Reads the expected message from string list 2506, so the tests compare against the plug-in's
    // own wording and do not repeat it.
    static std::string Item(int item) {
        uint8_t text[256] = {0};
        PluginCall(Root(), kHostStringFromList, reinterpret_cast<intptr_t>(text), 2506, item);
        return PascalText(text);
    }
    static std::string Raised() { return PascalText(FailureMessage()); }
    // "leg first to last of", or another chunk word's element, as the
    // host passes it; freed with the test.
    Handle Element(int16_t name, int32_t first, int32_t last = 0) {
        // When last is left at 0 the element covers first alone. Leg(0) therefore asks for element
        // 0 to 0, which the tests use as a bad leg number.
        Handle list = NewChunkList();
        EXPECT_NE(list, nullptr);
        lists_.push_back(list);
        AppendChunk(list, ChunkDescriptor{name, 1, first, last == 0 ? first : last, 0, 0});
        return list;
    }
    // The chunk word's index is read from the class data, where the plug-in keeps it, and not
    // written here as a fixed number.
    Handle Leg(int32_t n) { return Element(ClassData(path_).legChunkIndex, n); }
    std::vector<Handle> lists_;

    ObjectHandle path_ = nullptr;
    HostSlot original_ = nullptr;
};

TEST_F(PathProperties, TimesAreInThePathsUnits) {
    ASSERT_EQ(SetText("units", "Seconds"), 0);
    EXPECT_EQ(Fields(path_).settings.units, qrvpat::kUnitsSeconds);
    EXPECT_EQ(Get("unitrate"), "1");
    ASSERT_EQ(SetNumber("duration", 2), 0);
    // One entry is kept in three forms: 2 seconds is 120 ticks and 2000 ms, and the total duration
    // follows. Reading it back converts to whatever units are set at that time, so the same
    // duration reads 120 once the units are ticks.
    EXPECT_EQ(Fields(path_).settings.duration, 120);
    EXPECT_EQ(Fields(path_).settings.durationMs, 2000);
    EXPECT_EQ(Fields(path_).totalDuration, 120);
    EXPECT_EQ(Get("duration"), "2");
    ASSERT_EQ(SetText("units", "ticks"), 0);
    EXPECT_EQ(Get("duration"), "120");
    EXPECT_EQ(Get("unitrate"), "60");
    // A refused word raises 18 and leaves the units as they were, while text that is not a number
    // raises 9.
    EXPECT_EQ(SetText("units", "minutes"), 18);
    EXPECT_EQ(SetText("units", "tick"), 18) << "the whole word";
    EXPECT_EQ(Fields(path_).settings.units, qrvpat::kUnitsTicks);
    EXPECT_EQ(SetText("duration", "soon"), 9);
    // A playing path keeps its duration.
    Fields(path_).playState = 1;
    EXPECT_EQ(SetNumber("duration", 30), 0);
    EXPECT_EQ(Fields(path_).settings.duration, 120);
    Fields(path_).playState = 0;
}

TEST_F(PathProperties, AccelerationsAddUpToAHundredAtMost) {
    // Neither part may be negative and their sum may not pass 100: "60,50" makes 110 and is
    // refused, while "50,50" makes exactly 100 and is accepted. "50,50" stands last because the
    // field checks after the loop rely on it.
    const std::pair<const char*, bool> rows[] = {{"60,50", false}, {"100,0", true}, {"-1,0", false},
                                                 {"0,101", false}, {"50,50", true}};
    for (const auto& [text, accepted] : rows) {
        const int16_t code = SetText("acceleration", text);
        if (accepted) {
            EXPECT_EQ(code, 0) << text;
            EXPECT_EQ(Get("acceleration"), text);
        } else {
            EXPECT_EQ(code, kFailureMessageText) << text;
            EXPECT_EQ(Raised(), Item(23)) << text;
        }
    }
    EXPECT_EQ(Fields(path_).settings.acceleration, 50);
    EXPECT_EQ(Fields(path_).settings.deceleration, 50);
    // Text that is not a pair of numbers raises 66, a different error from a pair out of range.
    EXPECT_EQ(SetText("acceleration", "fast"), 66);
}

TEST_F(PathProperties, PlayStyleReadsItsFlagsInAFixedOrder) {
    struct Row {
        const char* text;
        int16_t code;
        const char* reads;
    };
    // Rows run on the same path, so each one starts from the style the row before it left. Input
    // may use commas or blanks between words and any letter case; the answer comes back in one
    // spelling and order. The last two rows fail and read "default" because the row before them
    // set it: a bad word keeps even the good ones beside it from taking effect.
    const Row rows[] = {
        {"blocking, reverseOnReplay", 0, "reverseOnReplay, blocking"},
        {"  PLAYFOREVER,useLegScaling ", 0, "playForever, useLegScaling"},
        {"sync playforever", 0, "playForever"},  // the later word wins
        {"default", 0, "default"},
        {"", 18, "default"},
        {"blocking, sideways", 18, "default"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SetText("playstyle", row.text), row.code) << row.text;
        EXPECT_EQ(Get("playstyle"), row.reads) << row.text;
    }
}

// A play that never ends could not return from a blocking call, so turning either flag on turns
// the other off. The property set last wins, in both directions.
TEST_F(PathProperties, BlockingAndPlayForeverClearEachOther) {
    ASSERT_EQ(SetBoolean("playforever", true), 0);
    ASSERT_EQ(SetBoolean("blocking", true), 0);
    EXPECT_EQ(Get("playforever"), "false");
    EXPECT_EQ(Get("blocking"), "true");
    ASSERT_EQ(SetBoolean("playforever", true), 0);
    EXPECT_EQ(Get("blocking"), "false");
    EXPECT_EQ(SetText("blocking", "maybe"), 10);
}

TEST_F(PathProperties, ControlPointsNeedTheirModifierToBeRead) {
    const int16_t primary = ClassData(path_).primaryAtom;
    const int16_t secondary = ClassData(path_).secondaryAtom;
    ASSERT_NE(primary, secondary);
    // A curve has two control points, so a read that does not say which one fails with a message
    // of its own.
    EXPECT_EQ(Get("controlpoint"), "raised " + std::to_string(kFailureMessageText));
    EXPECT_EQ(Raised(), Item(22));
    // Without a modifier the setter writes both points. With one, as in the secondary case below,
    // only the named point changes and the other keeps 70,80.
    ASSERT_EQ(SetText("controlpoint", "70,80"), 0);
    EXPECT_EQ(Get("controlpoint", primary), "70,80");
    EXPECT_EQ(Get("controlpoint", secondary), "70,80");
    ASSERT_EQ(SetText("controlpoint", "5,6", secondary), 0);
    EXPECT_EQ(Get("controlpoint", primary), "70,80");
    EXPECT_EQ(Get("controlpoint", secondary), "5,6");
}

TEST_F(PathProperties, ReadOnlyPropertiesRefuseSetting) {
    // Setting any of the three raises 60, even though the number itself would be acceptable.
    for (const char* property : {"unitrate", "playrate", "isplaying"}) {
        EXPECT_EQ(SetNumber(property, 1), 60) << property;
    }
    EXPECT_EQ(Get("playrate"), "1");
    EXPECT_EQ(Get("isplaying"), "false");
    // States are written directly here: 2 is paused and 1 is playing. Only 1 counts as playing.
    Fields(path_).playState = 2;
    EXPECT_EQ(Get("isplaying"), "false") << "paused";
    Fields(path_).playState = 1;
    EXPECT_EQ(Get("isplaying"), "true");
    Fields(path_).playState = 0;
}

TEST_F(PathProperties, PointsOfTheLegsKeepTheRouteMeasured) {
    EXPECT_EQ(Get("startpoint"), "40,40");
    EXPECT_EQ(Get("endpoint"), "280,200");
    ASSERT_EQ(SetText("endpoint", "40,340"), 0);
    // The text gives h before v, the stored point v before h, so "40,340" is held as {340, 40}.
    EXPECT_EQ(Fields(path_).legs[0].endPoint, (CoordPoint{340, 40}));
    // From 40,40 the leg now runs straight down to v 340, a length of 300. With a single leg the
    // whole path has the same length, and both must follow at once when an end moves.
    EXPECT_EQ(Fields(path_).legs[0].legLength, 300);
    EXPECT_EQ(Fields(path_).settings.pathLength, 300);
    ASSERT_EQ(SetText("curvetype", "Bezier"), 0);
    EXPECT_EQ(Get("curvetype"), "bezier");
    // Unknown words raise 18 and text that is not a point raises 66.
    EXPECT_EQ(SetText("curvetype", "wavy"), 18);
    EXPECT_EQ(SetText("rotation", "sideways"), 18);
    EXPECT_EQ(SetText("startpoint", "nowhere"), 66);
}

TEST_F(PathProperties, PlayRangeAndCountAreChecked) {
    struct Row {
        const char* property;
        int32_t value;
        int16_t code;
    };
    // The default path lasts 60 ticks.
    const Row rows[] = {
        {"playnumber", 0, 72},     {"playnumber", 40000, 5}, {"playnumber", 3, 0},   {"playstart", -1, 72},
        {"playstart", 61, 5},      {"playstart", 20, 0},     {"playduration", 0, 72}, {"playduration", 41, 5},
        {"playduration", 30, 0},   {"messagedroptime", 0, 72}, {"messagedroptime", 12, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(SetNumber(row.property, row.value), row.code) << row.property << row.value;
    EXPECT_EQ(Get("playnumber"), "3");
    EXPECT_EQ(Fields(path_).settings.playStart, 20);
    EXPECT_EQ(Get("playduration"), "30");
    // 12 ticks are stored in milliseconds: 12 * 1000 / 60 = 200.
    EXPECT_EQ(Fields(path_).settings.messageDropTime, 200);
    // A start that leaves too little room cuts the duration.
    ASSERT_EQ(SetNumber("playstart", 50), 0);
    EXPECT_EQ(Fields(path_).settings.playDuration, 10);
    EXPECT_EQ(Get("playduration"), "10");
}

TEST_F(PathProperties, MessagesAreKeptInOrderOfTime) {
    // Entries with equal times keep the order in which they were written, so "second" stays before
    // "third". Each line of the answer ends in a return, the last one too.
    ASSERT_EQ(SetText("messages", "30, second\r10, first\r30, third"), 0);
    ASSERT_EQ(Fields(path_).messageCount, 3);
    EXPECT_EQ(Get("messages"), "10, first\r30, second\r30, third\r");
    EXPECT_EQ(Fields(path_).settings.units, qrvpat::kUnitsTicks);
    // Times are kept in milliseconds, rounded: 10 ticks are 166.67 ms, stored as 167. Reading back
    // in ticks still gives 10.
    EXPECT_EQ(reinterpret_cast<const qrvpat::PathMessageEntry*>(
                  HandleData(reinterpret_cast<Handle>(Fields(path_).messageList)))[0].time,
              167);
    struct Row {
        std::string text;
        int16_t code;
    };
    // Every row must leave the three messages in place. In turn they have a time that is no
    // number, no comma, no name, a name of 64 characters, and a time that does not fit 32 bits.
    const Row rows[] = {
        {"soon, hop", 9},
        {"10 hop", 25},
        {"10,", kFailureMessageText},
        {"10, " + std::string(64, 'a'), kFailureMessageText},
        {"99999999999, hop", 9},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SetText("messages", row.text), row.code) << row.text;
        EXPECT_EQ(Fields(path_).messageCount, 3) << "the list stays: " << row.text;
    }
    // 63 characters is the longest name accepted, one fewer than the failing row above. The new
    // list replaces the old one instead of adding to it.
    ASSERT_EQ(SetText("messages", "10, " + std::string(63, 'a')), 0);
    EXPECT_EQ(Fields(path_).messageCount, 1);
    ASSERT_EQ(SetText("messages", ""), 0);
    EXPECT_EQ(Fields(path_).messageCount, 0);
    EXPECT_EQ(Get("messages"), "");
}

TEST_F(PathProperties, LegPropertiesActOnTheLegTheirElementNames) {
    // Three legs: the new path's one, split twice.
    ASSERT_EQ(SetText("endpoint", "100,100", -1, Leg(2)), 0);
    ASSERT_EQ(SetText("endpoint", "200,100", -1, Leg(3)), 0);
    ASSERT_EQ(Fields(path_).legCount, 3);
    EXPECT_EQ(Get("endpoint"), "200,100") << "no element: the last leg";
    EXPECT_EQ(Get("startpoint"), "40,40") << "no element: the first leg";
    // A leg starts where the one before it ends, so leg 3 starts at the endpoint given to leg 2.
    EXPECT_EQ(Get("startpoint", -1, Leg(3)), "100,100");
    ASSERT_EQ(SetText("centerpoint", "150,50", -1, Leg(2)), 0);
    EXPECT_EQ(Get("centerpoint", -1, Leg(2)), "150,50");
    EXPECT_NE(Get("centerpoint", -1, Leg(1)), "150,50");

    // Path-or-leg properties: the leg's own setting, the path's untouched.
    const int32_t pathDuration = Fields(path_).settings.durationMs;
    // From here durations are given in milliseconds, so 500 is stored as it is and also as 500 *
    // 60 / 1000 = 30 ticks.
    Fields(path_).settings.units = qrvpat::kUnitsMilliseconds;
    ASSERT_EQ(SetNumber("duration", 500, Leg(2)), 0);
    EXPECT_EQ(Fields(path_).legs[1].legDurationMs, 500);
    EXPECT_EQ(Fields(path_).legs[1].legDuration, 30);
    EXPECT_EQ(Fields(path_).settings.durationMs, pathDuration);
    EXPECT_EQ(Get("duration", -1, Leg(2)), "500");
    EXPECT_EQ(Get("duration"), std::to_string(pathDuration));
    ASSERT_EQ(SetText("acceleration", "30,20", -1, Leg(3)), 0);
    EXPECT_EQ(Get("acceleration", -1, Leg(3)), "30,20");
    // 70 + 40 is more than 100. The limit holds for a leg as it does for the path, and the leg
    // keeps its earlier pair.
    EXPECT_EQ(SetText("acceleration", "70,40", -1, Leg(3)), kFailureMessageText);
    EXPECT_EQ(Get("acceleration", -1, Leg(3)), "30,20");

    // Leg 4 of three: error 41, except for setting the endpoint, which
    // appends it; another chunk word or two legs is 41 too.
    const int16_t item = FindChunkName(CToStaticPascal("item"));
    // With three legs, the bad elements are one past the end, one before the start, a word other
    // than the leg's, and a range of two legs. Both getter and setter must refuse each of them.
    for (Handle bad : {Leg(4), Leg(0), Element(item, 1), Element(ClassData(path_).legChunkIndex, 1, 2)}) {
        EXPECT_EQ(Get("startpoint", -1, bad), "raised 41");
        EXPECT_EQ(SetNumber("duration", 5, bad), 41);
    }
    // Only setting the endpoint may name leg 4. Reading it fails, because there is nothing there
    // yet.
    EXPECT_EQ(Get("endpoint", -1, Leg(4)), "raised 41");
    ASSERT_EQ(SetText("endpoint", "300,300", -1, Leg(4)), 0);
    EXPECT_EQ(Fields(path_).legCount, 4);
    EXPECT_EQ(Get("endpoint"), "300,300");
    // A property of the path alone takes no leg.
    EXPECT_EQ(Get("units", -1, Leg(2)), "milliseconds");
}

}  // namespace

namespace {

// Parts of the play list tests: buttons of a shown card, of its background,
// or of no card, each with an ID, found by the card by stored ID.
struct ListedPart {
    // The ID the button itself answers, positive for card and background parts alike. The sign
    // that tells them apart is added only in the stored list.
    int16_t id;
    bool background;
    bool onCard;
    int number;  // "button N", or "bg button N" for a background part
};
// Holds what the button methods answer, keyed by the object itself. A button must be entered here
// before it is sent one of those messages, as the lookups use at() and would throw for an unlisted
// one.
std::map<ObjectHandle, ListedPart> gListed;
ObjectHandle gListCard = nullptr;
// The kind of token that followed each reference read.
std::vector<int16_t> gAfterReference;

constexpr uint32_t kListCardClass = FourCharCode("TPLC");
constexpr uint32_t kListButtonClass = FourCharCode("TPLB");

QRV_METHOD(ListCardOwner) { return 1; }
// A stored ID is the part's own ID for a background part and its negative for a card part, so -102
// finds card button 102 and 7 finds background button 7.
QRV_METHOD(ListCardPartByID) {
    for (const auto& [part, listed] : gListed) {
        if (a2 == (listed.background ? listed.id : -listed.id)) return reinterpret_cast<intptr_t>(part);
    }
    return 0;
}
// Background buttons answer the card as well. Only a button made with onCard false has no owner,
// which makes it a part of no shown card.
QRV_METHOD(ListButtonOwner) {
    const ListedPart& listed = gListed.at(static_cast<ObjectHandle>(receiver));
    return listed.onCard ? reinterpret_cast<intptr_t>(gListCard) : 0;
}
QRV_METHOD(ListButtonID) { return gListed.at(static_cast<ObjectHandle>(receiver)).id; }
QRV_METHOD(ListButtonIsBackground) { return gListed.at(static_cast<ObjectHandle>(receiver)).background ? 1 : 0; }
// The form asked for in a1 is made visible: anything but 1 adds " (short)", so the expected texts
// also check which form the playlist getter asks for.
QRV_METHOD(ListButtonReferenceText) {
    const ListedPart& listed = gListed.at(static_cast<ObjectHandle>(receiver));
    const std::string text = std::string(listed.background ? "bkgnd" : "card") + " button id " +
                             std::to_string(listed.id) + (a1 == 1 ? "" : " (short)");
    CToPascal(text.c_str(), reinterpret_cast<uint8_t*>(a2));
    return 0;
}

bool AtWord(const char* word) {
    PascalString pascal;
    CToPascal(word, pascal);
    return TokenIsWord(pascal);
}
// Reads "button N" or "bg button N" with the host's scanner, as the script
// engine's references do; 0 for any other words.
intptr_t ParseListedButton() {
    // Whether the words began with "bg" is remembered, because number 1 belongs to two buttons,
    // one on the card and one on the background.
    const bool background = AtWord("bg");
    if (background) NextToken();
    if (!AtWord("button")) return 0;
    // Moves past the word to its number. Anything but an integer there means the words are no
    // reference, and the answer is 0.
    NextToken();
    if (GetTokenType() != kTokenInteger) return 0;
    // The token is a stretch of the scanned text without an end mark, so its start and length are
    // needed to cut it out.
    const int number = std::stoi(std::string(GetTokenStart(), GetTokenStart() + GetTokenLength()));
    // Reads one token beyond the reference. Its kind is recorded so a test can tell whether the
    // reading ran past the end of the text.
    NextToken();
    gAfterReference.push_back(GetTokenType());
    for (const auto& [part, listed] : gListed) {
        if (listed.number == number && listed.background == background) return reinterpret_cast<intptr_t>(part);
    }
    return 0;
}

// Adds a card and its buttons to the property fixture and replaces the host's reference parser
// with ParseListedButton. A playlist setter call then goes from its text through that parser to a
// button, and from the button's ID and owner to a stored entry.
class PathPlayList : public PathProperties {
protected:
    void SetUp() override {
        PathProperties::SetUp();
        gListed.clear();
        gAfterReference.clear();
        // The two classes are created together, so looking up one of them is enough to know
        // whether an earlier test has made both.
        if (LookUpClass(kListCardClass) == nullptr) {
            ClassRecord* card = CreateClass(kListCardClass, kRootClassCode, kHostObjectClassPartSize + 8, 4,
                                            kHostObjectInstancePartSize + 8);
            ASSERT_NE(card, nullptr);
            AddMethod(card, msgGetOwner, ListCardOwner);
            AddMethod(card, msgGetPartByID, ListCardPartByID);
            ClassRecord* button = CreateClass(kListButtonClass, kRootClassCode, kHostObjectClassPartSize + 8, 6,
                                              kHostObjectInstancePartSize + 8);
            ASSERT_NE(button, nullptr);
            AddMethod(button, msgGetOwner, ListButtonOwner);
            AddMethod(button, msgGetID, ListButtonID);
            AddMethod(button, msgIsBackgroundPart, ListButtonIsBackground);
            AddMethod(button, msgGetReferenceText, ListButtonReferenceText);
        }
        gListCard = NewObject(kListCardClass);
        ASSERT_NE(gListCard, nullptr);
        Send(path_, msgSetOwner, gListCard);
        // Buttons 1 to 12 get the IDs 101 to 112. Background button 1 has ID 7, and button 13,
        // with ID 50, has no owner.
        for (int n = 1; n <= 12; ++n) Button(static_cast<int16_t>(100 + n), false, true, n);
        Button(7, true, true, 1);
        Button(50, false, false, 13);
        Replace(kHostParseObjectReference, ParseListedButton);
    }
    void TearDown() override {
        // The path lets go of the card before the card is disposed. The path itself is disposed
        // later, by the base fixture.
        Send(path_, msgSetOwner, nullptr);
        for (const auto& [part, listed] : gListed) Send(part, msgDispose);
        gListed.clear();
        Send(gListCard, msgDispose);
        gListCard = nullptr;
        // A test may have left the scanner's limit pointing into a local buffer that no longer
        // exists, so it is cleared.
        SetScanLimit(nullptr);
        PathProperties::TearDown();
    }
    void Button(int16_t id, bool background, bool onCard, int number) {
        ObjectHandle button = NewObject(kListButtonClass);
        ASSERT_NE(button, nullptr);
        gListed[button] = ListedPart{id, background, onCard, number};
    }
    // Copies the IDs out of the handle, so the result stays valid after the list is replaced. A
    // path with no list gives an empty vector.
    std::vector<int16_t> Ids() {
        const PathFields& f = Fields(path_);
        if (f.playListIds == 0) return {};
        const auto* ids = reinterpret_cast<const int16_t*>(HandleData(reinterpret_cast<Handle>(f.playListIds)));
        return std::vector<int16_t>(ids, ids + f.playListCount);
    }
};

TEST_F(PathPlayList, ReferencesOfTheShownCardAreKeptByIDAndReadBack) {
    // Clears the changed mark first, so finding it set below shows that the playlist setter did
    // it.
    Send(path_, msgSetDataChanged, 0);
    ASSERT_EQ(SetText("playlist", "button 2\rbg button 1\r"), 0);
    EXPECT_EQ(Ids(), (std::vector<int16_t>{-102, 7})) << "a card part's ID negated, a background part's kept";
    EXPECT_EQ(Get("playlist"), "card button id 102\rbkgnd button id 7");
    EXPECT_EQ(Send(path_, msgGetDataChanged), 1);

    // Blank lines are passed over; the list grows past ten.
    std::string twelve = "\r\r";
    std::vector<int16_t> expected;
    // Counts down from 12, so the expected IDs run from -112 to -101 and the order shows that
    // entries are kept as written and not sorted.
    for (int n = 12; n >= 1; --n) {
        twelve += "button " + std::to_string(n) + "\r\r";
        expected.push_back(static_cast<int16_t>(-(100 + n)));
    }
    ASSERT_EQ(SetText("playlist", twelve), 0);
    EXPECT_EQ(Ids(), expected);
    // Twelve IDs of two bytes each make 24, so no spare room is left in the handle after it has
    // grown.
    EXPECT_EQ(HandleSize(reinterpret_cast<Handle>(Fields(path_).playListIds)), 24) << "cut to its IDs";

    ASSERT_EQ(SetText("playlist", ""), 0);
    EXPECT_EQ(Ids(), std::vector<int16_t>{});
    EXPECT_EQ(Get("playlist"), "");
}

TEST_F(PathPlayList, AListThatCannotBeReadKeepsTheOldOne) {
    ASSERT_EQ(SetText("playlist", "button 1\rbutton 3"), 0);
    const std::vector<int16_t> kept{-101, -103};
    ASSERT_EQ(Ids(), kept);
    // Button 13 belongs to no shown card: the failure names its line.
    EXPECT_EQ(SetText("playlist", "button 2\rbutton 13\r"), kFailureMessageText);
    // The message is put together from two strings with the line number between them. Button 13
    // stands on the second line, hence "2".
    EXPECT_EQ(Raised(), Item(10) + "2" + Item(12));
    EXPECT_EQ(Ids(), kept);
    Send(path_, msgSetDataChanged, 0);
    // A line that names nothing ends the reading quietly.
    EXPECT_EQ(SetText("playlist", "button 2\rthe mouse\rbutton 4"), 0);
    EXPECT_EQ(SetText("playlist", "button 2\rbutton 99"), 0);
    EXPECT_EQ(Ids(), kept);
    EXPECT_EQ(Send(path_, msgGetDataChanged), 0);
    // With no owner the getter answers nothing.
    Send(path_, msgSetOwner, nullptr);
    // Without a card the IDs cannot be turned into parts. The list itself survives, as the same
    // two buttons are read back once the owner is set again.
    EXPECT_EQ(Get("playlist"), "");
    Send(path_, msgSetOwner, gListCard);
    EXPECT_EQ(Get("playlist"), "card button id 101\rcard button id 103");
}

// The setter reads its text while a script line is being read: the text is
// read to its last byte, the script's place and end are as they were.
TEST_F(PathPlayList, TheTextIsReadToItsEndAndTheScriptReadsOn) {
    const std::string line = "set the playlist of path 1 to it";
    std::vector<uint8_t> script(line.begin(), line.end());
    // This leaves "set" as the current word, so three steps bring the scanner to "of". The buffer
    // has to outlive the scanning, because the scanner works on these bytes.
    ScanTextFrom(script.data(), static_cast<int32_t>(script.size()));
    for (int k = 0; k < 3; ++k) NextToken();
    ScannerState before;
    SaveScanner(&before);

    // The setter uses the same scanner as the script line, so it has to save the scanner's state
    // and restore it afterwards.
    ASSERT_EQ(SetText("playlist", "bg button 1\rbutton 12"), 0);
    EXPECT_EQ(Ids(), (std::vector<int16_t>{7, -112}));
    // The first line end is the return between the two references; the second is the end of the
    // text itself, right after "button 12".
    EXPECT_EQ(gAfterReference, (std::vector<int16_t>{kTokenLineEnd, kTokenLineEnd}))
        << "nothing read after the text's last byte";

    ScannerState after;
    SaveScanner(&after);
    EXPECT_EQ(after.tokenStart, before.tokenStart);
    EXPECT_EQ(after.scanPointer, before.scanPointer);
    EXPECT_EQ(after.tokenType, before.tokenType);
    // The limit matters as much as the position: if the one for the playlist text stayed in force,
    // the script would be read against the wrong end.
    EXPECT_EQ(after.scanLimit, before.scanLimit);
    EXPECT_EQ(PascalText(GetTokenText()), "of");
    // A failure on the way leaves the script's place as well.
    EXPECT_EQ(SetText("playlist", "button 13"), kFailureMessageText);
    SaveScanner(&after);
    EXPECT_EQ(after.tokenStart, before.tokenStart);
    EXPECT_EQ(after.scanLimit, before.scanLimit);
    // Going on from "of" must give the script's next word, which shows that the restored state can
    // be used and not merely that it compares equal.
    NextToken();
    EXPECT_EQ(PascalText(GetTokenText()), "path");
}

}  // namespace
