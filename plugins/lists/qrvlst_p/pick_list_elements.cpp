// plugins/lists/qrvlst_p/pick_list_elements.cpp: the element keywords, the
// element-reference object that keeps their indexes, and the resolution of
// element expressions against the list's table.
#include <algorithm>

#include "plugins/common/pascal_literal.h"
#include "plugins/lists/qrvlst_p/pick_list_elements.h"

namespace qrvlst {
namespace {

// Turns element expressions into row and column ranges of a list. Registration gives the host the
// keywords and keeps the indexes it hands back in the class record of the element object;
// resolution reads them to recognise the links of a chunk list. The links are first copied out of
// the host, so ResolveLinks and ResolveNamedLinks work from plain arrays and counts without the
// list. Ordinals become numbers, then each link is range-checked and combined with those before
// it. Registration has to come first, since without the element object nothing resolves.
struct KeywordEntry {
    const uint8_t* word;  // PascalString
    int indexes;          // -1: a plural counted by msgCountElements
};
// The order is fixed: a word's position here is the keyword number that KeywordOf answers and that
// is compared with the kKey constants. The index counts must also agree with the link kinds
// ResolveLinks expects, 2 for a cell and 1 for a row or column.
const KeywordEntry kKeywords[kElementKeywordCount] = {
    {reinterpret_cast<const uint8_t*>("cell"_pascal), 2},      {reinterpret_cast<const uint8_t*>("row"_pascal), 1},
    {reinterpret_cast<const uint8_t*>("col"_pascal), 1},       {reinterpret_cast<const uint8_t*>("column"_pascal), 1},
    {reinterpret_cast<const uint8_t*>("collabels"_pascal), 0}, {reinterpret_cast<const uint8_t*>("hgrid"_pascal), 0},
    {reinterpret_cast<const uint8_t*>("vgrid"_pascal), 0},     {reinterpret_cast<const uint8_t*>("rows"_pascal), -1},
    {reinterpret_cast<const uint8_t*>("columns"_pascal), -1},
};

// Refuses 0, which is what ResolveOrdinal gives for an ordinal it cannot resolve, and reversed
// runs such as 5 to 3.
bool Within(int32_t first, int32_t last, int32_t most) { return first >= 1 && first <= last && last <= most; }

bool IsOrdinal(int32_t value) { return value == kOrdinalLast || value == kOrdinalMiddle || value == kOrdinalAny; }

// A failure raised later unwinds past this frame: no blocks of its own.
// Links past the most an element expression holds are not read; the count
// still tells that there were more.
constexpr int kMostLinks = 16;
struct Links {
    ChunkLink items[kMostLinks];
    // Links found, not links stored: with 18 links this is 18 while items holds the first 16.
    // Users of items must cap it at kMostLinks.
    int count;
    bool empty() const { return count == 0; }
    const ChunkLink* data() const { return items; }
    int size() const { return count; }
};
Links LinksOf(intptr_t object, intptr_t chunkList) {
    Links links{};
    if (chunkList == 0) return links;
    for (int32_t index = 0;; ++index) {
        // Zeroed on each pass, so a field the host leaves unset does not carry over from the
        // previous link.
        ChunkLink link{};
        if (PluginCall(object, kHostGetChunk, chunkList, index, Unit(&link.name), Unit(&link.kind), Unit(&link.first),
                       Unit(&link.last), Unit(&link.first2), Unit(&link.last2)) == 0) {
            break;
        }
        if (links.count < kMostLinks) links.items[links.count] = link;
        ++links.count;
    }
    return links;
}

// Null when the class has no element object; the callers then resolve nothing.
const ElementReferenceClassData* IndexesOfList(intptr_t object) {
    return KeywordIndexesOf(ClassDataOf(object)->elementObject);
}

}  // namespace

intptr_t RegisterElementKeywords(intptr_t root) {
    // The keyword indexes sit directly behind the host's part of the class record, where
    // KeywordIndexesOf looks for them.
    constexpr uint32_t kRecordSize = kHostObjectClassPartSize + sizeof(ElementReferenceClassData);
    const intptr_t element =
        PluginCall(root, kHostNewChunkReferenceObject, kElementReferenceClassCode, kRecordSize,
                   reinterpret_cast<intptr_t>(ElementContentsNoOp), reinterpret_cast<intptr_t>(ElementContentsNoOp),
                   reinterpret_cast<intptr_t>(ElementContentsNoOp));
    for (int k = 0; k < kElementKeywordCount; ++k) {
        const int16_t index =
            kKeywords[k].indexes < 0
                ? static_cast<int16_t>(PluginCall(root, kHostRegisterChunkCounter, Unit(kKeywords[k].word), 0))
                : static_cast<int16_t>(
                      PluginCall(root, kHostRegisterChunkName, Unit(kKeywords[k].word), kKeywords[k].indexes));
        const auto* indexes = KeywordIndexesOf(element);
        // The one place that writes the indexes; other users get the const view. The address is
        // worked out again after each registration instead of being held across the host call.
        if (indexes != nullptr) const_cast<ElementReferenceClassData*>(indexes)->keywordIndexes[k] = index;
    }
    return element;
}

const ElementReferenceClassData* KeywordIndexesOf(intptr_t elementObject) {
    if (elementObject == 0) return nullptr;
    // The object is a handle: it leads to the block, whose first pointer leads to the class
    // record. The result points into that record, so the caller has nothing to free.
    auto* block = *reinterpret_cast<uint8_t**>(elementObject);
    auto* classRecord = *reinterpret_cast<uint8_t**>(block);
    return reinterpret_cast<const ElementReferenceClassData*>(classRecord + kHostObjectClassPartSize);
}

// Answers a position in kKeywords, or -1 for a name that is not one of ours, which the resolvers
// treat as no match.
int KeywordOf(const ElementReferenceClassData& indexes, int16_t name) {
    for (int k = 0; k < kElementKeywordCount; ++k) {
        if (indexes.keywordIndexes[k] == name) return k;
    }
    return -1;
}

int32_t ResolveOrdinal(int keyword, int32_t ordinal, int32_t rows, int32_t columns) {
    // Plain numbers pass through without being held to the table's size, so a row past the last
    // one still resolves if it is within kMostRows.
    if (!IsOrdinal(ordinal)) return ordinal;
    if (rows <= 0 || columns <= 0) return 0;
    int32_t count = 0;
    if (keyword == kKeyRow) {
        count = rows;
    } else if (keyword == kKeyCol || keyword == kKeyColumn) {
        count = columns;
    } else {
        return 0;
    }
    // The middle of 5 is 3 and of 4 is also 3; the other ordinals give the count itself.
    return ordinal == kOrdinalMiddle ? count / 2 + 1 : count;
}

bool ResolveLinks(const ChunkLink* links, int count, const ElementReferenceClassData& indexes, int32_t rows,
                  int32_t columns, ElementRange* out, int* firstKeyword) {
    // No links at all leaves the output alone, while a failed link sets its firstRow to -1, so a
    // caller can tell the two apart.
    if (count <= 0) return false;
    ElementRange range = kWholeGrid;
    auto fail = [&] {
        out->firstRow = -1;
        return false;
    };
    for (int k = 0; k < count; ++k) {
        ChunkLink link = links[k];
        const int keyword = KeywordOf(indexes, link.name);
        // Reported even if the link then fails, and -1 if the name is unknown.
        if (k == 0 && firstKeyword != nullptr) *firstKeyword = keyword;
        // In a cell the second pair names columns.
        const int secondKeyword = keyword == kKeyCell ? kKeyCol : keyword;
        // Likewise the first pair names rows. ResolveOrdinal answers 0 for the cell keyword
        // itself, so without this mapping an ordinal in a cell would fail.
        const int firstPairKeyword = keyword == kKeyCell ? kKeyRow : keyword;
        link.first = ResolveOrdinal(firstPairKeyword, link.first, rows, columns);
        link.last = ResolveOrdinal(firstPairKeyword, link.last, rows, columns);
        link.first2 = ResolveOrdinal(secondKeyword, link.first2, rows, columns);
        link.last2 = ResolveOrdinal(secondKeyword, link.last2, rows, columns);
        ElementRange next{};
        auto i16 = [](int32_t value) { return static_cast<int16_t>(value); };
        switch (keyword) {
        case kKeyCell:
            // Bounds are tested on the 32-bit values before i16 narrows them. Cells 2,3 to 4,5
            // become first row 2, first column 3, last row 4, last column 5.
            if (link.kind != 2 || !Within(link.first, link.last, kMostRows) ||
                !Within(link.first2, link.last2, kMostColumns)) {
                return fail();
            }
            next = {i16(link.first), i16(link.first2), i16(link.last), i16(link.last2)};
            break;
        case kKeyRow:
            if (link.kind != 1 || !Within(link.first, link.last, kMostRows)) return fail();
            // Full width: columns from 1 to the open end 0. The column case below leaves the rows
            // open in the same way, and WholeColumns and SetRowsHilite rely on these forms.
            next = {i16(link.first), 1, i16(link.last), 0};
            break;
        case kKeyCol:
        case kKeyColumn:
            if (link.kind != 1 || !Within(link.first, link.last, kMostColumns)) return fail();
            next = {1, i16(link.first), 0, i16(link.last)};
            break;
        default:
            // Named parts, the plurals and unknown names have no range.
            return fail();
        }
        if (!CombineElementRange(&range, range, next)) return fail();
    }
    *out = range;
    return true;
}

NamedPartAnswer ResolveNamedLinks(const ChunkLink* links, int count, const ElementReferenceClassData& indexes,
                                  bool collabelsOnly, int* keyword) {
    if (count <= 0) return kNotNamedPart;
    const int found = KeywordOf(indexes, links[0].name);
    const bool named = collabelsOnly ? found == kKeyColLabels
                                     : (found == kKeyColLabels || found == kKeyHGrid || found == kKeyVGrid);
    if (!named) return kNotNamedPart;
    // Stored before the misuse test, so the keyword is known even when the answer is
    // kNamedPartMisused.
    if (keyword != nullptr) *keyword = found;
    // A named part takes no index and must stand alone.
    if (links[0].kind != 0 || count > 1) return kNamedPartMisused;
    return kNamedPart;
}

bool ResolveCellRange(intptr_t object, intptr_t chunkList, ElementRange* out, int* firstKeyword) {
    const ElementReferenceClassData* indexes = IndexesOfList(object);
    const Links links = LinksOf(object, chunkList);
    if (links.empty()) return false;
    // Too many links fail outright, since resolving just the stored ones would give a range that
    // was not asked for.
    if (indexes == nullptr || links.count > kMostLinks) {
        out->firstRow = -1;
        return false;
    }
    return ResolveLinks(links.data(), std::min(links.size(), kMostLinks), *indexes, TableRows(object),
                        TableColumns(object), out, firstKeyword);
}

bool ResolveColumnLabels(intptr_t object, intptr_t chunkList) {
    const ElementReferenceClassData* indexes = IndexesOfList(object);
    const Links links = LinksOf(object, chunkList);
    if (indexes == nullptr) return false;
    const NamedPartAnswer answer =
        ResolveNamedLinks(links.data(), std::min(links.size(), kMostLinks), *indexes, true, nullptr);
    // Misuse raises, but an element that is simply something else answers false without an error,
    // leaving the caller free to try another reading.
    if (answer == kNamedPartMisused) RaisePickListError(object, kErrorOneChunkOnly);
    return answer == kNamedPart;
}

bool ResolveNamedPart(intptr_t object, intptr_t chunkList, int* keyword) {
    const ElementReferenceClassData* indexes = IndexesOfList(object);
    const Links links = LinksOf(object, chunkList);
    if (indexes == nullptr) return false;
    // Capping the count loses nothing here: more than one link is already misuse.
    const NamedPartAnswer answer =
        ResolveNamedLinks(links.data(), std::min(links.size(), kMostLinks), *indexes, false, keyword);
    if (answer == kNamedPartMisused) RaisePickListError(object, kErrorOneChunkOnly);
    return answer == kNamedPart;
}

}  // namespace qrvlst
