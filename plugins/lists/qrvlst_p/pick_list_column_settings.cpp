// plugins/lists/qrvlst_p/pick_list_column_settings.cpp: the per-column
// settings (widths, names, infos, alignments, colours) follow the columns
// when columns are inserted into or deleted from the table.
#include <algorithm>

#include "plugins/lists/qrvlst_p/pick_list_properties.h"

namespace qrvlst {
namespace {

constexpr int kCellInsertColumnsEntry = 0x034;
constexpr int kCellDeleteColumnsEntry = 0x03C;

// What an inserted column has.
constexpr int16_t kInsertedAlign = 0;
constexpr int16_t kInsertedColor = 255;

template <typename Entry>
Entry* EntriesOf(intptr_t array) {
    return reinterpret_cast<Entry*>(*reinterpret_cast<uint8_t**>(array));
}

void FreeText(intptr_t object, intptr_t text) {
    if (text != 0) PluginCall(object, kHostFreeHandle, text);
}

// An array of count entries from column 1: the entries from index first on
// move up by n, the array growing by n but never past 256 entries; the
// entries pushed past its end are dropped. Texts are freed when dropped.
template <typename Entry>
void InsertEntries(intptr_t object, intptr_t array, int32_t first, int32_t n, Entry fill, bool texts) {
    if (array == 0) return;
    const int32_t count = ColumnEntryCount(object, array, sizeof(Entry));
    if (first >= count) return;
    int32_t target = std::min(count + n, kMostColumns);
    if (target > count) {
        const auto size = static_cast<intptr_t>(target * static_cast<int32_t>(sizeof(Entry)));
        // Without room the entries stay in place and the last ones drop off.
        if (PluginCall(object, kHostResizeHandle, array, size) != 0 ||
            ColumnEntryCount(object, array, sizeof(Entry)) != target) {
            target = count;
        }
    }
    Entry* entries = EntriesOf<Entry>(array);
    if (texts) {
        for (int32_t k = std::max(first, target - n); k < count; ++k) {
            FreeText(object, static_cast<intptr_t>(entries[k]));
        }
    }
    for (int32_t k = target - 1; k >= first + n; --k) entries[k] = entries[k - n];
    for (int32_t k = first; k < std::min(first + n, target); ++k) entries[k] = fill;
}

// The n entries from index first are dropped, the later ones move down and
// the array keeps its size, its last entries taking the fill: an entry past
// the end would read as the default, which need not be what an inserted
// column has. A text array sheds its freed tail, as no text and no entry
// read alike.
template <typename Entry>
void DeleteEntries(intptr_t object, intptr_t array, int32_t first, int32_t n, Entry fill, bool texts) {
    if (array == 0) return;
    const int32_t count = ColumnEntryCount(object, array, sizeof(Entry));
    if (first >= count) return;
    Entry* entries = EntriesOf<Entry>(array);
    const int32_t end = std::min(first + n, count);
    if (texts) {
        for (int32_t k = first; k < end; ++k) FreeText(object, static_cast<intptr_t>(entries[k]));
    }
    const int32_t moved = count - end;
    for (int32_t k = 0; k < moved; ++k) entries[first + k] = entries[end + k];
    for (int32_t k = first + moved; k < count; ++k) entries[k] = fill;
    if (texts) {
        const auto size = static_cast<intptr_t>((first + moved) * static_cast<int32_t>(sizeof(Entry)));
        PluginCall(object, kHostResizeHandle, array, size);
    }
}

}  // namespace

void MoveColumnSettings(intptr_t object, int32_t column, int32_t count, bool inserting) {
    if (column < 1 || column > kMostColumns || count <= 0) return;
    const int32_t first = column - 1;
    const int32_t n = std::min(count, kMostColumns);
    PickListTextSettings* text = FieldsOf(object)->textSettings;
    if (text == nullptr) return;
    const intptr_t names = text->columnNames;
    const intptr_t infos = text->columnInfoTexts;
    const intptr_t aligns = text->columnAligns;
    const intptr_t colors = text->columnTextColors;
    if (inserting) {
        InsertEntries<intptr_t>(object, names, first, n, 0, true);
        InsertEntries<intptr_t>(object, infos, first, n, 0, true);
        InsertEntries<int16_t>(object, aligns, first, n, kInsertedAlign, false);
        InsertEntries<int16_t>(object, colors, first, n, kInsertedColor, false);
        // Column a moved past the last column leaves the widths as they are.
        if (first + n >= kMostColumns) return;
        int16_t* widths = FieldsOf(object)->columnWidths;
        for (int32_t k = kMostColumns - 1; k >= first + n; --k) widths[k] = widths[k - n];
        for (int32_t k = first; k < first + n; ++k) widths[k] = kNewColumnWidth;
        return;
    }
    DeleteEntries<intptr_t>(object, names, first, n, 0, true);
    DeleteEntries<intptr_t>(object, infos, first, n, 0, true);
    DeleteEntries<int16_t>(object, aligns, first, n, kInsertedAlign, false);
    DeleteEntries<int16_t>(object, colors, first, n, kInsertedColor, false);
    int16_t* widths = FieldsOf(object)->columnWidths;
    const int32_t end = std::min(first + n, kMostColumns);
    const int32_t moved = kMostColumns - end;
    for (int32_t k = 0; k < moved; ++k) widths[first + k] = widths[end + k];
    for (int32_t k = first + moved; k < kMostColumns; ++k) widths[k] = kNewColumnWidth;
}

// The settings move only when the table moved its columns: a refused
// insertion or deletion must leave every column's settings on it.
intptr_t InsertColumnsWithSettings(intptr_t object, int32_t column, int32_t count) {
    const PickListViewState* view = FieldsOf(object)->viewState;
    if (view == nullptr || view->cellTable == 0) return -2;
    const intptr_t code = CellCall(object, kCellInsertColumnsEntry, view->cellTable, column, count);
    if (static_cast<int32_t>(code) == 0) MoveColumnSettings(object, column, count, true);
    return code;
}

intptr_t DeleteColumnsWithSettings(intptr_t object, int32_t firstColumn, int32_t lastColumn) {
    const PickListViewState* view = FieldsOf(object)->viewState;
    if (view == nullptr || view->cellTable == 0) return -2;
    const intptr_t code = CellCall(object, kCellDeleteColumnsEntry, view->cellTable, firstColumn, lastColumn);
    if (static_cast<int32_t>(code) == 0) MoveColumnSettings(object, firstColumn, lastColumn - firstColumn + 1, false);
    return code;
}

}  // namespace qrvlst
