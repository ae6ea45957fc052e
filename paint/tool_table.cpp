// paint/tool_table.cpp: the paint tools' script names and cursors. The
// names sit in two tables, each ended by a null entry: one-word names, then
// the two-word names; a number's first entry in that order is its name.
#include <iterator>

#include "paint/tools_internal.h"

namespace {

// PascalStrings.
constexpr uint8_t kSelect[] =
    "\x06"
    "select";
constexpr uint8_t kLasso[] =
    "\x05"
    "lasso";
constexpr uint8_t kPencil[] =
    "\x06"
    "pencil";
// The length byte is a literal of its own because a hex escape takes in every hex digit that
// follows: "\x05brush" would read the b as part of the number. The array also ends in a 0 that the
// length does not count.
constexpr uint8_t kBrush[] =
    "\x05"
    "brush";
constexpr uint8_t kEraser[] =
    "\x06"
    "eraser";
constexpr uint8_t kLine[] =
    "\x04"
    "line";
constexpr uint8_t kSpray[] =
    "\x05"
    "spray";
constexpr uint8_t kBucket[] =
    "\x06"
    "bucket";
constexpr uint8_t kText[] =
    "\x04"
    "text";
constexpr uint8_t kRectangle[] =
    "\x09"
    "rectangle";
constexpr uint8_t kRect[] =
    "\x04"
    "rect";
constexpr uint8_t kOval[] =
    "\x04"
    "oval";
constexpr uint8_t kCurve[] =
    "\x05"
    "curve";
constexpr uint8_t kPolygon[] =
    "\x07"
    "polygon";
constexpr uint8_t kMagnifier[] =
    "\x09"
    "magnifier";
constexpr uint8_t kEyedropper[] =
    "\x0A"
    "eyedropper";
constexpr uint8_t kRound[] =
    "\x05"
    "round";
constexpr uint8_t kRegular[] =
    "\x07"
    "regular";
constexpr uint8_t kReg[] =
    "\x03"
    "reg";
constexpr uint8_t kPoly[] =
    "\x04"
    "poly";
constexpr uint8_t kCan[] =
    "\x03"
    "can";

struct OneWordEntry {
    const uint8_t* name;
    int16_t tool;
};
struct TwoWordEntry {
    const uint8_t* first;
    const uint8_t* second;
    int16_t tool;
};

// Order matters for the lookup by number: kRectangle stands before kRect, so kRectangleTool is
// answered as "rectangle" and "rect" is only a second spelling.
constexpr OneWordEntry kOneWordNames[] = {
    {kSelect, kSelectTool}, {kLasso, kLassoTool},         {kPencil, kPencilTool},       {kBrush, kBrushTool},
    {kEraser, kEraserTool}, {kLine, kLineTool},           {kSpray, kSprayTool},         {kBucket, kBucketTool},
    {kText, kTextTool},     {kRectangle, kRectangleTool}, {kRect, kRectangleTool},      {kOval, kOvalTool},
    {kCurve, kCurveTool},   {kPolygon, kPolygonTool},     {kMagnifier, kMagnifierTool}, {kEyedropper, kEyedropperTool},
    {nullptr, 0},
};
// "spray can" is never the answer for kSprayTool, since the one-word table already names it. The
// full spellings stand first for the same reason as above.
constexpr TwoWordEntry kTwoWordNames[] = {
    {kRound, kRectangle, kRoundRectangleTool},
    {kRound, kRect, kRoundRectangleTool},
    {kRegular, kPolygon, kRegularPolygonTool},
    {kReg, kPolygon, kRegularPolygonTool},
    {kRegular, kPoly, kRegularPolygonTool},
    {kReg, kPoly, kRegularPolygonTool},
    {kSpray, kCan, kSprayTool},
    {nullptr, nullptr, 0},
};
// 16 names and 7 pairs, each plus its null entry; a new name needs its count changed here.
static_assert(std::size(kOneWordNames) == 17 && std::size(kTwoWordNames) == 8);

constexpr int16_t kFirstLineCursorSize = 1;
constexpr int16_t kLastLineCursorSize = 8;

}  // namespace

// Either out pointer may be null. The words answered point into the constant arrays above, so they
// stay valid and are not to be freed. When no entry matches, both outputs are left untouched.
bool FindPaintToolName(int16_t tool, const uint8_t** firstWord, const uint8_t** secondWord) {
    for (const OneWordEntry* entry = kOneWordNames; entry->name != nullptr; ++entry) {
        if (entry->tool != tool) continue;
        if (firstWord != nullptr) *firstWord = entry->name;
        // A null second word tells the caller that the name is a single word.
        if (secondWord != nullptr) *secondWord = nullptr;
        return true;
    }
    for (const TwoWordEntry* entry = kTwoWordNames; entry->first != nullptr; ++entry) {
        if (entry->tool != tool) continue;
        if (firstWord != nullptr) *firstWord = entry->first;
        if (secondWord != nullptr) *secondWord = entry->second;
        return true;
    }
    return false;
}

int16_t ToolCursorId(int16_t tool, int16_t brush, int16_t lineSize) {
    switch (tool) {
    case kPencilTool: return kPencilCursorId;
    // The brush number is added as given, not held to a range as the line size is: brush 3 gives
    // 1109 + 3 = 1112.
    case kBrushTool: return static_cast<int16_t>(kBrushCursorBase + brush);
    case kEraserTool: return kEraserCursorId;
    case kSprayTool: return kSprayCursorId;
    case kBucketTool: return kBucketCursorId;
    case kTextTool: return kTextBeamToolCursorId;
    case kEyedropperTool: return kDropperCursorId;
    case kMagnifierTool: return kMagnifierCursorId;
    case kLineTool:
    case kRectangleTool:
    case kRoundRectangleTool:
    case kOvalTool:
    case kCurveTool:
    case kRegularPolygonTool:
    case kPolygonTool: {
        // Holding the size keeps the id within 1100 to 1107: size 0 counts as 1 and gives 1099 + 1
        // = 1100, size 12 counts as 8 and gives 1107.
        int16_t size = lineSize < kFirstLineCursorSize  ? kFirstLineCursorSize
                       : lineSize > kLastLineCursorSize ? kLastLineCursorSize
                                                        : lineSize;
        return static_cast<int16_t>(kLineCursorBase + size);
    }
    default: return 0;
    }
}

void InstallToolNameService() {
    PaintServices services{};
    services.paintToolName = FindPaintToolName;
    // The selection is fetched at each call, not when the service is installed. The lambda
    // captures nothing, so it needs no state kept alive after this function returns.
    services.setProgramSelectionMode = [](uint8_t isLasso) {
        SetPaintSelectionMode(ProgramPaintSelection(), isLasso);
    };
    InstallPaintServices(services);
}
