// platform/gdi/blit.cpp: PatBlt, BitBlt and StretchBlt. Source pixels are
// converted to the destination's format row by row, then combined with the
// pattern and destination through the ROP3's own row loop.
//   one bit to colour: 0 takes the destination's text colour, 1 its background
//   colour to one bit: pixels equal to the source's background colour become 1
//   same depth: the bits as they are
//   otherwise: through the colour of each pixel
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// Blits enter through PatBlt, BitBlt and StretchBlt, which turn logical rectangles into device
// coordinates and reduce the ROP to its one-byte code. Codes without a source go to PatBltDevice;
// the others go to CopyEqual when both spans have the same positive size, and to CopyStretched
// otherwise. Both clip against the destination's region, take a SourceView in case the surfaces
// share bits, and, unless a shorter path fits, convert source rows through a SourceConverter
// before CombineRow applies the code. Destination pixels narrower than a byte are unpacked into a
// work row and stored back.
struct SourceConverter {
    enum Mode { Raw, MonoToColor, ColorToMono, Indexed, Direct } mode = Raw;
    int sourceBits = 8;
    int destBits = 8;
    uint32_t zeroPixel = 0, onePixel = 0;  // MonoToColor
    uint32_t backPixel = 0;                // ColorToMono, in source format
    std::vector<uint32_t> table;           // Indexed: source index -> dest pixel
    DeviceContext* dest = nullptr;
    bool usePalette = false;               // Direct into 8 bits through the DC's palette
    // Remembers the last colour DirectToPixel looked up. CLR_INVALID has its top byte set, which
    // no colour made by RGB has, so the first lookup misses.
    COLORREF lastRgb = CLR_INVALID;
    uint32_t lastPixel = 0;
};

// Below 16 bits the last answer is kept, so a run of one colour is looked up once. This holds
// because a converter serves a single destination. The 0x02000000 marks the colour as
// palette-relative, to be matched through the DC's logical palette.
uint32_t DirectToPixel(SourceConverter& c, const Surface& destSurface, COLORREF rgb) {
    if (destSurface.bitsPixel >= 16) return RgbToPixel(destSurface, rgb);
    if (rgb == c.lastRgb) return c.lastPixel;
    c.lastRgb = rgb;
    c.lastPixel = c.usePalette ? ColorToPixel(*c.dest, destSurface, 0x02000000u | rgb) : RgbToPixel(destSurface, rgb);
    return c.lastPixel;
}

// Chooses the conversion once for a whole blit and works out its fixed pixels or table in advance.
// It keeps a pointer to the destination DC, which must outlive the converter.
SourceConverter MakeConverter(DeviceContext& source, DeviceContext& dest) {
    SourceConverter c;
    const Surface& s = *source.surface;
    const Surface& d = *dest.surface;
    c.sourceBits = s.bitsPixel;
    c.destBits = d.bitsPixel;
    c.dest = &dest;
    // Tested before the one-bit cases, so one bit to one bit copies the bits and ignores text and
    // background colours.
    if (s.bitsPixel == d.bitsPixel) {
        c.mode = SourceConverter::Raw;
    } else if (s.bitsPixel == 1) {
        c.mode = SourceConverter::MonoToColor;
        c.zeroPixel = ColorToPixel(dest, d, dest.state.textColor);
        c.onePixel = ColorToPixel(dest, d, dest.state.bkColor);
    } else if (d.bitsPixel == 1) {
        c.mode = SourceConverter::ColorToMono;
        // Masked the same way as the pixels in ConvertRow, or equal colours could differ in bits
        // the mask removes.
        c.backPixel = ColorToPixel(source, s, source.state.bkColor) & PixelMask(s.bitsPixel);
    } else {
        // Has to be set before the table is filled, because DirectToPixel reads it.
        c.usePalette = d.bitsPixel == 8 && dest.state.palette != reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
        if (s.bitsPixel <= 8) {
            c.mode = SourceConverter::Indexed;
            int count = 0;
            const uint32_t* colors = ColorTable(s, &count);
            c.table.resize(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                uint32_t rrggbb = colors[i];
                // The table holds red in the high byte and COLORREF holds it in the low one:
                // 0xFF8000 becomes 0x000080FF.
                COLORREF rgb = RGB(static_cast<BYTE>(rrggbb >> 16), static_cast<BYTE>(rrggbb >> 8), static_cast<BYTE>(rrggbb));
                c.table[static_cast<size_t>(i)] = DirectToPixel(c, d, rgb);
            }
        } else {
            c.mode = SourceConverter::Direct;
        }
    }
    return c;
}

// Reads pixel i of a working row, low byte first: with two bytes a pixel, 0x34 0x12 gives 0x1234.
uint32_t WorkPixel(const uint8_t* row, int bytes, int i) {
    uint32_t v = 0;
    for (int b = 0; b < bytes; ++b) v |= static_cast<uint32_t>(row[i * bytes + b]) << (8 * b);
    return v;
}

// The reverse of WorkPixel; bits above the pixel's width are dropped.
void PutWork(uint8_t* row, int bytes, int i, uint32_t v) {
    for (int b = 0; b < bytes; ++b) row[i * bytes + b] = static_cast<uint8_t>(v >> (8 * b));
}

// Source row in the source's working format -> destination working format.
void ConvertRow(SourceConverter& c, const Surface& sourceSurface, const Surface& destSurface, const uint8_t* in,
                int count, uint8_t* out) {
    int sb = WorkBytesPerPixel(c.sourceBits), db = WorkBytesPerPixel(c.destBits);
    switch (c.mode) {
    // The depths are equal in this mode, so the source's pixel size is the destination's as well.
    case SourceConverter::Raw: std::memcpy(out, in, static_cast<size_t>(count) * sb); return;
    case SourceConverter::MonoToColor:
        for (int i = 0; i < count; ++i) PutWork(out, db, i, (in[i] & 1) ? c.onePixel : c.zeroPixel);
        return;
    case SourceConverter::ColorToMono: {
        uint32_t mask = PixelMask(c.sourceBits);
        for (int i = 0; i < count; ++i) out[i] = (WorkPixel(in, sb, i) & mask) == c.backPixel ? 1 : 0;
        return;
    }
    case SourceConverter::Indexed: {
        uint32_t mask = PixelMask(c.sourceBits);
        // The remainder keeps an index inside the table when the table has fewer entries than the
        // mask allows.
        for (int i = 0; i < count; ++i) PutWork(out, db, i, c.table[(in[i] & mask) % c.table.size()]);
        return;
    }
    case SourceConverter::Direct:
        for (int i = 0; i < count; ++i) {
            uint32_t v = WorkPixel(in, sb, i) & PixelMask(c.sourceBits);
            PutWork(out, db, i, DirectToPixel(c, destSurface, PixelToRgb(sourceSurface, v)));
        }
        return;
    }
}

// One-bit source pixels straight into 32-bit working pixels, a source byte
// at a time: the path of every one-bit mask painted in a colour.
void ExpandMonoRow32(const Surface& source, int y, int x, int count, uint32_t zero, uint32_t one, uint8_t* out) {
    const uint8_t* row = source.bits + static_cast<ptrdiff_t>(y) * source.pitch;
    // The leftmost pixel is the top bit of its byte: x + i = 10 reads byte 1, bit 5.
    auto pixelAt = [&](int i) { return (row[(x + i) >> 3] >> (7 - ((x + i) & 7))) & 1 ? one : zero; };
    int i = 0;
    // Single pixels up to the next byte boundary of the source. With x = 5 and count = 20 this
    // does 3, the loop over whole bytes does 16, and the last loop does 1.
    for (; i < count && ((x + i) & 7) != 0; ++i) {
        const uint32_t pixel = pixelAt(i);
        std::memcpy(out + 4 * i, &pixel, 4);
    }
    // Each source byte picks its eight pixels through a table of all-ones
    // and all-zeros words, so the loop has no branch.
    static const auto kSpread = [] {
        std::array<std::array<uint32_t, 8>, 256> table{};
        // Entry 0xA0, for example, has all-ones words at positions 0 and 2 and zeros elsewhere.
        for (int b = 0; b < 256; ++b) {
            for (int k = 0; k < 8; ++k) table[b][k] = (b >> (7 - k)) & 1 ? 0xFFFFFFFFu : 0u;
        }
        return table;
    }();
    // XOR with flip turns zero into one. An all-ones word lets the whole flip through and a zero
    // word none, so each pixel comes out as exactly one of the two colours.
    const uint32_t flip = one ^ zero;
    for (; i + 8 <= count; i += 8) {
        const std::array<uint32_t, 8>& spread = kSpread[row[(x + i) >> 3]];
        uint32_t pixels[8];
        for (int k = 0; k < 8; ++k) pixels[k] = zero ^ (flip & spread[k]);
        std::memcpy(out + 4 * i, pixels, sizeof pixels);
    }
    // The fewer than eight pixels that are left, whose last source byte may be used only in part.
    for (; i < count; ++i) {
        const uint32_t pixel = pixelAt(i);
        std::memcpy(out + 4 * i, &pixel, 4);
    }
}

// Copies the source rectangle out when source and destination share pixels,
// so that rows are never read after they were written.
struct SourceView {
    const Surface* surface;
    int offsetX, offsetY;  // surface coordinates of the view's (0, 0)
    Surface copy;
};

SourceView ViewSource(const Surface& source, const Surface& dest, RECT sourceRect) {
    SourceView view{&source, 0, 0, {}};
    // The pixel pointers are compared, not the DCs, so two DCs on the same bitmap count as shared.
    // Otherwise the source is read in place with offsets of 0.
    if (source.bits != dest.bits) return view;
    int width = sourceRect.right - sourceRect.left, height = sourceRect.bottom - sourceRect.top;
    AllocateSurface(view.copy, width, height, source.bitsPixel);
    std::vector<uint8_t> row(static_cast<size_t>(width) * WorkBytesPerPixel(source.bitsPixel));
    for (int y = 0; y < height; ++y) {
        // Going through a working row lets the copy begin at column 0 even when the source starts
        // in the middle of a byte.
        LoadRow(source, sourceRect.top + y, sourceRect.left, width, row.data());
        StoreRow(view.copy, y, 0, width, row.data());
    }
    view.surface = &view.copy;
    // Readers subtract these offsets from source coordinates, so the rectangle's corner becomes
    // (0, 0) of the copy.
    view.offsetX = sourceRect.left;
    view.offsetY = sourceRect.top;
    return view;
}

// False means the code needs a pattern and the brush has none to give. A code without a pattern
// succeeds and leaves paint as the caller made it.
bool PaintForRop(DeviceContext& dc, uint8_t rop, Paint& paint) {
    if (!Rop3UsesPattern(rop)) return true;
    return BrushPaint(dc, dc.state.brush, paint);
}

// Surface rectangle of a logical rectangle, unnormalised sizes kept apart.
struct DeviceSpan {
    int left, top, width, height;  // width/height may be negative (mirrored)
};

// Maps both corners and takes the difference, so the size follows the DC's scaling and a flipped
// axis gives a negative size. The DC's origin is added to the corner only, as it would cancel out
// in the size.
DeviceSpan SpanToDevice(DeviceContext& dc, int x, int y, int width, int height) {
    POINT a = ToDevice(dc, POINT{x, y});
    POINT b = ToDevice(dc, POINT{x + width, y + height});
    return DeviceSpan{a.x + dc.originX, a.y + dc.originY, b.x - a.x, b.y - a.y};
}

// Copies without scaling, one clip box at a time, by the cheapest path that fits: plain bytes,
// one-bit rows combined straight into 32-bit pixels, or the general row loop.
void CopyEqual(DeviceContext& dest, DeviceContext& source, RECT d, int sx, int sy, uint8_t rop, const Paint& paint) {
    Surface& ds = *dest.surface;
    const Surface& ss = *source.surface;
    // Keep to the source's pixels.
    int shiftLeft = std::max(0, -sx), shiftTop = std::max(0, -sy);
    // The destination moves along with the source: d.left = 10 with sx = -3 becomes 13 with 0, so
    // pixels with no source stay untouched.
    d.left += shiftLeft, sx += shiftLeft, d.top += shiftTop, sy += shiftTop;
    // A source position past the right or bottom edge puts the end before the start, and the test
    // below returns.
    d.right = std::min<LONG>(d.right, d.left + (ss.width - sx));
    d.bottom = std::min<LONG>(d.bottom, d.top + (ss.height - sy));
    if (d.left >= d.right || d.top >= d.bottom) return;
    RegionData area(d.left, d.top, d.right, d.bottom);
    area.Intersect(EffectiveClip(dest));
    if (area.IsEmpty()) return;
    RECT box = area.Box();
    // Asks only for the source pixels behind the clipped box, which keeps the copy of a shared
    // surface small.
    SourceView view = ViewSource(ss, ds,
                                 RECT{box.left - d.left + sx, box.top - d.top + sy, box.right - d.left + sx,
                                      box.bottom - d.top + sy});
    const Surface& src = *view.surface;
    SourceConverter converter = MakeConverter(source, dest);
    // 0xCC is plain source copy. From 8 bits up a pixel is whole bytes, so rows can be copied
    // without unpacking.
    bool isRawCopy = converter.mode == SourceConverter::Raw && rop == 0xCC && ds.bitsPixel >= 8;
    int db = WorkBytesPerPixel(ds.bitsPixel), sb = WorkBytesPerPixel(ss.bitsPixel);
    // One-bit rows combine into 32-bit pixels in one pass, with no row of
    // expanded pixels between; a solid brush is one more fixed pixel.
    const bool usesPattern = Rop3UsesPattern(rop);
    bool isMonoInto32 = converter.mode == SourceConverter::MonoToColor && db == 4 && (!usesPattern || paint.isSolid);
    // Worked out once for the blit; the pattern value passed is 0 when the code does not use one.
    MonoRopTerms monoTerms = isMonoInto32 ? MakeMonoRopTerms(rop, converter.zeroPixel, converter.onePixel,
                                                             usesPattern ? paint.solid : 0)
                                          : MonoRopTerms{};
    int count = 0;
    const pixman_box32_t* boxes = area.Rects(&count);
    std::vector<uint8_t> sourceRow, converted, work;
    for (int r = 0; r < count; ++r) {
        const pixman_box32_t& b = boxes[r];
        int n = b.x2 - b.x1;
        size_t destBytes = static_cast<size_t>(n) * db;
        // With d.left = 10, sx = 5 and a copied area starting at column 12, the view's offset is
        // 7. A box at 12 then reads from column 0 of the copy, and one at 20 from column 8.
        int firstSrcX = b.x1 - d.left + sx - view.offsetX, firstSrcY = b.y1 - d.top + sy - view.offsetY;
        if (isRawCopy) {
            // The bits as they are, with no rows between: whole rows on both
            // sides are one block.
            const uint8_t* from =
                src.bits + static_cast<ptrdiff_t>(firstSrcY) * src.pitch + static_cast<ptrdiff_t>(firstSrcX) * sb;
            uint8_t* to = ds.bits + static_cast<ptrdiff_t>(b.y1) * ds.pitch + static_cast<ptrdiff_t>(b.x1) * db;
            // The view may be a copy with another width and pitch, so both are compared. A pitch
            // equal to destBytes means there is no padding between rows.
            if (b.x1 == 0 && firstSrcX == 0 && n == ds.width && ds.width == src.width && ds.pitch == src.pitch &&
                static_cast<size_t>(ds.pitch) == destBytes) {
                CopyBytes(to, from, static_cast<size_t>(ds.pitch) * static_cast<size_t>(b.y2 - b.y1));
                continue;
            }
            for (int y = b.y1; y < b.y2; ++y, from += src.pitch, to += ds.pitch) CopyBytes(to, from, destBytes);
            continue;
        }
        sourceRow.resize(static_cast<size_t>(n) * sb);
        converted.resize(destBytes);
        work.resize(destBytes);
        // A code without a pattern asks for zero pixels of it.
        PatternRows pattern(ds, paint, b.x1, Rop3UsesPattern(rop) ? n : 0);
        for (int y = b.y1; y < b.y2; ++y) {
            int srcX = firstSrcX, srcY = y - d.top + sy - view.offsetY;
            uint8_t* destRow = ds.bits + static_cast<ptrdiff_t>(y) * ds.pitch + static_cast<ptrdiff_t>(b.x1) * db;
            if (isMonoInto32) {
                // The target row already holds 32-bit pixels, so the result is written in place.
                CombineMonoRow32(monoTerms, src.bits + static_cast<ptrdiff_t>(srcY) * src.pitch, srcX, n, destRow);
                continue;
            }
            const uint8_t* s;
            if (ss.bitsPixel >= 8 && converter.mode == SourceConverter::Raw) {
                // Pixels of the same depth and at least a byte wide are already in working form,
                // so the source row is used where it lies.
                s = src.bits + static_cast<ptrdiff_t>(srcY) * src.pitch + static_cast<ptrdiff_t>(srcX) * sb;
            } else if (converter.mode == SourceConverter::MonoToColor && db == 4) {
                // Reached when the brush is not solid: its colour changes along the row, so the
                // pixels are expanded first and CombineRow joins them with the pattern.
                ExpandMonoRow32(src, srcY, srcX, n, converter.zeroPixel, converter.onePixel, converted.data());
                s = converted.data();
            } else {
                LoadRow(src, srcY, srcX, n, sourceRow.data());
                ConvertRow(converter, src, ds, sourceRow.data(), n, converted.data());
                s = converted.data();
            }
            uint8_t* dRow = ds.bitsPixel >= 8 ? destRow : work.data();
            // The old pixels must be loaded first, as CombineRow may use the destination as an
            // operand and writes its result over it.
            if (ds.bitsPixel < 8) LoadRow(ds, y, b.x1, n, dRow);
            CombineRow(rop, pattern.Row(y), s, dRow, destBytes);
            if (ds.bitsPixel < 8) StoreRow(ds, y, b.x1, n, dRow);
        }
    }
    NoteDrawnRegion(dest, area);
}

// One source pixel value for destination cell [a, b) of the source, folding
// the pixels a shrink drops with AND (black on white) or OR (white on black).
uint32_t FoldColumns(const uint8_t* row, int bytes, int a, int b, int mode) {
    uint32_t v = WorkPixel(row, bytes, a);
    if (mode == COLORONCOLOR) return v;
    // Pixels 0xF0 and 0x3C fold to 0x30 with BLACKONWHITE and to 0xFC in the other modes. Column a
    // is read in any case, so a cell is never empty.
    for (int i = a + 1; i < b; ++i) v = mode == BLACKONWHITE ? (v & WorkPixel(row, bytes, i)) : (v | WorkPixel(row, bytes, i));
    return v;
}

// The source pixel of each column, the pixel's width known to the compiler
// so that no pixel is a call.
template <int kBytes> void PickColumnsOf(const uint8_t* row, const std::vector<int>& columns, uint8_t* out) {
    for (size_t i = 0; i < columns.size(); ++i) {
        std::memcpy(out + i * kBytes, row + static_cast<ptrdiff_t>(columns[i]) * kBytes, kBytes);
    }
}

// Settles the pixel width once a row instead of once a pixel. The columns are used as they are, so
// they must already lie inside the row.
void PickColumns(const uint8_t* row, int bytes, const std::vector<int>& columns, uint8_t* out) {
    switch (bytes) {
    case 1: PickColumnsOf<1>(row, columns, out); return;
    case 2: PickColumnsOf<2>(row, columns, out); return;
    case 3: PickColumnsOf<3>(row, columns, out); return;
    default: PickColumnsOf<4>(row, columns, out); return;
    }
}

// Scales by giving each destination pixel a cell of source pixels. Each cell gives one pixel,
// picked or folded, and only then is the row converted and combined. Callers must pass spans with
// no zero side, because the cell sizes are divided by dw and dh.
void CopyStretched(DeviceContext& dest, DeviceContext& source, DeviceSpan dspan, DeviceSpan sspan, uint8_t rop,
                   const Paint& paint) {
    Surface& ds = *dest.surface;
    const Surface& ss = *source.surface;
    // Only one negative side mirrors the picture; two cancel each other.
    bool mirrorX = (dspan.width < 0) != (sspan.width < 0);
    bool mirrorY = (dspan.height < 0) != (sspan.height < 0);
    int dw = std::abs(dspan.width), dh = std::abs(dspan.height);
    int sw = std::abs(sspan.width), sh = std::abs(sspan.height);
    // Turns a negative span round to its low edge: left 100 with width -40 covers 60 to 100.
    int dl = dspan.width < 0 ? dspan.left + dspan.width : dspan.left;
    int dt = dspan.height < 0 ? dspan.top + dspan.height : dspan.top;
    int sl = sspan.width < 0 ? sspan.left + sspan.width : sspan.left;
    int st = sspan.height < 0 ? sspan.top + sspan.height : sspan.top;
    RegionData area(dl, dt, dl + dw, dt + dh);
    area.Intersect(EffectiveClip(dest));
    // An empty source would give clampX and clampY an upper bound of -1, below their lower one.
    if (area.IsEmpty() || ss.width == 0 || ss.height == 0) return;
    // Takes the whole surface, so the view's offsets are 0 and source coordinates can be used
    // directly below.
    SourceView view = ViewSource(ss, ds, RECT{0, 0, ss.width, ss.height});
    const Surface& src = *view.surface;
    int mode = dest.state.stretchMode;
    // Cell i of the destination takes source [start(i), start(i + 1)).
    auto start = [](int i, int s, int d) { return static_cast<int>(static_cast<int64_t>(i) * s / d); };
    auto clampX = [&](int x) { return std::clamp(x, 0, ss.width - 1); };
    auto clampY = [&](int y) { return std::clamp(y, 0, ss.height - 1); };
    std::vector<int> columnStart(static_cast<size_t>(dw) + 1);
    // Reducing 10 columns to 4 gives starts 0, 2, 5, 7, 10; enlarging 2 to 5 gives 0, 0, 0, 1, 1,
    // 2. The extra entry is the end of the last cell.
    for (int i = 0; i <= dw; ++i) columnStart[static_cast<size_t>(i)] = start(i, sw, dw);
    SourceConverter converter = MakeConverter(source, dest);
    int db = WorkBytesPerPixel(ds.bitsPixel), sb = WorkBytesPerPixel(ss.bitsPixel);
    std::vector<uint8_t> full(static_cast<size_t>(ss.width) * sb), folded, picked, converted, work;
    // Enlarging (or picking one pixel a cell) needs no folding of rows or columns.
    bool picksOnly = mode == COLORONCOLOR || (sw <= dw && sh <= dh);
    int count = 0;
    const pixman_box32_t* boxes = area.Rects(&count);
    for (int r = 0; r < count; ++r) {
        const pixman_box32_t& b = boxes[r];
        int n = b.x2 - b.x1;
        size_t destBytes = static_cast<size_t>(n) * db;
        picked.resize(static_cast<size_t>(n) * sb);
        converted.resize(destBytes);
        work.resize(destBytes);
        PatternRows pattern(ds, paint, b.x1, Rop3UsesPattern(rop) ? n : 0);
        // Source column of each destination pixel of this box.
        std::vector<int> sourceColumn(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            int column = b.x1 + i - dl;
            // Counted from the far side: with dw = 4, destination column 0 takes cell 3.
            if (mirrorX) column = dw - 1 - column;
            // Columns outside the source repeat its edge pixel.
            sourceColumn[static_cast<size_t>(i)] = clampX(sl + columnStart[static_cast<size_t>(column)]);
        }
        // Starts over for each box, because another box has other columns. No cell begins at -1,
        // so the first row is always picked.
        int lastRow = -1;
        for (int y = b.y1; y < b.y2; ++y) {
            int cell = y - dt;
            if (mirrorY) cell = dh - 1 - cell;
            // A cell has at least one row even when an enlargement makes both starts equal: for 2
            // rows over 5, cell 0 runs from 0 to 1.
            int rowA = start(cell, sh, dh), rowB = std::max(rowA + 1, start(cell + 1, sh, dh));
            if (picksOnly) {
                // Rows repeated by an enlargement are picked and converted once.
                if (rowA != lastRow) {
                    const uint8_t* row = src.bits + static_cast<ptrdiff_t>(clampY(st + rowA)) * src.pitch;
                    if (ss.bitsPixel >= 8) {
                        PickColumns(row, sb, sourceColumn, picked.data());
                    } else {
                        // Pixels narrower than a byte have no address of their own, so they are
                        // read one by one into a byte each.
                        for (int i = 0; i < n; ++i) picked[static_cast<size_t>(i)] = static_cast<uint8_t>(ReadPixel(src, sourceColumn[static_cast<size_t>(i)], clampY(st + rowA)));
                    }
                    ConvertRow(converter, src, ds, picked.data(), n, converted.data());
                    lastRow = rowA;
                }
            } else {
                // The source rows of this cell, folded into one.
                LoadRow(src, clampY(st + rowA), 0, ss.width, full.data());
                for (int extra = rowA + 1; extra < rowB; ++extra) {
                    folded.resize(full.size());
                    LoadRow(src, clampY(st + extra), 0, ss.width, folded.data());
                    for (size_t k = 0; k < full.size(); ++k) {
                        // AND and OR work on each bit separately, so folding byte by byte is right
                        // for any pixel width.
                        full[k] = mode == BLACKONWHITE ? (full[k] & folded[k]) : (full[k] | folded[k]);
                    }
                }
                for (int i = 0; i < n; ++i) {
                    int column = b.x1 + i - dl;
                    if (mirrorX) column = dw - 1 - column;
                    int a = columnStart[static_cast<size_t>(column)];
                    int e = std::max(a + 1, columnStart[static_cast<size_t>(column) + 1]);
                    // The end is cut at the source's edge but stays at least one past x0, so
                    // FoldColumns gets a cell of one pixel or more.
                    int x0 = clampX(sl + a), x1 = std::max(x0 + 1, std::min(ss.width, sl + e));
                    PutWork(picked.data(), sb, i, FoldColumns(full.data(), sb, x0, x1, mode));
                }
                ConvertRow(converter, src, ds, picked.data(), n, converted.data());
            }
            uint8_t* dRow = ds.bitsPixel >= 8 ? ds.bits + static_cast<ptrdiff_t>(y) * ds.pitch + static_cast<ptrdiff_t>(b.x1) * db
                                              : work.data();
            if (ds.bitsPixel < 8) LoadRow(ds, y, b.x1, n, dRow);
            // Writes into dRow and takes the converted row as input only, which is why the next
            // destination row can use that row again.
            CombineRow(rop, pattern.Row(y), converted.data(), dRow, destBytes);
            if (ds.bitsPixel < 8) StoreRow(ds, y, b.x1, n, dRow);
        }
    }
    // Reports the clipped area, not the full rectangle that was asked for.
    NoteDrawnRegion(dest, area);
}

}  // namespace

// Fills a rectangle already in device coordinates, relative to the DC's origin, with the current
// brush. A null brush counts as success, so callers cannot tell it from a painted fill.
bool PatBltDevice(DeviceContext& dc, RECT r, uint8_t rop) {
    Paint paint;
    if (!PaintForRop(dc, rop, paint)) return true;  // a null brush paints nothing
    RegionData area(r.left + dc.originX, r.top + dc.originY, r.right + dc.originX, r.bottom + dc.originY);
    area.Intersect(EffectiveClip(dc));
    FillRegion(*dc.surface, area, paint, rop);
    NoteDrawnRegion(dc, area);
    return true;
}

}  // namespace gdi

using namespace gdi;

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    DeviceContext* dc = LookupDC(handle);
    // Bits 16 to 23 hold the operation: PATCOPY, 0x00F00021, gives 0xF0.
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    // A code that needs a source is refused, since there is none to give it.
    if (!dc || !dc->surface || Rop3UsesSource(code)) return FALSE;
    return PatBltDevice(*dc, RectToDevice(*dc, x, y, x + width, y + height), code) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
    DeviceContext* dest = LookupDC(destHandle);
    uint8_t code = static_cast<uint8_t>(rop >> 16);
    if (!dest || !dest->surface) return FALSE;
    // Such a code never looks at the source handle, so the call works with a null one.
    if (!Rop3UsesSource(code)) {
        return PatBltDevice(*dest, RectToDevice(*dest, x, y, x + width, y + height), code) ? TRUE : FALSE;
    }
    DeviceContext* source = LookupDC(sourceHandle);
    if (!source || !source->surface) return FALSE;
    Paint paint;
    if (!PaintForRop(*dest, code, paint)) {
        // A null brush under a pattern code: the pattern is black, as an unset brush.
        paint = SolidPaint(*dest, RGB(0, 0, 0));
    }
    DeviceSpan d = SpanToDevice(*dest, x, y, width, height);
    DeviceSpan s = SpanToDevice(*source, sourceX, sourceY, sourceWidth, sourceHeight);
    // Nothing to draw is a success. This return also keeps zero sizes away from the divisions in
    // CopyStretched.
    if (d.width == 0 || d.height == 0 || s.width == 0 || s.height == 0) return TRUE;
    // Sizes are compared in device units, after both mappings. Equal but negative spans go to
    // CopyStretched, which turns them round, as CopyEqual expects left and top to be the low
    // edges.
    if (d.width == s.width && d.height == s.height && d.width > 0 && d.height > 0) {
        CopyEqual(*dest, *source, RECT{d.left, d.top, d.left + d.width, d.top + d.height}, s.left, s.top, code, paint);
    } else {
        CopyStretched(*dest, *source, d, s, code, paint);
    }
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    // The same logical size on both sides can still differ in device units when the two DCs map
    // differently, and then the copy is stretched.
    return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}
