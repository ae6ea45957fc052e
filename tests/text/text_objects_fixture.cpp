// tests/text/text_objects_fixture.cpp: see text_objects_fixture.h.
#include "tests/text/text_objects_fixture.h"

#include "platform/kernel/clock.h"
#include "platform/user/user.h"
#include "text/text_internal.h"

namespace text_test {

namespace {

// Sets up the object runtime, text classes and clipboard for each test, and gives the tests short
// helpers that turn into messages to a view. Two small classes stand in for the surroundings: an
// application that stores settings and notifies dependents, and a recorder that logs what it is
// sent. Their state lives in function-level statics, which outlive a test, so SetUp resets the
// settings and the log. A getter is mapped to its setter's selector, so that both use one key in
// the settings map; a selector not listed falls through to the alignment setter.
Selector SetterOf(Selector getter) {
    if (getter == msgGetTextFont) return msgSetTextFont;
    if (getter == msgGetAppTextStyle) return msgSetAppTextStyle;
    if (getter == msgGetTextSize) return msgSetTextSize;
    if (getter == msgGetAppTextHeight) return msgSetAppTextHeight;
    return msgSetAppTextAlign;
}

QRV_METHOD(AppGetTextArrows) { return Application().textArrows; }
// One method serves the five getters, with the selector telling them apart. A setting not yet
// stored reads as 0, since the map adds a zero entry on lookup.
QRV_METHOD(AppGetSetting) { return Application().settings[SetterOf(selector)]; }
QRV_METHOD(AppSetSetting) {
    // Stored before the notice goes out, so a dependent that asks for the setting while handling
    // it gets the new value.
    Application().settings[selector] = a1;
    Application().setterCalls++;
    Send(static_cast<ObjectHandle>(receiver), msgNotifyDependents, kPropertyChangeCode, selector);
    return 0;
}

QRV_METHOD(RecordHeard) {
    Heard heard{selector, {a1, a2, a3}, {}};
    const bool hasRect = selector == msgRedrawArea || selector == msgScrollArea || selector == msgAreaChanged;
    // The rectangle is copied at once, because the pointer in a1 may be dead by the time a test
    // reads the log. A null a1 leaves it zeroed.
    if (hasRect && a1 != 0) heard.rect = *reinterpret_cast<const CoordRect*>(a1);
    RecorderLog().push_back(heard);
    // This message wants an answer through a1, so a test sets the pointer position beforehand with
    // RecorderPointer.
    if (selector == msgGetMouseLocation) *reinterpret_cast<CoordPoint*>(a1) = RecorderPointer();
    return 0;
}

}  // namespace

std::vector<Heard>& RecorderLog() {
    static std::vector<Heard> log;
    return log;
}

CoordPoint& RecorderPointer() {
    static CoordPoint pointer{0, 0};
    return pointer;
}

int CountHeard(Selector selector) {
    int count = 0;
    for (const Heard& heard : RecorderLog()) count += heard.selector == selector ? 1 : 0;
    return count;
}

TestApplication& Application() {
    static TestApplication application;
    return application;
}

void TextObjects::SetUp() {
    TextPort::SetUp();
    InitObjectRuntime();
    BuildHostInterface();
    // Classes are made from the root down, since a class names its parent by code when it is
    // created.
    ASSERT_NE(CreateRootClass(), nullptr);
    ASSERT_EQ(InitHighlightOwner(), kNoError);
    ASSERT_NE(RegisterEventHandlerClass(), nullptr);
    ASSERT_NE(RegisterRectViewClass(), nullptr);
    ASSERT_NE(RegisterTextViewClass(), nullptr);
    ASSERT_NE(RegisterEntryTextViewClass(), nullptr);
    ASSERT_NE(RegisterPaintTextClass(), nullptr);
    InstallTextEngine();
    engine::InitTextScrap();
    Application() = TestApplication{};
    ClassRecord* app = CreateClass(kTestApplicationClassCode, kEventHandlerClassCode, sizeof(ClassRecord), 16,
                                   sizeof(EventHandlerObject));
    ASSERT_NE(app, nullptr);
    AddMethod(app, msgGetTextArrows, AppGetTextArrows);
    for (Selector getter : {msgGetTextFont, msgGetAppTextStyle, msgGetTextSize, msgGetAppTextHeight, msgGetAppTextAlign}) {
        AddMethod(app, getter, AppGetSetting);
        // Registered under the setter's selector, which AppSetSetting then uses as the key that
        // the getter looks up.
        AddMethod(app, SetterOf(getter), AppSetSetting);
    }
    ClassRecord* recorder = CreateClass(kRecorderClassCode, kEventHandlerClassCode, sizeof(ClassRecord), 8,
                                        sizeof(EventHandlerObject));
    ASSERT_NE(recorder, nullptr);
    for (Selector selector : {msgControlKey, msgRedrawArea, msgScrollArea, msgAreaChanged, msgChangeNotice,
                              msgGetMouseLocation, msgMenuCommand}) {
        AddMethod(recorder, selector, RecordHeard);
    }
    RecorderLog().clear();
    application = NewObject(kTestApplicationClassCode);
    SetApplicationObject(application);
    SetTextObjectHooks(TextObjectHooks{});
    // Clears what an earlier test copied, so a paste can't pick it up.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

void TextObjects::TearDown() {
    ClearHighlightOwner();
    for (ObjectHandle view : views) {
        // A test may have disposed its view already, as the one on dropping the undo step does, so
        // dead objects are skipped.
        if (IsLiveObject(view)) Send(view, msgDispose);
    }
    // Unset before it is disposed, so the runtime isn't left with a dead application object.
    SetApplicationObject(nullptr);
    Send(application, msgDispose);
    SetTextObjectHooks(TextObjectHooks{});
    TextPort::TearDown();
}

ObjectHandle TextObjects::MakeView(uint32_t classCode, int16_t columns, int16_t lines) {
    auto view = reinterpret_cast<ObjectHandle>(SendToClassId(classCode, msgNew));
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_NE(view, nullptr);
    views.push_back(view);
    // The extra 1 in the width makes 10 columns 10 * charWidth + 1 wide.
    CoordRect bounds{0, 0, static_cast<int16_t>(lines * lineHeight), static_cast<int16_t>(columns * charWidth + 1)};
    Send(view, msgSetRect, &bounds);
    return view;
}

void TextObjects::AdvanceTicks(uint32_t ticks) {
    // Waits by tick count, not by the number of clock steps taken, so the full span has passed on
    // return.
    const uint32_t target = CurrentTicks() + ticks;
    while (CurrentTicks() < target) AdvanceVirtualClock(1);
}

ObjectHandle TextObjects::AttachRecorder(ObjectHandle view) {
    ObjectHandle recorder = NewObject(kRecorderClassCode);
    // Listed with the views so that TearDown disposes it too.
    views.push_back(recorder);
    Send(view, msgSetOwner, recorder);
    Send(view, msgSetNextHandler, recorder);
    // Drops what was logged so far, including notices caused by the two messages above.
    RecorderLog().clear();
    return recorder;
}

Handle TextObjects::Record(ObjectHandle view) { return reinterpret_cast<Handle>(Send(view, msgGetEditRecord)); }

std::string TextObjects::Text(ObjectHandle view) { return Bytes(EditFields(Record(view))->text); }

void TextObjects::Type(ObjectHandle view, const std::string& keys) {
    // The cast keeps a character above 127 from being sign-extended into a negative key code.
    for (char key : keys) Send(view, msgKey, static_cast<uint8_t>(key), 0, 0);
}

void TextObjects::SetViewText(ObjectHandle view, const std::string& text) {
    Send(view, msgSetText, text.data(), static_cast<int32_t>(text.size()));
}

std::pair<int, int> TextObjects::Selection(ObjectHandle view) {
    const EditRecord* r = EditFields(Record(view));
    return {r->selectionStart, r->selectionEnd};
}

}  // namespace text_test
