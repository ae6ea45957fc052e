// graphics/fonts/fonts_internal.h: what the font files share: the known-font list,
// the installed families, the map lookups and the font cache's steps.
#pragma once
#include "graphics/fonts/fonts.h"

// Built-in names and numbers (font_names.cpp).
// Takes an upper-cased Windows face name; kNoFontNumber when not listed.
int16_t FontNumberForFaceName(const uint8_t* upperName, int16_t variant);
// 0 to 32748: the name without spaces, h = h * 64 + (c - 65) modulo 32749.
int16_t FontNameHash(const uint8_t* name);
// The known-font list: a RecordList of InstalledFontEntry in name order,
// null before start-up.
Handle KnownFontList();
void AddBuiltInFontNames();
void AddInstalledFamily(const uint8_t* name, int16_t family, int16_t variant);
void DisposeKnownFontList();

// Installed families (installed_families.cpp).
void EnumerateInstalledFamilies();
void DisposeInstalledFamilies();
int16_t InstalledFamilyCount();
// Null for an index out of range.
const LOGFONT* InstalledFamily(int16_t family);
// The family's face name, at most 31 characters; empty for an index out of range.
void FaceNameOfFamily(int16_t family, uint8_t* name);

// The stored chunk, read entry by entry (font_chunk.cpp). The reader holds
// the scratch copy of the chunk content and its position.
struct StoredFontReader {
    Handle content;     // null: no stored table
    int32_t position;
    int32_t end;
    int16_t status;     // kFontChunk*
    int32_t entriesRead;
};
void StartStoredFontReader(StoredFontReader& reader, Handle content);
// False at the end of the content or at damage (reader.status tells which).
bool ReadStoredFontEntry(StoredFontReader& reader, FontMapEntry* entry);
// The content of every entry but numbers 0 and 1, in map order; null when
// even the header cannot be had.
Handle BuildStoredFontTable(Handle entries);

// Font maps (font_map.cpp). Start-up and shutdown keep the default map.
void SetDefaultFontMap(FontMap map);
// Lookups in the current map; entries are copied out.
bool FindFontByNumber(int16_t number, FontMapEntry* out);
bool FindFontByName(const uint8_t* name, FontMapEntry* out);
// The Windows face name of the number's family, else that of font 1, else
// empty; at most 31 characters.
void FaceNameOfFontNumber(int16_t number, uint8_t* name);
// The installed-family index for a number: its entry's, else font 1's;
// kNoFontFamily when neither is installed.
int16_t CacheFamilyForFont(int16_t number);

// The font cache (font_cache.cpp).
void ResetFontCache();
void DisposeFontCache();
// Null before start-up or after shutdown.
FontCacheRecord* FontCache();
// The slot realising the request for the current port, or -1 when no family
// can draw it.
int16_t FindOrCreateCachedFont(int16_t number, int16_t face, int16_t size);
void DropCachedFont(int16_t slot);
void DropStaleCachedFonts();
// The slot holding the previous font, if its use count is above 0, loses one;
// the slot holding the new one gains one.
void UpdateFontUseCounts(HFONT previous, HFONT next);

// The current port's font (port_font.cpp).
// The size in device pixels of a size in points on the current port.
int16_t DeviceFontSize(int16_t size);
// At shutdown: the stock system font selected into the current port's DC
// and recorded as its font, so that no cached font stays selected there.
void ReleaseCurrentPortFont();
