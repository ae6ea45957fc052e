// shell/views/control_drawing.cpp: the definition procedure of push buttons, check
// boxes and radio buttons (variants 0, 1, 2, kept in the control's data):
// a bevelled box with a centred title, or a sunken box or circle with the
// title 18 units in. The caller has made the control's window port current.
#include <vector>

#include "shell/views/controls.h"

namespace {

constexpr int16_t kTitleIndent = 18;     // check box and radio button titles
constexpr int16_t kBoxSize = 12;         // their box
constexpr int16_t kBoxIndent = 2;
constexpr int16_t kButtonBevelWidth = 2;
constexpr uint8_t kLineEnd = 13;

WindowControl* Record(Handle control) { return static_cast<WindowControl*>(HandleData(control)); }

// A hilite of 0, 254 or 255 does not count as pressed.
bool IsPressed(uint8_t hilite) { return hilite >= 1 && hilite <= 253; }
bool IsInactive(uint8_t hilite) { return hilite >= kHiliteInactiveAnswering; }

// The port's text settings, put back by the destructor.
class SavedText {
public:
    // The destructor's setters are not handed the port these values came from, so the port that is
    // current here must be current again when the object goes out of scope.
    SavedText()
        : font_(CurrentPort()->textFont),
          size_(CurrentPort()->textSize),
          face_(CurrentPort()->textFace),
          mode_(CurrentPort()->textMode),
          fore_(CurrentPort()->foreColor),
          back_(CurrentPort()->backColor) {}
    ~SavedText() {
        SetPortFontNumber(0, font_);
        SetPortFontSize(0, size_);
        SetPortFontFace(0, face_);
        SetPortTextMode(mode_);
        SetForeColor(fore_);
        SetBackColor(back_);
    }
    // A copy would put the settings back a second time, at the end of its own life.
    SavedText(const SavedText&) = delete;
    SavedText& operator=(const SavedText&) = delete;

private:
    int16_t font_;
    int16_t size_;
    uint8_t face_;
    int16_t mode_;
    PortColor fore_;
    PortColor back_;
};

struct TitleLine {
    int16_t offset;  // from the first character of the title
    int16_t length;
};

// Offsets index the Pascal string itself, whose byte 0 is the length, so the first character is at
// 1. "OK", a line end and "Go" make length 5 and the lines {1, 2} and {4, 2}. The last line is
// added after the loop, so an empty title still gives one line, {1, 0}, and a closing line end
// gives an empty last line.
std::vector<TitleLine> SplitTitle(const uint8_t* title) {
    std::vector<TitleLine> lines;
    int16_t start = 1;
    for (int16_t at = 1; at <= title[0]; ++at) {
        if (title[at] != kLineEnd) continue;
        lines.push_back({start, static_cast<int16_t>(at - start)});
        start = static_cast<int16_t>(at + 1);
    }
    lines.push_back({start, static_cast<int16_t>(title[0] + 1 - start)});
    return lines;
}

// The lines are centred as a block; the last line is drawn first.
void DrawTitle(const WindowControl& control, int16_t variant) {
    uint8_t title[256];
    CopyPascal(control.title, title, 255);
    PortFontMetrics metrics{};
    SelectPortFont();
    GetPortFontMetrics(&metrics);
    DeselectPortFont();
    int16_t lineHeight = static_cast<int16_t>(metrics.ascent + metrics.descent + metrics.leading);
    std::vector<TitleLine> lines = SplitTitle(title);
    const CoordRect& rect = control.rect;
    int32_t block = lineHeight * static_cast<int32_t>(lines.size());
    int32_t height = rect.bottom - rect.top;
    // This is the last line's baseline; the loop steps upwards from it. With a rectangle from 0 to
    // 40, ascent 12, descent 3 and leading 1, two lines make a block of 32, which leaves 4 below
    // it: 40 - 4 - 3 - 1 = 32, and the line above stands at 16. A block taller than the control
    // makes the margin negative and sticks out at both ends, where the clip of DrawButton cuts it.
    int32_t baseline = rect.bottom - (height - block) / 2 - metrics.descent - metrics.leading;
    bool isShifted = variant == kPushButtonKind && IsPressed(control.hilite);
    SetForeColor(IsInactive(control.hilite) ? kBevelDarkGrey : kPortBlack);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line, baseline -= lineHeight) {
        int32_t h = rect.left + kTitleIndent;
        if (variant == kPushButtonKind) {
            // Each line is centred by its own width: 30 units in a button 80 wide start 25 from
            // its left edge.
            int16_t width = TextRunWidth(title, line->offset, line->length);
            h = rect.left + (rect.right - rect.left - width) / 2;
        }
        int32_t shift = isShifted ? 1 : 0;
        MovePenTo(PackPoint(static_cast<int16_t>(h + shift), static_cast<int16_t>(baseline + shift)));
        DrawTextRun(title, line->offset, line->length);
    }
}

void DrawBox(const WindowControl& control, int16_t variant) {
    const CoordRect& rect = control.rect;
    CoordRect box{};
    // The box is centred in the height: a control from 0 to 20 puts it from 4 to 16. When the
    // spare height is odd, the extra unit goes above the box.
    box.bottom = static_cast<int16_t>(rect.bottom - (rect.bottom - rect.top - kBoxSize) / 2);
    box.top = static_cast<int16_t>(box.bottom - kBoxSize);
    box.left = static_cast<int16_t>(rect.left + kBoxIndent);
    box.right = static_cast<int16_t>(box.left + kBoxSize);
    if (IsPressed(control.hilite)) SetPenSize(2, 2);
    // Only the lowest bit counts, so a value of 2 draws as clear and 3 as set.
    bool isSet = (control.value & 1) != 0;
    if (variant == kCheckBoxKind) {
        RectErase(&box);
        DrawBevelFrame(box);
        if (isSet) {
            SetPenSize(2, 2);
            // The cross keeps 3 units clear on every side. The far ends are 5 in, not 3, because
            // the pen itself is 2 units wide.
            MovePenTo(PackPoint(static_cast<int16_t>(box.left + 3), static_cast<int16_t>(box.top + 3)));
            DrawLineTo(static_cast<int16_t>(box.right - 5), static_cast<int16_t>(box.bottom - 5));
            MovePenTo(PackPoint(static_cast<int16_t>(box.left + 3), static_cast<int16_t>(box.bottom - 5)));
            DrawLineTo(static_cast<int16_t>(box.right - 5), static_cast<int16_t>(box.top + 3));
        }
    } else {
        // The circle grows by one unit up and left, to 13 across, so the inset of 3 below leaves a
        // dot of 7.
        --box.top;
        --box.left;
        OvalErase(&box);
        DrawSunkenOval(box);
        if (isSet) {
            RectInset(&box, 3, 3);
            OvalPaint(&box);
            OvalFrame(&box);
        }
    }
    ResetPen();
    ResetColors();
}

void DrawButton(Handle control) {
    // Drawing works on a copy of the record, so it does not depend on the handle's memory staying
    // in place during the calls below.
    const WindowControl record = *Record(control);
    if (record.visible == 0) return;
    auto variant = static_cast<int16_t>(record.data);
    // Made only after the visibility test, so a hidden control touches nothing. It restores the
    // text settings and colours at the closing brace, after the pen and the clip have been put
    // back by hand; a new early return below would skip those two.
    SavedText text;
    PenSnapshot pen{};
    SavePenState(&pen);
    PushClipRect(record.rect);
    ResetPen();
    SetPortTextMode(1);
    SetPortFontNumber(0, 0);
    SetPortFontFace(0, 0);
    SetPortFontSize(0, kDefaultTextSize);
    if (variant == kPushButtonKind) {
        int16_t flags = static_cast<int16_t>(kBevelRounded | (IsPressed(record.hilite) ? kBevelPressed : 0));
        DrawBevelBox(record.rect, flags, kButtonBevelWidth);
    }
    // The title follows the bevel box, which would otherwise be drawn over it.
    DrawTitle(record, variant);
    if (variant != kPushButtonKind) DrawBox(record, variant);
    RestorePenState(&pen);
    PopClip();
}

int16_t HitButton(Handle control, const CoordPoint& point) {
    const WindowControl& record = *Record(control);
    if (record.hilite == kHiliteInactive || !RectContainsPoint(point, record.rect)) return kNoPart;
    // The rectangle was tested first, so this kind of inactive control reports its own hilite
    // value as the part only for a point inside it; kHiliteInactive reports no part anywhere.
    if (record.hilite == kHiliteInactiveAnswering) return kHiliteInactiveAnswering;
    // Radio buttons answer kCheckBoxPart too; a caller must look at the variant to tell them
    // apart.
    return record.data == kPushButtonKind ? kPushButtonPart : kCheckBoxPart;
}

}  // namespace

// What parameter holds depends on the message: the address of a point for a hit test, and for a
// region the handle to fill, with the kRegionThumbOnly flag mixed in. The flag is masked off
// before the handle is used and changes nothing here.
int32_t ButtonControlProc(int16_t message, Handle control, intptr_t parameter) {
    switch (message) {
    case kControlDraw:
        DrawButton(control);
        return 0;
    case kControlHitTest:
        return HitButton(control, *reinterpret_cast<const CoordPoint*>(parameter));
    case kControlRegion: {
        // The rounded outline's recording records nothing, so every kind's
        // region is its rectangle.
        auto region = reinterpret_cast<Handle>(parameter & ~kRegionThumbOnly);
        RegionFromRect(region, Record(control)->rect);
        return 0;
    }
    default:
        return 0;
    }
}
