// tests/plugins/timer_object_test.cpp: the timer library QRVTMR_P.KBX as the
// player installs it: its registrations, its properties, its stored form, a
// start request read from the script line, the delivery of its messages on
// idle passes of the virtual clock, its size and its activation.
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
#include "core/services/script_services.h"
#include "platform/backend/clock.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvtmr_p/timer_object.h"
#include "script/script.h"
#include "shell/events/events.h"
#include "shell/events/events_internal.h"
#include "stack/parts.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qrvtmr::TimerFields;
using qrvtmr::TimerRect;

constexpr uint32_t kTimer = FourCharCode("TMER");
// Length of the card object's part of a stored form: 2 bytes and a rectangle of four 16-bit
// values. The timer's own part starts at this index.
constexpr int32_t kCardObjectBytes = 10;

// Host calls and message parameters carry pointers as integers.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
// The first byte is the length, so the text ends there and not at a zero byte.
std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// What the library hands the host, and what it sends and shows.
std::map<std::string, int16_t> gAtoms;
// Properties and commands share this one log, so it also shows the order in which they were
// registered.
std::vector<std::string> gRegistered;
std::map<std::string, intptr_t> gCommands;
std::vector<std::pair<std::string, Selector>> gTells;
std::vector<std::string> gAlerts;
// One script message as the host was asked to send it, stamped with the virtual clock so that
// tests can measure the delay.
struct Delivered {
    intptr_t object;
    std::string name;
    uint32_t atMs;
};
std::vector<Delivered> gDelivered;
// The object that the next object reference names.
intptr_t gReferenced = 0;
// The card's edit mode, as its owner answers it.
intptr_t gEditMode = 0;

// Takes the place of the host's property registration. It still interns the name, so the library
// gets a real atom, and it marks a registration that brings a setter or getter.
intptr_t RecordPropertyName(intptr_t name, intptr_t setter, intptr_t getter) {
    const std::string text = PascalText(reinterpret_cast<const uint8_t*>(name));
    gRegistered.push_back("property " + text + (setter == 0 && getter == 0 ? "" : " with procedures"));
    gAtoms[text] = InternPropertyName(reinterpret_cast<const uint8_t*>(name));
    return gAtoms[text];
}
// Keeps the handler's address, which lets a test call the command without running a script.
intptr_t RecordCommand(intptr_t name, intptr_t handler) {
    const std::string text = PascalText(reinterpret_cast<const uint8_t*>(name));
    gRegistered.push_back("command " + text);
    gCommands[text] = handler;
    return 0;
}
intptr_t RecordTell(intptr_t, intptr_t name, intptr_t selector) {
    gTells.push_back({PascalText(reinterpret_cast<const uint8_t*>(name)), static_cast<Selector>(selector)});
    return 0;
}
intptr_t RecordAlert(intptr_t text) {
    gAlerts.push_back(PascalText(reinterpret_cast<const uint8_t*>(text)));
    return 0;
}
// Records the message instead of running a handler, and answers 1.
intptr_t RecordScriptMessage(intptr_t object, intptr_t name, intptr_t) {
    gDelivered.push_back({object, PascalText(reinterpret_cast<const uint8_t*>(name)), ClockNowMs()});
    return 1;
}
// Stands for the script engine's object reference: the scanner moves past
// one word.
intptr_t ReferenceObject() {
    NextToken();
    return gReferenced;
}
// The method of the owner class made in SetUp. It lets a test switch edit mode through gEditMode.
QRV_METHOD(OwnerEditMode) { return gEditMode; }

// Runs the shipped timer library against a host whose registration, alert, message and object
// reference calls are replaced by the recorders above. Tests drive a timer by messages and move
// time by hand, then compare the logs and the timer's fields.
class TimerObject : public PluginHost {
protected:
    // The replacements must be in place before InstallShipped, because the library registers its
    // properties and commands while it is installed. The logs are emptied before that for the same
    // reason.
    void SetUp() override {
        PluginHost::SetUp();
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        ASSERT_NE(RegisterTextContainerClass(), nullptr);
        ASSERT_NE(RegisterVariableTableClass(), nullptr);
        ASSERT_NE(RegisterExecutionContextClass(), nullptr);
        StartExecutionContext();
        gAtoms.clear();
        gRegistered.clear();
        gCommands.clear();
        gTells.clear();
        gAlerts.clear();
        gDelivered.clear();
        gReferenced = 0;
        gEditMode = 0;
        ForgetIdleObjects();
        Replace(kHostRegisterProperty, RecordPropertyName);
        Replace(kHostRegisterCommand, RecordCommand);
        Replace(kHostAddTellMessage, RecordTell);
        Replace(kHostAlertMessage, RecordAlert);
        Replace(kHostSendScriptMessage, RecordScriptMessage);
        Replace(kHostParseObjectReference, ReferenceObject);
        InstallShipped();
        ASSERT_NE(LookUpClass(kTimer), nullptr);
        // A minimal owner class that answers msgGetEditMode. A timer refuses to start while its
        // owner reports edit mode.
        ClassRecord* owner =
            CreateClass(FourCharCode("TOWN"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(owner, nullptr);
        AddMethod(owner, msgGetEditMode, OwnerEditMode);
    }
    // Objects are disposed while the execution context and the host still exist. The idle list is
    // then emptied, so nothing from this test is served in the next.
    void TearDown() override {
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle handle : handles_) FreeHandle(handle);
        ForgetIdleObjects();
        SetScanLimit(nullptr);
        DisposeExecutionContext();
        PluginHost::TearDown();
    }

    static void InstallShipped() {
        PluginHost::InstallShipped({"QRVTMR_P"});
    }

    // A timer that was made is noted for disposal in TearDown. A null answer is passed on, for the
    // test to check.
    ObjectHandle NewTimer() {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kTimer, msgNew));
        if (object != nullptr) made_.push_back(object);
        return object;
    }
    // The timer's fields lie behind the card object's part of the instance. The reference points
    // into the handle's block, so the tests ask for it anew at each use instead of keeping it.
    static TimerFields& Fields(ObjectHandle timer) {
        return *reinterpret_cast<TimerFields*>(static_cast<uint8_t*>(HandleData(timer)) +
                                               kHostCardObjectInstancePartSize);
    }
    static TimerRect RectOf(ObjectHandle object) {
        TimerRect rect;
        ::Send(object, msgGetRect, &rect);
        return rect;
    }
    // Reads the text from string list 2509 through the host, so the tests compare messages by item
    // number and need no copy of the wording.
    static std::string Item(int item) {
        uint8_t text[256] = {0};
        PluginCall(Root(), kHostStringFromList, U(text), 2509, item);
        return PascalText(text);
    }

    // A property as the Accumulator shows it.
    static std::string Get(ObjectHandle timer, const std::string& property) {
        // The getter leaves its result in the Accumulator. An answer of 1 means that the timer
        // handled the property.
        EXPECT_EQ(::Send(timer, msgGetProperty, gAtoms.at(property), -1), 1) << property;
        PascalString text;
        ValueToPascalLimited(GetAccumulatorValue(), text, kPascalMaximum);
        return PascalText(text);
    }
    // Reads through a handle where Get uses a Pascal string, which holds at most 255 bytes. A full
    // message list can be over 1100 bytes long.
    static std::string GetText(ObjectHandle timer, const std::string& property) {
        ::Send(timer, msgGetProperty, gAtoms.at(property), -1);
        Handle text = AllocateHandle(0);
        GetValueTextInto(GetAccumulatorValue(), text);
        std::string out(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        return out;
    }
    // Sets a property from a text, or from an integer or boolean value;
    // answers the code raised, 0 when none.
    static int16_t Set(ObjectHandle timer, int16_t atom, ScriptValue* value) {
        // RunProtected turns a raise into a code, so control comes back here and the value is
        // disposed after a failure too.
        const int16_t code = RunProtected([&] { ::Send(timer, msgSetProperty, atom, value, -1); });
        DisposeValue(value);
        return code;
    }
    static int16_t SetText(ObjectHandle timer, const std::string& property, const std::string& text) {
        ScriptValue value;
        InitValue(&value);
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        if (!text.empty()) std::memcpy(HandleData(handle), text.data(), text.size());
        SetValueTextCopy(handle, &value, false);
        // Freed before the value is used, so the value has to hold its own copy of the text.
        FreeHandle(handle);
        return Set(timer, AtomOf(property), &value);
    }
    // The library's atoms, or the host's for the card object's properties.
    static int16_t AtomOf(const std::string& property) {
        // The library's atoms come first. Other names, such as loc or rect, are interned as the
        // host knows them.
        if (gAtoms.count(property) != 0) return gAtoms[property];
        PascalString name;
        name[0] = static_cast<uint8_t>(property.size());
        std::memcpy(name + 1, property.data(), property.size());
        return InternPropertyName(name);
    }
    // Looks the name up with at(), so it works only for properties the library registered.
    static int16_t SetInteger(ObjectHandle timer, const std::string& property, int32_t number) {
        ScriptValue value;
        InitValue(&value);
        SetValueInteger(number, &value, false);
        return Set(timer, gAtoms.at(property), &value);
    }
    static int16_t SetBoolean(ObjectHandle timer, const std::string& property, bool flag) {
        ScriptValue value;
        InitValue(&value);
        SetValueBoolean(flag ? 1 : 0, &value, false);
        return Set(timer, gAtoms.at(property), &value);
    }
    // The text of the last raise of a library item.
    static std::string Raised() { return PascalText(FailureMessage()); }

    // The rest of a start line, read by the timer; answers the code raised.
    int16_t Start(ObjectHandle timer, const std::string& rest) {
        // The scanner is placed on the rest of the line first, because the timer reads its request
        // from there and takes no parameters.
        Scan(rest);
        return RunProtected([&] { ::Send(timer, qrvtmr::msgStartTimer); });
    }
    void Scan(const std::string& source) {
        // Held in the fixture because the scanner reads from this buffer after Scan returns. The
        // closing zero is not counted in the length passed on.
        source_.assign(source.begin(), source.end());
        source_.push_back(0);
        ScanTextFrom(source_.data(), static_cast<int32_t>(source.size()));
    }
    // Idle passes every 10 ms of the virtual clock for ms.
    static void RunFor(uint32_t ms) {
        // The clock moves before each pass, so the first pass is already 10 ms on. Other lengths
        // round up: 25 ms take three passes and end at 30.
        for (uint32_t passed = 0; passed < ms; passed += 10) {
            AdvanceVirtualClock(10);
            RunIdleObjects();
        }
    }

    Bytes Settings(ObjectHandle timer) {
        // The first call only asks for the length. The second writes into an empty block, and both
        // must answer the same number.
        const intptr_t length = ::Send(timer, msgWriteObjectData, 1, 0, 0);
        Handle block = Keep(AllocateHandle(0));
        EXPECT_EQ(::Send(timer, msgWriteObjectData, 0, block, 0), length);
        const auto* bytes = static_cast<const uint8_t*>(HandleData(block));
        return Bytes(bytes, bytes + HandleSize(block));
    }
    // Answers what the timer reports: the number of bytes read, or 0 when it refuses the form.
    intptr_t ReadSettings(ObjectHandle timer, const Bytes& settings) {
        Handle block = Keep(AllocateHandle(static_cast<int32_t>(settings.size())));
        std::memcpy(HandleData(block), settings.data(), settings.size());
        return ::Send(timer, msgReadObjectData, block, 0);
    }
    Handle Keep(Handle handle) {
        handles_.push_back(handle);
        return handle;
    }

    std::vector<ObjectHandle> made_;
    std::vector<Handle> handles_;
    std::vector<uint8_t> source_;
};

bool SameRect(const TimerRect& a, const TimerRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// High byte first, as in the stored form: 3000 becomes 0B B8.
void PutBe16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

TEST_F(TimerObject, InstallRegistersTheClassPropertiesCommandsAndTellMessages) {
    ClassRecord* timer = LookUpClass(kTimer);
    EXPECT_EQ(timer->superclassCode, FourCharCode("COBJ"));
    // No entry ends in " with procedures", so the library registers its properties without a
    // setter or getter.
    EXPECT_EQ(gRegistered, (std::vector<std::string>{"property units", "property unitrate", "property messages",
                                                     "property messagedroptime", "property dropmessages",
                                                     "command start", "command stop"}));
    EXPECT_EQ(gTells, (std::vector<std::pair<std::string, Selector>>{{"start", qrvtmr::msgCmdStart},
                                                                   {"stop", qrvtmr::msgCmdStop}}));
    // The library's atoms lie in the class record, behind the part that belongs to the card object
    // class.
    const auto* data = reinterpret_cast<const qrvtmr::TimerClassData*>(reinterpret_cast<const uint8_t*>(timer) +
                                                                       kHostCardObjectClassPartSize);
    EXPECT_EQ(data->unitsAtom, gAtoms["units"]);
    EXPECT_EQ(data->dropMessagesAtom, gAtoms["dropmessages"]);
    // Two different atoms show that the names were interned one by one and not all given the same
    // number.
    EXPECT_NE(data->unitsAtom, data->dropMessagesAtom);
    // Items 12 and 13 quote their word.
    EXPECT_EQ(Item(12).substr(0, 8), "\"expire\"");
    EXPECT_EQ(Item(13).substr(0, 4), "\"in\"");
    EXPECT_EQ(Item(8).empty(), false);
}

TEST_F(TimerObject, AHostThatGaveNoAtomsKeepsTheCardObjectsProperties) {
    ObjectHandle timer = NewTimer();
    auto* data = reinterpret_cast<qrvtmr::TimerClassData*>(reinterpret_cast<uint8_t*>(LookUpClass(kTimer)) +
                                                           kHostCardObjectClassPartSize);
    // The class data is shared by all timers, so it is saved here and put back at the end.
    const qrvtmr::TimerClassData answered = *data;
    const int16_t loc = AtomOf("loc");
    *data = qrvtmr::TimerClassData{loc, loc, loc, loc, loc};
    // All five atoms now equal that of loc. Setting loc must still reach the card object and not
    // be taken for a timer property. The timer is centred on the point: 100 - 40 = 60 and 100 + 40
    // = 140.
    EXPECT_EQ(SetText(timer, "loc", "100,100"), 0);
    EXPECT_TRUE(SameRect(RectOf(timer), (TimerRect{60, 60, 140, 140})));
    *data = answered;
}

TEST_F(TimerObject, ANewTimerAnswersItsInitialPropertiesAndIs80By80) {
    ObjectHandle timer = NewTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(Get(timer, "units"), "ticks");
    EXPECT_EQ(Get(timer, "unitrate"), "60");
    // Shown in the timer's units: 500 ms at 60 ticks a second are 30. The stored field stays in
    // milliseconds.
    EXPECT_EQ(Get(timer, "messagedroptime"), "30");
    EXPECT_EQ(Get(timer, "dropmessages"), "false");
    EXPECT_EQ(GetText(timer, "messages"), "");
    EXPECT_EQ(Fields(timer).timerVersion, 2);
    EXPECT_EQ(Fields(timer).messageDropTime, 500);
    EXPECT_TRUE(SameRect(RectOf(timer), TimerRect{0, 0, 80, 80}));
    EXPECT_EQ(::Send(timer, msgGetContents, 0), 1);
}

TEST_F(TimerObject, UnitsDropTimeAndDropFlagAreSetAsTheirRulesSay) {
    ObjectHandle timer = NewTimer();
    // Unit names are matched with their case, so "Seconds" is refused and the rate stays at 60.
    EXPECT_EQ(SetText(timer, "units", "Seconds"), kFailureMessageText);
    EXPECT_EQ(Raised(), Item(16));
    EXPECT_EQ(Get(timer, "unitrate"), "60");
    EXPECT_EQ(SetText(timer, "units", "seconds"), 0);
    EXPECT_EQ(Get(timer, "unitrate"), "1");
    EXPECT_EQ(Get(timer, "units"), "seconds");

    // Zero raises 72 and a text that is no number raises 9. Neither changes the stored 500 ms.
    EXPECT_EQ(SetInteger(timer, "messagedroptime", 0), 72);
    EXPECT_EQ(SetText(timer, "messagedroptime", "soon"), 9);
    EXPECT_EQ(Fields(timer).messageDropTime, 500);
    EXPECT_EQ(SetInteger(timer, "messagedroptime", 2), 0);
    // The units are seconds by now, so 2 is stored as 2000 ms.
    EXPECT_EQ(Fields(timer).messageDropTime, 2000);
    // The rate follows from the units and cannot be set directly.
    EXPECT_EQ(SetInteger(timer, "unitrate", 1000), 60);

    EXPECT_EQ(SetText(timer, "dropmessages", "maybe"), 10);
    EXPECT_EQ(SetBoolean(timer, "dropmessages", true), 0);
    EXPECT_EQ(Get(timer, "dropmessages"), "true");

    EXPECT_EQ(SetText(timer, "units", "milliseconds"), 0);
    EXPECT_EQ(Get(timer, "unitrate"), "1000");
    // A change of units leaves the stored time alone and changes only how it is shown: the same
    // 2000 ms read as 2 in seconds.
    EXPECT_EQ(Get(timer, "messagedroptime"), "2000");
}

TEST_F(TimerObject, MessagesReadBackInTheUnitsAndAWrongListKeepsTheOldOne) {
    ObjectHandle timer = NewTimer();
    EXPECT_EQ(SetText(timer, "messages", "5,Ping"), 0);
    // The list is kept in one form, with a space after the comma and a return after each entry,
    // however it was typed.
    EXPECT_EQ(GetText(timer, "messages"), "5, Ping\r");
    EXPECT_EQ(Fields(timer).messageCount, 1);
    // One entry more than the sixteen a list can hold.
    std::string seventeen;
    for (int k = 1; k <= 17; ++k) seventeen += std::to_string(k) + ", m\r";
    struct Row {
        std::string text;
        int item;
    };
    // Each row breaks one rule and names the item raised for it: no comma, the parts in the wrong
    // order, a name that begins with a digit, a name of 65 characters, too many entries, and a
    // delay of eleven digits.
    const Row rows[] = {
        {"5 Ping", 2}, {"Ping, 5", 3}, {"5, 9lives", 4}, {"5, " + std::string(65, 'x'), 5},
        {seventeen, 6}, {"12345678901, late", 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SetText(timer, "messages", row.text), kFailureMessageText) << row.text;
        EXPECT_EQ(Raised(), Item(row.item)) << row.text;
        // The new list is refused as a whole, so the old one is still there after each row.
        EXPECT_EQ(GetText(timer, "messages"), "5, Ping\r") << row.text;
    }
    // A list of nothing but blanks and returns is valid and empties the timer's list, handle
    // included.
    EXPECT_EQ(SetText(timer, "messages", " \r "), 0);
    EXPECT_EQ(Fields(timer).messageCount, 0);
    EXPECT_EQ(Fields(timer).messageList, 0);
}

TEST_F(TimerObject, StoredSettingsFollowTheCardObjectsDataAndReadBack) {
    ObjectHandle timer = NewTimer();
    ASSERT_EQ(SetText(timer, "units", "seconds"), 0);
    ASSERT_EQ(SetText(timer, "messages", "10, a\r5, b"), 0);
    ASSERT_EQ(SetInteger(timer, "messagedroptime", 3), 0);
    ASSERT_EQ(SetBoolean(timer, "dropmessages", true), 0);
    const Bytes settings = Settings(timer);
    // The card object's own bytes are taken over as written, since only the timer's part is under
    // test here.
    Bytes expected(settings.begin(), settings.begin() + kCardObjectBytes);
    // Version 2, rate 1 for seconds, then two messages.
    PutBe16(expected, 2);
    PutBe16(expected, 1);
    PutBe16(expected, 2);
    const std::string text = "10, a\r5, b\r";
    // The 16-bit length counts the length byte too: 11 characters give 12 here and 11 in the byte
    // that follows.
    PutBe16(expected, static_cast<uint16_t>(text.size() + 1));
    expected.push_back(static_cast<uint8_t>(text.size()));
    expected.insert(expected.end(), text.begin(), text.end());
    // The drop time as four bytes, 0x0BB8 = 3000 ms, and then the drop flag.
    for (uint8_t byte : {0x00, 0x00, 0x0B, 0xB8, 0x01}) expected.push_back(byte);
    EXPECT_EQ(settings, expected);

    ObjectHandle reader = NewTimer();
    EXPECT_EQ(ReadSettings(reader, settings), static_cast<intptr_t>(settings.size()));
    EXPECT_EQ(GetText(reader, "messages"), "10, a\r5, b\r");
    EXPECT_EQ(Get(reader, "units"), "seconds");
    EXPECT_EQ(Fields(reader).messageDropTime, 3000);
    EXPECT_EQ(Fields(reader).dropMessages, 1);
    EXPECT_TRUE(gAlerts.empty());
}

TEST_F(TimerObject, AVersionOneFormReadsItsDefaultsAndIsWrittenAgainAsVersionTwo) {
    ObjectHandle timer = NewTimer();
    Bytes older = Settings(timer);
    // Cuts off the timer's part, so that an older one can be put behind valid card object data.
    older.resize(kCardObjectBytes);
    // Version 1, rate 1000, no messages and no text. This form ends there, without a drop time or
    // flag.
    PutBe16(older, 1);
    PutBe16(older, 1000);
    PutBe16(older, 0);
    PutBe16(older, 0);
    ObjectHandle reader = NewTimer();
    // Values unlike the defaults, so the checks below show that the read itself puts the defaults
    // in.
    Fields(reader).messageDropTime = 77;
    Fields(reader).dropMessages = 1;
    Fields(reader).timerVersion = 1;
    EXPECT_EQ(ReadSettings(reader, older), static_cast<intptr_t>(older.size()));
    EXPECT_EQ(Fields(reader).messageDropTime, 500);
    EXPECT_EQ(Fields(reader).dropMessages, 0);
    EXPECT_EQ(Fields(reader).timerVersion, 2);
    EXPECT_EQ(Get(reader, "units"), "milliseconds");
    const Bytes again = Settings(reader);
    // The five bytes more are the four of the drop time and the one of the drop flag.
    ASSERT_EQ(again.size(), older.size() + 5);
    EXPECT_EQ(again[kCardObjectBytes + 1], 2);
}

TEST_F(TimerObject, AnUnknownVersionOrAnUnreadableListIsShownAndReadsNoFurther) {
    ObjectHandle timer = NewTimer();
    Bytes third = Settings(timer);
    third.resize(kCardObjectBytes);
    // A version the timer does not know. The read answers 0 and leaves the rate of 1 that follows
    // unused, so the units stay ticks.
    PutBe16(third, 3);
    PutBe16(third, 1);
    ObjectHandle reader = NewTimer();
    EXPECT_EQ(ReadSettings(reader, third), 0);
    ASSERT_EQ(gAlerts.size(), 1u);
    EXPECT_EQ(gAlerts[0], Item(8));
    EXPECT_EQ(Get(reader, "units"), "ticks");

    gAlerts.clear();
    // Gives the reader a list to lose: after the unreadable one below, its message count is 0 and
    // the old entry is not kept.
    ASSERT_EQ(SetText(reader, "messages", "5, keep"), 0);
    Bytes broken(third.begin(), third.begin() + kCardObjectBytes);
    PutBe16(broken, 2);
    PutBe16(broken, 60);
    PutBe16(broken, 1);
    const std::string text = "5 nocomma\r";
    PutBe16(broken, static_cast<uint16_t>(text.size() + 1));
    broken.push_back(static_cast<uint8_t>(text.size()));
    broken.insert(broken.end(), text.begin(), text.end());
    // A drop time of 0x0100 = 256 ms and the flag. They come after the bad text, so finding 256
    // proves that the read went on past it.
    for (uint8_t byte : {0x00, 0x00, 0x01, 0x00, 0x01}) broken.push_back(byte);
    EXPECT_EQ(ReadSettings(reader, broken), static_cast<intptr_t>(broken.size()));
    ASSERT_EQ(gAlerts.size(), 1u);
    EXPECT_EQ(gAlerts[0], Item(7));
    EXPECT_EQ(Fields(reader).messageCount, 0);
    EXPECT_EQ(Fields(reader).messageDropTime, 256) << "the rest of the form is still read";

    // A block too short for the card object's data is not read at all.
    gAlerts.clear();
    // Six bytes are fewer than the card object's ten. The answer is 0, and no alert is shown.
    EXPECT_EQ(ReadSettings(reader, {0, 0, 0, 2, 0, 60}), 0);
    EXPECT_TRUE(gAlerts.empty());
    EXPECT_EQ(Get(reader, "units"), "ticks");

    // A text length that runs past the block is no text to trust.
    gAlerts.clear();
    // Keeps the eight bytes up to and including the text length, and only four bytes behind them.
    Bytes cut(broken.begin(), broken.begin() + kCardObjectBytes + 8 + 4);
    // Changes the high byte of the length, which then reads 0x100B, far more than the four bytes
    // that are left.
    cut[kCardObjectBytes + 6] = 0x10;  // 4096 bytes of text
    ReadSettings(reader, cut);
    ASSERT_EQ(gAlerts.size(), 1u);
    EXPECT_EQ(gAlerts[0], Item(7));
}

TEST_F(TimerObject, SixteenEntriesWithLongNamesSurviveAWriteAndARead) {
    ObjectHandle timer = NewTimer();
    std::string list;
    // Each name has 64 characters, the longest allowed. With "100, " and the return an entry takes
    // 70 bytes, so sixteen of them make 1120.
    for (int k = 0; k < 16; ++k) list += std::to_string(100 + k) + ", " + std::string(63, 'n') + char('a' + k) + "\r";
    ASSERT_EQ(SetText(timer, "messages", list), 0);
    ASSERT_EQ(Fields(timer).messageCount, 16);
    EXPECT_EQ(GetText(timer, "messages"), list);
    const Bytes settings = Settings(timer);
    // The length byte says as much as it can; the 16-bit length holds it all.
    EXPECT_EQ(settings[kCardObjectBytes + 8], 255);
    // 1120 characters and the length byte give 1121. A reader that relied on the length byte alone
    // would stop after 255.
    EXPECT_EQ(settings[kCardObjectBytes + 6] << 8 | settings[kCardObjectBytes + 7], static_cast<int>(list.size()) + 1);
    ObjectHandle reader = NewTimer();
    EXPECT_EQ(ReadSettings(reader, settings), static_cast<intptr_t>(settings.size()));
    EXPECT_EQ(Fields(reader).messageCount, 16);
    EXPECT_EQ(GetText(reader, "messages"), list);
    EXPECT_TRUE(gAlerts.empty());
}

TEST_F(TimerObject, AStoredFormMakesTheTimer80By80AtItsCorner) {
    ObjectHandle timer = NewTimer();
    Bytes settings = Settings(timer);
    // The card object's rectangle: top, left, bottom, right after 2 bytes.
    const Bytes stored = {0, 10, 0, 20, 0, 60, 0, 220};
    // Stores a rectangle 50 high and 200 wide with its corner at top 10, left 20. The read keeps
    // the corner and makes both sides 80.
    std::copy(stored.begin(), stored.end(), settings.begin() + 2);
    ObjectHandle reader = NewTimer();
    ReadSettings(reader, settings);
    EXPECT_TRUE(SameRect(RectOf(reader), TimerRect{10, 20, 90, 100}));
}

TEST_F(TimerObject, ExpireInADelaySendsTimerExpiredOnTheFirstPassThatIsDue) {
    ObjectHandle timer = NewTimer();
    struct Row {
        std::string rest;
        uint32_t waitMs;
    };
    // A number without a unit counts in the timer's own units, so 30 ticks are 500 ms. A unit
    // applies to the whole expression: 1 + 1 sec is two seconds.
    const Row rows[] = {
        {"expire in 2 seconds", 2000},
        {"expire in 30", 500},  // in the timer's ticks
        {"expire in 30 msecs", 30},
        {"expire in 1 + 1 sec", 2000},
        {"expire in 0", 0},
    };
    for (const Row& row : rows) {
        gDelivered.clear();
        const uint32_t start = ClockNowMs();
        ASSERT_EQ(Start(timer, row.rest), 0) << row.rest;
        // Even a delay of 0 waits for an idle pass and is not sent from within the start.
        EXPECT_TRUE(IsIdleObject(timer));
        // Runs 200 ms longer than needed, so that a message sent twice would be counted.
        RunFor(row.waitMs + 200);
        ASSERT_EQ(gDelivered.size(), 1u) << row.rest;
        EXPECT_EQ(gDelivered[0].object, U(timer));
        EXPECT_EQ(gDelivered[0].name, "timerexpired");
        // The first pass at or after the due time, passes being 10 ms apart;
        // the clock reads whole ticks.
        EXPECT_GE(gDelivered[0].atMs - start, row.waitMs > 17 ? row.waitMs - 17 : 0) << row.rest;
        EXPECT_LE(gDelivered[0].atMs - start, row.waitMs + 30) << row.rest;
        EXPECT_FALSE(IsIdleObject(timer)) << "the last message leaves the list";
        EXPECT_EQ(Fields(timer).scheduledCount, 0);
    }
}

TEST_F(TimerObject, AWrongStartLineRaisesItsItemAndSchedulesNothing) {
    ObjectHandle timer = NewTimer();
    struct Row {
        std::string rest;
        int16_t code;
        int item;
    };
    // An item of 0 means that the text is not compared, as with code 9, which is not raised with a
    // library item. The row with an empty rest asks for the message list, which a new timer does
    // not have.
    const Row rows[] = {
        {"expired in 2", kFailureMessageText, 12},
        {"expire at 2", kFailureMessageText, 13},
        {"expire in -1", kFailureMessageText, 14},
        {"expire in 2 minutes", kFailureMessageText, 15},
        {"expire in 2 the", kFailureMessageText, 15},  // a reserved word that is no unit
        {"expire in 3000000 seconds", kFailureMessageText, 14},  // past the clock's range
        {"expire in \"soon\"", 9, 0},
        {"", kFailureMessageText, 11},  // an empty list
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Start(timer, row.rest), row.code) << row.rest;
        if (row.item != 0) {
            EXPECT_EQ(Raised(), Item(row.item)) << row.rest;
        }
        EXPECT_EQ(Fields(timer).scheduledCount, 0) << row.rest;
        EXPECT_FALSE(IsIdleObject(timer)) << row.rest;
    }
    Send(timer, msgSetOwner, NewObject(FourCharCode("TOWN")));
    // With an owner in edit mode, even a correct line is refused, and nothing is scheduled.
    gEditMode = 1;
    EXPECT_EQ(Start(timer, "expire in 2"), kFailureMessageText);
    EXPECT_EQ(Raised(), Item(10));
    EXPECT_EQ(Fields(timer).scheduledCount, 0);
    Send(timer, msgSetOwner, nullptr);
}

TEST_F(TimerObject, TheListIsSentEachEntryAtItsDelayInSlotOrderWhenDueTogether) {
    ObjectHandle timer = NewTimer();
    ASSERT_EQ(SetText(timer, "units", "seconds"), 0);
    ASSERT_EQ(SetText(timer, "messages", "10, a\r5, B"), 0);
    const uint32_t start = ClockNowMs();
    ASSERT_EQ(Start(timer, ""), 0);
    RunFor(11000);
    ASSERT_EQ(gDelivered.size(), 2u);
    // b stands second in the list but is due first, after 5 seconds. The margin of 20 ms covers
    // one tick and the spacing of the passes.
    EXPECT_EQ(gDelivered[0].name, "b") << "sent in lower case";
    EXPECT_NEAR(static_cast<double>(gDelivered[0].atMs - start), 5000, 20);
    EXPECT_EQ(gDelivered[1].name, "a");
    EXPECT_NEAR(static_cast<double>(gDelivered[1].atMs - start), 10000, 20);

    // Both due in one pass: slot order.
    gDelivered.clear();
    ASSERT_EQ(Start(timer, ""), 0);
    // One jump past both delays, so a single pass finds the two messages due. They go out in list
    // order and not by their delays.
    AdvanceVirtualClock(12000);
    RunIdleObjects();
    ASSERT_EQ(gDelivered.size(), 2u);
    EXPECT_EQ(gDelivered[0].name, "a");
    EXPECT_EQ(gDelivered[1].name, "b");
    EXPECT_FALSE(IsIdleObject(timer));
}

TEST_F(TimerObject, ALateMessageIsDroppedWhenDroppingIsOnAndStillCountsAsDelivered) {
    ObjectHandle timer = NewTimer();
    ASSERT_EQ(SetText(timer, "units", "milliseconds"), 0);
    // In milliseconds, so a message may be at most 500 ms late.
    ASSERT_EQ(SetInteger(timer, "messagedroptime", 500), 0);
    ASSERT_EQ(SetText(timer, "messages", "100, late\r1000, ontime"), 0);
    ASSERT_EQ(SetBoolean(timer, "dropmessages", true), 0);
    ASSERT_EQ(Start(timer, ""), 0);
    AdvanceVirtualClock(700);  // 600 ms late for the first
    RunIdleObjects();
    EXPECT_TRUE(gDelivered.empty());
    // The dropped message is no longer pending, so the one left is "ontime". Were it still
    // counted, the timer would never leave the idle list.
    EXPECT_EQ(Fields(timer).pendingCount, 1);
    // Brings the clock to 1000 ms, when the second message is due and not late.
    AdvanceVirtualClock(300);
    RunIdleObjects();
    ASSERT_EQ(gDelivered.size(), 1u);
    EXPECT_EQ(gDelivered[0].name, "ontime");
    EXPECT_FALSE(IsIdleObject(timer));

    // Without dropping, the same lateness still sends.
    gDelivered.clear();
    ASSERT_EQ(SetBoolean(timer, "dropmessages", false), 0);
    ASSERT_EQ(Start(timer, ""), 0);
    AdvanceVirtualClock(700);
    RunIdleObjects();
    // At 700 ms only the first message is due. It is 600 ms late as before, but now it is sent.
    ASSERT_EQ(gDelivered.size(), 1u);
    EXPECT_EQ(gDelivered[0].name, "late");
}

TEST_F(TimerObject, TwentyMessagesScheduleSixteenShowItemNineAndDeliverThoseSixteen) {
    ObjectHandle timer = NewTimer();
    std::string list;
    // Delays of 0 to 15 ticks, one for each of the sixteen places.
    for (int k = 0; k < 16; ++k) list += std::to_string(k) + ", m" + std::to_string(k) + "\r";
    ASSERT_EQ(SetText(timer, "messages", list), 0);
    ASSERT_EQ(Start(timer, ""), 0);
    // The four further starts raise no error. Each shows an alert, and its message is not
    // scheduled.
    for (int k = 0; k < 4; ++k) ASSERT_EQ(Start(timer, "expire in 1"), 0);
    EXPECT_EQ(Fields(timer).scheduledCount, 16);
    ASSERT_EQ(gAlerts.size(), 4u);
    EXPECT_EQ(gAlerts[0], Item(9));
    // The last entry is due after 15 ticks, 250 ms, so 500 ms cover them all.
    RunFor(500);
    ASSERT_EQ(gDelivered.size(), 16u);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(gDelivered[k].name, "m" + std::to_string(k));
    EXPECT_FALSE(IsIdleObject(timer));
}

TEST_F(TimerObject, AListReplacedWhileItsMessagesWaitStillSendsTheirNames) {
    ObjectHandle timer = NewTimer();
    ASSERT_EQ(SetText(timer, "messages", "6, first"), 0);
    ASSERT_EQ(Start(timer, ""), 0);
    // Replaced after the start, while the first message still has its 6 ticks, 100 ms, to wait. A
    // scheduled message keeps the name it was started with.
    ASSERT_EQ(SetText(timer, "messages", "6, second_name_that_is_longer"), 0);
    RunFor(200);
    ASSERT_EQ(gDelivered.size(), 1u);
    EXPECT_EQ(gDelivered[0].name, "first");
}

TEST_F(TimerObject, StartAndStopCommandsDriveTheObjectTheLineNames) {
    ObjectHandle timer = NewTimer();
    ASSERT_EQ(gCommands.count("start"), 1u);
    // The recorded address is called as a function that takes and returns one integer.
    auto start = reinterpret_cast<intptr_t (*)(intptr_t)>(gCommands["start"]);
    auto stop = reinterpret_cast<intptr_t (*)(intptr_t)>(gCommands["stop"]);
    gReferenced = U(timer);
    // ReferenceObject moves past "tmr" and answers the timer, which then reads "expire in 5" from
    // the same line.
    Scan("start tmr expire in 5");
    EXPECT_EQ(RunProtected([&] { start(U(timer)); }), 0);
    EXPECT_EQ(Fields(timer).scheduledCount, 1);
    Scan("stop tmr");
    EXPECT_EQ(RunProtected([&] { stop(U(timer)); }), 0);
    EXPECT_EQ(Fields(timer).scheduledCount, 0);
    EXPECT_FALSE(IsIdleObject(timer));

    // A card object of another class has no stop of its own.
    ObjectHandle button = NewObject(kCardObjectClassCode);
    ASSERT_NE(button, nullptr);
    gReferenced = U(button);
    Scan("stop it");
    // The parameter is still the timer, yet the command raises 110. The object it acts on comes
    // from the reference in the line and not from the parameter.
    EXPECT_EQ(RunProtected([&] { stop(U(timer)); }), 110);
    gReferenced = 0;
    Scan("start nothing");
    // A reference that names no object raises 35.
    EXPECT_EQ(RunProtected([&] { start(U(timer)); }), 35);
    // Made directly and not by NewTimer, so TearDown does not know of it.
    Send(button, msgDispose);

    // The tell messages read the rest of their line in the same way.
    Scan("expire in 5");
    ::Send(timer, qrvtmr::msgCmdStart);
    EXPECT_EQ(Fields(timer).scheduledCount, 1);
    ::Send(timer, qrvtmr::msgCmdStop);
    EXPECT_EQ(Fields(timer).scheduledCount, 0);
}

TEST_F(TimerObject, TheSizeStays80By80AndAScriptSizeChangeIsRefused) {
    ObjectHandle timer = NewTimer();
    // 100 wide and 50 high. Setting it raises nothing, but the timer stays 80 by 80.
    TimerRect wide{0, 0, 50, 100};
    ::Send(timer, msgSetRect, &wide);
    EXPECT_TRUE(SameRect(RectOf(timer), TimerRect{0, 0, 80, 80}));
    // Already 80 by 80, so it is taken as it is and only moves the timer.
    TimerRect moved{30, 40, 110, 120};
    ::Send(timer, msgSetRect, &moved);
    EXPECT_TRUE(SameRect(RectOf(timer), moved));

    // From a script the same kind of change raises 60 and leaves the rectangle alone, while a
    // change of loc is accepted because it keeps the size.
    EXPECT_EQ(SetText(timer, "rect", "0,0,100,50"), 60);
    EXPECT_TRUE(SameRect(RectOf(timer), moved));
    EXPECT_EQ(SetText(timer, "loc", "100,100"), 0);
    EXPECT_TRUE(SameRect(RectOf(timer), (TimerRect{60, 60, 140, 140})));
    // A script's failed change leaves no mark that a later drag would meet.
    EXPECT_NE(SetText(timer, "id", "1"), 0);
    EXPECT_EQ(RunProtected([&] { ::Send(timer, msgSetRect, &wide); }), 0);
    // The field must be back at 0 after a failed property change, or the plain msgSetRect above
    // would be refused as if a script had asked for it.
    EXPECT_EQ(Fields(timer).scriptSizeChange, 0);
}

TEST_F(TimerObject, DeactivationCancelsACardTimerButNotABackgroundOne) {
    ObjectHandle card = NewTimer();
    ObjectHandle background = NewTimer();
    // Sets apart the timer that is to outlive the deactivation. The other keeps the number it was
    // created with.
    HeaderOf(background)->objectNumber = 3;
    ASSERT_EQ(Start(card, "expire in 60"), 0);
    ASSERT_EQ(Start(background, "expire in 60"), 0);
    ::Send(card, msgActivate, 0);
    ::Send(background, msgActivate, 0);
    EXPECT_EQ(Fields(card).scheduledCount, 0);
    EXPECT_FALSE(IsIdleObject(card));
    EXPECT_EQ(Fields(background).scheduledCount, 1);
    // 60 ticks are 1000 ms, so the background timer fires within this time, and a card timer still
    // scheduled would show up as a second delivery.
    RunFor(1100);
    ASSERT_EQ(gDelivered.size(), 1u);
    EXPECT_EQ(gDelivered[0].object, U(background));
}

TEST_F(TimerObject, ATimerThatTheFullIdleListDropsStillFires) {
    // Eight timers fill the list; a ninth drops the first, which the others
    // serve until a place comes free.
    std::vector<ObjectHandle> timers;
    for (int k = 0; k < 9; ++k) timers.push_back(NewTimer());
    // The first timer is due after 30 ticks, 500 ms, and the others after 600 ticks, 10 seconds.
    // It therefore has to fire while the list is still full.
    for (int k = 0; k < 8; ++k) ASSERT_EQ(Start(timers[k], k == 0 ? "expire in 30" : "expire in 600"), 0);
    ASSERT_EQ(Start(timers[8], "expire in 600"), 0);
    // Off the list but still scheduled, so its message depends on the passes that the other timers
    // receive.
    EXPECT_FALSE(IsIdleObject(timers[0]));
    RunFor(600);
    ASSERT_EQ(gDelivered.size(), 1u);
    EXPECT_EQ(gDelivered[0].object, U(timers[0]));
    // Takes the clock to 10.6 seconds, past the 10 seconds of the remaining eight.
    RunFor(10000);
    EXPECT_EQ(gDelivered.size(), 9u);

    // Other objects fill the list: the dropped timer takes a place back.
    gDelivered.clear();
    ObjectHandle lone = NewTimer();
    ASSERT_EQ(Start(lone, "expire in 30"), 0);
    std::vector<ObjectHandle> others;
    for (int k = 0; k < 8; ++k) others.push_back(NewObject(kCardObjectClassCode));
    // Eight plain card objects would push the timer out, and unlike other timers they do not serve
    // it.
    for (ObjectHandle other : others) PluginCall(Root(), kHostAddIdleObject, U(other));
    EXPECT_TRUE(IsIdleObject(lone));
    // The timer's return costs the first of the other objects its place.
    EXPECT_FALSE(IsIdleObject(others[0]));
    RunFor(600);
    ASSERT_EQ(gDelivered.size(), 1u);
    EXPECT_EQ(gDelivered[0].object, U(lone));
    // The list is emptied before the objects are disposed, so it never holds one that is gone.
    ForgetIdleObjects();
    for (ObjectHandle other : others) ::Send(other, msgDispose);
}

}  // namespace
