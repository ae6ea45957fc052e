// tests/text/text_fixture.cpp: see text_fixture.h.
#include "tests/text/text_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/backend/backend.h"
#include "platform/gdi/window_dc.h"
#include "tests/dc_picture.h"
#include "tests/fake_backend.h"
#include "text/text_internal.h"

namespace text_test {

namespace {

// The screen of the running test, whose input PressButton feeds. Its pointer
// stays at the top-left corner, buttons up, whatever the input says.
test_backend::FakeBackend* gScreen = nullptr;

}  // namespace

// Queues the event on the backend and returns; nothing is handled until the input is read.
// TextPort::SetUp must have run, since it sets gScreen.
void PressButton(bool isDown) {
    backend::InputEvent event;
    event.kind = isDown ? backend::InputKind::MouseDown : backend::InputKind::MouseUp;
    event.button = 1;
    gScreen->input.push_back(event);
}

// The order matters: memory, then the backend, then graphics and fonts, then a port with bits
// attached, and last the measuring, which needs the font in place.
void TextPort::SetUp() {
    // Being static, the memory services start once per process. The result is kept, so a failed
    // start stops every later test too.
    static const bool memoryStarted = InitMemoryServices() == kNoError;
    ASSERT_TRUE(memoryStarted);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets its own directory, named suite.test, emptied first so files from an earlier
    // run cannot leak in. The variable is set before graphics and fonts start.
    std::filesystem::path windows = std::filesystem::path(QRV_BINARY_DIR) / "tests" / "text_windir" /
                                    (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::remove_all(windows);
    std::filesystem::create_directories(windows);
    setenv("QRV_WINDIR", windows.c_str(), 1);
    // The screens stay alive until the process ends, so the backend handed to GdiUseBackend is not
    // destroyed between tests.
    static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
    screens.push_back(std::make_unique<test_backend::FakeBackend>(128, 64, 24));
    gScreen = screens.back().get();
    gScreen->isFollowingInput = false;
    GdiUseBackend(*gScreen);
    GraphicsStartup();
    GraphicsObjectsStartup();
    FontStartup();
    InitGraphicsPort(&port);
    InitPixelBits(&bits, bitsRect, kPixelBitsScreenCompatible);
    AttachPixelBitsToPort(&bits);
    port.portRect = bitsRect;
    SetClipToRect(bitsRect);
    // Erasing comes after the bits are attached and the clip is set, so it gives the pixels their
    // white start.
    CoordRect all = bitsRect;
    RectErase(&all);
    SetPortFontNumber(0, kTestFont);
    SetPortFontSize(0, kTestSize);
    SetPortFontFace(0, 0);
    // In a fixed-width face one letter gives the width of all single-byte ones. Both measurements
    // read the port's current font, so they follow the three font calls.
    charWidth = TextRunWidth(reinterpret_cast<const uint8_t*>("M"), 0, 1);
    GetPortLineMetrics(&lineHeight, nullptr, nullptr);
}

void TextPort::TearDown() {
    // Records go first, while the port and fonts still exist; the rest is undone roughly in
    // reverse of SetUp.
    for (Handle record : records) engine::DisposeEditRecord(record);
    DetachPixelBitsFromPort();
    // Cleared after detaching, so DisposePixelBits finds no device context in the bits.
    bits.dc = nullptr;
    DisposePixelBits(&bits);
    CloseGraphicsPort(&port, true);
    FontShutdown();
    GraphicsObjectsShutdown();
    GraphicsShutdown();
}

std::string TextPort::Picture(int width, int height) { return DcPicture(port.dc, width, height); }

// One rectangle serves as both destination and view, so nothing is scrolled or clipped at first.
// The record is kept in `records` and TearDown disposes of it, so a test must not.
Handle TextPort::Plain(const std::string& text, int16_t columns, int16_t lines) {
    const CoordRect rect{0, 0, static_cast<int16_t>(lines * lineHeight), static_cast<int16_t>(columns * charWidth + 1)};
    Handle record = engine::NewEditRecord(&rect, &rect);
    records.push_back(record);
    SetText(record, text);
    return record;
}

// Same layout as Plain, but the record carries the style runs that RunFaces and RunsAreSound read.
Handle TextPort::Styled(const std::string& text, int16_t columns, int16_t lines) {
    const CoordRect rect{0, 0, static_cast<int16_t>(lines * lineHeight), static_cast<int16_t>(columns * charWidth + 1)};
    Handle record = NewStyledEditRecord(&rect, &rect);
    records.push_back(record);
    SetText(record, text);
    return record;
}

void TextPort::SetText(Handle record, const std::string& text) {
    engine::EditSetText(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), record);
}

// The count is taken before the fields, so the pointer is fetched after that call has done its
// work. One entry more than the lines is copied: "abc xdef" in two lines gives 0, 4 and the end,
// 8.
std::vector<uint16_t> TextPort::Starts(Handle record) {
    const int16_t count = EditLineCount(record);
    const EditRecord* r = EditFields(record);
    return std::vector<uint16_t>(r->lineStarts, r->lineStarts + count + 1);
}

// Pairs each run's start with the face its style entry holds, not with the entry's index. The
// closing sentinel is left out.
std::vector<std::pair<uint16_t, uint8_t>> TextPort::RunFaces(Handle record) {
    std::vector<std::pair<uint16_t, uint8_t>> out;
    const EditStyleRecord* style = StyleRecordOf(record);
    for (int16_t i = 0; i < style->runCount; ++i) {
        out.emplace_back(style->runs[i].start, StyleEntriesOf(record)[style->runs[i].styleIndex].style.face);
    }
    return out;
}

::testing::AssertionResult RunsAreSound(Handle record) {
    const EditRecord* r = EditFields(record);
    const EditStyleRecord* style = StyleRecordOf(record);
    const StyleEntry* entries = StyleEntriesOf(record);
    const uint16_t length = static_cast<uint16_t>(HandleSize(r->text));
    // Checked before run 0 is read below.
    if (style->runCount < 1) return ::testing::AssertionFailure() << "no runs";
    if (HandleSize(r->styleRecord) != EditStyleRecordSize(style->runCount)) {
        return ::testing::AssertionFailure() << "the run block is not sized to its runs";
    }
    if (style->runs[0].start != 0) return ::testing::AssertionFailure() << "the first run starts at " << style->runs[0].start;
    // The sentinel starts one past the text's length and names no entry: for "abc" it is {4, -1}.
    if (style->runs[style->runCount].start != length + 1 || style->runs[style->runCount].styleIndex != -1) {
        return ::testing::AssertionFailure() << "sentinel {" << style->runs[style->runCount].start << ", "
                                             << style->runs[style->runCount].styleIndex << "} for length " << length;
    }
    std::vector<int16_t> uses(style->styleCount, 0);
    for (int16_t i = 0; i < style->runCount; ++i) {
        const RunEntry& run = style->runs[i];
        if (run.styleIndex < 0 || run.styleIndex >= style->styleCount) {
            return ::testing::AssertionFailure() << "run " << i << " names entry " << run.styleIndex;
        }
        // For the last run the next one is the sentinel, so this also keeps that run's start
        // within the text's length.
        if (style->runs[i + 1].start <= run.start) return ::testing::AssertionFailure() << "run " << i + 1 << " does not rise";
        // Neighbours with the same entry should have been merged into one run.
        if (i > 0 && style->runs[i - 1].styleIndex == run.styleIndex) {
            return ::testing::AssertionFailure() << "runs " << i - 1 << " and " << i << " name the same entry";
        }
        uses[run.styleIndex]++;
    }
    // The table may be larger than its entries need, unlike the run block, whose size must match
    // exactly.
    if (HandleSize(style->styleTable) < style->styleCount * static_cast<int32_t>(sizeof(StyleEntry))) {
        return ::testing::AssertionFailure() << "the style table is short";
    }
    for (int16_t i = 0; i < style->styleCount; ++i) {
        // An entry that no run names passes as long as its own count is zero.
        if (entries[i].useCount != uses[i]) {
            return ::testing::AssertionFailure() << "entry " << i << " counts " << entries[i].useCount << " uses, has " << uses[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Copies by the handle's size, so zero bytes in the text are kept.
std::string Bytes(Handle handle) {
    return std::string(static_cast<const char*>(HandleData(handle)), static_cast<size_t>(HandleSize(handle)));
}

}  // namespace text_test
