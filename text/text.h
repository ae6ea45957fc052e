// text/text.h: the text engine: edit records of Shift-JIS text laid out in
// lines, plain (one font) or styled (style runs over a shared style table),
// the line walk that breaks, measures, hit-tests and draws every line, and
// the style runs with their scraps. The record itself (EditRecord) and the
// routines other layers call through the text seam are in
// core/services/text_services.h; the engine's own forms of those routines are in
// namespace engine, which InstallTextEngine puts behind the seam.
//
// Offsets and lengths are byte counts; a text holds at most 32,767 bytes and
// a layout at most 8,000 lines. Line numbers count from 0.
#pragma once
#include <cstdint>

#include "core/color_rgb.h"
#include "core/coords.h"
#include "core/memory/memory.h"
#include "core/services/text_services.h"
#include "graphics/fonts/fonts.h"
#include "graphics/drawing/paint_helpers.h"
#include "text/text_objects.h"

constexpr int32_t kMaxEditTextLength = 32767;
constexpr int16_t kMaxEditLines = 8000;
constexpr int16_t kMaxEditHeight = 32767;
constexpr uint8_t kReturnByte = 0x0D;
constexpr uint8_t kTabByte = 0x09;
constexpr uint8_t kSpaceByte = 0x20;
constexpr int16_t kTabStopWidth = 36;
// A password run shows one of these per byte, when bold; else nothing.
constexpr uint8_t kPasswordMark = '*';
// Face bits beside those of graphics/fonts/fonts.h; the port never gets this one.
constexpr uint8_t kFacePassword = 0x80;
// What a styled record's line queries answer before it has lines.
constexpr int16_t kEmptyStyledLineHeight = 16;
constexpr int16_t kEmptyStyledAscent = 12;
constexpr int16_t kEmptyStyledDescent = 12;

// The style of a run: line height and ascent follow from the rest in the
// record's port.
struct TextStyle {
    int16_t lineHeight;
    int16_t ascent;
    int16_t fontNumber;
    uint8_t face;
    uint8_t reserved;
    int16_t size;
    ColorRgb color;
};
static_assert(sizeof(TextStyle) == 16);

// The twelve bytes styles are compared on; TextStyleRecord starts with them.
struct TextStyleSpec {
    int16_t fontNumber;
    uint8_t face;
    uint8_t reserved;
    int16_t size;
    ColorRgb color;
};
static_assert(sizeof(TextStyleSpec) == 12);

struct StyleEntry {
    int16_t useCount;  // runs naming this entry; 0: free, reused before the table grows
    TextStyle style;
};

struct RunEntry {
    uint16_t start;      // first offset of the run
    int16_t styleIndex;  // -1 in the sentinel after the last run
};

struct LineMetricsEntry {
    int16_t lineHeight;
    int16_t ascent;
    int16_t descent;  // the port font's in the spare entry, 0 for laid-out lines
};

struct StyleScrapEntry {
    int32_t start;  // from the first character the scrap describes
    TextStyle style;
};
struct StyleScrap {
    int16_t count;
    StyleScrapEntry entries[1];  // count of them
};
constexpr int32_t StyleScrapSize(int32_t count) {
    return static_cast<int32_t>(offsetof(StyleScrap, entries) + count * sizeof(StyleScrapEntry));
}

struct PendingStyle {
    int32_t reserved;  // stays 0
    Handle scrap;      // StyleScrap with room for one entry; count 1 while a typing style is pending
};

// Held by a styled record in place of its font fields.
struct EditStyleRecord {
    int16_t runCount;
    int16_t styleCount;
    Handle styleTable;   // StyleEntry[styleCount]
    Handle lineMetrics;  // LineMetricsEntry per line, then the spare entry of the port's font
    int32_t storedValue; // copied with the record, otherwise left alone
    Handle pendingStyle; // PendingStyle
    RunEntry runs[1];    // runCount + 1, the last the sentinel {text length + 1, -1}
};
constexpr int32_t EditStyleRecordSize(int32_t runCount) {
    return static_cast<int32_t>(offsetof(EditStyleRecord, runs) + (runCount + 1) * sizeof(RunEntry));
}
constexpr int32_t EditRecordSize(int32_t lineCount) {
    return static_cast<int32_t>(offsetof(EditRecord, lineStarts) + (lineCount + 1) * sizeof(uint16_t));
}

// What the port bracket saves and puts back.
struct EditPortState {
    GraphicsPort* previousPort;
    ColorRgb foreColor;
    TextSnapshot text;
    int16_t textMode;
    bool isDrawing;
};

// Line walk modes.
constexpr int16_t kWalkBreak = 0;
constexpr int16_t kWalkWidth = 1;
constexpr int16_t kWalkPosition = 2;
constexpr int16_t kWalkHit = 3;
constexpr int16_t kWalkDraw = 4;

// Scroll requests of EditScrollOffsetFor.
constexpr int16_t kEditScrollToLine = 0;
constexpr int16_t kEditScrollLineDown = 1;
constexpr int16_t kEditScrollLineUp = -1;
constexpr int16_t kEditScrollPageDown = 2;
constexpr int16_t kEditScrollPageUp = -2;
constexpr int16_t kEditScrollActiveEnd = 3;
constexpr int16_t kEditScrollOtherEnd = -3;
constexpr int16_t kEditScrollSelection = 4;

// The seam's routines as the engine gives them.
namespace engine {
Handle NewEditRecord(const CoordRect* destination, const CoordRect* view);
void DisposeEditRecord(Handle record);
int16_t EditSetText(const uint8_t* text, int32_t length, Handle record);
void EditSetSelectionStyle(int16_t mode, const TextStyleSpec* styleSpec, uint8_t redraw, Handle record);
void EditSetSelection(int32_t start, int32_t end, Handle record);
void EditActivate(Handle record);
void EditDeactivate(Handle record);
void EditDrawArea(const CoordRect* area, Handle record);
void EditScrollBy(int16_t dh, int16_t dv, Handle record);
void EditTypeKey(uint8_t key, Handle record);
void EditTrackClick(CoordPoint point, uint8_t extend, Handle record);
void EditSetClickLoopHook(EditClickLoopHook hook, Handle record);
void EditBlinkCaret(Handle record);
void DrawTextInRect(const uint8_t* text, int32_t length, const CoordRect* rect, int16_t alignment);
void InitTextScrap();
int16_t LoadTextScrapFromClipboard();
}  // namespace engine

// Puts the engine behind the text seam of core/services/text_services.h; the toolbox
// start-up calls it before it makes the text scrap and the dialogs.
void InstallTextEngine();

// Records.
EditRecord* EditFields(Handle record);
bool IsStyledEdit(Handle record);
Handle NewStyledEditRecord(const CoordRect* destination, const CoordRect* view);
Handle EditTextHandle(Handle record);
Handle EditStyleHandle(Handle record);
int16_t EditSetAlignment(int16_t alignment, Handle record);
void EditSetSpareHook(void* pointer, Handle record);
void EditSetWordBreakHook(EditWordBreakHook hook, Handle record);
uint8_t EditChangeFlags(uint8_t bits, bool on, Handle record);
void EditSetAutoScroll(bool on, Handle record);
// Line height and ascent of the current port's font; any out may be null.
void GetPortLineMetrics(int16_t* height, int16_t* ascent, int16_t* descent);

// The port bracket every measuring or drawing operation runs inside.
void EnterEditPort(EditPortState* state, bool draw, Handle record);
void LeaveEditPort(const EditPortState* state);

// Layout and line queries.
int16_t EditWalkLine(int16_t mode, int16_t target, int16_t line, Handle record);
int16_t NextTabStop(int16_t x);
void EditRecalcLines(uint16_t start, uint16_t oldEnd, uint16_t inserted, bool redraw, Handle record);
void EditRecalcAllLines(Handle record);
void EditInvalidateLines(Handle record);
int16_t EditLineCount(Handle record);
int16_t EditLineHeight(int16_t line, Handle record);
int16_t EditLineAscent(int16_t line, Handle record);
int16_t EditLineDescent(int16_t line, Handle record);
int16_t EditHeightOfLines(int16_t from, int16_t to, Handle record);
int16_t EditTextHeight(Handle record);
int16_t EditLineAtHeight(int16_t height, Handle record);
int16_t EditLineOfOffset(uint16_t offset, Handle record);
uint16_t EditLineStart(int16_t line, Handle record);
int16_t EditFirstVisibleLine(Handle record);
int16_t EditVisibleLineCount(Handle record);
int16_t EditVisibleLineSlots(Handle record);
int16_t EditMaxFirstLine(Handle record);
int16_t EditScrollOffsetFor(int16_t kind, int16_t line, Handle record);
int16_t EditHeightOfLineRange(int16_t lineA, int16_t lineB, Handle record);

// Drawing, caret and scrolling. EditHiliteRange, EditCaretRect,
// EditToggleCaret and EditAccumulateUpdate expect the port bracket.
void EditHiliteRange(uint16_t a, uint16_t b, Handle record);
int16_t EditCaretRect(CoordRect* out, uint16_t offset, bool atLineStart, Handle record);
void EditToggleCaret(Handle record);
void EditPinScroll(int16_t dh, int16_t dv, Handle record);
void EditAutoScroll(Handle record);
void EditAccumulateUpdate(const CoordRect* area, Handle record);

// Hits and selection. EditHitTestPoint, EditChangeSelection and
// EditExpandClickRange expect the port bracket.
constexpr int16_t kClickCharacters = 1;
constexpr int16_t kClickWords = 2;
constexpr int16_t kClickLines = 3;
constexpr uint32_t kMultiClickTicks = 32;
uint16_t EditHitTestPoint(CoordPoint point, Handle record);
int16_t EditOffsetAtPoint(CoordPoint point, Handle record);
int16_t EditCharNumberAtPoint(CoordPoint point, Handle record);
CoordPoint EditCaretTopPoint(uint16_t offset, Handle record);
CoordPoint EditCaretBottomPoint(uint16_t offset, Handle record);
void EditChangeSelection(uint16_t start, uint16_t end, Handle record);
void EditExpandClickRange(uint16_t* start, uint16_t* end, int16_t kind, Handle record);
void DefaultWordRange(uint16_t* start, uint16_t* end, Handle record);

// Key editing and replacing.
constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyLeft = 28;
constexpr uint8_t kKeyRight = 29;
constexpr uint8_t kKeyUp = 30;
constexpr uint8_t kKeyDown = 31;
constexpr uint8_t kKeyDelete = 127;
constexpr uint16_t kShiftModifier = 0x200;
void EditMoveCaret(uint8_t key, uint16_t modifiers, Handle record);
void EditDeleteSelection(Handle record);
void EditPutText(const uint8_t* text, int32_t length, bool fromScrap, bool withStyles, Handle record);
void EditInsertText(const uint8_t* text, int32_t length, Handle record);
void EditPasteScrapText(Handle record);
void EditPasteStyledScrap(Handle record);

// The program's text scrap and the clipboard.
Handle TextScrapHandle();
int16_t TextScrapLength();
void SetTextScrapLength(int16_t length);
int16_t SaveTextScrapToClipboard();
void EditCopySelection(Handle record);
void EditCutSelection(Handle record);
// The "styl" clipboard form of a style scrap, and a new scrap read from
// one (null for damaged data), its styles measured in the current port.
Handle StyleScrapToClipboardForm(Handle scrap);
Handle StyleScrapFromClipboardForm(const uint8_t* bytes, int32_t size);

// Style runs. A plain record answers from its own font fields. Those that
// measure expect the port bracket, except EditSetSelectionStyle.
int16_t EditRunAtOffset(uint16_t offset, uint16_t* runStart, uint16_t* nextRunStart, Handle record);
void EditStyleOfRun(int16_t run, TextStyle* out, Handle record);
void EditTypingStyle(TextStyle* out, Handle record);
void ApplyTextStyleToPort(const TextStyle& style, bool withColor);
void EditSetPendingStyleAt(uint16_t offset, Handle record);
void InitStyleRecord(Handle styleRecord, uint16_t length);
int16_t EditFindOrAddStyle(const TextStyleSpec& styleSpec, Handle record);
void EditSplitRunAt(uint16_t offset, Handle record);
void EditRemoveRunRange(Handle record, uint16_t start, uint16_t end);
void EditMergeRuns(Handle styleRecord);
// The runs after [start, oldEnd) became inserted bytes styled by the scrap
// (null or empty: the typing style taken before the change).
void EditReplaceTextRuns(uint16_t start, uint16_t oldEnd, uint16_t inserted, Handle scrap, Handle record);
bool EditStyleContinuity(int16_t* mode, TextStyleSpec* styleSpec, Handle record);
void EditFitLineHeightToFont(Handle record);
Handle EditSelectionStyleScrap(Handle record);
Handle EditBuildStyleScrap(uint16_t start, uint16_t end, Handle record);
TextStyleSpec SpecOfStyle(const TextStyle& style);
