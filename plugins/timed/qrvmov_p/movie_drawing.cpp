// plugins/timed/qrvmov_p/movie_drawing.cpp: what surrounds the movie image:
// the opaque styles erase the rectangle, the player draws the image, then
// the name label goes in its band at the bottom and the style's frame or
// shadow round it. Also the player's geometry questions: the frame's width
// and the conversion between card and window coordinates, which the player
// needs because the engine draws in window coordinates.
#include <cstring>

#include "plugins/timed/qrvmov_p/movie_object.h"

namespace qrvmovie {
namespace {

// The margin applies to left- and right-aligned labels; a centred one ignores it.
constexpr int16_t kLabelMargin = 8;
constexpr intptr_t kFrameColorIndex = 255;
constexpr intptr_t kBackColorIndex = 0;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

struct MoviePoint {
    int16_t v;
    int16_t h;
};

intptr_t Plgr(intptr_t object, int entry, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0) {
    return PluginSuiteCall(object, kHostPlgrSuite, entry, a1, a2, a3);
}

intptr_t SendTo(intptr_t object, intptr_t target, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0) {
    return PluginCall(object, kHostSendMessage, target, selector, a1, a2, 0, 0, 0, 0, 0, 0);
}
// A zero target answers false before the host is asked, so callers can pass the result of a lookup
// that found nothing.
bool Handles(intptr_t object, intptr_t target, Selector selector) {
    return target != 0 && PluginSuiteCall(object, kHostObutSuite, kObutRespondsTo, target, selector) != 0;
}

// The movie's owner shows the sunken frame when its own style is 1.
bool OwnerIsSunken(intptr_t movie) {
    const intptr_t owner = Send(movie, msgGetOwner);
    return owner != 0 && SendTo(movie, owner, msgGetStyle) == 1;
}

// Draws the name on one line at the foot of r. Font, size and style go into the port first,
// because the text width and the metrics are measured with whatever font is set there.
void DrawNameLabel(intptr_t movie, const MovieRect& r, bool sunken) {
    const MovieSettings& s = FieldsOf(movie)->settings;
    PluginCall(movie, kHostSetPortFontNumber, 0, s.labelFont);
    PluginCall(movie, kHostSetPortFontSize, 0, s.textSize);
    PluginCall(movie, kHostSetPortFontFace, 0, s.textStyle);
    // The name is a length byte followed by its characters, so 256 bytes hold the longest one; the
    // measuring and drawing calls start at name + 1 and take the count from name[0].
    uint8_t name[256] = {};
    Send(movie, msgGetName, Unit(name));
    const auto width = static_cast<int16_t>(PluginCall(movie, kHostMeasureTextRun, 0, Unit(name + 1), 0, name[0]));
    int16_t metrics[4] = {};  // ascent, descent, widest character, leading
    PluginCall(movie, kHostGetFontMetrics, Unit(metrics));
    const int16_t descent = metrics[1];
    MovieRect label = r;
    // 1 centres, -1 aligns right and other values align left. In a rectangle from 0 to 200 with a
    // name 60 wide, the label starts at 70, 132 or 8.
    const int16_t align = FieldsOf(movie)->settings.labelAlign;
    if (align == 1) {
        label.left = static_cast<int16_t>(label.left + (r.right - r.left - width) / 2);
    } else if (align == -1) {
        label.left = static_cast<int16_t>(label.left + (r.right - r.left - width - kLabelMargin));
    } else {
        label.left = static_cast<int16_t>(label.left + kLabelMargin);
    }
    label.right = static_cast<int16_t>(label.left + width);
    label.top = static_cast<int16_t>(r.bottom - NameLabelHeight(movie));
    if (FieldsOf(movie)->settings.style == kStyleShadow) Plgr(movie, kPlgrRectInset, Unit(&label), sunken ? 2 : 1, 0);
    PluginCall(movie, kHostSetColorIndexes, 0, kBackColorIndex, FieldsOf(movie)->settings.textColor);
    // The pen sits on the baseline. With a bottom of 100 and a descent of 3 it goes to 96, which
    // leaves one row free below the descenders.
    PluginCall(movie, kHostMovePenTo, 0, label.left, label.bottom - descent - 1);
    PluginCall(movie, kHostDrawTextRun, 0, Unit(name + 1), 0, name[0]);
}

// r is a copy, since the shadow style cuts it down while the caller's rectangle must stay. The
// label goes first, because it needs the full rectangle and sets its own text colour; the frame
// colour is set after it.
void DrawMovieDecorations(intptr_t movie, MovieRect r) {
    const bool sunken = OwnerIsSunken(movie);
    const bool showName = FieldsOf(movie)->settings.showName != 0;
    if (showName) DrawNameLabel(movie, r, sunken);
    PluginCall(movie, kHostSetColorIndexes, 0, kBackColorIndex, kFrameColorIndex);
    const uint8_t style = FieldsOf(movie)->settings.style;
    // These two styles frame the whole rectangle, so the label lies inside the frame.
    if (style == kStyleRectangle || style == kStyleControl) {
        PluginCall(movie, kHostRectFrame, 0, Unit(&r));
        return;
    }
    if (style != kStyleShadow) return;
    // The frame leaves the label outside.
    if (showName) r.bottom = static_cast<int16_t>(r.bottom - NameLabelHeight(movie));
    if (sunken) {
        Plgr(movie, kPlgrDrawSunkenFrame, 0, Unit(&r));
        return;
    }
    // Gives up one column and one row to the shadow. A rectangle 100 wide and 50 high is framed as
    // 99 by 49, and the shadow lines run along column 99 and row 49, each starting 2 pixels in
    // from the corner.
    --r.right;
    --r.bottom;
    PluginCall(movie, kHostMovePenTo, 0, r.right, r.top + 2);
    PluginCall(movie, kHostDrawLineTo, 0, r.right, r.bottom);
    PluginCall(movie, kHostDrawLineTo, 0, r.left + 2, r.bottom);
    PluginCall(movie, kHostRectFrame, 0, Unit(&r));
}

// Moves the sides inwards or outwards by what DrawMovieDecorations draws, so the widths here must
// follow any change there. Only the low byte of flag counts. Both directions use the same widths,
// so growing undoes shrinking as long as the style and the owner's style stay as they were.
void InsetRectForFrame(intptr_t movie, MovieRect& rect, intptr_t flag) {
    const int16_t d = (flag & 0xFF) != 0 ? 1 : -1;
    switch (FieldsOf(movie)->settings.style) {
    case kStyleRectangle:
    case kStyleControl: {
        // Worked out before the inset call, which overwrites rect. A square from 10 to 12 shrunk
        // by 1 comes back as zeros, and this value puts it at 11 on all sides. If the true result
        // is all zeros, the two agree and nothing changes.
        const MovieRect wanted{static_cast<int16_t>(rect.top + d), static_cast<int16_t>(rect.left + d),
                               static_cast<int16_t>(rect.bottom - d), static_cast<int16_t>(rect.right - d)};
        Plgr(movie, kPlgrRectInset, Unit(&rect), d, d);
        // An inset that empties the rectangle leaves zeros: the sides move by hand.
        if (rect.top == 0 && rect.left == 0 && rect.bottom == 0 && rect.right == 0) rect = wanted;
        return;
    }
    case kStyleShadow:
        if (OwnerIsSunken(movie)) {
            rect = MovieRect{static_cast<int16_t>(rect.top + 2 * d), static_cast<int16_t>(rect.left + 2 * d),
                             static_cast<int16_t>(rect.bottom - 2 * d), static_cast<int16_t>(rect.right - 2 * d)};
        } else {
            // The frame takes one pixel at the top and left; at the bottom and right the shadow
            // line adds a second. A rectangle 100 wide and 50 high leaves 97 by 47, starting at 1,
            // 1.
            rect = MovieRect{static_cast<int16_t>(rect.top + d), static_cast<int16_t>(rect.left + d),
                             static_cast<int16_t>(rect.bottom - 2 * d), static_cast<int16_t>(rect.right - 2 * d)};
        }
        return;
    default: return;
    }
}

// The view the movie's coordinates count in: its owner's owner.
intptr_t FindContainingView(intptr_t movie) {
    const intptr_t owner = Send(movie, msgGetOwner);
    if (owner == 0) return 0;
    return SendTo(movie, owner, msgGetOwner);
}

// The net offset from card to window coordinates; false without a view
// that converts.
bool NetOrigin(intptr_t movie, MoviePoint& net) {
    const intptr_t view = FindContainingView(movie);
    if (!Handles(movie, view, msgViewPointToContent)) return false;
    // Converting the point 0, 0 yields the offset itself. This function only measures: the origin
    // kept in the fields is left alone, so that MovieHasOriginMoved can compare the two.
    MoviePoint point{0, 0};
    SendTo(movie, view, msgViewPointToContent, Unit(&point));
    net = point;
    const intptr_t window = SendTo(movie, view, msgGetWindow);
    if (Handles(movie, window, msgPointToContent)) {
        MoviePoint inWindow{0, 0};
        SendTo(movie, window, msgPointToContent, Unit(&inWindow));
        net.v = static_cast<int16_t>(net.v - inWindow.v);
        net.h = static_cast<int16_t>(net.h - inWindow.h);
    }
    return true;
}

// Shifts rect by the view's offset less the window's, and records that net offset in originV and
// originH. If the view turns 0, 0 into h 40, v 30 and the window turns it into h 0, v 10, rect
// moves by h 40, v 20. The reverse direction negates the shift but records the same origin.
void MapRectToWindow(intptr_t movie, MovieRect& rect, intptr_t flag) {
    const int16_t sign = (flag & 0xFF) != 0 ? 1 : -1;
    const intptr_t view = FindContainingView(movie);
    if (view == 0) return;
    if (Handles(movie, view, msgViewPointToContent)) {
        MoviePoint point{0, 0};
        SendTo(movie, view, msgViewPointToContent, Unit(&point));
        Plgr(movie, kPlgrRectOffset, Unit(&rect), point.h * sign, point.v * sign);
        // The view's part must be stored before the window's part is subtracted from it below.
        FieldsOf(movie)->originV = point.v;
        FieldsOf(movie)->originH = point.h;
    }
    const intptr_t window = SendTo(movie, view, msgGetWindow);
    if (Handles(movie, window, msgPointToContent)) {
        MoviePoint point{0, 0};
        SendTo(movie, window, msgPointToContent, Unit(&point));
        Plgr(movie, kPlgrRectOffset, Unit(&rect), -point.h * sign, -point.v * sign);
        FieldsOf(movie)->originV = static_cast<int16_t>(FieldsOf(movie)->originV - point.v);
        FieldsOf(movie)->originH = static_cast<int16_t>(FieldsOf(movie)->originH - point.h);
    }
}

}  // namespace

// Makes room for the label band or takes it away. With autoResize the object's own rectangle
// changes: a bottom of 240 and a band of 16 give 256 when switched on. Otherwise the rectangle
// stays and the player gets a new area, ending at 224 with the band and at 240 without it. Nothing
// happens while the player has no movie.
void ChangeLabelBand(intptr_t movie, bool on, int16_t band) {
    if (SendToPlayer(movie, msgHasMovie) == 0) return;
    MovieRect r{};
    Send(movie, msgGetRect, Unit(&r));
    if (FieldsOf(movie)->settings.autoResize != 0) {
        r.bottom = static_cast<int16_t>(on ? r.bottom + band : r.bottom - band);
        SendToCardObject(movie, msgSetRect, Unit(&r));
        return;
    }
    if (on) r.bottom = static_cast<int16_t>(r.bottom - band);
    SendToPlayer(movie, msgPlaceMovie, Unit(&r));
}

// The order matters: erasing after the player has drawn would wipe the image, and the label and
// frame have to come last to lie on top of it.
QRV_PLUGIN_HANDLER(MovieDraw) {
    const intptr_t movie = Self(receiver);
    if (Send(movie, msgGetVisible) == 0) return 0;
    if (PluginCall(movie, kHostIsPrinting) != 0 && Send(movie, msgGetDontPrint) != 0) return 0;
    MovieRect rect{};
    Send(movie, msgGetRect, Unit(&rect));
    const uint8_t style = FieldsOf(movie)->settings.style;
    // The transparent and control styles skip the erase, so what lies behind them stays until the
    // player draws.
    if (style != kStyleTransparent && style != kStyleControl) PluginCall(movie, kHostRectErase, 0, Unit(&rect));
    SendToPlayer(movie, msgDraw, a1);
    DrawMovieDecorations(movie, rect);
    return 0;
}

// (rectangle, flag): 1 shrinks by the frame's width, 0 grows by it.
QRV_PLUGIN_HANDLER(MovieInsetForFrame) {
    if (a1 != 0) InsetRectForFrame(Self(receiver), *reinterpret_cast<MovieRect*>(a1), a2);
    return 0;
}

// (rectangle, flag): 1 from card to window coordinates, 0 back.
QRV_PLUGIN_HANDLER(MovieShiftRectToWindow) {
    if (a1 != 0) MapRectToWindow(Self(receiver), *reinterpret_cast<MovieRect*>(a1), a2);
    return 0;
}

// (rectangle, flag): from the movie's bounds to the image area in window
// coordinates (1), or back (0).
QRV_PLUGIN_HANDLER(MovieMapRectToWindow) {
    const intptr_t movie = Self(receiver);
    if (a1 == 0) return 0;
    auto& rect = *reinterpret_cast<MovieRect*>(a1);
    // The same order serves both directions, because an inset and a shift give the same result
    // whichever comes first.
    InsetRectForFrame(movie, rect, a2);
    MapRectToWindow(movie, rect, a2);
    return 0;
}

// Answers 1 when the current net offset differs from the one MapRectToWindow last recorded, and 0
// when no containing view converts points. It does not update the record, so the answer stays 1
// until a rectangle is mapped again or the offset returns.
QRV_PLUGIN_HANDLER(MovieHasOriginMoved) {
    const intptr_t movie = Self(receiver);
    MoviePoint net{};
    if (!NetOrigin(movie, net)) return 0;
    return net.v != FieldsOf(movie)->originV || net.h != FieldsOf(movie)->originH ? 1 : 0;
}

}  // namespace qrvmovie
