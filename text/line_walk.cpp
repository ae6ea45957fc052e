// text/line_walk.cpp: one line walked left to right in segments (a piece
// of one style run between tabs) to find the next line start, measure the
// line, place an offset, hit-test a position or draw the line. One walk
// serves all five so that a line breaks, measures, hits and draws alike.
#include <algorithm>
#include <array>
#include <vector>

#include "core/sjis/charset.h"
#include "core/numbers/numbers.h"
#include "core/sjis/sjis_text.h"
#include "graphics/drawing/drawing.h"
#include "graphics/fonts/fonts.h"
#include "text/text_internal.h"

namespace {

int32_t PortTextWidth(const uint8_t* text, int16_t length) { return TextRunWidth(text, 0, length); }

int16_t PortTextSize() {
    GraphicsPort* port = CurrentPort();
    return port != nullptr ? port->textSize : 0;
}

// The "*" string a shown password segment is measured and drawn as.
const uint8_t* PasswordMarks() {
    // One mark stands for one byte. Password segments are held to 255 bytes in the walk, so these
    // 256 are enough.
    static const auto marks = [] {
        std::array<uint8_t, 256> bytes{};
        bytes.fill(kPasswordMark);
        return bytes;
    }();
    return marks.data();
}

bool IsBlank(uint8_t byte) { return byte == kSpaceByte || byte == kTabByte; }

// Classes of T[s] .. T[b], a double-byte character's two bytes both class 2.
std::vector<int16_t> ClassesFrom(const uint8_t* text, uint16_t s, uint16_t b, uint16_t length) {
    std::vector<int16_t> classes(b - s + 1);
    for (uint16_t i = s; i <= b && i < length; ++i) {
        // A lead byte with no byte after it in the text is classed as a single character. A trail
        // byte just past b has no entry to fill.
        if (IsDbcsLeadByte(text[i]) && i + 1 < length) {
            classes[i - s] = kLeadByteClass;
            if (i + 1 <= b) classes[i + 1 - s] = kLeadByteClass;
            ++i;
        } else {
            classes[i - s] = CharacterClass(text[i]);
        }
    }
    return classes;
}

// Mode 0's last step: the first offset that did not fit becomes the next
// line start, backed off to a word boundary.
uint16_t NextLineStart(const uint8_t* text, uint16_t length, uint16_t s, uint16_t e) {
    // Spaces at the break stay with the line they follow, so the next line starts at a visible
    // character, or after the return when one comes next.
    uint16_t b = e;
    while (b < length && text[b] == kSpaceByte) ++b;
    if (b >= length) return length;
    if (text[b] == kReturnByte) return static_cast<uint16_t>(b + 1);
    // Not even one character fitted. One is taken all the same, both bytes of a double-byte one,
    // because a line without progress would keep the layout from ending.
    if (b == s) return static_cast<uint16_t>(std::min<int32_t>(IsDbcsLeadByte(text[s]) ? s + 2 : s + 1, length));
    if (b - s <= 2) return b;
    const std::vector<int16_t> classes = ClassesFrom(text, s, b, length);
    const uint16_t fitted = b;
    // Steps back while the break would split two word characters. In "the cat" with offset 6 the
    // first that did not fit, b goes from 6 to 5 to 4 and stops after the space, so "cat" moves
    // down whole.
    while (b > s) {
        if (IsBlank(text[b - 1])) break;
        if (classes[b - 1 - s] != kWordCharClass || classes[b - s] != kWordCharClass) break;
        --b;
    }
    // A single word fills the line, so it is broken where the width ran out.
    return b == s ? fitted : b;
}

// What is left to stretch of a justified line's part after its last tab.
struct Justification {
    bool isOn = false;
    uint16_t start = 0;       // just after the last tab
    // These counts shrink with each segment walked, so each one sees what is still to come after
    // it.
    int16_t charsLeft = 0;
    int16_t spacesLeft = 0;
    int16_t widthLeft = 0;    // natural width still to come
};

int16_t CountSpaces(const uint8_t* text, uint16_t from, uint16_t to) {
    return static_cast<int16_t>(std::count(text + from, text + to, kSpaceByte));
}

}  // namespace

bool CharsFittingWidth(const uint8_t* text, int16_t count, int16_t width, int16_t* fitting) {
    // The static's initialiser installs the measuring functions once, on the first call and before
    // FitTextToWidth needs them.
    static const bool measurerSet = [] {
        SetTextMeasurer({PortTextWidth, PortTextSize});
        return true;
    }();
    (void)measurerSet;
    return FitTextToWidth(text, count, width, fitting);
}

// A position already on a stop goes on to the next one, so a tab has some width wherever it
// stands.
int16_t NextTabStop(int16_t x) { return static_cast<int16_t>((x + kTabStopWidth) / kTabStopWidth * kTabStopWidth); }

// The mode decides what target and result mean. Breaking takes a line's start offset and gives the
// next start; position takes an offset and gives its x; hitting takes an x, gives an offset and
// leaves the side in hitSide; width gives the line's width without trailing spaces; drawing
// returns 0. Widths come from the current port, so callers enter the edit port first.
int16_t EditWalkLine(int16_t mode, int16_t target, int16_t line, Handle record) {
    EditRecord* r = EditFields(record);
    Handle textHandle = r->text;
    const uint16_t length = r->textLength;
    // Breaks and natural widths do not depend on alignment. Ignoring it here also keeps the width
    // walk made further down from calling itself again.
    int16_t alignment = (mode == kWalkBreak || mode == kWalkWidth) ? 0 : r->alignment;
    if (alignment != kTextAlignCentre && alignment != kTextAlignRight && alignment != kTextAlignJustified) alignment = 0;
    const uint8_t* text = static_cast<const uint8_t*>(HandleData(textHandle));

    uint16_t s = 0;
    uint16_t e = 0;
    bool isSimple = false;
    if (mode == kWalkBreak) {
        s = static_cast<uint16_t>(std::clamp<int32_t>(target, 0, length));
        uint16_t limit = length;
        if (r->noWrap == 0 && length - s >= 256) limit = static_cast<uint16_t>(s + 255);
        uint16_t i = s;
        while (i < limit && text[i] >= 0x20) ++i;
        // No byte below a space was met before the end or the return, so the segment loop need not
        // look for tabs.
        if (i == limit || text[i] == kReturnByte) {
            isSimple = true;
            e = i;
        } else {
            while (i < limit && text[i] != kReturnByte) ++i;
            e = i;
        }
        if (e < length) ++e;
        // Without wrapping the line runs through its return, and a line of at most one byte needs
        // no measuring. At this point e still includes the return; it is taken off afterwards for
        // the measuring modes.
        if (r->noWrap != 0 || e - s <= 1) return static_cast<int16_t>(e);
    } else {
        // Line lineCount is allowed and is empty, which serves a caret after a closing return.
        line = std::clamp<int16_t>(line, 0, std::max<int16_t>(r->lineCount, 0));
        s = r->lineStarts[line];
        e = line < r->lineCount ? r->lineStarts[line + 1] : s;
        // The last line of a paragraph or of the text is set flush left, not stretched.
        if (alignment == kTextAlignJustified && (e == length || (e > s && text[e - 1] == kReturnByte))) alignment = 0;
    }
    if (e > s && text[e - 1] == kReturnByte) --e;
    uint16_t v = e;
    while (v > s && text[v - 1] == kSpaceByte) --v;
    if (mode == kWalkWidth) {
        mode = kWalkPosition;
        target = static_cast<int16_t>(v);
    }
    if (mode == kWalkPosition) e = static_cast<uint16_t>(std::clamp<int32_t>(target, s, e));
    // Stays -1 when the point lies beyond everything on the line.
    if (mode == kWalkHit) r->hitSide = -1;
    if (mode == kWalkDraw) {
        e = v;
        if (s == e) return 0;
    }

    int16_t x = 0;
    // One unit is kept free at the left: a rectangle from 10 to 110 has its origin at 11 and a
    // width of 99.
    int16_t origin = static_cast<int16_t>(r->destinationRect.left + 1);
    int16_t width = static_cast<int16_t>(r->destinationRect.right - origin);
    if (mode == kWalkBreak) target = width;
    int16_t indent = 0;
    int16_t naturalWidth = 0;
    if (alignment != 0) {
        // The nested walk changes the port's style and may move blocks, so both pointers are
        // fetched again. With width 99 and a natural width of 59, a centred line is indented by
        // 20.
        naturalWidth = EditWalkLine(kWalkWidth, 0, line, record);
        r = EditFields(record);
        text = static_cast<const uint8_t*>(HandleData(textHandle));
        if (alignment == kTextAlignRight) indent = static_cast<int16_t>(width - naturalWidth);
        if (alignment == kTextAlignCentre) indent = static_cast<int16_t>((width - naturalWidth) / 2);
        origin = static_cast<int16_t>(origin + indent);
        width = static_cast<int16_t>(width - indent);
        if (mode == kWalkHit) target = static_cast<int16_t>(target - indent);
    }
    Justification justify;
    if (alignment == kTextAlignJustified) {
        justify.isOn = true;
        justify.start = s;
        // Tab stops are fixed places, so stretching begins after the last tab and leaves what
        // stands before it alone.
        for (uint16_t i = s; i < v; ++i) {
            if (text[i] == kTabByte) justify.start = static_cast<uint16_t>(i + 1);
        }
        justify.charsLeft = static_cast<int16_t>(CountCharactersBetween(text + justify.start, text + v));
        justify.spacesLeft = CountSpaces(text, justify.start, v);
    }
    CoordPoint pen{};
    if (mode == kWalkDraw) GetPenLocation(&pen);

    // The loop keeps pointers into the text across font and drawing calls that may move memory.
    // The record itself is not locked, which is why hitSide is written through a fresh EditFields.
    LockHandle(textHandle);
    text = static_cast<const uint8_t*>(HandleData(textHandle));
    uint16_t p = s;
    while (p < e) {
        uint16_t runStart = 0;
        uint16_t nextRun = 0;
        const int16_t run = EditRunAtOffset(p, &runStart, &nextRun, record);
        uint16_t q = std::min(nextRun, e);
        if (q <= p) q = e;  // runs that lag the text must not stop the walk
        bool isTab = false;
        if (!isSimple) {
            for (uint16_t t = p; t < q; ++t) {
                if (text[t] != kTabByte) continue;
                // Text before a tab ends its segment there, and the tab becomes a segment of its
                // own on the next turn.
                if (t > p) q = t;
                else q = static_cast<uint16_t>(p + 1), isTab = true;
                break;
            }
        }
        int16_t n = static_cast<int16_t>(q - p);
        bool isPassword = false;
        bool isShown = true;
        if (!isTab) {
            TextStyle style{};
            EditStyleOfRun(run, &style, record);
            ApplyTextStyleToPort(style, mode == kWalkDraw);
            if ((style.face & kFacePassword) != 0) {
                isPassword = true;
                isShown = (style.face & kFaceBold) != 0;
                n = std::min<int16_t>(n, 255);
                q = static_cast<uint16_t>(p + n);
            }
        }
        const uint8_t* segment = isPassword ? PasswordMarks() : text + p;
        auto segmentWidth = [&](int16_t count) -> int16_t {
            if (isPassword && !isShown) return 0;
            return TextRunWidth(segment, 0, count);
        };

        if (justify.isOn && p >= justify.start) {
            // The width before the last tab is taken off, leaving the natural width of the part to
            // be stretched. Stretching ends when that part has no spaces or already fills the
            // line.
            if (p == justify.start) naturalWidth = static_cast<int16_t>(naturalWidth - x);
            if (justify.spacesLeft == 0 || static_cast<int16_t>(x + naturalWidth) == width) justify.isOn = false;
        }
        if (justify.isOn && p >= justify.start && !isTab) {
            int16_t chars = justify.charsLeft;
            int16_t spaces = justify.spacesLeft;
            int16_t natural = naturalWidth;
            // A segment that reaches v takes all that remains of the counts and width; an earlier
            // one is measured by itself.
            if (q < v) {
                chars = static_cast<int16_t>(CountCharactersBetween(text + p, text + q));
                spaces = CountSpaces(text, p, q);
                natural = segmentWidth(n);
            }
            justify.charsLeft = static_cast<int16_t>(justify.charsLeft - chars);
            justify.spacesLeft = static_cast<int16_t>(justify.spacesLeft - spaces);
            naturalWidth = static_cast<int16_t>(naturalWidth - natural);
            if (spaces > 0) {
                int16_t k = spaces;
                if (justify.spacesLeft > 0 && natural != 0) {
                    // The ratio is the average character width of the rest against this segment's.
                    // If the later text is twice as wide, each later space counts as two, so wider
                    // text gets wider gaps.
                    const int32_t ratio = FixedRatio(static_cast<int16_t>(chars * naturalWidth),
                                                     static_cast<int16_t>(natural * justify.charsLeft));
                    k = static_cast<int16_t>(k + FixedRound(static_cast<int32_t>(int64_t{justify.spacesLeft} * ratio)));
                }
                // For one run of 90 with 3 spaces in a width of 99, each space gets 9 / 3 = 3
                // more.
                SetSpaceExtra(FixedRatio(static_cast<int16_t>(width - natural - naturalWidth - x), k));
            }
        }

        const int16_t d = static_cast<int16_t>(target - x);
        if (isTab) {
            x = NextTabStop(x);
            if ((mode == kWalkBreak || mode == kWalkHit) && x >= target) {
                e = p;
                // The side is the nearer edge of the tab's gap: for a gap from 40 to 72 and a
                // target of 60, the right edge is 12 away and the left 20, giving side 1.
                if (mode == kWalkHit) EditFields(record)->hitSide = static_cast<int8_t>(x - target < d ? 1 : 0);
                break;
            }
            p = q;
            continue;
        }
        if (mode == kWalkDraw) {
            if (!(isPassword && !isShown)) {
                MovePenTo(PackPoint(static_cast<int16_t>(origin + x), pen.v));
                DrawTextRun(segment, 0, n);
                CoordPoint after{};
                GetPenLocation(&after);
                // The pen tells how far the drawing really went, with the widened spaces included.
                x = static_cast<int16_t>(after.h - origin);
            }
        } else {
            bool goesOn = true;
            if (mode != kWalkPosition) {
                int16_t fitting = n;
                int8_t side = 0;
                if (!(isPassword && !isShown)) {
                    // Pieces of at most 255 bytes, the next only when the last fitted whole.
                    int16_t done = 0;
                    int16_t room = d;
                    for (;;) {
                        const int16_t piece = std::min<int16_t>(static_cast<int16_t>(n - done), 255);
                        int16_t count = 0;
                        side = CharsFittingWidth(segment + done, piece, room, &count) ? 1 : 0;
                        done = static_cast<int16_t>(done + count);
                        if (count < piece || done == n) break;
                        room = static_cast<int16_t>(room - TextRunWidth(segment + done - count, 0, count));
                    }
                    fitting = done;
                }
                if (!isPassword) {
                    const uint16_t cut = static_cast<uint16_t>(p + fitting);
                    if (fitting > 0 && IsInsideDoubleByte(text, cut)) {
                        // A line never starts on a trail byte, however the
                        // 255-byte window cut the range; only a lone lead
                        // byte ending the text stays where it is.
                        if (mode == kWalkBreak && !(cut == e && e == length)) {
                            --fitting;
                            side = 0;
                        } else {
                            side = 1;
                        }
                    } else if (fitting < n && IsDbcsLeadByte(text[cut])) {
                        side = 0;
                        // A lone lead byte may measure as its whole character,
                        // so the half a hit falls in is found on the character:
                        // its right half answers the trail byte, side 1, as
                        // when the fit stops between the two bytes.
                        if (mode == kWalkHit && cut + 1 < p + n) {
                            // Compares the point with the character's middle without dividing:
                            // edges at 20 and 36 and a distance of 28 give 56 >= 56, the right
                            // half.
                            const int16_t before = TextRunWidth(segment, 0, fitting);
                            const int16_t after = TextRunWidth(segment, 0, static_cast<int16_t>(fitting + 2));
                            if (2 * d >= before + after) {
                                ++fitting;
                                side = 1;
                            }
                        }
                    }
                }
                // Part of the segment did not fit, so the walk ends here, and e becomes the first
                // offset left over.
                if (fitting < n) {
                    if (mode == kWalkHit) EditFields(record)->hitSide = side;
                    n = fitting;
                    e = static_cast<uint16_t>(p + n);
                    goesOn = false;
                }
            }
            if (mode == kWalkPosition || goesOn) x = static_cast<int16_t>(x + segmentWidth(n));
        }
        // Reset before the next segment, whose natural width has to be measured with plain spaces.
        SetSpaceExtra(0);
        p = static_cast<uint16_t>(p + n);
    }
    SetSpaceExtra(0);
    UnlockHandle(textHandle);

    switch (mode) {
        case kWalkDraw: return 0;
        // The indent is added back so that the answer counts from the same left origin for every
        // alignment.
        case kWalkPosition: return static_cast<int16_t>(indent + x);
        case kWalkHit: return static_cast<int16_t>(e);
        default: return static_cast<int16_t>(NextLineStart(text, length, s, e));
    }
}
