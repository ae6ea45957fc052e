// plugins/lists/qrvlst_p/pick_list_elements.h: the element keywords the
// pick list registers, its element-reference object, and element
// expressions turned into cell ranges or named parts.
#pragma once
#include <cstdint>

#include "plugins/lists/qrvlst_p/pick_list.h"

namespace qrvlst {

// In registration order, the order of the indexes in the element-reference
// class's data.
enum ElementKeyword : int {
    kKeyCell,
    kKeyRow,
    kKeyCol,
    kKeyColumn,
    kKeyColLabels,
    kKeyHGrid,
    kKeyVGrid,
    kKeyRows,
    kKeyColumns,
    kElementKeywordCount,
};
struct ElementReferenceClassData {
    int16_t keywordIndexes[kElementKeywordCount];
};
// Makes the object and registers the keywords; answers the object.
intptr_t RegisterElementKeywords(intptr_t root);
// The element-reference object's indexes; null without the object.
const ElementReferenceClassData* KeywordIndexesOf(intptr_t elementObject);

// One descriptor of a chunk list, as the host hands it out.
struct ChunkLink {
    int16_t name;
    int16_t kind;
    int32_t first;
    int32_t last;
    int32_t first2;
    int32_t last2;
};
constexpr int32_t kOrdinalLast = -14;
constexpr int32_t kOrdinalMiddle = -15;
constexpr int32_t kOrdinalAny = -16;

// The keyword of a registered chunk name; -1 for another word.
int KeywordOf(const ElementReferenceClassData& indexes, int16_t name);
// last, middle and any of a table of rows by columns; any is last. A
// number that is no ordinal stays.
int32_t ResolveOrdinal(int keyword, int32_t ordinal, int32_t rows, int32_t columns);
// The links innermost first. False, with first row -1, on any failure;
// false with out untouched for no links.
bool ResolveLinks(const ChunkLink* links, int count, const ElementReferenceClassData& indexes, int32_t rows,
                  int32_t columns, ElementRange* out, int* firstKeyword);
// collabels, hgrid, vgrid: whether the links are exactly one of them
// (collabels alone when asked), or name one with an index or with other
// links.
enum NamedPartAnswer { kNotNamedPart, kNamedPart, kNamedPartMisused };
NamedPartAnswer ResolveNamedLinks(const ChunkLink* links, int count, const ElementReferenceClassData& indexes,
                                  bool collabelsOnly, int* keyword);

// The same for a host chunk list of a list; a misused named part raises
// error 1.
bool ResolveCellRange(intptr_t object, intptr_t chunkList, ElementRange* out, int* firstKeyword);
bool ResolveColumnLabels(intptr_t object, intptr_t chunkList);
bool ResolveNamedPart(intptr_t object, intptr_t chunkList, int* keyword);

}  // namespace qrvlst
