// graphics/fonts/font_map.cpp: font maps. A map's entries are the known fonts
// merged, in name order, with the entries a stack stored; numbers are hashed
// into 491 slots, and entries without a number are numbered by the hash of
// their name. So a stack keeps its own numbers for its fonts, except that 0
// and 1 always keep their built-in meaning, and a family without a number
// gets the same number in every map unless that number is taken.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/bytes/byte_stream.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/lists/record_list.h"
#include "core/sjis/sjis_text.h"
#include "graphics/fonts/fonts_internal.h"

namespace {

// Builds font maps and answers lookups in them by number, through a hash, and by name, through the
// ordered entry list. NewFontMap first merges the entries and then hashes them, since the hash
// holds slot numbers of the finished list. Lookups go to the current map, and changing that map
// makes the font cache check its fonts against the new numbering. The default map stands in where
// a caller passes none to WriteFontTable or SetCurrentFontMap. Both maps are shared state, and
// DisposeFontMap clears whichever of them points at the map it frees.
FontMap gDefaultMap = nullptr;
FontMap gCurrentMap = nullptr;
int16_t gLastChunkStatus = kFontChunkWhole;

// Hash slots hold slot numbers of the entry list, not font numbers, so 0 is a valid content and
// cannot mean empty.
constexpr int16_t kEmptyHashSlot = -1;

FontMapRecord& RecordOf(FontMap map)
{
    return *static_cast<FontMapRecord*>(HandleData(map));
}

// The remainder takes the sign of the number in C++, so negatives are shifted into range: 1000
// gives 18, and -5 gives 486.
int16_t HashStart(int32_t number)
{
    const int32_t slot = number % kFontMapHashSlots;
    return static_cast<int16_t>(slot < 0 ? slot + kFontMapHashSlots : slot);
}

int16_t NextHashSlot(int16_t slot)
{
    return static_cast<int16_t>((slot + 1) % kFontMapHashSlots);
}

bool IsBuiltInMeaning(int16_t number)
{
    return number == kSystemFontNumber || number == kApplicationFontNumber;
}

FontMapEntry EntryFromKnown(const InstalledFontEntry& known)
{
    FontMapEntry entry{};
    entry.number = known.number;
    entry.family = known.family;
    std::memcpy(entry.name, known.name, sizeof entry.name);
    entry.carried = 0;
    return entry;
}

// Entries must arrive in name order, because FindFontByName ends its search at the first name past
// the one wanted.
void AppendEntry(Handle entries, const FontMapEntry& entry)
{
    RecordListInsert(entries, &entry, 1, -1);
}

// Both sides are taken to be in name order. On equal names the known font
// lends its family; the stored number, name and carried value win unless
// either number is 0 or 1.
void MergeStoredFontTable(FontMap map, Handle content)
{
    Handle entries = NewRecordList(sizeof(FontMapEntry));
    // Stored before the test, so a failed allocation leaves a map with null entries, which the
    // lookups and WriteFontTable check for.
    RecordOf(map).entries = entries;
    if (entries == nullptr) {
        return;
    }
    StoredFontReader reader;
    StartStoredFontReader(reader, content);
    Handle known = KnownFontList();
    int16_t knownSlot = known != nullptr ? RecordListFirst(known) : -1;
    FontMapEntry stored;
    bool haveStored = ReadStoredFontEntry(reader, &stored);
    InstalledFontEntry knownEntry;
    // Each pass uses up an entry from one side, or from both on equal names. Known B, D and stored
    // A, B give A, the merged B, then D. Without stored content the map is the known list alone.
    while (knownSlot != -1 || haveStored) {
        if (knownSlot == -1) {
            AppendEntry(entries, stored);
            haveStored = ReadStoredFontEntry(reader, &stored);
            continue;
        }
        RecordListGet(known, knownSlot, &knownEntry);
        const FontMapEntry fromKnown = EntryFromKnown(knownEntry);
        if (!haveStored) {
            AppendEntry(entries, fromKnown);
            knownSlot = RecordListNext(known, knownSlot);
            continue;
        }
        const int16_t order = ComparePascalFolded(fromKnown.name, stored.name);
        if (order > 0) {
            AppendEntry(entries, stored);
            haveStored = ReadStoredFontEntry(reader, &stored);
        } else if (order < 0) {
            AppendEntry(entries, fromKnown);
            knownSlot = RecordListNext(known, knownSlot);
        } else {
            FontMapEntry merged = stored;
            // Taking the known entry whole also drops the stored carried value. A stored number 5
            // for a font known as number 1 thus becomes 1.
            if (IsBuiltInMeaning(fromKnown.number) || IsBuiltInMeaning(stored.number)) {
                merged = fromKnown;
            }
            merged.family = fromKnown.family;
            AppendEntry(entries, merged);
            knownSlot = RecordListNext(known, knownSlot);
            haveStored = ReadStoredFontEntry(reader, &stored);
        }
    }
    gLastChunkStatus = reader.status;
}

int16_t EntryNumberAt(Handle entries, int16_t slot)
{
    FontMapEntry entry;
    RecordListGet(entries, slot, &entry);
    return entry.number;
}

// Linear probing from number mod 491; an entry finding no empty slot in a
// full round is left out of the hash.
void InsertIntoHash(FontMap map, int16_t slot, int16_t number)
{
    // Numbers 5 and 496 both start at slot 5, so the second one inserted lands in slot 6. Of two
    // entries with the same number, the one inserted first is met first by a lookup.
    const int16_t start = HashStart(number);
    int16_t probe = start;
    do {
        int16_t& hashSlot = RecordOf(map).hashSlots[probe];
        if (hashSlot == kEmptyHashSlot) {
            hashSlot = slot;
            return;
        }
        probe = NextHashSlot(probe);
    } while (probe != start);
}

// The number is the name's hash, or the next number not taken (past 32767
// starting again at 257); with the hash full the entry stays unnumbered.
void AssignFontNumber(FontMap map, int16_t slot)
{
    Handle entries = RecordOf(map).entries;
    FontMapEntry entry;
    RecordListGet(entries, slot, &entry);
    // The number is kept in 32 bits so that stepping past 32767 can be detected before it is
    // narrowed.
    int32_t number = FontNameHash(entry.name);
    for (;;) {
        const int16_t start = HashStart(number);
        int16_t probe = start;
        bool isTaken = false;
        do {
            const int16_t held = RecordOf(map).hashSlots[probe];
            // An empty slot ends the chain for this number, so no hashed entry has it. The slot
            // and the entry are updated together, as lookups compare the number in the entry.
            if (held == kEmptyHashSlot) {
                RecordOf(map).hashSlots[probe] = slot;
                entry.number = static_cast<int16_t>(number);
                RecordListPut(entries, slot, &entry);
                return;
            }
            if (EntryNumberAt(entries, held) == number) {
                isTaken = true;
                break;
            }
            probe = NextHashSlot(probe);
        } while (probe != start);
        // A full round met neither the number nor an empty slot. Trying further numbers could not
        // help, because the hash has no room.
        if (!isTaken) {
            return;
        }
        number = number + 1 > INT16_MAX ? kFontNumberRestart : number + 1;
    }
}

void RebuildFontMapHash(FontMap map)
{
    std::fill(std::begin(RecordOf(map).hashSlots), std::end(RecordOf(map).hashSlots), kEmptyHashSlot);
    Handle entries = RecordOf(map).entries;
    if (entries == nullptr) {
        return;
    }
    // Entries with numbers go in first. In a single pass, a font numbered by its name could take a
    // number that a later entry already carries.
    for (int16_t slot = RecordListFirst(entries); slot != -1; slot = RecordListNext(entries, slot)) {
        const int16_t number = EntryNumberAt(entries, slot);
        if (number >= 0) {
            InsertIntoHash(map, slot, number);
        }
    }
    for (int16_t slot = RecordListFirst(entries); slot != -1; slot = RecordListNext(entries, slot)) {
        if (EntryNumberAt(entries, slot) < 0) {
            AssignFontNumber(map, slot);
        }
    }
}

bool FindInMap(FontMap map, int16_t number, FontMapEntry* out)
{
    if (map == nullptr || RecordOf(map).entries == nullptr) {
        return false;
    }
    Handle entries = RecordOf(map).entries;
    const int16_t start = HashStart(number);
    int16_t probe = start;
    do {
        const int16_t held = RecordOf(map).hashSlots[probe];
        // Nothing is removed from a built hash, so an empty slot proves the number absent. With 5
        // and 496 in slots 5 and 6, a search for 987 starts at 5 and ends at slot 7 if that is
        // empty.
        if (held == kEmptyHashSlot) {
            return false;
        }
        FontMapEntry entry;
        RecordListGet(entries, held, &entry);
        if (entry.number == number) {
            *out = entry;
            return true;
        }
        probe = NextHashSlot(probe);
    } while (probe != start);
    return false;
}

// The entry's family when it is installed.
int16_t InstalledFamilyOf(int16_t number)
{
    FontMapEntry entry;
    if (FindFontByNumber(number, &entry) && InstalledFamily(entry.family) != nullptr) {
        return entry.family;
    }
    return kNoFontFamily;
}

}  // namespace

// Neither disposes of the previous default nor switches the current map. A current map chosen
// through the old default stays until SetCurrentFontMap is called.
void SetDefaultFontMap(FontMap map)
{
    gDefaultMap = map;
}

FontMap NewFontMap(Handle data, int32_t offset, int32_t length)
{
    gLastChunkStatus = kFontChunkWhole;
    Handle content = nullptr;
    bool isCut = false;
    if (length != 0) {
        const int32_t size = data != nullptr ? HandleSize(data) : 0;
        // The offset and length come from the stack file: a table reaching
        // past the data is read only as far as the data goes.
        if (offset < 0 || length < 0 || offset > size) {
            isCut = true;
        } else {
            // The offset is known to be at most size, so the subtraction cannot go negative, and
            // no sum of two file values can overflow. With size 100, offset 90 and length 20, 10
            // bytes are read and the table counts as cut.
            const int32_t inside = std::min(length, size - offset);
            isCut = inside < length;
            if (inside > 0) {
                content = HandleFromBytes(static_cast<const uint8_t*>(HandleData(data)) + offset, inside);
            }
        }
    }
    FontMap map = AllocateClearedHandle(sizeof(FontMapRecord));
    if (map != nullptr) {
        MergeStoredFontTable(map, content);
        // The cleared record has zeros in its hash, which would all point at list slot 0, so this
        // call must run before any lookup.
        RebuildFontMapHash(map);
    }
    if (content != nullptr) {
        FreeHandle(content);
    }
    // Set after the merge, which stores the reader's own status. A table reaching past the data is
    // reported as such even if the part inside read well.
    if (isCut) {
        gLastChunkStatus = kFontChunkPastBlock;
    }
    return map;
}

int16_t LastFontChunkStatus()
{
    return gLastChunkStatus;
}

// Returns the table's length in both modes, so a caller can measure first and write later. A
// result of 0 means there was no map, no entry list or no memory for the table.
int32_t WriteFontTable(FontMap map, bool measureOnly, Handle destination, int32_t offset)
{
    if (map == nullptr) {
        map = gDefaultMap;
    }
    if (map == nullptr || RecordOf(map).entries == nullptr) {
        return 0;
    }
    // The stored form is built on first use and kept with the map, so measuring and writing give
    // the same bytes. A change to the entries after that would not reach it.
    if (RecordOf(map).storedForm == nullptr) {
        Handle storedForm = BuildStoredFontTable(RecordOf(map).entries);
        RecordOf(map).storedForm = storedForm;
        if (storedForm == nullptr) {
            return 0;
        }
    }
    Handle storedForm = RecordOf(map).storedForm;
    const int32_t length = HandleSize(storedForm);
    if (!measureOnly) {
        int32_t position = offset;
        StreamWriteBytes(destination, &position, length, HandleData(storedForm), 0);
    }
    return length;
}

void DisposeFontMap(FontMap map)
{
    if (map == nullptr) {
        return;
    }
    DisposeRecordList(RecordOf(map).entries);
    if (RecordOf(map).storedForm != nullptr) {
        FreeHandle(RecordOf(map).storedForm);
    }
    FreeHandle(map);
    const bool wasDefault = map == gDefaultMap;
    if (wasDefault) {
        gDefaultMap = nullptr;
    }
    if (map == gCurrentMap) {
        // The disposed map's numbers may name other faces in the default
        // map, so fonts realised through them are checked again.
        gCurrentMap = nullptr;
        // When the disposed map was also the default, there is nothing to fall back on, and
        // lookups find nothing until another map is set.
        if (!wasDefault) {
            SetCurrentFontMap(nullptr);
        }
    }
}

void SetCurrentFontMap(FontMap map)
{
    FontMap target = map != nullptr ? map : gDefaultMap;
    if (target == gCurrentMap) {
        return;
    }
    // The switch must come before the cache check, which resolves its font numbers through the
    // current map.
    gCurrentMap = target;
    DropStaleCachedFonts();
}

FontMap CurrentFontMap()
{
    return gCurrentMap;
}

FontMap DefaultFontMap()
{
    return gDefaultMap;
}

bool FindFontByNumber(int16_t number, FontMapEntry* out)
{
    return FindInMap(gCurrentMap, number, out);
}

bool FindFontByName(const uint8_t* name, FontMapEntry* out)
{
    PascalString upper;
    CopyUpperPascal(name, upper, kFontNameMaximum);
    const int16_t listed = FontNumberForFaceName(upper, 0);
    // A listed name is settled by its number: if the current map lacks that number, the search
    // fails without trying the names.
    if (listed != kNoFontNumber) {
        return FindFontByNumber(listed, out);
    }
    if (gCurrentMap == nullptr || RecordOf(gCurrentMap).entries == nullptr) {
        return false;
    }
    Handle entries = RecordOf(gCurrentMap).entries;
    FontMapEntry entry;
    for (int16_t slot = RecordListFirst(entries); slot != -1; slot = RecordListNext(entries, slot)) {
        RecordListGet(entries, slot, &entry);
        const int16_t order = ComparePascalFolded(entry.name, upper);
        if (order == 0) {
            *out = entry;
            return true;
        }
        // The entries are in name order, so a search for C among A, B and D stops at D.
        if (order > 0) {
            return false;
        }
    }
    return false;
}

// A font that is missing from the map or not installed is drawn with the application font's
// family. The result can still be kNoFontFamily if that one is not installed either.
int16_t CacheFamilyForFont(int16_t number)
{
    const int16_t family = InstalledFamilyOf(number);
    return family != kNoFontFamily ? family : InstalledFamilyOf(kApplicationFontNumber);
}

// Gives the face that would be drawn, not the name in the map, so a missing font yields the
// application font's face. DropStaleCachedFonts relies on this when comparing with created fonts.
void FaceNameOfFontNumber(int16_t number, uint8_t* name)
{
    FaceNameOfFamily(CacheFamilyForFont(number), name);
}

void FontNameFromNumber(intptr_t, int16_t number, uint8_t* name)
{
    if (name != nullptr) {
        FaceNameOfFontNumber(number, name);
    }
}

// The number is written in both cases: an unknown name gives the application font's number
// together with false, so a caller ignoring the result still has a usable font.
bool FontNumberFromName(intptr_t, const uint8_t* name, int16_t* number)
{
    FontMapEntry entry;
    const bool isFound = FindFontByName(name, &entry);
    *number = isFound ? entry.number : kApplicationFontNumber;
    return isFound;
}

int16_t ApplicationFontNumber(intptr_t)
{
    return kApplicationFontNumber;
}
