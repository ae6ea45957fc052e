// text/text_internal.h: what the text engine's own files share: typed views
// of its blocks and the lazy layout. Pointers from these views live only
// until the next resize of the block they point into.
#pragma once
#include <cstdint>

#include "text/text.h"

inline EditStyleRecord* StyleRecordOf(Handle record) {
    return static_cast<EditStyleRecord*>(HandleData(EditFields(record)->styleRecord));
}
inline StyleEntry* StyleEntriesOf(Handle record) {
    return static_cast<StyleEntry*>(HandleData(StyleRecordOf(record)->styleTable));
}
inline LineMetricsEntry* LineMetricsOf(Handle record) {
    return static_cast<LineMetricsEntry*>(HandleData(StyleRecordOf(record)->lineMetrics));
}
inline const uint8_t* EditTextBytes(Handle record) {
    return static_cast<const uint8_t*>(HandleData(EditFields(record)->text));
}
inline StyleScrap* ScrapOf(Handle scrap) { return static_cast<StyleScrap*>(HandleData(scrap)); }
inline Handle PendingScrapOf(Handle record) {
    return static_cast<PendingStyle*>(HandleData(StyleRecordOf(record)->pendingStyle))->scrap;
}

// Lays a stale record out, in its own port when that is not current.
void EnsureEditLayout(Handle record);
// How many of count bytes fit in width with the current port's font, and
// whether width reaches past the middle of the next character.
bool CharsFittingWidth(const uint8_t* text, int16_t count, int16_t width, int16_t* fitting);
// A style change's new styleSpec for a run's styleSpec.
TextStyleSpec ChangedSpec(const TextStyleSpec& styleSpec, int16_t mode, const TextStyleSpec& change, uint8_t addFace,
                          uint8_t keepFace);
bool SpecsEqual(const TextStyleSpec& a, const TextStyleSpec& b);
// Grows a block to size, or shrinks it when that frees more than slack bytes.
void ResizeWithSlack(Handle block, int32_t size, int32_t slack);
