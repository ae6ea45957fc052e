// tests/script/commands/input_card_fixture.cpp: the test card, its buttons, its
// picture and the event target (input_card_fixture.h).
#include "tests/script/commands/input_card_fixture.h"

#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "graphics/graphics.h"
#include "platform/backend/clock.h"
#include "script/script.h"
#include "stack/parts.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace input_card {

namespace {

constexpr uint32_t kButtonClass = FourCharCode("NOTE");
constexpr uint32_t kPictureClass = FourCharCode("PICO");
constexpr uint32_t kCardClass = FourCharCode("CRDT");
constexpr uint32_t kTargetClass = FourCharCode("TGTT");
// SetUp makes this many buttons, and CardPartByNumber indexes the list after checking against this
// number alone, so the two must stay in step.
constexpr int kButtonCount = 3;

Recorded gRecorded;
// The message handlers below are plain functions with no pointer to the fixture, so they reach the
// test's objects through these globals, which SetUp fills and TearDown sets back to null.
ObjectHandle gCard = nullptr;
ObjectHandle gElsewhere = nullptr;
ObjectHandle gTarget = nullptr;
ObjectHandle gPicture = nullptr;
// Points at the running fixture's buttons_ between SetUp and TearDown and is null outside.
// ButtonNumber follows it without a check, so no handler that calls it may run outside that span.
std::vector<ObjectHandle>* gButtons = nullptr;

// Searches the list for the handle and answers its place counted from 1, so the second button
// gives 2. A handle that is not in the list gives 0, which the callers read as "no button".
int ButtonNumber(void* receiver) {
    for (size_t i = 0; i < gButtons->size(); ++i) {
        if ((*gButtons)[i] == static_cast<ObjectHandle>(receiver)) return static_cast<int>(i + 1);
    }
    return 0;
}

// Messages carry a point as an address held in an integer argument. Copying it at once keeps the
// record independent of the caller's storage.
CoordPoint PointAt(intptr_t address) { return *reinterpret_cast<const CoordPoint*>(address); }

// Card: (layer, class, n) for the buttons and the picture of its card layer.
QRV_METHOD(CardPartByNumber) {
    const auto classCode = static_cast<uint32_t>(a2);
    const auto n = static_cast<int>(a3);
    if (a1 == 2) return 0;
    if (classCode == kPictureClass) return n == 1 ? reinterpret_cast<intptr_t>(gPicture) : 0;
    // Class code 0 is answered as if it asked for buttons. The picture is therefore not reachable
    // through 0, which agrees with the 3 that CardCountByClass gives for that code.
    if (classCode != kButtonClass && classCode != 0) return 0;
    // Keeps the index below within 0 to 2. A number such as 9 answers null, which the scripts see
    // as error 35.
    if (n < 1 || n > kButtonCount) return 0;
    return reinterpret_cast<intptr_t>((*gButtons)[static_cast<size_t>(n - 1)]);
}

// Takes its arguments in the other order from CardPartByNumber: the class comes first and the
// layer second.
QRV_METHOD(CardCountByClass) {
    if (a2 == 2) return 0;
    const auto classCode = static_cast<uint32_t>(a1);
    if (classCode == kButtonClass) return kButtonCount;
    if (classCode == kPictureClass) return 1;
    return classCode == 0 ? kButtonCount : 0;
}

QRV_METHOD(CardGetNumberOf) { return ButtonNumber(reinterpret_cast<void*>(a1)); }

QRV_METHOD(CardMouseDown) {
    const CoordPoint local = PointAt(a1);
    // The vertical coordinate goes first, so a script's "click at 13,7" is stored as 7, 13. The
    // modifiers arrive in the third argument and the click count in the fourth.
    gRecorded.mouseDowns.push_back({local.v, local.h, static_cast<int>(a3), static_cast<int>(a4)});
    return 0;
}

QRV_METHOD(CardMouseUp) {
    ++gRecorded.mouseUps;
    const CoordPoint local = PointAt(a1);
    gRecorded.mouseUpPoints.push_back({local.v, local.h, static_cast<int>(a3)});
    return 0;
}

QRV_METHOD(CardMouseStillDown) {
    const CoordPoint local = PointAt(a1);
    gRecorded.mouseStillDowns.push_back({local.v, local.h, static_cast<int>(a3)});
    return 0;
}

QRV_METHOD(CardRemoteKey) {
    gRecorded.remoteKeys.push_back({static_cast<int>(a1), static_cast<int>(a2)});
    return 0;
}

// The part that takes the selection is the one asked for.
QRV_METHOD(CardSetSelectedPart) {
    // Anything that is not one of the buttons is recorded as 0, which is how "select empty" shows
    // up in the tests.
    const int number = ButtonNumber(reinterpret_cast<void*>(a1));
    gRecorded.selectedParts.push_back(number);
    gSelectedButton = number;
    return a1;
}

QRV_METHOD(CardGetSelectedPart) {
    // The selected number counts from 1 and the list from 0. A test that sets gSelectedButton
    // itself must stay within 0 to 3, because the index is not checked here.
    return gSelectedButton == 0 ? 0 : reinterpret_cast<intptr_t>((*gButtons)[static_cast<size_t>(gSelectedButton - 1)]);
}

QRV_METHOD(CardMouseLocation) {
    *reinterpret_cast<CoordPoint*>(a1) = gPointer;
    return 0;
}

QRV_METHOD(CardLastClickPoint) {
    *reinterpret_cast<CoordPoint*>(a1) = gRecorded.clickLocation;
    return 0;
}

QRV_METHOD(ButtonSelectChunk) {
    auto chunks = reinterpret_cast<Handle>(a1);
    // A null list stands for no chunks and must not be passed on to HandleData. The count is all
    // that is kept: "char 3 of word 2" gives 2.
    const int count = chunks == nullptr ? 0 : static_cast<const DynArrayHeader*>(HandleData(chunks))->count;
    gRecorded.chunkSelections.push_back({ButtonNumber(receiver), count, static_cast<int>(a2)});
    return 1;
}

QRV_METHOD(ButtonIsEditable) { return 1; }

QRV_METHOD(ButtonSelectionChanged) {
    ++gRecorded.selectionChanges;
    return 0;
}

QRV_METHOD(ButtonSetScrollPosition) {
    gRecorded.scrollPositions.push_back(static_cast<int>(a1));
    // Moving the clock here lets a timed scroll run without waiting. At 50 ms a set, the first
    // position already brings the scroll to a quarter of a 200 ms duration.
    if (gScrollStepMs != 0) AdvanceVirtualClock(gScrollStepMs);
    return 0;
}

// This and the text height below supply a scroll's defaults: with neither end given it starts at 5
// and stops at 5 + 40 = 45.
QRV_METHOD(ButtonGetScrollPosition) { return 5; }
QRV_METHOD(ButtonGetTextHeight) { return 40; }

// Button n lies at 0,(n-1)*20 to 100,(n-1)*20+10 (left, top, right, bottom).
QRV_METHOD(ButtonGetRect) {
    // The rectangle is filled in as top, left, bottom, right, so button 2 answers {20, 0, 30,
    // 100}.
    const int n = ButtonNumber(receiver);
    *reinterpret_cast<CoordRect*>(a1) =
        CoordRect{static_cast<int16_t>((n - 1) * 20), 0, static_cast<int16_t>((n - 1) * 20 + 10), 100};
    return 0;
}

QRV_METHOD(ButtonReferenceText) {
    const std::string text = "card button " + std::to_string(ButtonNumber(receiver));
    // The caller's buffer gets a length byte and then the text, so "card button 2" takes 14 bytes.
    auto* out = reinterpret_cast<uint8_t*>(a2);
    CToPascal(text.c_str(), out);
    return 0;
}

// Only button 2 has the user property "price".
QRV_METHOD(ButtonUserProperty) {
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    // The length byte is compared first, so "prices" fails and a shorter name is not read past its
    // end. The match is case-sensitive.
    return ButtonNumber(receiver) == 2 && name[0] == 5 && std::memcmp(name + 1, "price", 5) == 0 ? 1 : 0;
}

QRV_METHOD(ButtonObjectSize) { return 100 + ButtonNumber(receiver); }

QRV_METHOD(TargetKeyString) {
    const auto count = static_cast<int>(a4);
    gRecorded.typedCounts.push_back(count);
    // The length comes from the message and not from a terminator. Appending joins the events, so
    // runs of 16 and 4 leave one text of 20 characters.
    gRecorded.typedText.append(reinterpret_cast<const char*>(a1), static_cast<size_t>(count));
    return 0;
}

QRV_METHOD(TargetKey) {
    // The leading number tells the three key messages apart in one shared list, which keeps their
    // order among themselves. Typed text goes to another list, so its order relative to keys is
    // not recorded.
    gRecorded.keys.push_back({0, static_cast<int>(a1), static_cast<int>(a2), static_cast<int>(a3)});
    return 0;
}

QRV_METHOD(TargetControlKey) {
    gRecorded.keys.push_back({1, static_cast<int>(a1), static_cast<int>(a2), static_cast<int>(a3)});
    return 0;
}

QRV_METHOD(TargetCtrlLetterKey) {
    gRecorded.keys.push_back({2, static_cast<int>(a1), static_cast<int>(a2), static_cast<int>(a3)});
    return 0;
}

// Takes both sizes from the class passed as like, so that records and instances of the new class
// have the room its superclass counts on.
ClassRecord* MakeClass(uint32_t code, uint32_t superclass, ClassRecord* like) {
    return CreateClass(code, superclass, like->recordSize, 4, like->instanceSize);
}

}  // namespace

CoordPoint gPointer{};
int gOtherCardButton = 0;
int gSelectedButton = 0;
uint32_t gScrollStepMs = 0;

Recorded& Record() { return gRecorded; }

// Order matters here: classes get their methods before objects are made from them, and the
// services go in last because their callbacks hand out those objects.
void InputCard::SetUp() {
    qrvscript::RestartHarness();
    GraphicsStartup();
    // These are globals that outlive a test, so without the resets one test's records and settings
    // would leak into the next.
    gRecorded = Recorded{};
    gPointer = CoordPoint{};
    gOtherCardButton = 0;
    gSelectedButton = 0;
    gScrollStepMs = 0;
    ClassRecord* cardObject = RegisterCardObjectClass();
    ASSERT_NE(cardObject, nullptr);
    ClassRecord* button = MakeClass(kButtonClass, kCardObjectClassCode, cardObject);
    ASSERT_NE(button, nullptr);
    const struct {
        Selector selector;
        MethodHandler handler;
    } buttonMethods[] = {
        {msgSelectChunk, ButtonSelectChunk},
        {msgIsEditable, ButtonIsEditable},
        {msgSelectionChanged, ButtonSelectionChanged},
        {msgSetScrollPosition, ButtonSetScrollPosition},
        {msgGetScrollPosition, ButtonGetScrollPosition},
        {msgGetTextHeight, ButtonGetTextHeight},
        {msgGetRect, ButtonGetRect},
        {msgGetReferenceText, ButtonReferenceText},
        {msgGetUserProperty, ButtonUserProperty},
        {msgGetObjectSize, ButtonObjectSize},
    };
    for (const auto& method : buttonMethods) AddMethod(button, method.selector, method.handler);
    ASSERT_GE(AddPluginClassName(Pascal("button").bytes, button), 0);
    ClassRecord* picture = MakeClass(kPictureClass, kCardObjectClassCode, cardObject);
    ASSERT_NE(picture, nullptr);
    // The picture shares the buttons' superclass but gets this flag and none of their handlers.
    // That gives the tests a part that refuses a text selection (error 73) and a scroll (error
    // 110).
    PartClassDataOf(picture)->noTextContents = 1;
    ASSERT_GE(AddPluginClassName(Pascal("picture").bytes, picture), 0);

    ClassRecord* card = CreateClass(kCardClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(card, nullptr);
    const struct {
        Selector selector;
        MethodHandler handler;
    } cardMethods[] = {
        {msgGetPartByNumber, CardPartByNumber},
        {msgCountByClass, CardCountByClass},
        {msgGetNumberOf, CardGetNumberOf},
        {msgMouseDown, CardMouseDown},
        {msgMouseUp, CardMouseUp},
        {msgMouseStillDown, CardMouseStillDown},
        {msgRemoteKey, CardRemoteKey},
        {msgSetSelectedPart, CardSetSelectedPart},
        {msgGetSelectedPart, CardGetSelectedPart},
        {msgGetMouseLocation, CardMouseLocation},
        {msgGetLastClickPoint, CardLastClickPoint},
    };
    for (const auto& method : cardMethods) AddMethod(card, method.selector, method.handler);
    ClassRecord* target = CreateClass(kTargetClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(target, nullptr);
    AddMethod(target, msgKeyString, TargetKeyString);
    AddMethod(target, msgKey, TargetKey);
    AddMethod(target, msgControlKey, TargetControlKey);
    AddMethod(target, msgCtrlLetterKey, TargetCtrlLetterKey);

    // Must be set before a button receives a message that looks up its number. It points at the
    // vector itself, so the growth in the next line does no harm.
    gButtons = &buttons_;
    for (int i = 0; i < kButtonCount; ++i) buttons_.push_back(NewObject(kButtonClass));
    gPicture = NewObject(kPictureClass);
    gCard = NewObject(kCardClass);
    // A second object of the card's class, whose sole use is to be the parent of a button that a
    // test puts on another card.
    gElsewhere = NewObject(kCardClass);
    gTarget = NewObject(kTargetClass);
    // The callbacks capture nothing and read the globals when called, so a test can change
    // gOtherCardButton after SetUp and have it take effect.
    InstallStackServices(StackServices{
        .getParentPart =
            [](ObjectHandle part) {
                const int n = ButtonNumber(part);
                // The test for 0 keeps a part that is not a button, such as the picture, from
                // matching the default gOtherCardButton of 0.
                return n != 0 && n == gOtherCardButton ? gElsewhere : gCard;
            },
        .currentCard = [] { return gCard; },
        .getEventTarget = [] { return gTarget; },
        .setCardClickLocation =
            [](ObjectHandle, CoordPoint point) {
                gRecorded.clickLocation = point;
                ++gRecorded.clickLocationSets;
            },
    });
}

void InputCard::TearDown() {
    // The services are replaced before the objects go, so that no callback can hand out a disposed
    // handle.
    InstallStackServices(StackServices{
        .getParentPart = [](ObjectHandle) -> ObjectHandle { return nullptr; },
        .currentCard = []() -> ObjectHandle { return nullptr; },
        .getEventTarget =
            [] { return reinterpret_cast<ObjectHandle>(SendUnlessNull(ApplicationObject(), msgGetTarget)); },
        .setCardClickLocation = [](ObjectHandle, CoordPoint) {},
    });
    for (ObjectHandle object : buttons_) Send(object, msgDispose);
    buttons_.clear();
    for (ObjectHandle* object : {&gCard, &gElsewhere, &gTarget, &gPicture}) {
        Send(*object, msgDispose);
        *object = nullptr;
    }
    gButtons = nullptr;
    DisposeExecutionContext();
}

std::string InputCard::Run(const std::string& body) {
    qrvscript::Options options;
    options.text = body;
    // Answers the last line alone, so earlier output of the script is dropped. There must be at
    // least one line, since back() on an empty vector is undefined.
    return qrvscript::RunScript(options).lines.back();
}

}  // namespace input_card
