// tests/paint/tool_names_test.cpp: the paint tools' script names, as the
// "tool" function reaches them through the core, and their cursors.
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "paint/tools_internal.h"

namespace {

// The first byte holds the length, so the bytes "\x01?" read as "?". A null pointer reads as
// "(none)", which lets the tables below state a missing word as plain text.
std::string Text(const uint8_t* pascal) {
    return pascal == nullptr ? "(none)" : std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

class ToolNames : public ::testing::Test {
protected:
    void SetUp() override { InstallToolNameService(); }
};

TEST_F(ToolNames, EveryToolAnswersItsFirstOneWordNameElseItsFirstTwoWordName) {
    struct Row {
        int16_t tool;
        const char* first;
        const char* second;
    };
    const Row rows[] = {
        {2, "select", "(none)"},      {3, "lasso", "(none)"},      {4, "pencil", "(none)"},
        {5, "brush", "(none)"},       {6, "eraser", "(none)"},     {7, "line", "(none)"},
        {8, "spray", "(none)"},       {9, "bucket", "(none)"},     {10, "text", "(none)"},
        {11, "rectangle", "(none)"},  {12, "round", "rectangle"},  {13, "oval", "(none)"},
        {14, "curve", "(none)"},      {15, "regular", "polygon"},  {16, "polygon", "(none)"},
        {20, "eyedropper", "(none)"}, {21, "magnifier", "(none)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        const uint8_t* first = nullptr;
        // Starts as the one-character word "?", not as null, so a row that expects "(none)" passes
        // only when PaintToolName itself clears the second word. A value left over from here would
        // read "?".
        const uint8_t* second = reinterpret_cast<const uint8_t*>("\x01?");
        ASSERT_EQ(RunProtected([&] { PaintToolName(row.tool, &first, &second); }), 0);
        EXPECT_EQ(Text(first), row.first);
        EXPECT_EQ(Text(second), row.second);
    }
}

TEST_F(ToolNames, NumbersWithoutAToolRaise69AndLeaveTheWordsAlone) {
    // These sit around and between the numbers of the table above: below 2, in the gap from 17 to
    // 19, and past 21. Both words start as null, so a word written before the error is raised
    // would show.
    for (int16_t tool : {0, 1, 17, 18, 19, 22, -1}) {
        SCOPED_TRACE(tool);
        const uint8_t* first = nullptr;
        const uint8_t* second = nullptr;
        EXPECT_EQ(RunProtected([&] { PaintToolName(tool, &first, &second); }), 69);
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(second, nullptr);
    }
}

TEST(ToolCursors, EachToolHasItsCursorAndTheShapeToolsFollowTheLineSize) {
    struct Row {
        int16_t tool;
        int16_t brush;
        int16_t lineSize;
        int16_t id;
    };
    // Brush cursors count up from 1110, so brush 32 gives 1110 + 31 = 1141. Line size 3 gives 1100
    // + 2 = 1102; size 0 is held at the first cursor, 1100, and size 20 at 1107, the one for size
    // 8. An id of 0 is expected for select, lasso and the unused number 17.
    const Row rows[] = {
        {kPencilTool, 1, 1, 1222},    {kBrushTool, 1, 1, 1110},
        {kBrushTool, 32, 1, 1141},    {kEraserTool, 1, 1, 1160},
        {kSprayTool, 1, 1, 1164},     {kBucketTool, 1, 1, 1161},
        {kTextTool, 1, 1, 1163},      {kEyedropperTool, 1, 1, 1166},
        {kMagnifierTool, 1, 1, 1167}, {kLineTool, 1, 3, 1102},
        {kRectangleTool, 1, 0, 1100}, {kOvalTool, 1, 8, 1107},
        {kPolygonTool, 1, 20, 1107},  {kSelectTool, 1, 1, 0},
        {kLassoTool, 1, 1, 0},        {17, 1, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        EXPECT_EQ(ToolCursorId(row.tool, row.brush, row.lineSize), row.id);
    }
}

}  // namespace
