// tests/plugins/sound_play_test.cpp: a sound object of QRVSND_P playing on
// the headless wave-output device under the virtual clock: what the device
// renders, the script messages, repeats, blocking play, pause and seek, end
// of play with a fade, one device shared by two sounds, the idle list, and
// the properties and commands that control playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/script_services.h"
#include "core/services/stack_services.h"
#include "platform/backend/audio.h"
#include "platform/backend/clock.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvsnd_p/sound_object.h"
#include "script/commands/command_procedures.h"
#include "script/chunks/chunks.h"
#include "script/script.h"
#include "shell/events/events.h"
#include "shell/events/events_internal.h"
#include "shell/views/views.h"
#include "stack/parts.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qrvsnd::FieldsOf;
using qrvsnd::SoundObjectFields;

// Class code of the sound objects. The tests create sounds by it, and CardSoundByNumber answers
// only when asked for this code.
const uint32_t kSound = FourCharCode("SOND");
// Half the device's rate, so each stored sample fills two rendered frames: 250 ms is 5512 samples
// here and about 11025 frames on the device.
constexpr int kRate = 22050;
// The headless device renders 44100 frames a second.
constexpr double kDeviceFramesPerMs = 44.1;

// Host and plugin procedures take all their arguments as words, so a pointer has to be cast before
// it can be passed.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
// The first byte is the length and the characters follow it, with no closing zero to rely on.
std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

using Setter = void (*)(intptr_t object, intptr_t value, intptr_t modifier, intptr_t chunks);
using Getter = void (*)(intptr_t object, intptr_t modifier, intptr_t chunks);
// The pair of procedures the library registered for one property, kept so that Get and Set can
// call them as the script engine would.
struct PropertyProcedures {
    int16_t atom;
    Setter setter;
    Getter getter;
};
// The recorders below are plain functions with no fixture to write to, so what they note lives in
// globals. SetUp clears these before each test.
std::map<std::string, PropertyProcedures> gProperties;
std::map<std::string, intptr_t> gCommands;
// A vector and not a map, because the install test also compares the order in which the messages
// were added.
std::vector<std::pair<std::string, Selector>> gTells;
// One script message caught on its way out. The time is that of the virtual clock, so a test can
// subtract its own start time from it.
struct Delivered {
    intptr_t object;
    std::string name;
    uint32_t atMs;
};
std::vector<Delivered> gDelivered;
// The object that ReferenceObject answers whatever word the script line holds. A test sets it
// before it runs a command.
intptr_t gReferenced = 0;

// Takes the place of the host's registration. It still interns the name, so the library gets a
// real atom back.
intptr_t NoteProperty(intptr_t name, intptr_t setter, intptr_t getter) {
    const auto* text = reinterpret_cast<const uint8_t*>(name);
    const int16_t atom = InternPropertyName(text);
    gProperties[PascalText(text)] = {atom, reinterpret_cast<Setter>(setter), reinterpret_cast<Getter>(getter)};
    return atom;
}
// The handler is kept as a bare word; Command casts it back to a procedure before calling it.
intptr_t RecordCommand(intptr_t name, intptr_t handler) {
    gCommands[PascalText(reinterpret_cast<const uint8_t*>(name))] = handler;
    return 1;
}
intptr_t RecordTell(intptr_t, intptr_t name, intptr_t selector) {
    gTells.push_back({PascalText(reinterpret_cast<const uint8_t*>(name)), static_cast<Selector>(selector)});
    return 0;
}
// Catches the message instead of running a script and answers 1. The third argument is ignored.
intptr_t RecordScriptMessage(intptr_t object, intptr_t name, intptr_t) {
    gDelivered.push_back({object, PascalText(reinterpret_cast<const uint8_t*>(name)), ClockNowMs()});
    return 1;
}
// Stands for the script engine's object reference: one word names the
// object the test chose.
intptr_t ReferenceObject() {
    // The word must be consumed, or the handler would meet the object's name where it expects the
    // rest of the line, such as "after 2 seconds".
    NextToken();
    return gReferenced;
}

QRV_METHOD(InEditMode) { return 1; }

// A 16-bit mono RIFF WAVE whose every sample is level.
Bytes Wave16(int rate, int frames, int16_t level) {
    Bytes file;
    // 44 bytes of header, then two bytes for each mono frame.
    file.reserve(44 + static_cast<size_t>(frames) * 2);
    auto put32 = [&](uint32_t v) {
        // RIFF numbers are little-endian, so the bytes are pushed lowest first whatever the order
        // of the machine.
        for (int k = 0; k < 4; ++k) file.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    auto put16 = [&](uint16_t v) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int k = 0; k < 4; ++k) file.push_back(static_cast<uint8_t>(t[k]));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
    tag("RIFF");
    // The RIFF size leaves out its own first eight bytes: 44 - 8 = 36 bytes of header, plus the
    // data.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    // The two ones are separate fields: format 1, which is plain PCM, and then one channel.
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(rate));
    // Bytes per second, which must agree with the two bytes per frame written next.
    put32(static_cast<uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (int k = 0; k < frames; ++k) put16(static_cast<uint16_t>(level));
    return file;
}

// Fixture that installs the sound library into a test host whose registration and messaging
// procedures are replaced by the recorders above. Time moves only when a test advances the virtual
// clock or a blocking play does so, which lets the tests compare exact times and sample counts.
class SoundPlay : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        // A failed ASSERT leaves SetUp at once and the test body is skipped, so no test runs with
        // a script class missing.
        ASSERT_NE(RegisterTextContainerClass(), nullptr);
        ASSERT_NE(RegisterVariableTableClass(), nullptr);
        ASSERT_NE(RegisterExecutionContextClass(), nullptr);
        StartExecutionContext();
        gProperties.clear();
        gCommands.clear();
        gTells.clear();
        gDelivered.clear();
        gReferenced = 0;
        // The idle list outlives a single test, so entries left from before must go or they would
        // take up places in it.
        ForgetIdleObjects();
        // The recorders must be in place before Install, because the library registers its
        // properties, commands and tell messages while it is being installed.
        Replace(kHostRegisterProperty, NoteProperty);
        Replace(kHostRegisterCommand, RecordCommand);
        Replace(kHostAddTellMessage, RecordTell);
        Replace(kHostSendScriptMessage, RecordScriptMessage);
        Replace(kHostParseObjectReference, ReferenceObject);
        Install();
        ASSERT_NE(LookUpClass(kSound), nullptr);
        // A test that expects an empty result must not find text left by an earlier one.
        EmptyTheResult();
        backend::StartHeadlessAudioCapture();
    }
    void TearDown() override {
        // Sounds are disposed before the handles they were imported from are freed, and while the
        // host and the library are still there to run their dispose method.
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle handle : handles_) FreeHandle(handle);
        ForgetIdleObjects();
        SetScanLimit(nullptr);
        DisposeExecutionContext();
        // The samples are thrown away here, so that sound a test did not read is not left for the
        // next one.
        backend::HeadlessAudioCapture();
        PluginHost::TearDown();
    }
    static void Install() {
        PluginHost::InstallShipped({"QRVSND_P"});
    }

    // A sound object holding a constant 16-bit mono sound of ms milliseconds.
    ObjectHandle NewPlayableSound(int ms, int16_t level = 8000, int rate = kRate) {
        // Makes the object, builds a wave file in memory and sends it through msgImportFile, so
        // the sound record comes from the library's own import. The fixture keeps both the object
        // and the handle and releases them in TearDown.
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kSound, msgNew));
        EXPECT_NE(object, nullptr);
        if (object == nullptr) return nullptr;
        // Noted before the import, so the object is disposed even when a later check fails.
        made_.push_back(object);
        // The product needs 64 bits: 44100 * 61000 is 2,690,100,000, more than a signed 32-bit
        // integer holds. Divided by 1000 it is 2,690,100 frames, which fits again.
        const Bytes file = Wave16(rate, static_cast<int>(int64_t{rate} * ms / 1000), level);
        Handle data = AllocateHandle(static_cast<int32_t>(file.size()));
        std::memcpy(HandleData(data), file.data(), file.size());
        handles_.push_back(data);
        EXPECT_NE(::Send(object, msgImportFile, 0, 0, data, 0, static_cast<intptr_t>(file.size())), 0);
        EXPECT_NE(Fields(object)->soundRecord, nullptr);
        return object;
    }
    static SoundObjectFields* Fields(ObjectHandle object) { return FieldsOf(U(object)); }

    // Idle passes every 10 ms of the virtual clock for ms.
    static void RunFor(uint32_t ms) {
        // Time goes in whole steps of ten, so RunFor(25) would move the clock by 30 ms. The clock
        // moves before each idle pass, so the pass sees what the device finished during that step.
        for (uint32_t passed = 0; passed < ms; passed += 10) {
            AdvanceVirtualClock(10);
            RunIdleObjects();
        }
    }
    static std::vector<std::string> Messages() {
        std::vector<std::string> names;
        for (const Delivered& d : gDelivered) names.push_back(d.name);
        return names;
    }
    // Counts by name alone, whichever object sent the message. A test with several sounds has to
    // filter gDelivered by object itself.
    static size_t Count(const std::string& name) {
        const auto names = Messages();
        return static_cast<size_t>(std::count(names.begin(), names.end(), name));
    }
    // The left channel of everything rendered since the last call.
    static std::vector<int16_t> Rendered() {
        // Reading and restarting go together, so the next call gets only what is rendered after
        // this one. Tests call it without using the answer to drop the sound so far.
        const std::vector<int16_t> frames = backend::HeadlessAudioCapture();
        backend::StartHeadlessAudioCapture();
        std::vector<int16_t> left;
        // Left and right samples alternate, so every second value is the left channel.
        for (size_t k = 0; k < frames.size(); k += 2) left.push_back(frames[k]);
        return left;
    }
    // The test sounds hold one constant level other than zero, so a sample that is not zero was
    // played and a zero is silence.
    static size_t Sounding(const std::vector<int16_t>& samples) {
        return static_cast<size_t>(std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }));
    }
    // Fetches a message text from the library's string list 2508, so the tests name an entry by
    // number and do not repeat its wording.
    static std::string Item(int item) {
        uint8_t text[256] = {0};
        PluginCall(Root(), kHostStringFromList, U(text), 2508, item);
        return PascalText(text);
    }
    static std::string TheResult() {
        uint8_t text[256] = {0};
        PluginSuiteCall(Root(), kHostLangSuite, kLangGetResultText, U(text));
        return PascalText(text);
    }
    static void EmptyTheResult() { PluginSuiteCall(Root(), kHostLangSuite, kLangSetResult, 0); }

    // Properties through the procedures the library registered; a setter
    // answers the text of the failure it raised, empty when none.
    static std::string Get(ObjectHandle object, const std::string& property) {
        // An unregistered name makes at() throw, which fails the test instead of calling a null
        // procedure.
        const PropertyProcedures& p = gProperties.at(property);
        // The getter has no return value; it leaves its answer in the accumulator, which is
        // converted to text below.
        EXPECT_EQ(RunProtected([&] { p.getter(U(object), -1, 0); }), 0) << property;
        PascalString text;
        ValueToPascalLimited(GetAccumulatorValue(), text, kPascalMaximum);
        return PascalText(text);
    }
    // Takes over the contents of value and disposes them whether the setter succeeds or raises, so
    // callers must not use the value afterwards.
    static std::string Set(ObjectHandle object, const std::string& property, ScriptValue* value) {
        const PropertyProcedures& p = gProperties.at(property);
        const int16_t code = RunProtected([&] { p.setter(U(object), U(value), -1, 0); });
        DisposeValue(value);
        if (code == 0) return "";
        // Only this code carries its own text. Any other is answered by number, so a test can
        // expect "error 25".
        if (code == kFailureMessageText) return PascalText(FailureMessage());
        return "error " + std::to_string(code);
    }
    static std::string SetText(ObjectHandle object, const std::string& property, const std::string& text) {
        ScriptValue value;
        InitValue(&value);
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        // An empty text has no bytes to copy, so memcpy is not called with pointers that may be
        // null.
        if (!text.empty()) std::memcpy(HandleData(handle), text.data(), text.size());
        SetValueTextCopy(handle, &value, false);
        // The value has its own copy of the text, so the handle can go before the setter reads the
        // value.
        FreeHandle(handle);
        return Set(object, property, &value);
    }
    static std::string SetInteger(ObjectHandle object, const std::string& property, int32_t number) {
        ScriptValue value;
        InitValue(&value);
        SetValueInteger(number, &value, false);
        return Set(object, property, &value);
    }
    // Runs a registered command on a script line; answers what it raised.
    std::string Command(const std::string& name, const std::string& line) {
        // The scanner reads straight from this buffer, so the line is kept in a member that stays
        // alive while the handler runs.
        source_.assign(line.begin(), line.end());
        // The closing zero is there for the scanner to stop at but is not counted in the length
        // passed on.
        source_.push_back(0);
        ScanTextFrom(source_.data(), static_cast<int32_t>(line.size()));
        auto handler = reinterpret_cast<intptr_t (*)(intptr_t)>(gCommands.at(name));
        const int16_t code = RunProtected([&] { handler(Root()); });
        if (code == 0) return "";
        if (code == kFailureMessageText) return PascalText(FailureMessage());
        return "error " + std::to_string(code);
    }

    // Objects that TearDown disposes. A test that disposes an object itself must not add it here.
    std::vector<ObjectHandle> made_;
    std::vector<Handle> handles_;
    std::vector<uint8_t> source_;
};

TEST_F(SoundPlay, InstallRegistersTheTellMessagesCommandsAndProperties) {
    const std::vector<std::pair<std::string, Selector>> tells = {{"play", qrvsnd::msgCmdPlay},
                                                                 {"pause", qrvsnd::msgCmdPause},
                                                                 {"stop", qrvsnd::msgCmdStop},
                                                                 {"endplay", qrvsnd::msgCmdEndPlay},
                                                                 {"seek", qrvsnd::msgCmdSeek}};
    // Compares names, selectors and order in one step.
    EXPECT_EQ(gTells, tells);
    for (const char* command : {"pause", "stop", "seek", "endplay"}) EXPECT_EQ(gCommands.count(command), 1u) << command;
    EXPECT_EQ(gProperties.size(), 21u);
    // Get and Set call these procedures without checking them, so none may be null.
    for (const auto& [name, p] : gProperties) {
        EXPECT_NE(p.setter, nullptr) << name;
        EXPECT_NE(p.getter, nullptr) << name;
    }
}

TEST_F(SoundPlay, APlayRendersTheSamplesAndSendsStartedThenStopped) {
    ObjectHandle sound = NewPlayableSound(250);
    ::Send(sound, qrvsnd::msgPlay);
    EXPECT_EQ(TheResult(), "");
    // No time has passed yet, so the start message is sent from within msgPlay and not by a later
    // idle pass.
    EXPECT_EQ(Messages(), std::vector<std::string>{"playstarted"});
    EXPECT_TRUE(IsIdleObject(sound));
    RunFor(1000);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"playstarted", "playstopped"}));
    EXPECT_FALSE(IsIdleObject(sound));
    EXPECT_EQ(Fields(sound)->playState, 0);
    const std::vector<int16_t> left = Rendered();
    // 250 ms * 44.1 is 11025 frames, and the 2 percent allowed is about 220 frames.
    const double expected = 250 * kDeviceFramesPerMs;
    EXPECT_NEAR(static_cast<double>(Sounding(left)), expected, expected * 0.02);
    // The device plays the level the sound holds.
    EXPECT_NEAR(*std::max_element(left.begin(), left.end()), 8000, 100);
}

TEST_F(SoundPlay, ThreePassesPlayWithoutAGapAndRepeatTwice) {
    ObjectHandle sound = NewPlayableSound(200);
    // Three passes in all, so the repeat message is expected twice: once between each pass and the
    // next.
    Fields(sound)->playNumber = 3;
    ::Send(sound, qrvsnd::msgPlay);
    RunFor(1500);
    EXPECT_EQ(Count("playrepeated"), 2u);
    EXPECT_EQ(Count("playstopped"), 1u);
    const std::vector<int16_t> left = Rendered();
    const auto first = std::find_if(left.begin(), left.end(), [](int16_t s) { return s != 0; });
    // base() of a reverse iterator points one past the element it found, so last - first is the
    // length from the first sounding sample to the final one.
    const auto last = std::find_if(left.rbegin(), left.rend(), [](int16_t s) { return s != 0; }).base();
    ASSERT_LT(first, last);
    EXPECT_EQ(std::count(first, last, int16_t{0}), 0) << "a gap between passes";
    // 3 * 200 * 44.1 is 26460 frames. A missing pass would take away 8820, far more than the 2
    // percent allowed.
    const double expected = 3 * 200 * kDeviceFramesPerMs;
    EXPECT_NEAR(static_cast<double>(last - first), expected, expected * 0.02);
}

TEST_F(SoundPlay, ARangeShorterThanOneBufferQueuesOneHeader) {
    ObjectHandle sound = NewPlayableSound(100);  // a buffer holds half a second
    ::Send(sound, qrvsnd::msgPlay);
    const qrvsnd::WaveDeviceBlock* device = Fields(sound)->player->device;
    EXPECT_EQ(device->header[0].dwFlags & WHDR_INQUEUE, WHDR_INQUEUE);
    // 100 ms at 22050 samples a second is 2205 samples of two bytes, so 4410 bytes. The length is
    // that of the range and not of the full buffer.
    EXPECT_EQ(device->header[0].dwBufferLength, 2205u * 2);
    // Equality and not a mask: the headers that are not needed carry the done flag and no other.
    EXPECT_EQ(device->header[1].dwFlags, WHDR_DONE);
    EXPECT_EQ(device->header[2].dwFlags, WHDR_DONE);
    RunFor(300);
    EXPECT_EQ(Count("playstopped"), 1u);
}

TEST_F(SoundPlay, PlayingErrorsGoIntoTheResult) {
    ObjectHandle sound = NewPlayableSound(200);
    // Blocking and endless together would give a call that never returns, so the play is refused
    // with a text in the result, no message and no sound.
    Fields(sound)->blocking = 1;
    Fields(sound)->playForever = 1;
    ::Send(sound, qrvsnd::msgPlay);
    EXPECT_EQ(TheResult(), Item(12));
    EXPECT_EQ(Fields(sound)->playState, 0);
    EXPECT_TRUE(gDelivered.empty());
    RunFor(300);
    EXPECT_EQ(Sounding(Rendered()), 0u);

    // A small class whose one added method answers msgGetEditMode, so its object can act as the
    // owner of a sound.
    ClassRecord* ownerClass =
        CreateClass(FourCharCode("TOWN"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
    ASSERT_NE(ownerClass, nullptr);
    AddMethod(ownerClass, msgGetEditMode, InEditMode);
    ObjectHandle owner = NewObject(FourCharCode("TOWN"));
    ObjectHandle editing = NewPlayableSound(200);
    EventHandlerOf(editing)->owner = owner;
    EmptyTheResult();
    ::Send(editing, qrvsnd::msgPlay);
    EXPECT_EQ(TheResult(), Item(9)) << "the card in edit mode";
    EXPECT_EQ(Fields(editing)->playState, 0);
    // The owner is about to be disposed while the sound lives on until TearDown, so the link must
    // be cut first.
    EventHandlerOf(editing)->owner = nullptr;
    ::Send(owner, msgDispose);

    ObjectHandle empty = NewPlayableSound(200);
    Fields(empty)->playDuration = 0;
    EmptyTheResult();
    ::Send(empty, qrvsnd::msgPlay);
    EXPECT_EQ(TheResult(), "") << "an empty range plays nothing and says nothing";
    EXPECT_EQ(Fields(empty)->playState, 0);
    EXPECT_TRUE(gDelivered.empty());

    // The first sound keeps the device, so the second is refused and stays stopped. Both are
    // disposed in TearDown, the first one still playing.
    ObjectHandle first = NewPlayableSound(500);
    ObjectHandle second = NewPlayableSound(500);
    EmptyTheResult();
    ::Send(first, qrvsnd::msgPlay);
    EXPECT_EQ(TheResult(), "");
    ::Send(second, qrvsnd::msgPlay);
    EXPECT_EQ(TheResult(), Item(25)) << "one device, already playing";
    EXPECT_EQ(Fields(second)->playState, 0);
}

TEST_F(SoundPlay, StopSendsNoMessageAndFreesTheDevice) {
    ObjectHandle first = NewPlayableSound(1000);
    ObjectHandle second = NewPlayableSound(200);
    ::Send(first, qrvsnd::msgPlay);
    RunFor(100);
    ::Send(first, qrvsnd::msgStop);
    EXPECT_EQ(Messages(), std::vector<std::string>{"playstarted"});
    EXPECT_FALSE(IsIdleObject(first));
    // Reading here also empties the capture, so the next reading shows only what came after the
    // stop.
    const size_t played = Sounding(Rendered());
    RunFor(200);
    EXPECT_EQ(Sounding(Rendered()), 0u) << "nothing plays after the stop";
    // 100 ms is 4410 frames, with one idle step of 10 ms allowed either way.
    EXPECT_NEAR(static_cast<double>(played), 100 * kDeviceFramesPerMs, 10 * kDeviceFramesPerMs);
    ::Send(second, qrvsnd::msgPlay);
    EXPECT_EQ(TheResult(), "");
    EXPECT_EQ(Fields(second)->playState, 1);
}

TEST_F(SoundPlay, ABlockingPlayReturnsOnTheVirtualClockWithItsSamplesPlayed) {
    ObjectHandle sound = NewPlayableSound(1000);
    Fields(sound)->blocking = 1;
    // The test itself never advances the clock, so all the time measured here passes inside the
    // blocking call.
    const uint32_t before = ClockNowMs();
    ::Send(sound, qrvsnd::msgPlay);
    const uint32_t took = ClockNowMs() - before;
    // It may not return before its 1000 ms have played, and may be late by less than 100 ms.
    EXPECT_GE(took, 1000u);
    EXPECT_LT(took, 1100u);
    EXPECT_EQ(TheResult(), "");
    EXPECT_TRUE(gDelivered.empty()) << "a blocking play sends no messages";
    EXPECT_EQ(Fields(sound)->playState, 0);
    EXPECT_FALSE(IsIdleObject(sound));
    EXPECT_NEAR(static_cast<double>(Sounding(Rendered())), 1000 * kDeviceFramesPerMs, 1000 * kDeviceFramesPerMs * 0.02);
}

TEST_F(SoundPlay, ASeekWhilePausedTakesEffectAtResumeWithTheClockShifted) {
    ObjectHandle sound = NewPlayableSound(1000);
    Fields(sound)->units = 0;  // milliseconds
    ::Send(sound, qrvsnd::msgPlay);
    RunFor(200);
    ::Send(sound, qrvsnd::msgPause);
    EXPECT_EQ(Fields(sound)->playState, 3);
    // A paused sound leaves the idle list, so the passes run during the pause do not reach it.
    EXPECT_FALSE(IsIdleObject(sound));
    ::Send(sound, qrvsnd::msgSeek, 600);
    RunFor(500);
    const size_t beforeResume = Sounding(Rendered());
    EXPECT_NEAR(static_cast<double>(beforeResume), 200 * kDeviceFramesPerMs, 20 * kDeviceFramesPerMs);
    // The counter stands at the position sought, although 500 ms went by during the pause.
    EXPECT_EQ(Get(sound, "playcounter"), "600");
    ::Send(sound, qrvsnd::msgPlay);
    EXPECT_EQ(Count("playstarted"), 1u) << "a resume is no new start";
    RunFor(100);
    const int counter = std::stoi(Get(sound, "playcounter"));
    // 600 ms from the seek plus 100 ms of play is 700; the bounds leave room for a step or so on
    // either side.
    EXPECT_GE(counter, 690);
    EXPECT_LE(counter, 717);
    RunFor(1000);
    EXPECT_EQ(Count("playstopped"), 1u);
    const double rest = Sounding(Rendered()) / kDeviceFramesPerMs;
    // 1000 - 600 leaves 400 ms to play. The count is divided by the frames per millisecond, so
    // this compares times.
    EXPECT_NEAR(rest, 400, 20) << "the play goes on from 600 ms to the end";
}

TEST_F(SoundPlay, EndPlayWithAFadeOutFadesOverItsTimeStopsAndSaysSo) {
    ObjectHandle sound = NewPlayableSound(4000);
    ::Send(sound, qrvsnd::msgPlay);
    RunFor(500);
    // Drops the first 500 ms at full level, so the peaks below come from the fade alone.
    Rendered();
    gReferenced = U(sound);
    EXPECT_EQ(Command("endplay", "endplay snd after 2 seconds with effect fadeout"), "");
    EXPECT_EQ(Fields(sound)->endPlayTime, 2000);
    // The length is in samples, reckoned with whole samples per millisecond: 22050 / 1000 gives
    // 22, so 44000 samples and not 44100.
    EXPECT_EQ(Fields(sound)->player->endFadeLength, 2000 * 22);
    std::vector<int> peaks;
    // The four windows of 500 ms cover the 2000 ms fade. The level falls, so each peak lies near
    // the start of its window, and the last begins with a quarter of the fade left: about 8000 / 4
    // = 2000, with 200 allowed.
    for (int k = 0; k < 4; ++k) {
        RunFor(500);
        const std::vector<int16_t> left = Rendered();
        // max_element of an empty vector answers end(), which must not be read.
        peaks.push_back(left.empty() ? 0 : *std::max_element(left.begin(), left.end()));
    }
    EXPECT_GT(peaks[0], peaks[1]);
    EXPECT_GT(peaks[1], peaks[2]);
    EXPECT_GT(peaks[2], peaks[3]);
    EXPECT_LT(peaks[3], 8000 / 4 + 200);
    EXPECT_EQ(Count("playstopped"), 1u);
    EXPECT_EQ(Fields(sound)->playState, 0);
    RunFor(500);
    EXPECT_EQ(Sounding(Rendered()), 0u);
}

TEST_F(SoundPlay, ATimedMessageAtSixtySecondsOfAFastSoundComesAtSixtySeconds) {
    // 60000 ms * 44100 is 2,646,000,000, past the signed 32-bit limit, so this rate and time show
    // whether the position is reckoned without overflow. The sound lasts a second longer than the
    // message time, so the message cannot be confused with the end.
    ObjectHandle sound = NewPlayableSound(61000, 100, 44100);
    Fields(sound)->units = 0;
    ASSERT_EQ(SetText(sound, "messages", "60000, sixty"), "");
    const uint32_t start = ClockNowMs();
    ::Send(sound, qrvsnd::msgPlay);
    RunFor(60500);
    ASSERT_EQ(Count("sixty"), 1u);
    const auto sixty =
        std::find_if(gDelivered.begin(), gDelivered.end(), [](const Delivered& d) { return d.name == "sixty"; });
    EXPECT_GE(sixty->atMs - start, 60000u);
    // The message is sent by an idle pass, so it may come a few steps of 10 ms late, but never
    // early.
    EXPECT_LE(sixty->atMs - start, 60030u);
}

TEST_F(SoundPlay, TimedMessagesFollowThePausedClockAndASeekBackArmsThemAgain) {
    ObjectHandle sound = NewPlayableSound(1000);
    Fields(sound)->units = 0;
    // The entries are given out of time order, with a carriage return between them; the later one
    // must not hold back the earlier.
    ASSERT_EQ(SetText(sound, "messages", "700, late\r100, early"), "");
    const uint32_t start = ClockNowMs();
    ::Send(sound, qrvsnd::msgPlay);
    RunFor(300);
    EXPECT_EQ(Count("early"), 1u);
    ::Send(sound, qrvsnd::msgPause);
    RunFor(500);
    EXPECT_EQ(Count("late"), 0u) << "no messages while paused";
    ::Send(sound, qrvsnd::msgPlay);
    RunFor(600);
    ASSERT_EQ(Count("late"), 1u);
    const auto late =
        std::find_if(gDelivered.begin(), gDelivered.end(), [](const Delivered& d) { return d.name == "late"; });
    // 300 ms are played, the pause lasts 500, and the 400 still missing follow: 1200 ms by the
    // clock.
    EXPECT_NEAR(static_cast<double>(late->atMs - start), 1200, 30) << "700 ms of play and 500 ms of pause";
    ::Send(sound, qrvsnd::msgPause);
    ::Send(sound, qrvsnd::msgSeek, 50);
    ::Send(sound, qrvsnd::msgPlay);
    // Play goes on from 50 ms, so 200 ms more passes the 100 ms mark a second time.
    RunFor(200);
    EXPECT_EQ(Count("early"), 2u) << "a seek before a sent message arms it again";
    ::Send(sound, qrvsnd::msgSeek, 5000);
    // The counter is near 250 by now and the sound ends at 1000 ms, so a seek to 5000 that had any
    // effect would show in it.
    EXPECT_GE(std::stoi(Get(sound, "playcounter")), 200) << "a seek beyond the range is ignored";
}

TEST_F(SoundPlay, ASoundDroppedFromTheFullIdleListGivesUpTheDevice) {
    ObjectHandle dropped = NewPlayableSound(2000);
    ::Send(dropped, qrvsnd::msgPlay);
    ASSERT_TRUE(IsIdleObject(dropped));
    std::vector<ObjectHandle> others;
    // Eight more entries are enough to push the first sound out of the idle list. They are added
    // through the host directly and never play.
    for (int k = 0; k < 8; ++k) {
        others.push_back(reinterpret_cast<ObjectHandle>(SendToClassId(kSound, msgNew)));
        made_.push_back(others.back());
        PluginCall(Root(), kHostAddIdleObject, U(others.back()));
    }
    EXPECT_FALSE(IsIdleObject(dropped));
    EXPECT_EQ(Fields(dropped)->playState, 0);
    // Clears the list again, so the next sound has room and is not dropped in its turn.
    for (ObjectHandle other : others) PluginCall(Root(), kHostRemoveIdleObject, U(other));
    ObjectHandle next = NewPlayableSound(200);
    EmptyTheResult();
    ::Send(next, qrvsnd::msgPlay);
    EXPECT_EQ(TheResult(), "");
    RunFor(400);
    EXPECT_EQ(Fields(next)->playState, 0);
    // Counts the messages of this one object, since the dropped sound has entries of its own in
    // the record.
    EXPECT_EQ(std::count_if(gDelivered.begin(), gDelivered.end(),
                            [&](const Delivered& d) { return d.object == U(next) && d.name == "playstopped"; }),
              1);
}

// A linked sound file streams through the idle step's refills.
class LinkedSoundPlay : public SoundPlay {
protected:
    void TearDown() override {
        // The base class disposes the sounds first, so no object still uses the file when it is
        // removed.
        SoundPlay::TearDown();
        std::error_code ignored;
        // With an error code this overload does not throw, so a file that was never written does
        // no harm.
        std::filesystem::remove(path_, ignored);
    }
    ObjectHandle NewLinkedSound(int ms) {
        // Process number and length in the name keep test processes that run at the same time from
        // writing to the same file.
        path_ = (std::filesystem::temp_directory_path() /
                 ("qrv_linked_" + std::to_string(::getpid()) + "_" + std::to_string(ms) + ".wav"))
                    .string();
        const Bytes file = Wave16(kRate, kRate * ms / 1000, 8000);
        // The stream is a temporary and closes at the end of this statement, so the whole file is
        // written before the sound is told to open it.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kSound, msgNew));
        made_.push_back(object);
        EXPECT_EQ(::Send(object, qrvsnd::msgSetSoundFile, path_.c_str()), 1);
        return object;
    }
    // Holds a single path for TearDown to remove, so a test should make no more than one linked
    // sound.
    std::string path_;
};

TEST_F(LinkedSoundPlay, ALinkedFilePlaysWholeThroughTheIdleRefills) {
    // 1700 ms is more than three buffers of half a second, so it can only play whole if buffers
    // are filled again during play.
    ObjectHandle sound = NewLinkedSound(1700);
    ::Send(sound, qrvsnd::msgPlay);
    ASSERT_EQ(TheResult(), "");
    EXPECT_TRUE(Fields(sound)->player->fromFile);
    RunFor(2500);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"playstarted", "playstopped"}));
    const double expected = 1700 * kDeviceFramesPerMs;
    EXPECT_NEAR(static_cast<double>(Sounding(Rendered())), expected, expected * 0.02);
}

TEST_F(LinkedSoundPlay, ABlockingLinkedPlayReturnsOnTheVirtualClockWhenItEnds) {
    ObjectHandle sound = NewLinkedSound(1200);
    Fields(sound)->blocking = 1;
    const uint32_t before = ClockNowMs();
    ::Send(sound, qrvsnd::msgPlay);
    // No idle pass is run by the test, so the blocking call has to read on through the file by
    // itself.
    EXPECT_NEAR(static_cast<double>(ClockNowMs() - before), 1200, 50);
    EXPECT_TRUE(gDelivered.empty()) << "a blocking play sends no messages";
    EXPECT_EQ(Fields(sound)->playState, 0);
    EXPECT_FALSE(IsIdleObject(sound));
    const double expected = 1200 * kDeviceFramesPerMs;
    EXPECT_NEAR(static_cast<double>(Sounding(Rendered())), expected, expected * 0.02);
}

TEST_F(LinkedSoundPlay, AnIdleStepHeldUpLongerThanABufferEndsThePlay) {
    ObjectHandle sound = NewLinkedSound(4000);
    ::Send(sound, qrvsnd::msgPlay);
    RunFor(200);
    AdvanceVirtualClock(1500);  // no idle pass: the finished buffer is not refilled
    // The player reaches this state while the clock is advanced, before any idle pass. The message
    // and the reset of playState follow in the next passes.
    EXPECT_EQ(Fields(sound)->player->state, qrvsnd::kPlayerFinished);
    RunFor(20);
    EXPECT_EQ(Count("playstopped"), 1u);
    EXPECT_EQ(Fields(sound)->playState, 0);
    RunFor(1000);
    // The file holds 4000 ms; less than half of it may be heard, which shows that play did not
    // pick up again after the gap.
    EXPECT_LT(Sounding(Rendered()), static_cast<size_t>(2000 * kDeviceFramesPerMs));
}

TEST_F(LinkedSoundPlay, ASeekWhileARefillWaitsPlaysOnFromTheNewPosition) {
    ObjectHandle sound = NewLinkedSound(2000);
    Fields(sound)->units = 0;
    ::Send(sound, qrvsnd::msgPlay);
    RunFor(200);
    AdvanceVirtualClock(400);  // the first buffer is done; its refill waits for the idle step
    // Without a refill waiting the seek would take another path and the test would prove nothing,
    // so this is checked first.
    ASSERT_FALSE(Fields(sound)->player->device->spareReady);
    ::Send(sound, qrvsnd::msgSeek, 1000);
    RunFor(1500);
    EXPECT_EQ(Count("playstopped"), 1u);
    const double played = Sounding(Rendered()) / kDeviceFramesPerMs;
    EXPECT_NEAR(played, 600 + 1000, 30) << "600 ms before the seek, then from 1000 ms to the end";
}

TEST_F(SoundPlay, PropertiesConvertCheckAndReadBack) {
    ObjectHandle sound = NewPlayableSound(2000);
    // Unit names must be in lower case, unlike the style words further down.
    EXPECT_EQ(SetText(sound, "units", "Ticks"), Item(3));
    EXPECT_EQ(SetText(sound, "units", "ticks"), "");
    EXPECT_EQ(SetInteger(sound, "playstart", 60), "");
    // 60 ticks are one second, so the field holds 22050 samples: positions are stored in samples
    // and converted both ways.
    EXPECT_EQ(Fields(sound)->playStart, 22050);
    EXPECT_EQ(Get(sound, "playstart"), "60");
    // The sound lasts 2000 ms, or 120 ticks. With playstart at 60 there are 60 left, so 61 is one
    // too many.
    EXPECT_EQ(SetInteger(sound, "playduration", 61), Item(37)) << "beyond the sound less playstart";

    struct VolumeRow {
        int32_t set;
        const char* reads;
    };
    // A volume outside 0 to 100 is brought to the nearest bound without raising anything.
    for (const VolumeRow& row : {VolumeRow{150, "100"}, VolumeRow{-5, "0"}, VolumeRow{40, "40"}}) {
        EXPECT_EQ(SetInteger(sound, "playvolume", row.set), "");
        EXPECT_EQ(Get(sound, "playvolume"), row.reads) << row.set;
    }

    struct StyleRow {
        const char* text;
        const char* raised;
        uint8_t blocking;
        uint8_t playForever;
    };
    // A space or a comma parts the words, their case does not matter, and the last style named
    // wins, so blocking and playForever are never both set. An empty text, a separator at the end
    // or two in a row are refused.
    const StyleRow styles[] = {
        {"blocking playforever", "", 0, 1}, {"playForever,blocking", "", 1, 0}, {"DEFAULT", "", 0, 0}, {"", "30", 0, 0},
        {"blocking ", "30", 0, 0},          {"blocking,,default", "30", 0, 0},  {"loud", "30", 0, 0},
    };
    for (const StyleRow& row : styles) {
        // Cleared for each row, so a refused text such as "blocking,,default" shows that its valid
        // first word was not stored either.
        Fields(sound)->blocking = Fields(sound)->playForever = 0;
        EXPECT_EQ(SetText(sound, "playstyle", row.text), row.raised[0] == 0 ? "" : Item(30)) << row.text;
        EXPECT_EQ(Fields(sound)->blocking, row.blocking) << row.text;
        EXPECT_EQ(Fields(sound)->playForever, row.playForever) << row.text;
    }

    EXPECT_EQ(SetText(sound, "units", "milliseconds"), "");
    EXPECT_EQ(SetText(sound, "messages", "40000, later\r30000, Sooner"), "");
    // The list reads back sorted by time and with the names in lower case.
    EXPECT_EQ(Get(sound, "messages"), "30000, sooner\r40000, later");
    EXPECT_EQ(SetText(sound, "messages", "30000 later"), "error 25");
    EXPECT_EQ(Get(sound, "messages"), "30000, sooner\r40000, later") << "a refused list keeps the old one";

    struct EffectRow {
        const char* text;
        std::string raised;
    };
    // The first row is accepted and the other three are refused, so reading back afterwards must
    // still give the first list, sorted by start time.
    const EffectRow effects[] = {
        {"fadeout at 1500 for 500\rfadein at 0 for 250", ""},
        {"sparkle at 0 for 5", Item(8)},
        {"fadein 0 for 5", "error 31"},
        {"fadein at 0 5", Item(39)},
    };
    for (const EffectRow& row : effects) EXPECT_EQ(SetText(sound, "playeffects", row.text), row.raised) << row.text;
    EXPECT_EQ(Get(sound, "playeffects"), "fadein at 0 for 250\rfadeout at 1500 for 500");
    EXPECT_EQ(Fields(sound)->effectCount, 2);

    EXPECT_EQ(SetInteger(sound, "buffersize", 0), Item(35));
    EXPECT_EQ(SetInteger(sound, "messagedroptime", 0), "");
    EXPECT_EQ(SetInteger(sound, "playrate", 2), "error 60");
}

TEST_F(SoundPlay, CommandWordingErrorsAreRaised) {
    ObjectHandle sound = NewPlayableSound(1000);
    gReferenced = U(sound);
    // Refused because "to" is missing; the last line of this test has the word and raises nothing.
    EXPECT_EQ(Command("seek", "seek snd 5"), "error 15");
    EXPECT_EQ(Command("endplay", "endplay snd"), Item(4));
    EXPECT_EQ(Command("endplay", "endplay snd before 2 seconds"), Item(1));
    // The same text as for a wrong units property.
    EXPECT_EQ(Command("endplay", "endplay snd after 2 hours"), Item(3));
    EXPECT_EQ(Command("endplay", "endplay snd after 2 seconds with sparkle"), Item(6));
    EXPECT_EQ(Command("endplay", "endplay snd after 2 seconds with effect wobble"), Item(8));
    EXPECT_EQ(Command("seek", "seek snd to 5"), "") << "a stopped sound ignores a seek";
}

}  // namespace

namespace {

// A global because the method below is a plain function and cannot reach the test's variables.
ObjectHandle gPlayedSound = nullptr;
// The current card's sound 1.
QRV_METHOD(CardSoundByNumber) {
    // Answers only the exact request for part 1 of the sound class. Any other gets 0, so a wrong
    // lookup starts nothing.
    return a1 == 1 && static_cast<uint32_t>(a2) == kSound && a3 == 1 ? reinterpret_cast<intptr_t>(gPlayedSound) : 0;
}

}  // namespace

// The script's play command with an object reaches the sound as msgPlay.
TEST_F(SoundPlay, TheScriptsPlayCommandStartsTheSoundItNames) {
    gPlayedSound = NewPlayableSound(100);
    ClassRecord* cardClass = CreateClass(FourCharCode("CRDS"), kRootClassCode, sizeof(ClassRecord), 4,
                                         sizeof(RootHeader));
    ASSERT_NE(cardClass, nullptr);
    AddMethod(cardClass, msgGetPartByNumber, CardSoundByNumber);
    // Static, so that the lambda handed to the stack services can use it without a capture. It is
    // set again on each run.
    static ObjectHandle card = nullptr;
    card = NewObject(FourCharCode("CRDS"));
    made_.push_back(card);
    InstallStackServices(StackServices{.currentCard = [] { return card; }});
    const std::string line = "play sound 1\r";
    source_.assign(line.begin(), line.end());
    // The length is passed on its own, and the line ends with its carriage return.
    ScanTextFrom(source_.data(), static_cast<int32_t>(line.size()));
    EXPECT_EQ(RunProtected([] { PlayCommand(Root()); }), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"playstarted"});
    EXPECT_TRUE(IsIdleObject(gPlayedSound));
    RunFor(500);
    EXPECT_EQ(Fields(gPlayedSound)->playState, 0);
    EXPECT_GT(Sounding(Rendered()), 0u);
    // The card is disposed in TearDown, so the service must stop answering it before then.
    InstallStackServices(StackServices{.currentCard = []() -> ObjectHandle { return nullptr; }});
    gPlayedSound = nullptr;
}
