// tests/shell/printing/printing_fixture.cpp: see printing_fixture.h.
#include "tests/shell/printing/printing_fixture.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "graphics/graphics.h"
#include "platform/backend/clock.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/profile.h"
#include "shell/shell.h"

namespace {

// Drives count from A = 1, so T, the twentieth letter, is 20.
constexpr int kDriveT = 20;
constexpr uint32_t kTestCardClass = FourCharCode("TCRD");
constexpr uint32_t kTestStackClass = FourCharCode("TSTK");

// What the card methods answer for one card. It is kept in FakeStack::data under the card's
// handle, not in the card object.
struct FakeCard {
    int32_t id;
    CoordRect rect;
    bool isDontPrint;
};

// The stack the cards belong to, while a test runs.
struct FakeStack {
    ObjectHandle stack = nullptr;
    std::vector<ObjectHandle> cards;
    std::map<ObjectHandle, FakeCard> data;
    // A zero-based index into cards, so the first card added is current until MakeCurrent or a go
    // request changes it.
    size_t current = 0;
};
// The card methods and stack services are free functions with no test object at hand, so they
// reach the cards through this pointer. SetUp sets it and TearDown clears it.
FakeStack* gStack = nullptr;

ObjectHandle CurrentFakeCard() {
    return gStack != nullptr && gStack->current < gStack->cards.size() ? gStack->cards[gStack->current] : nullptr;
}
ObjectHandle CurrentFakeStack() { return gStack != nullptr ? gStack->stack : nullptr; }

// Logs the request before checking it, so refused ones appear in GoLog too. A refusal leaves the
// current card alone and gives the same code in resultCode and as the answer. A stack asked for by
// ID must be kStackNumber; other stack kinds are taken to mean this stack.
int16_t GoToFakeDestination(GoDestination* destination, int32_t mode) {
    PrintingTest::GoLog().push_back(GoneTo{destination->cardKind, destination->cardValue, destination->stackKind,
                                           destination->stackValue, mode});
    constexpr int16_t kNotFound = 2;
    if (gStack == nullptr || gStack->cards.empty() ||
        (destination->stackKind == kSelectById && destination->stackValue != PrintingTest::kStackNumber)) {
        destination->resultCode = kNotFound;
        return kNotFound;
    }
    size_t count = gStack->cards.size();
    switch (destination->cardKind) {
    // Wraps round: with three cards, index 2 goes to (2 + 1) % 3 = 0. An empty stack was refused
    // above, so count is not zero.
    case kSelectNext: gStack->current = (gStack->current + 1) % count; break;
    case kSelectByNumber:
        // Card numbers start at 1: with three cards, 1 to 3 are valid and 3 becomes index 2.
        if (destination->cardValue < 1 || static_cast<size_t>(destination->cardValue) > count) {
            destination->resultCode = kNotFound;
            return kNotFound;
        }
        gStack->current = static_cast<size_t>(destination->cardValue - 1);
        break;
    case kSelectById: {
        auto found = std::find_if(gStack->cards.begin(), gStack->cards.end(), [&](ObjectHandle card) {
            return gStack->data[card].id == destination->cardValue;
        });
        if (found == gStack->cards.end()) {
            destination->resultCode = kNotFound;
            return kNotFound;
        }
        gStack->current = static_cast<size_t>(found - gStack->cards.begin());
        break;
    }
    // Any other kind stays on the current card and counts as resolved.
    default: break;
    }
    return kGoResolved;
}

// The handle must come from AddCard, as operator[] would add a blank entry for an unknown one.
const FakeCard& CardOf(void* receiver) { return gStack->data[static_cast<ObjectHandle>(receiver)]; }

QRV_METHOD(CardGetId) { return CardOf(receiver).id; }
QRV_METHOD(CardGetRect) {
    *reinterpret_cast<CoordRect*>(a1) = CardOf(receiver).rect;
    return 0;
}
QRV_METHOD(CardGetDontPrint) { return CardOf(receiver).isDontPrint ? 1 : 0; }

// The card's frame, a black box that moves with its ID and its name.
QRV_METHOD(CardDraw) {
    const FakeCard& card = CardOf(receiver);
    GraphicsPort* port = CurrentPort();
    const PrintingPort* printing = ThePrintState().documentPort;
    // Logged before drawing: the area asked for, the port's top left corner, and whether the
    // drawing goes to the print document's port, which is false when there is none.
    PrintingTest::DrawLog().push_back(DrawnArea{card.id, *reinterpret_cast<const CoordRect*>(a1),
                                                CoordPoint{port->portRect.top, port->portRect.left}, IsPrintingCard(),
                                                printing != nullptr && port == &printing->port});
    CoordRect frame = card.rect;
    RectFrame(&frame);
    // The box moves by 0, 30, 60 or 90 units and starts over every four IDs. Card 5 gets 30, so
    // its box spans left + 50 to left + 80, and ink there tells it from card 6.
    int16_t step = static_cast<int16_t>((card.id % 4) * 30);
    CoordRect box{static_cast<int16_t>(card.rect.top + 20), static_cast<int16_t>(card.rect.left + 20 + step),
                  static_cast<int16_t>(card.rect.top + 50), static_cast<int16_t>(card.rect.left + 50 + step)};
    RectPaint(&box);
    std::string name = "Card " + std::to_string(card.id);
    // A Pascal string: a length byte, then the characters. "Card " and a 32-bit number take at
    // most 16 characters, so 32 bytes are enough.
    uint8_t text[32] = {static_cast<uint8_t>(name.size())};
    std::copy(name.begin(), name.end(), text + 1);
    // Drawing code sets the text it draws: the printing port leaves size 1.
    SetPortFontSize(0, 12);
    MovePenTo(PackPoint(static_cast<int16_t>(card.rect.left + 20), static_cast<int16_t>(card.rect.top + 80)));
    DrawPascalText(text);
    return 0;
}

QRV_METHOD(StackGetId) { return PrintingTest::kStackNumber; }
QRV_METHOD(StackGetCardCount) { return gStack != nullptr ? static_cast<intptr_t>(gStack->cards.size()) : 0; }

// A message box holds buttons and its text, a static control with id
// 0xFFFF, and nothing else.
bool IsMessageBox(HWND window, std::string* text) {
    HWND label = GetDlgItem(window, 0xFFFF);
    if (label == nullptr) return false;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassName(child, name, sizeof name);
        // One child of another class rules the window out, so a dialog with edit fields is left to
        // the test's steps. Window class names ignore case.
        if (child != label && strcasecmp(name, "BUTTON") != 0) return false;
    }
    char buffer[512] = {};
    GetWindowText(label, buffer, sizeof buffer);
    *text = buffer;
    return true;
}

}  // namespace

// Plays the user when a loop waits, doing at most one thing a call. Pending input goes first, then
// a message box is recorded and answered with OK, and only then does the next queued step run.
// Steps therefore need not deal with message boxes.
void PrintingScreen::WaitForInput(uint32_t maxMs) {
    // Even a wait of 0 ms moves the clock by 1, so a loop waiting for time to pass makes progress.
    AdvanceVirtualClock(std::max<uint32_t>(maxMs, 1));
    if (!input.empty()) return;
    HWND active = GetActiveWindow();
    std::string text;
    if (active != nullptr && IsMessageBox(active, &text)) {
        messageBoxes.push_back(text);
        PostMessage(active, WM_COMMAND, IDOK, 0);
        return;
    }
    if (RunStep()) return;
    ADD_FAILURE() << "a modal loop waits for input that never comes";
    // Ends the loop once the failure is recorded; otherwise the test would hang.
    PostQuitMessage(1);
}

// Static, so CardDraw can write to it without a test object. It outlives each test, which is why
// SetUp clears it.
std::vector<DrawnArea>& PrintingTest::DrawLog() {
    static std::vector<DrawnArea> log;
    return log;
}

std::vector<GoneTo>& PrintingTest::GoLog() {
    static std::vector<GoneTo> log;
    return log;
}

// If an ASSERT fails here, the test body is skipped but TearDown still runs, so TearDown has to
// cope with a half-built fixture.
void PrintingTest::SetUp() {
    // Kept for the process: DCs of earlier tests may still name a screen.
    static std::vector<std::unique_ptr<PrintingScreen>> screens;
    screens.push_back(std::make_unique<PrintingScreen>());
    screen = screens.back().get();
    screenBackend = screen;
    WindowManagerTest::SetUp();
    FontStartup();
    ASSERT_TRUE(InitEventQueue());
    DrawLog().clear();
    GoLog().clear();
    ResetPrintingState();

    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char root[] = "/tmp/qrv-shell-printing-XXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    root_ = root;
    std::filesystem::create_directories(root_ + "/drive");
    pageFolder = root_ + "/pages";
    std::filesystem::create_directories(pageFolder);
    // Drive T is mapped here, before DosSelectDrive picks it.
    SetEnvironment("QRV_DRIVES", "T=" + root_ + "/drive");
    SetEnvironment("QRV_PRINT_DIR", pageFolder);
    ASSERT_EQ(DosSelectDrive(kDriveT), 0);
    std::filesystem::copy_file(std::string(QRV_BINARY_DIR) + "/bin/QRVPRN.DRV", root_ + "/drive/QRVPRN.DRV");
    SetPrinterLine(kPrinter);
    // A5 keeps the pages small: 1648 x 2380 printable pixels.
    SetPrinterSetting("paper", DMPAPER_A5);

    frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    InitEventDispatch();
    InitDialogManager();

    static FakeStack stack;
    stack = FakeStack{};
    gStack = &stack;
    ClassRecord* cards = CreateClass(kTestCardClass, kRootClassCode, sizeof(ClassRecord), 8, sizeof(RootHeader));
    ASSERT_NE(cards, nullptr);
    AddMethod(cards, msgGetID, CardGetId);
    AddMethod(cards, msgGetRect, CardGetRect);
    AddMethod(cards, msgGetDontPrint, CardGetDontPrint);
    AddMethod(cards, msgDraw, CardDraw);
    ClassRecord* stacks = CreateClass(kTestStackClass, kRootClassCode, sizeof(ClassRecord), 8, sizeof(RootHeader));
    ASSERT_NE(stacks, nullptr);
    AddMethod(stacks, msgGetID, StackGetId);
    AddMethod(stacks, msgGetCardCount, StackGetCardCount);
    stack.stack = NewObject(kTestStackClass);
    InstallStackServices(StackServices{.currentCard = CurrentFakeCard,
                                       .currentStack = CurrentFakeStack,
                                       .goToDestination = GoToFakeDestination});
}

void PrintingTest::TearDown() {
    ResetPrintingState();
    // From here the services report no card and no stack, so closing the dialogs and windows below
    // cannot reach this test's cards through them.
    gStack = nullptr;
    while (DialogWindow* top = TopModalDialog()) DestroyDialog(top);
    FontShutdown();
    WindowManagerTest::TearDown();
    DisposeEventQueue();
    // Newest first, so a variable changed twice ends with its oldest value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->isSet) {
            setenv(it->name.c_str(), it->value.c_str(), 1);
        } else {
            unsetenv(it->name.c_str());
        }
    }
    std::error_code ignored;
    // The error_code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    std::filesystem::remove_all(root_, ignored);
}

void PrintingTest::SetEnvironment(const char* name, const std::string& value) {
    // The old value is copied into saved_ before setenv, which may invalidate getenv's pointer.
    const char* old = std::getenv(name);
    saved_.push_back(SavedVariable{name, old != nullptr, old != nullptr ? old : ""});
    setenv(name, value.c_str(), 1);
}

// A null line deletes the device entry, which is how a test gets a system without a default
// printer.
void PrintingTest::SetPrinterLine(const char* line) { WriteProfileString("windows", "device", line); }

void PrintingTest::SetPrinterSetting(const char* key, int value) {
    WriteProfileString("Quorvel Printer,FILE:", key, std::to_string(value).c_str());
}

// SetUp has already saved QRV_PRINT_DIR, so TearDown still restores it. pageFolder does not
// change, so PagePaths keeps listing the first folder.
void PrintingTest::SetPrintFolder(const std::string& folder) { setenv("QRV_PRINT_DIR", folder.c_str(), 1); }

// The ID goes into both the object's header and the table the fake methods read, so the two agree.
// Cards keep the order in which they are added.
ObjectHandle PrintingTest::AddCard(int32_t id, CoordRect rect, bool isDontPrint) {
    ObjectHandle card = NewObject(kTestCardClass);
    HeaderOf(card)->kind = kPartKindCard;
    HeaderOf(card)->stackNumber = kStackNumber;
    HeaderOf(card)->id = id;
    gStack->cards.push_back(card);
    gStack->data[card] = FakeCard{id, rect, isDontPrint};
    return card;
}

void PrintingTest::MakeCurrent(ObjectHandle card) {
    auto found = std::find(gStack->cards.begin(), gStack->cards.end(), card);
    ASSERT_NE(found, gStack->cards.end());
    gStack->current = static_cast<size_t>(found - gStack->cards.begin());
}

ObjectHandle PrintingTest::Current() const { return CurrentFakeCard(); }

int32_t PrintingTest::CurrentId() const { return Current() != nullptr ? gStack->data[Current()].id : 0; }

std::vector<std::string> PrintingTest::PagePaths() const {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(pageFolder)) paths.push_back(entry.path().string());
    // directory_iterator promises no order, so the paths are sorted by name.
    std::sort(paths.begin(), paths.end());
    return paths;
}

backend::RgbImage PrintingTest::ReadPage(const std::string& path) const {
    backend::RgbImage image;
    std::string error;
    EXPECT_TRUE(backend::ReadPng(path, image, error)) << error;
    return image;
}

bool PrintingTest::HasInk(const backend::RgbImage& page, int left, int top, int right, int bottom) {
    // right and bottom lie outside the area. The bounds are cut to the page, so an area wholly off
    // it has no ink.
    for (int y = std::max(top, 0); y < std::min(bottom, page.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, page.width); ++x) {
            // Rows follow one another at three bytes a pixel without padding: on a page 10 wide, x
            // = 2 and y = 1 give (10 + 2) * 3 = 36.
            const uint8_t* pixel = &page.rgb[(static_cast<size_t>(y) * page.width + x) * 3];
            if (pixel[0] != 0xFF || pixel[1] != 0xFF || pixel[2] != 0xFF) return true;
        }
    }
    return false;
}

// Only queues a move, a press and a release at the window's centre; they act once a loop takes
// them from the input. The position is fixed now, so the window must not move before then.
void PrintingTest::Click(HWND window) {
    ASSERT_NE(window, nullptr);
    RECT rect;
    GetWindowRect(window, &rect);
    backend::InputEvent event;
    event.x = (rect.left + rect.right) / 2;
    event.y = (rect.top + rect.bottom) / 2;
    event.button = 1;
    for (backend::InputKind kind : {backend::InputKind::MouseMove, backend::InputKind::MouseDown,
                                    backend::InputKind::MouseUp}) {
        event.kind = kind;
        screen->input.push_back(event);
    }
}
