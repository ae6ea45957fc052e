// platform/user/rectangles.cpp: rectangle arithmetic.
#include <algorithm>

#include "platform/user/user.h"

// Sets, tests, moves and combines rectangles. Null pointers are tolerated throughout: nothing is
// written, and the tests give a fixed answer. A rectangle without positive width and height counts
// as empty, and IntersectRect, UnionRect and SubtractRect all rest on that one test, IsRectEmpty.
// These three finish reading their inputs before they write, so the destination may be one of the
// inputs.
void SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (rect != nullptr) {
        *rect = {left, top, right, bottom};
    }
}

void SetRectEmpty(RECT* rect) {
    SetRect(rect, 0, 0, 0, 0);
}

void CopyRect(RECT* destination, const RECT* source) {
    if (destination != nullptr && source != nullptr) {
        *destination = *source;
    }
}

BOOL IsRectEmpty(const RECT* rect) {
    return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

// Compares the four sides, so two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* a, const RECT* b) {
    if (a == nullptr || b == nullptr) {
        return FALSE;
    }
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    if (rect == nullptr) {
        return FALSE;
    }
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom
               ? TRUE
               : FALSE;
}

void OffsetRect(RECT* rect, int dx, int dy) {
    if (rect != nullptr) {
        rect->left += dx;
        rect->right += dx;
        rect->top += dy;
        rect->bottom += dy;
    }
}

// Negative amounts shrink. (0, 0, 10, 10) by -6 each way ends with left 6 and right 4, which
// IsRectEmpty reports as empty.
void InflateRect(RECT* rect, int dx, int dy) {
    if (rect != nullptr) {
        rect->left -= dx;
        rect->right += dx;
        rect->top -= dy;
        rect->bottom += dy;
    }
}

BOOL IntersectRect(RECT* destination, const RECT* a, const RECT* b) {
    if (destination == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    RECT result{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom)};
    // Rectangles that only touch do not intersect: one ending at 10 and one starting at 10 give
    // zero width.
    if (IsRectEmpty(&result)) {
        *destination = {0, 0, 0, 0};
        return FALSE;
    }
    *destination = result;
    return TRUE;
}

BOOL UnionRect(RECT* destination, const RECT* a, const RECT* b) {
    if (destination == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    // An empty input is left out, so its coordinates do not stretch the union.
    if (IsRectEmpty(a)) {
        *destination = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
    } else if (IsRectEmpty(b)) {
        *destination = *a;
    } else {
        *destination = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
    }
    return IsRectEmpty(destination) ? FALSE : TRUE;
}

BOOL SubtractRect(RECT* destination, const RECT* a, const RECT* b) {
    if (destination == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    RECT result = *a;
    RECT overlap;
    // Only a cut across the full width or height leaves a rectangle. (0, 0, 100, 50) less (0, 0,
    // 100, 20) gives (0, 20, 100, 50); a bite from a corner or the middle leaves a as it is.
    if (IntersectRect(&overlap, a, b)) {
        bool spansWidth = overlap.left == a->left && overlap.right == a->right;
        bool spansHeight = overlap.top == a->top && overlap.bottom == a->bottom;
        if (spansWidth && spansHeight) {
            result = {0, 0, 0, 0};
        } else if (spansWidth && overlap.top == a->top) {
            result.top = overlap.bottom;
        } else if (spansWidth && overlap.bottom == a->bottom) {
            result.bottom = overlap.top;
        } else if (spansHeight && overlap.left == a->left) {
            result.left = overlap.right;
        } else if (spansHeight && overlap.right == a->right) {
            result.right = overlap.left;
        }
    }
    *destination = result;
    return IsRectEmpty(destination) ? FALSE : TRUE;
}
