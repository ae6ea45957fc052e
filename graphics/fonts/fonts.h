// graphics/fonts/fonts.h: fonts. Documents name fonts by 16-bit font numbers and by
// names; Windows draws with the families installed. A font map turns numbers
// into names and families (the default map from the built-in names and the
// installed families, each stack's own from its "FONT" chunk), and the font
// cache realises a port's font number, face and size as at most 24 Windows
// fonts, selected into the port's device context around each text call.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "platform/gdi/gdi.h"

// Text face (style) bits of a port and of text runs. Outline, shadow,
// condense and extend change no Windows font, but they are part of the face
// and so of the font cache's key.
constexpr uint8_t kFaceBold = 1;
constexpr uint8_t kFaceItalic = 2;
constexpr uint8_t kFaceUnderline = 4;
constexpr uint8_t kFaceOutline = 8;
constexpr uint8_t kFaceShadow = 16;
constexpr uint8_t kFaceCondense = 32;
constexpr uint8_t kFaceExtend = 64;

// Font number 1 is the application font; every failed lookup falls back to
// it. Numbers 0 and 1 always keep their built-in meaning and are never
// stored in a "FONT" chunk.
constexpr int16_t kApplicationFontNumber = 1;
constexpr int16_t kSystemFontNumber = 0;
constexpr int16_t kNoFontNumber = -1;   // a font not numbered (yet)
constexpr int16_t kNoFontFamily = -1;   // a font not installed

// Names are PascalStrings of at most 31 characters, upper-cased where kept.
constexpr int16_t kFontNameMaximum = 31;
constexpr int kFontNameBytes = kFontNameMaximum + 1;

// A font map hashes numbers into 491 slots with linear probing; hash-derived
// numbers are reduced modulo 32749 and, past 32767, start again at 257.
constexpr int16_t kFontMapHashSlots = 491;
constexpr int32_t kFontNameHashModulus = 32749;
constexpr int16_t kFontNumberRestart = 257;

// The font cache: at most 24 realised fonts; reuse of idle fonts starts once
// 12 are in use.
constexpr int16_t kFontCacheLimit = 24;
constexpr int16_t kFontCacheReuseFrom = 12;

// One entry of the known-font list, kept in name order.
struct InstalledFontEntry {
    int16_t number;                 // kNoFontNumber for an installed family with no number yet
    int16_t family;                 // installed-family index, kNoFontFamily while not installed
    uint8_t name[kFontNameBytes];   // upper-cased
};

// One entry of a font map, kept in name order.
struct FontMapEntry {
    int16_t number;
    int16_t family;                 // kNoFontFamily when the font is not installed
    uint8_t name[kFontNameBytes];
    uint32_t carried;               // from the stored chunk, written back unchanged; 0 otherwise
};

// A font map's block. A map never changes once built, so its stored form,
// made by the first WriteFontTable, serves every later write.
struct FontMapRecord {
    Handle entries;                          // RecordList of FontMapEntry
    int16_t hashSlots[kFontMapHashSlots];    // entry slot, or -1 for empty
    Handle storedForm;                       // "FONT" chunk content, or null
};
using FontMap = Handle;

// The font cache's block, kept for the whole run: six parallel columns of
// kFontCacheLimit slots.
struct FontCacheRecord {
    int16_t count;                          // slots in use, 0 to kFontCacheLimit
    int16_t roundRobin;                     // next slot to consider for reuse
    int16_t number[kFontCacheLimit];
    int16_t face[kFontCacheLimit];
    int16_t deviceSize[kFontCacheLimit];    // in device pixels
    int16_t useCount[kFontCacheLimit];      // ports that have the slot's font as their realised font
    HFONT font[kFontCacheLimit];            // 0 for an empty or dropped slot
    LOGFONT logFont[kFontCacheLimit];       // what the font was created from
};

// How the reading of a stored "FONT" chunk ended. A damaged chunk keeps the
// entries before the damage; LastFontChunkStatus tells what ended it.
constexpr int16_t kFontChunkWhole = 0;          // read to its end, or no stored table
constexpr int16_t kFontChunkShortHeader = 1;    // fewer than 4 bytes
constexpr int16_t kFontChunkShortEntry = 2;     // an entry of fewer than 13 bytes
constexpr int16_t kFontChunkNameOverrun = 3;    // a name that runs past the end
constexpr int16_t kFontChunkPastBlock = 4;      // offset or length outside the data handle
constexpr int16_t kFontChunkTooManyEntries = 5; // more than 16384 entries, more than a map takes

// Start-up and shutdown, with the rest of the graphics layer.
void FontStartup();
void FontShutdown();

// Stack font tables. NewFontMap reads length bytes at offset of the data
// handle's block as a stored "FONT" chunk (length 0: none) and merges them
// with the known fonts; the current map does not change.
FontMap NewFontMap(Handle data, int32_t offset, int32_t length);
int16_t LastFontChunkStatus();
// The chunk content's length; unless measuring, the content is written at
// offset of the destination through the big-endian streams. Null is the
// default map; a map without an entry list answers 0.
int32_t WriteFontTable(FontMap map, bool measureOnly, Handle destination, int32_t offset);
void DisposeFontMap(FontMap map);
// Null makes the default map current. A change of map drops the cached fonts
// whose number now names another face.
void SetCurrentFontMap(FontMap map);
FontMap CurrentFontMap();
FontMap DefaultFontMap();

// Names and numbers through the current map. The ignored values are the
// caller's receiver, kept for the callers' calling form.
void FontNameFromNumber(intptr_t ignored, int16_t number, uint8_t* name);
bool FontNumberFromName(intptr_t ignored, const uint8_t* name, int16_t* number);
int16_t ApplicationFontNumber(intptr_t ignored);

// Installed families, sorted by face name in byte order, one per name. The
// cursor walk lists them for the font menu and the font choice dialog.
void FirstFontFamily(int16_t* cursor);
// The next cursor, or -1 after the last family or for a cursor out of range
// (which also gives an empty name).
int16_t NextFontFamily(int16_t cursor, uint8_t* name);
// Data 0 counts the families, data 1 fills the table; anything else stops.
QRV_EXPORT int ENUMFUNC(const LOGFONT* logFont, const TEXTMETRIC* metrics, int fontType, LPARAM data);

// Port text settings, on the current port; a change marks the port's font
// for realising again.
void SetPortFontNumber(intptr_t ignored, int16_t number);
void SetPortFontFace(intptr_t ignored, int16_t face);
void SetPortFontSize(intptr_t ignored, int16_t size);
int16_t GetPortTextFont();
// Text calls are bracketed by this pair: the port's font realised and
// selected into its DC, then the displaced font put back.
void SelectPortFont();
void DeselectPortFont();

// Transfer modes: the position of mode among kTransferModeCodes (0 for any
// other mode) picks entries of two parallel tables of kTransferModeCount values.
void TransferModePair(const int32_t* tableA, const int32_t* tableB, int16_t mode, int32_t* outA, int32_t* outB);
