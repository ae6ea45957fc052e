// plugins/lists/qrvlst_p/pick_list_display.cpp: the pick list's frame and
// background by style, its scroll bars laid out and followed, the scroll
// positions and visible counts scripts ask for, the colours and the enable
// flag.
#include <algorithm>

#include "plugins/lists/qrvlst_p/pick_list_drawing.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

constexpr int16_t kBarThickness = 16;
constexpr int16_t kBarOverlap = 15;  // a bar is this much shorter when the other is there too
constexpr intptr_t kBarRangeFirst = 1;
constexpr intptr_t kBarRangeLast = 256;
constexpr intptr_t kScrollBarMoved = 2002;
constexpr intptr_t kHorizontalBarKind = 2;
constexpr intptr_t kHorizontalAxis = 1;
constexpr intptr_t kVerticalAxis = 0;
constexpr intptr_t kBadDimensionError = 4;
constexpr intptr_t kPatternCopyMode = 8;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }
// Narrows to the 16 bits of a CoordRect field, so the sum has to fit in them.
int16_t Add(int32_t value, int32_t delta) { return static_cast<int16_t>(value + delta); }

CoordRect BoundsOf(intptr_t object) {
    CoordRect bounds{0, 0, 0, 0};
    Send(object, msgGetRect, Unit(&bounds));
    return bounds;
}
// A missing bar gives an all-zero rectangle, which Meets never reports as overlapping anything.
CoordRect BarRect(intptr_t bar) {
    CoordRect r{0, 0, 0, 0};
    if (bar != 0) Send(bar, msgGetRect, Unit(&r));
    return r;
}
// The comparisons are strict, so rectangles that only share an edge don't meet: a bottom of 20
// against a top of 20 gives false.
bool Meets(const CoordRect& a, const CoordRect& b) {
    return std::max(a.top, b.top) < std::min(a.bottom, b.bottom) &&
           std::max(a.left, b.left) < std::min(a.right, b.right);
}
void SetColors(intptr_t object, intptr_t back, intptr_t fore) {
    PluginCall(object, kHostSetColorIndexes, 0, back, fore);
}
void PostRedraw(intptr_t object) { PluginCall(object, kHostPostRedraw, object); }
bool Printing(intptr_t object) { return PluginCall(object, kHostIsPrinting) != 0; }

// Both fields hang on the class data, not on one list, so drawing first makes this list their
// owner. Without that they would still answer to whichever list used them before.
void TakeSharedFields(intptr_t object) {
    const PickListClassData* data = ClassDataOf(object);
    const intptr_t editor = data->cellEditField;
    if (data->cellDrawField != 0) Send(data->cellDrawField, msgSetOwner, object);
    if (editor != 0) Send(editor, msgSetOwner, object);
}

// Frame and background for the list's style.
void DrawFrame(intptr_t object, const CoordRect& bounds, const CoordRect& update) {
    const PickListFields* fields = FieldsOf(object);
    const uint8_t style = fields->listStyle;
    if (style == kTransparent) return;
    const PickListViewState* view = fields->viewState;
    // The labels and the last pixel at the bottom and right are left out: with a top of 0, a
    // bottom of 100 and a label row of 18, the fill runs from 18 to 99. It is then cut to the
    // update area.
    CoordRect cells{Add(bounds.top, view->labelRowHeight), Add(bounds.left, view->rowLabelWidth),
                    Add(bounds.bottom, -1), Add(bounds.right, -1)};
    cells = CoordRect{std::max(cells.top, update.top), std::max(cells.left, update.left),
                      std::min(cells.bottom, update.bottom), std::min(cells.right, update.right)};
    if (!Printing(object) && cells.top < cells.bottom && cells.left < cells.right) {
        // Back and fore get the same index, so the fill is solid whatever the pen pattern is.
        SetColors(object, fields->backColor, fields->backColor);
        PluginCall(object, kHostRectPaint, 0, Unit(&cells));
    }
    SetColors(object, FieldsOf(object)->backColor, kPickListBlack);
    if (style == kShadow) {
        if (OnThreeDCard(object)) {
            PluginSuiteCall(object, kHostPlgrSuite, kPlgrDrawSunkenFrame, 0, Unit(&bounds));
        } else {
            // The frame is one pixel smaller to leave room for the shadow. For bounds 50 high and
            // 100 wide from 0, the shadow runs down at 99 and back along 49 to 2, stopping short
            // of the corner so that it looks offset.
            const CoordRect r{bounds.top, bounds.left, Add(bounds.bottom, -1), Add(bounds.right, -1)};
            const int32_t labels = FieldsOf(object)->viewState->labelRowHeight;
            PluginCall(object, kHostSetPenSize, 0, 1, 1);
            PluginCall(object, kHostMovePenTo, 0, r.right, r.top + labels + 2);
            PluginCall(object, kHostDrawLineTo, 0, r.right, r.bottom);
            PluginCall(object, kHostDrawLineTo, 0, r.left + 2, r.bottom);
            PluginCall(object, kHostRectFrame, 0, Unit(&r));
        }
    } else if (style == kRectangle) {
        PluginCall(object, kHostRectFrame, 0, Unit(&bounds));
    }
    PluginCall(object, kHostResetColors, 0);
}

// The scrolled view goes back to its start when all its columns or rows
// fit without scrolling.
void ScrollBackWhenAllFit(intptr_t object) {
    const CoordRect area = CellArea(object);
    const PickListFields* fields = FieldsOf(object);
    const PickListViewState* view = fields->viewState;
    // If the columns take 300 in an area 320 wide, a position of 40 would leave unused space at
    // the right, so the view returns to 0. A view already at 0 is left alone.
    if (view->horizontalPosition != 0 && ColumnPosition(fields, ScrollableColumns(object)) <= area.right - area.left) {
        ScrollColumns(object, kStepTo, 0);
        UpdateColumnBar(object, false);
    }
    // ScrollColumns may have changed the view, so both pointers are taken again before the rows
    // are tested.
    fields = FieldsOf(object);
    view = fields->viewState;
    // The product is formed in 64 bits so that many tall rows can't overflow it.
    if (view->verticalPosition != 0 &&
        static_cast<int64_t>(ScrollableRows(object)) * RowPitch(fields) <= area.bottom - area.top) {
        ScrollRows(object, kStepTo, 0);
        UpdateRowBar(object, false);
    }
}

void PlaceBar(intptr_t object, bool horizontal, bool wanted, const CoordRect& bounds, bool otherBar) {
    PickListViewState* view = FieldsOf(object)->viewState;
    intptr_t* slot = horizontal ? &view->horizontalBar : &view->verticalBar;
    if (!wanted) {
        // The slot is emptied before the bar is disposed of, so nothing that runs during the
        // disposal can find a bar that is going away.
        const intptr_t bar = *slot;
        *slot = 0;
        if (bar != 0) PluginCall(object, kHostDisposeScrollBar, object, bar);
        return;
    }
    if (*slot == 0) {
        const intptr_t bar =
            PluginCall(object, kHostNewScrollBar, object, horizontal ? 1 : 0, kBarRangeFirst, kBarRangeLast);
        // The view state is fetched again after the host call, and slot, which points into the
        // earlier one, isn't used for the store. A failed creation leaves 0, so a later commit
        // tries again.
        view = FieldsOf(object)->viewState;
        (horizontal ? view->horizontalBar : view->verticalBar) = bar;
        if (bar == 0) return;
    }
    const PickListFields* fields = FieldsOf(object);
    view = fields->viewState;
    const bool shadow = fields->listStyle == kShadow;
    // The shadow's own pixels stay outside the bars.
    CoordRect inner = bounds;
    if (shadow) {
        inner.bottom = Add(inner.bottom, -1);
        inner.right = Add(inner.right, -1);
    }
    CoordRect r{};
    if (horizontal) {
        // With bounds 200 high and 300 wide from 0, row labels of 30, no shadow and both bars,
        // this gives top 184, left 30, bottom 200, right 285. The vertical bar then starts at 284
        // and ends at 185, so the bars share one pixel of border.
        r = CoordRect{Add(inner.bottom, -kBarThickness), Add(inner.left, view->rowLabelWidth + (shadow ? 1 : 0)),
                      inner.bottom, Add(inner.right, otherBar ? -kBarOverlap : 0)};
    } else {
        r = CoordRect{Add(inner.top, view->labelRowHeight + (shadow ? 1 : 0)), Add(inner.right, -kBarThickness),
                      Add(inner.bottom, otherBar ? -kBarOverlap : 0), inner.right};
    }
    const intptr_t bar = horizontal ? view->horizontalBar : view->verticalBar;
    Send(bar, msgSetRect, Unit(&r));
    // The bar follows the list's enabled flag, which is why PickListSetEnable only has to post a
    // commit.
    Send(bar, msgActivate, FieldsOf(object)->enabled);
    if (horizontal) {
        UpdateColumnBar(object, false);
    } else {
        UpdateRowBar(object, false);
    }
}

}  // namespace

// (update area; null for the whole list)
QRV_PLUGIN_HANDLER(PickListDraw) {
    const intptr_t object = Self(receiver);
    TakeSharedFields(object);
    if (FieldsOf(object)->viewState == nullptr || FieldsOf(object)->textSettings == nullptr) return 0;
    if (Send(object, msgGetVisible) == 0) return 0;
    if (Printing(object) && Send(object, msgGetDontPrint) != 0) return 0;
    // The layout comes first because the frame, the grid and the dimming below all read label
    // sizes and rectangles from the view state.
    LayOutView(object);
    const CoordRect bounds = BoundsOf(object);
    const CoordRect update = a1 != 0 ? *reinterpret_cast<const CoordRect*>(a1) : bounds;
    DrawFrame(object, bounds, update);
    DrawPickListGrid(object, update);

    const PickListViewState* view = FieldsOf(object)->viewState;
    const intptr_t horizontalBar = view->horizontalBar;
    const intptr_t verticalBar = view->verticalBar;
    for (const intptr_t bar : {horizontalBar, verticalBar}) {
        // A bar outside the update area is skipped, since nothing of it needs painting.
        if (bar != 0 && Meets(BarRect(bar), update)) Send(bar, msgDraw, Unit(&update));
    }
    const uint8_t style = FieldsOf(object)->listStyle;
    if (horizontalBar != 0 && verticalBar != 0) {
        const CoordRect across = BarRect(horizontalBar);
        const CoordRect down = BarRect(verticalBar);
        // The square that neither bar covers. With bounds 200 high and 300 wide and no shadow it
        // runs from 185 to 200 down and from 285 to 300 across, and would otherwise keep whatever
        // was there before.
        const CoordRect corner{down.bottom, across.right, across.bottom, down.right};
        SetColors(object, kPickListGrey, kPickListGrey);
        PluginCall(object, kHostSetPenMode, 0, kPatternCopyMode);
        PluginCall(object, kHostRectPaint, 0, Unit(&corner));
        PluginCall(object, kHostResetPen, 0);
        // DrawFrame gives these two styles no border, so a list with both bars gets one here. It
        // comes after the corner fill, which would otherwise paint over it.
        if (style == kTransparent || style == kOpaque) {
            const CoordRect r{bounds.top, bounds.left, Add(bounds.bottom, -1), Add(bounds.right, -1)};
            SetColors(object, kPickListWhite, kPickListBlack);
            PluginCall(object, kHostRectFrame, 0, Unit(&r));
        }
        PluginCall(object, kHostResetColors, 0);
    }
    // Dimming comes last because it works on the pixels already drawn; anything painted afterwards
    // would look enabled.
    if (FieldsOf(object)->enabled == 0) {
        view = FieldsOf(object)->viewState;
        CoordRect content = view->contentRect;
        SetColors(object, kPickListGrey, kPickListBlack);
        PluginSuiteCall(object, kHostPlgrSuite, kPlgrDimRect, Unit(&content));
        // The piece of the label row above the vertical bar is dimmed on its own: in a list 300
        // wide it is the strip from 284 to 300, as high as the labels.
        if (FieldsOf(object)->showColumnLabels != 0 && view->verticalBar != 0) {
            CoordRect strip{bounds.top, Add(bounds.right, -kBarThickness), Add(bounds.top, view->labelRowHeight),
                            bounds.right};
            PluginSuiteCall(object, kHostPlgrSuite, kPlgrDimRect, Unit(&strip));
        }
        PluginCall(object, kHostResetColors, 0);
    }
    return 0;
}

// (change flags)
QRV_PLUGIN_HANDLER(PickListCommitChanges) {
    const intptr_t object = Self(receiver);
    if (FieldsOf(object)->viewState != nullptr) {
        LayOutView(object);
        const CoordRect bounds = BoundsOf(object);
        const bool horizontal = FieldsOf(object)->scrollHorizontal != 0;
        const bool vertical = FieldsOf(object)->scrollVertical != 0;
        // Each bar is told about the other from the scroll flags, not from the slots: when the
        // horizontal bar is placed the vertical one may not exist yet, or may be about to go.
        PlaceBar(object, true, horizontal, bounds, vertical);
        PlaceBar(object, false, vertical, bounds, horizontal);
        // Comes after both bars are in place, so that the fit is judged with the final layout.
        ScrollBackWhenAllFit(object);
    }
    // The message is passed on with all its arguments, even when there is no view state to lay
    // out.
    return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// (value)
QRV_PLUGIN_HANDLER(PickListSetEnable) {
    const intptr_t object = Self(receiver);
    // Any nonzero value becomes 1, so setting 5 on an enabled list matches the stored flag and
    // returns without a commit or a redraw.
    const auto value = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    if (value == FieldsOf(object)->enabled) return 0;
    FieldsOf(object)->enabled = value;
    // The commit turns the bars on or off.
    PluginCall(object, kHostPostChanges, object, 0);
    Send(object, msgSetPartChanged, 1);
    PostRedraw(object);
    return 0;
}

// (sender, code, argument): a bar's scroll, its part being the step.
QRV_PLUGIN_HANDLER(PickListChangeNotice) {
    const intptr_t object = Self(receiver);
    // Other notices mean nothing to the list.
    if (a2 != kScrollBarMoved) return 0;
    const PickListViewState* view = FieldsOf(object)->viewState;
    if (view == nullptr) return 0;
    // Any kind other than the horizontal one is taken as the vertical bar.
    const bool horizontal = a3 == kHorizontalBarKind;
    const intptr_t bar = horizontal ? view->horizontalBar : view->verticalBar;
    if (bar == 0) return 0;
    int16_t part = 0;
    int16_t value = 0;
    Send(bar, msgGetScrollAction, Unit(&part), Unit(&value));
    // The range is checked before the cast, so the scroll functions get only steps that ScrollStep
    // knows. Both values start at 0 in case the bar doesn't fill them in.
    if (part < kStepBack || part > kStepTo) return 0;
    const auto step = static_cast<ScrollStep>(part);
    if (horizontal) {
        ScrollColumns(object, step, value);
    } else {
        ScrollRows(object, step, value);
    }
    return 0;
}

// (position from 1, axis)
QRV_PLUGIN_HANDLER(PickListSetScrollPosition) {
    const intptr_t object = Self(receiver);
    // The axis is checked before the view state, so a bad one raises the error even when there is
    // nothing to scroll.
    if (a2 != kHorizontalAxis && a2 != kVerticalAxis) {
        PluginCall(object, kHostRaiseFailure, kBadDimensionError);
        return 0;
    }
    const PickListFields* fields = FieldsOf(object);
    PickListViewState* view = fields->viewState;
    if (view == nullptr) return 0;
    // Scripts count from 1 and the view from 0: 1 becomes 0, and 0 or a negative number is treated
    // as 1.
    const int64_t asked = std::max<int64_t>(a1, 1) - 1;
    if (a2 == kHorizontalAxis) {
        if (asked == view->horizontalPosition) return 0;
        // Columns here are numbered from 1.
        const int last = std::min<int>(fields->columnLimit + 1, kMostColumns);
        // The farthest position is the start of the last column, so that column can't be scrolled
        // out of view.
        const int32_t position = static_cast<int32_t>(std::min<int64_t>(asked, ColumnPosition(fields, last - 1)));
        // The column holding the position, or the first shown one after it.
        int32_t column = 0;
        int32_t start = 0;
        int16_t index = 0;
        // Suppose the pitches are 50, 0 and 80, the second column has width 0, more columns follow
        // and the position is 60. Column 0 ends at 50 and is passed, column 1 is skipped without
        // raising index, and column 2 ends at 130, so it is first with index 1. Stopping at last -
        // 1 keeps the index inside the table.
        while (column < last - 1 &&
               (start + ColumnPitch(fields, column) <= position || fields->columnWidths[column] == 0)) {
            start += ColumnPitch(fields, column);
            if (fields->columnWidths[column] != 0) ++index;
            ++column;
        }
        // These three describe one place and have to change together: the position, the column
        // that holds it and the number of shown columns before that.
        view->horizontalPosition = position;
        view->firstVisibleColumn = static_cast<int16_t>(column);
        view->firstVisibleColumnIndex = index;
        UpdateColumnBar(object, false);
    } else {
        if (asked == view->verticalPosition) return 0;
        const int last = std::min<int>(fields->rowLimit + 1, kMostRows);
        // The limit is the start of the last row: a rowLimit of 99 gives 100 rows and a most of 99
        // pitches, formed in 64 bits.
        const int64_t most = static_cast<int64_t>(last - 1) * RowPitch(fields);
        const auto position = static_cast<int32_t>(std::min(asked, most));
        view->verticalPosition = position;
        // Rounds down to the row that holds the position: 45 with a pitch of 20 gives row 2,
        // partly scrolled off.
        view->firstVisibleRow = static_cast<int16_t>(position / RowPitch(fields));
        UpdateRowBar(object, false);
    }
    PostRedraw(object);
    return 0;
}

// (axis): the position from 1.
QRV_PLUGIN_HANDLER(PickListGetScrollPosition) {
    const intptr_t object = Self(receiver);
    const PickListViewState* view = FieldsOf(object)->viewState;
    if (a1 != kHorizontalAxis && a1 != kVerticalAxis) {
        PluginCall(object, kHostRaiseFailure, kBadDimensionError);
        return 0;
    }
    if (view == nullptr) return 0;
    // Reverses the step from 1 to 0 in PickListSetScrollPosition, so an unscrolled list answers 1.
    // The 0 above therefore can't be mistaken for a position.
    return (a1 == kHorizontalAxis ? view->horizontalPosition : view->verticalPosition) + 1;
}

// (axis): 1 whole rows in the view, 0 columns across it.
QRV_PLUGIN_HANDLER(PickListGetVisibleCount) {
    const intptr_t object = Self(receiver);
    if (FieldsOf(object)->viewState == nullptr || FieldsOf(object)->textSettings == nullptr) return 0;
    LayOutView(object);
    // The code is the reverse of the scroll axis: here 1 asks for rows, while for the scroll
    // position 1 is the horizontal axis.
    if (a1 == 1) return RowsPerPage(object);
    const CoordRect area = CellArea(object);
    const PickListFields* fields = FieldsOf(object);
    const int32_t width = area.right - area.left;
    if (width <= 0) return 0;
    // Counts from the first visible column across the width of the cell area, so the answer
    // changes as the list scrolls over columns of different widths.
    return WalkColumns(fields, fields->viewState->firstVisibleColumn, width, 0).columns;
}

// The answer is one more than the stored rowHeight, so 17 is reported as 18.
QRV_PLUGIN_HANDLER(PickListGetTextHeight) { return FieldsOf(Self(receiver))->rowHeight + 1; }

// (colour index)
QRV_PLUGIN_HANDLER(PickListSetForeColor) {
    const intptr_t object = Self(receiver);
    PickListTextSettings* text = FieldsOf(object)->textSettings;
    if (text == nullptr) return 0;
    // Colours set for single columns are dropped by emptying their handle, which itself is kept.
    // Otherwise they would still win over the new default.
    if (text->columnTextColors != 0) PluginCall(object, kHostResizeHandle, text->columnTextColors, 0);
    FieldsOf(object)->textSettings->defaultTextColor = static_cast<int16_t>(a1);
    PostRedraw(object);
    SendToCardObject(object, msgSetDataChanged, 1);
    return 0;
}

QRV_PLUGIN_HANDLER(PickListGetForeColor) {
    const intptr_t object = Self(receiver);
    const PickListTextSettings* text = FieldsOf(object)->textSettings;
    if (text == nullptr) return kPickListBlack;
    // Column 1 speaks for the whole list, with the default as its fallback. After
    // PickListSetForeColor has emptied the column colours, the default is what remains.
    return ColumnWord(object, text->columnTextColors, 1, text->defaultTextColor);
}

// (colour index)
QRV_PLUGIN_HANDLER(PickListSetBackColor) {
    const intptr_t object = Self(receiver);
    const auto color = static_cast<int16_t>(a1);
    if (FieldsOf(object)->backColor != color) FieldsOf(object)->backColor = color;
    // Unlike PickListSetEnable, this redraws and marks the part as changed even when the colour
    // was already set.
    PostRedraw(object);
    Send(object, msgSetPartChanged, 1);
    return 0;
}

QRV_PLUGIN_HANDLER(PickListGetBackColor) { return FieldsOf(Self(receiver))->backColor; }

}  // namespace qrvlst
