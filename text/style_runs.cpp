// text/style_runs.cpp: the style runs of a styled record over its shared
// style table: found, split, removed and merged, styles found or added, the
// typing and pending styles, style changes of the selection, what the
// selection has in common, and style scraps. After every operation runs
// start at 0 and rise, the sentinel starts at text length + 1, no two
// neighbours name the same entry and each entry counts the runs naming it.
#include <algorithm>
#include <cstring>

#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
#include "graphics/fonts/fonts.h"
#include "text/text_internal.h"

namespace {

// Keeps each stretch of styled text as a run holding a start offset and an index into a table of
// counted styles. An edit splits runs at the borders of the range, finds or adds the wanted style,
// moves the run's use to it and merges equal neighbours. A record whose size is not negative is
// plain and is treated as a single run. Both the runs and the table live in resizable handles, so
// pointers into them must be fetched again after a call that may resize. A separate pending scrap
// holds the style for text typed at a caret.
constexpr uint8_t kKeepNotCondense = 0xBF;
constexpr uint8_t kKeepNotExtend = 0xDF;

// Line height and ascent stay zero, as a spec does not carry them. Callers pass the result to
// MeasureStyle before they store it.
TextStyle StyleWithSpec(const TextStyleSpec& styleSpec) {
    TextStyle style{};
    style.fontNumber = styleSpec.fontNumber;
    style.face = styleSpec.face;
    style.reserved = styleSpec.reserved;
    style.size = styleSpec.size;
    style.color = styleSpec.color;
    return style;
}

// Line height and ascent of a style in the current port.
void MeasureStyle(TextStyle* style) {
    // Colour is left out because it does not affect the metrics. The port keeps this font, size
    // and face afterwards, so callers that need the old ones must save them.
    ApplyTextStyleToPort(*style, false);
    GetPortLineMetrics(&style->lineHeight, &style->ascent, nullptr);
}

// The run that names the entry gives it up for another.
void MoveUse(int16_t run, int16_t newIndex, Handle record) {
    EditStyleRecord* style = StyleRecordOf(record);
    StyleEntry* entries = StyleEntriesOf(record);
    // An entry whose count falls to zero stays in the table, and EditFindOrAddStyle may reuse its
    // slot. When both indexes are the same the two steps cancel out.
    entries[style->runs[run].styleIndex].useCount--;
    entries[newIndex].useCount++;
    style->runs[run].styleIndex = newIndex;
}

}  // namespace

TextStyleSpec SpecOfStyle(const TextStyle& style) {
    return TextStyleSpec{style.fontNumber, style.face, style.reserved, style.size, style.color};
}

// Leaves out line height and ascent, so two styles match on what was asked for and not on how it
// was measured.
bool SpecsEqual(const TextStyleSpec& a, const TextStyleSpec& b) {
    return a.fontNumber == b.fontNumber && a.face == b.face && a.reserved == b.reserved && a.size == b.size &&
           a.color.red == b.color.red && a.color.green == b.color.green && a.color.blue == b.color.blue;
}

int16_t EditRunAtOffset(uint16_t offset, uint16_t* runStart, uint16_t* nextRunStart, Handle record) {
    const EditRecord* r = EditFields(record);
    // A plain record answers as one run over the whole text, with the same end at text length + 1
    // that a styled record's sentinel gives.
    if (r->size >= 0) {
        if (runStart != nullptr) *runStart = 0;
        if (nextRunStart != nullptr) *nextRunStart = static_cast<uint16_t>(r->textLength + 1);
        return 0;
    }
    const EditStyleRecord* style = StyleRecordOf(record);
    int16_t lo = 0;
    // The search keeps the answer at or after lo and before hi, with hi starting on the sentinel.
    // For starts 0, 5, 9 and sentinel 13, offset 7 moves lo to 1, then hi to 2, and returns run 1
    // with bounds 5 and 9. An offset past the sentinel gives the last run.
    int16_t hi = style->runCount;
    for (;;) {
        const int16_t mid = static_cast<int16_t>((lo + hi) / 2);
        if (mid == lo) break;
        if (offset < style->runs[mid].start) hi = mid;
        else lo = mid;
    }
    if (runStart != nullptr) *runStart = style->runs[lo].start;
    if (nextRunStart != nullptr) *nextRunStart = style->runs[lo + 1].start;
    return lo;
}

void EditStyleOfRun(int16_t run, TextStyle* out, Handle record) {
    const EditRecord* r = EditFields(record);
    // A plain record has no style table, so its style is put together from its own fields and the
    // port's foreground colour.
    if (r->size >= 0) {
        *out = TextStyle{r->lineHeight, r->ascent, r->fontNumber, r->face, 0, r->size, {}};
        GetForeColorRgb(&out->color);
        return;
    }
    const EditStyleRecord* style = StyleRecordOf(record);
    // An index out of range is pulled to the first or last run, which keeps the sentinel's -1 from
    // being used as a table index.
    run = std::clamp<int16_t>(run, 0, static_cast<int16_t>(style->runCount - 1));
    *out = StyleEntriesOf(record)[style->runs[run].styleIndex].style;
}

void EditTypingStyle(TextStyle* out, Handle record) {
    const EditRecord* r = EditFields(record);
    const bool isEmpty = r->selectionStart == r->selectionEnd;
    // A pending style counts only at a caret in a styled record. A selection takes the style of
    // its first character.
    if (isEmpty && r->size < 0) {
        const StyleScrap* pending = ScrapOf(PendingScrapOf(record));
        if (pending->count != 0) {
            *out = pending->entries[0].style;
            return;
        }
    }
    uint16_t offset = r->selectionStart;
    // A caret takes the style of the character before it, so typing at a run border goes on in the
    // earlier run. At offset 0 the first run is used.
    if (isEmpty && offset > 0) --offset;
    EditStyleOfRun(EditRunAtOffset(offset, nullptr, nullptr, record), out, record);
}

void ApplyTextStyleToPort(const TextStyle& style, bool withColor) {
    GraphicsPort* port = CurrentPort();
    if (port == nullptr) return;
    // Font, size and face are set only where the port differs, which spares needless calls.
    if (port->textFont != style.fontNumber) SetPortFontNumber(0, style.fontNumber);
    if (port->textSize != style.size) SetPortFontSize(0, style.size);
    // The password bit belongs to the text record and is masked out before the face reaches the
    // port.
    const uint8_t face = static_cast<uint8_t>(style.face & ~kFacePassword);
    if (port->textFace != face) SetPortFontFace(0, face);
    if (withColor) SetColorIndexesRgb(-1, RgbToColorIndex(style.color));
}

void EditSetPendingStyleAt(uint16_t offset, Handle record) {
    if (!IsStyledEdit(record)) return;
    const uint16_t length = EditFields(record)->textLength;
    // The end of the text has no character of its own, so the last one is used. In an empty text
    // the offset still finds the only run.
    if (offset >= length && length > 0) offset = static_cast<uint16_t>(length - 1);
    TextStyle style{};
    EditStyleOfRun(EditRunAtOffset(offset, nullptr, nullptr, record), &style, record);
    StyleScrap* pending = ScrapOf(PendingScrapOf(record));
    pending->count = 1;
    pending->entries[0] = StyleScrapEntry{0, style};
}

// The record must already have room for two runs and a style table with room for one entry. The
// first style is taken from the current port, so the wanted font must be set there beforehand.
void InitStyleRecord(Handle styleRecord, uint16_t length) {
    auto* style = static_cast<EditStyleRecord*>(HandleData(styleRecord));
    style->runCount = 1;
    style->styleCount = 1;
    style->runs[0] = RunEntry{0, 0};
    // The sentinel names no style, hence -1. Its start lies one past the text length, so the
    // offset at the very end still falls in the last run.
    style->runs[1] = RunEntry{static_cast<uint16_t>(length + 1), -1};
    auto* entry = static_cast<StyleEntry*>(HandleData(style->styleTable));
    entry->useCount = 1;
    GraphicsPort* port = CurrentPort();
    TextStyle& first = entry->style;
    first = TextStyle{};
    GetPortLineMetrics(&first.lineHeight, &first.ascent, nullptr);
    if (port != nullptr) {
        first.fontNumber = port->textFont;
        first.face = port->textFace;
        first.size = port->textSize;
    }
    GetForeColorRgb(&first.color);
}

int16_t EditFindOrAddStyle(const TextStyleSpec& styleSpec, Handle record) {
    EditStyleRecord* style = StyleRecordOf(record);
    const StyleEntry* entries = StyleEntriesOf(record);
    int16_t freeIndex = -1;
    for (int16_t i = 0; i < style->styleCount; ++i) {
        // A match is returned even if no run uses it at the moment, so a dropped style can come
        // back without being added again.
        if (SpecsEqual(SpecOfStyle(entries[i].style), styleSpec)) return i;
        if (entries[i].useCount == 0) freeIndex = i;
    }
    // The count starts at zero because the caller adds the use through MoveUse. Until then the
    // slot still counts as free.
    StyleEntry added{0, StyleWithSpec(styleSpec)};
    MeasureStyle(&added.style);
    if (freeIndex < 0) {
        Handle table = style->styleTable;
        freeIndex = style->styleCount;
        // If the table cannot grow, the answer is entry 0 and the count is unchanged, so callers
        // always get an index they can use.
        if (ResizeHandle(table, (freeIndex + 1) * static_cast<int32_t>(sizeof(StyleEntry))) != 0) return 0;
        StyleRecordOf(record)->styleCount++;
    }
    // The table is fetched again because growing it may have moved it, which leaves the earlier
    // entries pointer stale.
    StyleEntriesOf(record)[freeIndex] = added;
    return freeIndex;
}

void EditSplitRunAt(uint16_t offset, Handle record) {
    if (!IsStyledEdit(record)) return;
    uint16_t runStart = 0;
    const int16_t run = EditRunAtOffset(offset, &runStart, nullptr, record);
    if (runStart == offset) return;  // already a boundary
    Handle styleRecord = EditFields(record)->styleRecord;
    const int16_t count = StyleRecordOf(record)->runCount;
    // Room is made before anything is changed, so a failure leaves the runs as they were, only
    // without the split.
    if (ResizeHandle(styleRecord, EditStyleRecordSize(count + 1)) != 0) return;
    EditStyleRecord* style = StyleRecordOf(record);
    // Moves the later runs and the sentinel up by one. With 3 runs and a split in run 1, entries 2
    // and 3 go to 3 and 4.
    std::memmove(&style->runs[run + 2], &style->runs[run + 1], (count - run) * sizeof(RunEntry));
    style->runs[run + 1] = RunEntry{offset, style->runs[run].styleIndex};
    style->runCount++;
    // Both halves name the same entry for now, so its count rises by one. The caller either
    // restyles one half or lets EditMergeRuns join them again.
    StyleEntriesOf(record)[style->runs[run].styleIndex].useCount++;
}

// Takes the bytes start..end out of the run offsets and leaves the text alone. With starts 0, 5, 9
// and sentinel 13, removing 3..9 drops the run at 5, moves the one at 9 to 3 and the sentinel to
// 7.
void EditRemoveRunRange(Handle record, uint16_t start, uint16_t end) {
    if (end <= start || !IsStyledEdit(record)) return;
    const int16_t first = EditRunAtOffset(start, nullptr, nullptr, record);
    EditStyleRecord* style = StyleRecordOf(record);
    StyleEntry* entries = StyleEntriesOf(record);
    const uint16_t removedBytes = static_cast<uint16_t>(end - start);
    int16_t write = first;
    int16_t removed = 0;
    for (int16_t read = first; read < style->runCount; ++read) {
        RunEntry run = style->runs[read];
        const uint16_t next = style->runs[read + 1].start;
        // The first run goes only if it starts exactly at the range, since otherwise text before
        // the range still needs it. The sentinel lies past the end of the text, so the last run
        // survives even when all text is removed.
        const bool isRemoved = read == first ? (run.start == start && next <= end) : next <= end;
        if (isRemoved) {
            entries[run.styleIndex].useCount--;
            ++removed;
            continue;
        }
        if (read != first) {
            // A run cut at its front now begins where the removed range ended, and is then shifted
            // down like the runs after it.
            if (run.start < end) run.start = end;
            run.start = static_cast<uint16_t>(run.start - removedBytes);
        }
        // Writing in place works because write never passes read, so the entries still to be read
        // are untouched.
        style->runs[write++] = run;
    }
    RunEntry sentinel = style->runs[style->runCount];
    sentinel.start = static_cast<uint16_t>(sentinel.start - removedBytes);
    style->runs[write] = sentinel;
    if (removed > 0) {
        style->runCount = static_cast<int16_t>(style->runCount - removed);
        ResizeHandle(EditFields(record)->styleRecord, EditStyleRecordSize(style->runCount));
        // Dropping a run can bring two runs of the same style together, so they are joined here.
        EditMergeRuns(EditFields(record)->styleRecord);
    }
}

void EditMergeRuns(Handle styleRecord) {
    auto* style = static_cast<EditStyleRecord*>(HandleData(styleRecord));
    auto* entries = static_cast<StyleEntry*>(HandleData(style->styleTable));
    int16_t write = 0;
    for (int16_t read = 1; read < style->runCount; ++read) {
        if (style->runs[read].styleIndex == style->runs[write].styleIndex) {
            // A run that is absorbed gives up its use of the entry. Indexes 2, 2, 4, 4, 2 become
            // 2, 4, 2, with entries 2 and 4 each counted once less.
            entries[style->runs[read].styleIndex].useCount--;
            continue;
        }
        style->runs[++write] = style->runs[read];
    }
    // The sentinel must follow the last kept run before the handle shrinks, or it would be cut
    // off.
    style->runs[write + 1] = style->runs[style->runCount];
    style->runCount = static_cast<int16_t>(write + 1);
    ResizeHandle(styleRecord, EditStyleRecordSize(style->runCount));
}

void EditReplaceTextRuns(uint16_t start, uint16_t oldEnd, uint16_t inserted, Handle scrap, Handle record) {
    if (!IsStyledEdit(record)) return;
    const int16_t scrapCount = scrap != nullptr ? ScrapOf(scrap)->count : 0;
    TextStyle typing{};
    // The typing style is read before the old runs are removed, because the style of the replaced
    // text may vanish with them.
    if (scrapCount == 0) EditTypingStyle(&typing, record);
    EditRemoveRunRange(record, start, oldEnd);
    EditStyleRecord* style = StyleRecordOf(record);
    for (int16_t i = 0; i <= style->runCount; ++i) {
        // The sentinel is shifted too, hence the <= in the loop. A run starting exactly at start
        // stays put, so the inserted bytes first fall into it.
        if (style->runs[i].start > start) style->runs[i].start = static_cast<uint16_t>(style->runs[i].start + inserted);
    }
    // This split and the one below fence off the inserted text in a run of its own, so restyling
    // it does not touch its neighbours.
    EditSplitRunAt(start, record);
    // No run is made for the bare end of the text.
    const uint16_t insertedEnd = static_cast<uint16_t>(start + inserted);
    if (insertedEnd < HandleSize(EditFields(record)->text)) EditSplitRunAt(insertedEnd, record);
    for (int16_t i = 0; i < std::max<int16_t>(scrapCount, 1); ++i) {
        const StyleScrapEntry* entry = scrapCount > 0 ? &ScrapOf(scrap)->entries[i] : nullptr;
        const int32_t u = i == 0 ? 0 : entry->start;
        // Scrap entries that begin past the inserted text are ignored. With nothing inserted the
        // loop ends at once, and the merge below joins any split again.
        if (u >= inserted) break;
        const uint16_t at = static_cast<uint16_t>(start + u);
        // Each later entry cuts the rest of the inserted run. With start 10, 7 bytes inserted and
        // entries at 0 and 4, runs begin at 10 and 14, and the text after them at 17.
        if (u > 0) EditSplitRunAt(at, record);
        const TextStyleSpec styleSpec = SpecOfStyle(entry != nullptr ? entry->style : typing);
        const int16_t index = EditFindOrAddStyle(styleSpec, record);
        MoveUse(EditRunAtOffset(at, nullptr, nullptr, record), index, record);
    }
    EditMergeRuns(EditFields(record)->styleRecord);
}

TextStyleSpec ChangedSpec(const TextStyleSpec& styleSpec, int16_t mode, const TextStyleSpec& change, uint8_t addFace,
                          uint8_t keepFace) {
    TextStyleSpec changed = styleSpec;
    if ((mode & kStyleModeFont) != 0) changed.fontNumber = change.fontNumber;
    if ((mode & kStyleModeColor) != 0) changed.color = change.color;
    // Bits are added first and masked afterwards, so keepFace wins where the two disagree.
    if ((mode & kStyleModeFace) != 0) changed.face = static_cast<uint8_t>((styleSpec.face | addFace) & keepFace);
    if ((mode & kStyleModeSize) != 0) {
        if ((mode & kStyleRelativeSize) != 0) {
            // A size of 0 is counted as 12 for a relative change, so a change of 2 gives 14. The
            // result is held between 1 and 32767.
            const int32_t current = styleSpec.size == 0 ? 12 : styleSpec.size;
            changed.size = static_cast<int16_t>(std::clamp<int32_t>(current + change.size, 1, 32767));
        } else {
            changed.size = change.size;
        }
    }
    return changed;
}

namespace engine {

void EditSetSelectionStyle(int16_t mode, const TextStyleSpec* styleSpec, uint8_t redraw, Handle record) {
    if (!IsStyledEdit(record)) return;
    EditPortState state{};
    EnterEditPort(&state, redraw != 0, record);
    uint8_t addFace = 0;
    uint8_t keepFace = 0xFF;
    if ((mode & kStyleModeFace) != 0) {
        if ((mode & kStyleToggleFace) != 0) {
            addFace = styleSpec->face;
            int16_t faceOnly = kStyleModeFace;
            TextStyleSpec common = *styleSpec;
            if (EditStyleContinuity(&faceOnly, &common, record)) keepFace = styleSpec->face;
            if (styleSpec->face == 0) keepFace = 0;
        } else if ((mode & kStyleAddFace) != 0) {
            addFace = styleSpec->face;
            // Condense and extend exclude each other.
            if ((styleSpec->face & kFaceCondense) != 0) keepFace = kKeepNotCondense;
            else if ((styleSpec->face & kFaceExtend) != 0) keepFace = kKeepNotExtend;
        } else {
            keepFace = static_cast<uint8_t>(~styleSpec->face);
        }
    }

    Handle pendingScrap = PendingScrapOf(record);
    const uint16_t selectionStart = EditFields(record)->selectionStart;
    const uint16_t selectionEnd = EditFields(record)->selectionEnd;
    // The pending style needs a starting point, so it is taken from the start of the selection
    // when none is set.
    if (ScrapOf(pendingScrap)->count == 0) EditSetPendingStyleAt(selectionStart, record);
    TextStyle& pending = ScrapOf(pendingScrap)->entries[0].style;
    // A copy is taken because the reference points into the scrap's handle. The result is stored
    // through a fresh lookup below.
    const TextStyle pendingBefore = pending;
    TextStyle changedPending = StyleWithSpec(ChangedSpec(SpecOfStyle(pendingBefore), mode, *styleSpec, addFace, keepFace));
    MeasureStyle(&changedPending);
    ScrapOf(pendingScrap)->entries[0].style = changedPending;

    const uint16_t length = EditFields(record)->textLength;
    int16_t run = EditRunAtOffset(selectionStart, nullptr, nullptr, record);
    // With a caret this loop does not run, and only the pending style changes for the next typing.
    while (selectionStart < selectionEnd && run < StyleRecordOf(record)->runCount &&
           StyleRecordOf(record)->runs[run].start < selectionEnd) {
        const EditStyleRecord* style = StyleRecordOf(record);
        const TextStyleSpec old = SpecOfStyle(StyleEntriesOf(record)[style->runs[run].styleIndex].style);
        const TextStyleSpec changed = ChangedSpec(old, mode, *styleSpec, addFace, keepFace);
        if (!SpecsEqual(old, changed)) {
            // The last run's text ends at the text's end, not at its sentinel.
            const uint16_t runEnd = std::min<uint16_t>(style->runs[run + 1].start, length);
            // The far end is split first because that leaves the index of this run as it is. For a
            // run 0..20 and selection 5..9 the starts become 0, 9 and then 0, 5, 9, and run moves
            // on to 1, the part to restyle.
            if (runEnd > selectionEnd) EditSplitRunAt(selectionEnd, record);
            if (StyleRecordOf(record)->runs[run].start < selectionStart) {
                EditSplitRunAt(selectionStart, record);
                ++run;
            }
            const int16_t index = EditFindOrAddStyle(changed, record);
            MoveUse(run, index, record);
        }
        ++run;
    }
    EditMergeRuns(EditFields(record)->styleRecord);
    EditRecalcLines(selectionStart, selectionEnd, static_cast<uint16_t>(selectionEnd - selectionStart), redraw != 0,
                    record);
    LeaveEditPort(&state);
}

}  // namespace engine

// On return, mode keeps the bits of the attributes that are the same over the whole selection, and
// styleSpec holds their values. The result itself tells only whether the face is uniform.
bool EditStyleContinuity(int16_t* mode, TextStyleSpec* styleSpec, Handle record) {
    TextStyle typing{};
    EditTypingStyle(&typing, record);
    *styleSpec = SpecOfStyle(typing);
    *mode = static_cast<int16_t>(*mode & 0x0F);
    const EditRecord* r = EditFields(record);
    // A plain record or a caret has just one style, so nothing can differ and all the asked bits
    // stay.
    if (r->size >= 0 || r->selectionStart == r->selectionEnd) return true;
    const uint16_t selectionEnd = r->selectionEnd;
    uint8_t faceAnd = 0xFF;
    uint8_t faceOr = 0;
    int16_t run = EditRunAtOffset(r->selectionStart, nullptr, nullptr, record);
    const EditStyleRecord* style = StyleRecordOf(record);
    const StyleEntry* entries = StyleEntriesOf(record);
    for (; *mode != 0 && run < style->runCount && style->runs[run].start < selectionEnd; ++run) {
        const TextStyle& s = entries[style->runs[run].styleIndex].style;
        if (s.fontNumber != styleSpec->fontNumber) *mode = static_cast<int16_t>(*mode & ~kStyleModeFont);
        if (s.size != styleSpec->size) *mode = static_cast<int16_t>(*mode & ~kStyleModeSize);
        if (s.color.red != styleSpec->color.red || s.color.green != styleSpec->color.green || s.color.blue != styleSpec->color.blue) {
            *mode = static_cast<int16_t>(*mode & ~kStyleModeColor);
        }
        faceAnd &= s.face;
        faceOr |= s.face;
        // The face bit is dropped only when some run has a face and no bit is common to all. Faces
        // 1 and 3 keep it and report 1, though the function returns false. Faces 1 and 0 drop it.
        if (faceOr != 0 && faceAnd == 0) *mode = static_cast<int16_t>(*mode & ~kStyleModeFace);
    }
    if ((*mode & kStyleModeFace) != 0) styleSpec->face = faceAnd;
    return faceAnd == faceOr;
}

void EditFitLineHeightToFont(Handle record) {
    // Styled records carry a line height and ascent in each table entry, so the single pair in the
    // record is fitted for plain ones only.
    if (IsStyledEdit(record)) return;
    const EditRecord* r = EditFields(record);
    TextStyle style{};
    style.fontNumber = r->fontNumber;
    style.face = r->face;
    style.size = r->size;
    // Metrics come from the current port, so the record's own port is made current for the
    // measuring. The text state is put back before the ports are swapped back, or it would land in
    // the wrong port.
    GraphicsPort* port = SwapCurrentPort(r->port);
    TextSnapshot saved{};
    SaveTextState(&saved);
    ApplyTextStyleToPort(style, false);
    EditRecord* w = EditFields(record);
    GetPortLineMetrics(&w->lineHeight, &w->ascent, nullptr);
    RestoreTextState(&saved);
    SetCurrentPort(port);
}

Handle EditBuildStyleScrap(uint16_t start, uint16_t end, Handle record) {
    int16_t count = 0;
    int16_t firstRun = 0;
    if (end > 0 && end > start) {
        firstRun = EditRunAtOffset(start, nullptr, nullptr, record);
        // The last run is found from the last character, not from end, so a run that begins
        // exactly at end is left out. With starts 0, 5 and 9, the range 5..9 gives one entry.
        const int16_t lastRun = EditRunAtOffset(static_cast<uint16_t>(end - 1), nullptr, nullptr, record);
        count = static_cast<int16_t>(lastRun - firstRun + 1);
    }
    // Room for at least one entry is asked for, and an empty range is then shrunk to none. The new
    // handle is passed to the caller, and nothing here keeps it.
    Handle scrap = AllocateClearedHandle(StyleScrapSize(std::max<int16_t>(count, 1)));
    if (scrap == nullptr) return nullptr;
    ResizeHandle(scrap, StyleScrapSize(count));
    StyleScrap* out = ScrapOf(scrap);
    out->count = count;
    for (int16_t k = 0; k < count; ++k) {
        uint16_t runStart = 0;
        EditRunAtOffset(start, nullptr, nullptr, record);
        TextStyle style{};
        EditStyleOfRun(static_cast<int16_t>(firstRun + k), &style, record);
        runStart = IsStyledEdit(record) ? StyleRecordOf(record)->runs[firstRun + k].start : 0;
        out = ScrapOf(scrap);
        // Starts are relative to the copied range, and the first is 0 even when its run began
        // earlier. For runs at 0 and 5, copying 3..8 gives entries at 0 and 2.
        out->entries[k] = StyleScrapEntry{k == 0 ? 0 : int32_t{runStart} - start, style};
    }
    return scrap;
}

Handle EditSelectionStyleScrap(Handle record) {
    // A plain record has no style scrap, so null here does not only mean that memory ran out.
    if (!IsStyledEdit(record)) return nullptr;
    const EditRecord* r = EditFields(record);
    if (r->selectionStart != r->selectionEnd) return EditBuildStyleScrap(r->selectionStart, r->selectionEnd, record);
    Handle scrap = AllocateClearedHandle(StyleScrapSize(1));
    if (scrap == nullptr) return nullptr;
    TextStyle style{};
    // At a caret the scrap describes the run at that offset. Unlike EditTypingStyle, it uses
    // neither the pending style nor the character before.
    EditStyleOfRun(EditRunAtOffset(r->selectionStart, nullptr, nullptr, record), &style, record);
    ScrapOf(scrap)->count = 1;
    ScrapOf(scrap)->entries[0] = StyleScrapEntry{0, style};
    return scrap;
}
