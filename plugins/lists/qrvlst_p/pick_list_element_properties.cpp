// plugins/lists/qrvlst_p/pick_list_element_properties.cpp: the properties
// of a pick list's columns, rows and of its named parts collabels, hgrid and
// vgrid; every other atom goes to the card object.
#include <algorithm>
#include <string>

#include "plugins/lists/qrvlst_p/pick_list_elements.h"
#include "plugins/lists/qrvlst_p/pick_list_properties.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

using namespace properties;

// Reads and sets properties of one part of a list rather than of the list as a whole. Both
// handlers at the end take the same path: the atom becomes a property number, the chunk list
// becomes an Element, and the work is chosen by whether that is a named part, a run of rows or a
// run of whole columns. Label settings and per-column arrays live in the text settings, while
// widths, visibility flags and the label back color live in the list's fields. Setting a label or
// column value that is already stored causes no change mark and no redraw.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }
PickListTextSettings* Text(intptr_t object) { return FieldsOf(object)->textSettings; }
void RaiseScriptError(intptr_t object, int16_t code) { PluginCall(object, kHostRaiseFailure, code); }

// Gate for both handlers: a property listed here is settled in this code, so one that does not fit
// its element, such as the width of a row, ends in an error, while one left out goes on to the
// card object.
bool IsElementProperty(int property) {
    switch (property) {
    case kPropVisible:
    case kPropTextAlign:
    case kPropTextColor:
    case kPropTextFont:
    case kPropTextStyle:
    case kPropTextSize:
    case kPropBackColor:
    case kPropWidth:
    case kPropName:
    case kPropInfo:
    case kPropHilite: return true;
    default: return false;
    }
}
// Visible is missing because the callers handle it before asking. Alignment and color are column
// properties too, and the element decides which store is meant: the label settings for collabels,
// the per-column arrays for a column.
bool IsLabelProperty(int property) {
    return property == kPropTextAlign || property == kPropTextColor || property == kPropTextFont ||
           property == kPropTextStyle || property == kPropTextSize || property == kPropBackColor;
}
// Font, style, size and back color are absent, so asking a column for them raises an element
// error.
bool IsColumnProperty(int property) {
    return property == kPropWidth || property == kPropName || property == kPropInfo || property == kPropTextAlign ||
           property == kPropTextColor;
}

// The checks every element property makes first: a chunk list, no
// modifier. False after raising.
bool ElementAsked(intptr_t object, intptr_t modifier, intptr_t chunks) {
    // Tested before any resolution, so that a missing element gets its own error and not the one
    // for an element that cannot be resolved.
    if (PluginCall(object, kHostChunkListIsEmpty, chunks) != 0) {
        RaiseScriptError(object, kPlayerErrorNoChunk);
        return false;
    }
    // A negative low word means no modifier. The cast matters: 65535 and -1 both read as -1 and
    // pass, while 0 or above counts as a modifier and is refused.
    if (static_cast<int16_t>(modifier) >= 0) {
        RaiseScriptError(object, kPlayerErrorWrongDimension);
        return false;
    }
    return true;
}

// What the chunk list names.
struct Element {
    bool named = false;
    int keyword = -1;  // of a named part
    // Filled for cells, rows and columns, and left zeroed when named is true. Counted from 1, with
    // a last of 0 running to the end.
    ElementRange range{};
};
bool ResolveElement(intptr_t object, intptr_t chunks, Element* element) {
    // Named parts are tried first because ResolveCellRange has no range for collabels, hgrid or
    // vgrid and fails on them.
    if (ResolveNamedPart(object, chunks, &element->keyword)) {
        element->named = true;
        return true;
    }
    if (ResolveCellRange(object, chunks, &element->range, nullptr)) return true;
    RaisePickListError(object, kErrorElementUnresolved);
    return false;
}

// Whole columns inside the grid; false after raising.
bool WholeColumns(intptr_t object, const ElementRange& range, int32_t* first, int32_t* last) {
    // A column element leaves its rows open: columns 3 to 5 arrive as first row 1, last row 0,
    // first column 3, last column 5. A single cell or row link has a last row of at least 1 and is
    // turned away here.
    if (range.firstRow != 1 || range.lastRow != 0) {
        RaisePickListError(object, kErrorWrongElement);
        return false;
    }
    *first = range.firstColumn;
    *last = range.lastColumn == 0 ? kMostColumns : range.lastColumn;
    // The limit is kMostColumns and not the table's present column count, so a column beyond the
    // data is accepted. The lower bound keeps the column - 1 indexing of the callers from going
    // negative.
    if (*first < 1 || *last > kMostColumns || *first > *last) {
        RaisePickListError(object, kErrorColumnOutOfRange);
        return false;
    }
    return true;
}

// Gives the flag's address so that reading and setting visibility share one lookup. The callers
// use the answer without a null test: their keyword comes from ResolveNamedPart, which accepts
// just these three.
uint8_t* NamedPartFlag(intptr_t object, int keyword) {
    PickListFields* fields = FieldsOf(object);
    switch (keyword) {
    case kKeyColLabels: return &fields->showColumnLabels;
    case kKeyHGrid: return &fields->showHorizontalGrid;
    case kKeyVGrid: return &fields->showVerticalGrid;
    default: return nullptr;
    }
}

// Measures one line in the label font, style and size, so it has to run after a change to any of
// them, or the label row keeps its old height. Hidden labels get a height of 0.
void RecomputeLabelRowHeight(intptr_t object) {
    const PickListTextSettings* text = Text(object);
    const auto height = static_cast<int16_t>(PluginSuiteCall(
        object, kHostPlgrSuite, kPlgrFontLineHeight, text->labelTextFont, text->labelTextStyle, text->labelTextSize));
    PickListFields* fields = FieldsOf(object);
    fields->viewState->labelRowHeight = fields->showColumnLabels != 0 ? height : 0;
}

void GetNamedPartProperty(intptr_t object, int property, int keyword) {
    // Visibility is the one property that all three named parts share; the rest belong to the
    // labels alone.
    if (property == kPropVisible) {
        AnswerBoolean(object, *NamedPartFlag(object, keyword) != 0);
        return;
    }
    if (keyword != kKeyColLabels || !IsLabelProperty(property)) {
        RaisePickListError(object, kErrorElementUnresolved);
        return;
    }
    const PickListTextSettings* text = Text(object);
    switch (property) {
    case kPropTextAlign: AnswerWord(object, AlignmentWord(text->labelTextAlign)); return;
    case kPropTextColor: AnswerInteger(object, text->labelTextColor); return;
    case kPropTextFont: AnswerWord(object, FontName(object, text->labelTextFont)); return;
    case kPropTextStyle: AnswerWord(object, TextStyleWords(text->labelTextStyle)); return;
    case kPropTextSize: AnswerInteger(object, text->labelTextSize); return;
    case kPropBackColor: AnswerInteger(object, FieldsOf(object)->labelBackColor); return;
    default: return;
    }
}

// Stores a label setting; answers whether it changed.
bool StoreSetting(int16_t* field, int16_t value) {
    // The answer decides whether the caller marks the list as changed and redraws, so storing the
    // same value again costs neither.
    if (*field == value) return false;
    *field = value;
    return true;
}

void SetNamedPartProperty(intptr_t object, int property, int keyword, intptr_t value) {
    if (property == kPropVisible) {
        bool visible = false;
        if (!BooleanOf(object, value, &visible)) return;
        uint8_t* flag = NamedPartFlag(object, keyword);
        if (*flag == (visible ? 1 : 0)) return;
        *flag = visible ? 1 : 0;
        // The label row takes height from the view, so showing or hiding it needs a new layout
        // before the redraw. The grid flags need just the redraw.
        if (keyword == kKeyColLabels) LayOutView(object);
        PartChanged(object);
        Redraw(object);
        return;
    }
    if (keyword != kKeyColLabels || !IsLabelProperty(property)) {
        RaisePickListError(object, kErrorElementUnresolved);
        return;
    }
    bool changed = false;
    // Set together with changed for font, style and size, the three settings the label height is
    // measured from. Alignment and colors leave it false.
    bool measure = false;
    switch (property) {
    case kPropTextAlign: {
        std::string word;
        if (!TextOf(object, value, &word)) return;
        bool known = false;
        const int16_t alignment = AlignmentOfWord(word, &known);
        // An unknown word raises the error before anything is stored, so the old alignment stays.
        if (!known) return RaisePickListError(object, kErrorUnknownAlignment);
        changed = StoreSetting(&Text(object)->labelTextAlign, alignment);
        break;
    }
    case kPropTextColor: {
        int16_t color = 0;
        if (!ColorOf(object, value, &color)) return;
        changed = StoreSetting(&Text(object)->labelTextColor, color);
        break;
    }
    case kPropTextFont: {
        std::string name;
        int16_t font = 0;
        if (!TextOf(object, value, &name) || !FontNumber(object, name, &font)) return;
        changed = measure = StoreSetting(&Text(object)->labelTextFont, font);
        break;
    }
    case kPropTextStyle: {
        int16_t style = 0;
        if (!TextStyleOf(object, value, &style)) return;
        changed = measure = StoreSetting(&Text(object)->labelTextStyle, style);
        break;
    }
    case kPropTextSize: {
        int32_t size = 0;
        if (!NumberOf(object, value, &size)) return;
        // Both limits are tested while the number is still 32 bits wide. After the cast to 16
        // bits, 65537 would read as 1 and pass.
        if (size < 1) return RaisePickListError(object, kErrorTextSizeTooSmall);
        if (size > 255) return RaisePickListError(object, kErrorTextSizeTooLarge);
        changed = measure = StoreSetting(&Text(object)->labelTextSize, static_cast<int16_t>(size));
        break;
    }
    case kPropBackColor: {
        int16_t color = 0;
        if (!ColorOf(object, value, &color)) return;
        changed = StoreSetting(&FieldsOf(object)->labelBackColor, color);
        // This color is kept in the list's fields and not in the text settings, so the part is
        // marked as changed here, in addition to the DataChanged call below.
        if (changed) Send(object, msgSetPartChanged, 1);
        break;
    }
    default: return;
    }
    if (!changed) return;
    // Comes before the redraw, so that the labels are drawn with the height of the new font.
    if (measure) RecomputeLabelRowHeight(object);
    DataChanged(object);
    Redraw(object);
}

void GetColumnProperty(intptr_t object, int property, int32_t column) {
    const PickListTextSettings* text = Text(object);
    switch (property) {
    // Columns count from 1 and the array from 0: column 3 is entry 2. The array holds encoded
    // entries, hence WidthOfEntry here and WidthEntryOf when storing.
    case kPropWidth: AnswerInteger(object, WidthOfEntry(FieldsOf(object)->columnWidths[column - 1])); return;
    case kPropName:
    case kPropInfo: {
        const char* found =
            ColumnText(object, property == kPropName ? text->columnNames : text->columnInfoTexts, column);
        // A column without a stored text answers an empty text and raises no error.
        AnswerText(object, found == nullptr ? std::string() : std::string(found));
        return;
    }
    case kPropTextAlign:
        AnswerWord(object, AlignmentWord(ColumnWord(object, text->columnAligns, column, text->defaultColumnAlign)));
        return;
    case kPropTextColor:
        AnswerInteger(object, ColumnWord(object, text->columnTextColors, column, text->defaultTextColor));
        return;
    default: return;
    }
}

void SetColumnProperty(intptr_t object, int property, int32_t first, int32_t last, intptr_t value) {
    bool changed = false;
    switch (property) {
    case kPropWidth: {
        int32_t width = 0;
        if (!NumberOf(object, value, &width)) return;
        // A negative width becomes 0. The encoding is done once for the whole run, and the loop
        // compares encoded entries, so two widths that share an entry count as no change.
        const int16_t entry = WidthEntryOf(std::max(width, 0));
        int16_t* widths = FieldsOf(object)->columnWidths;
        for (int32_t column = first; column <= last; ++column) {
            // Has to compare before the next line overwrites the entry. One differing column is
            // enough to make the whole run count as changed.
            changed |= widths[column - 1] != entry;
            widths[column - 1] = entry;
        }
        if (!changed) return;
        // The scroll position is put right for the new widths first, then the bar is updated from
        // it, and the redraw comes last.
        ReclampColumns(object);
        UpdateColumnBar(object, false);
        PartChanged(object);
        Redraw(object);
        return;
    }
    case kPropName:
    case kPropInfo: {
        std::string text;
        if (!TextOf(object, value, &text)) return;
        for (int32_t column = first; column <= last; ++column) {
            const PickListTextSettings* settings = Text(object);
            const intptr_t array = property == kPropName ? settings->columnNames : settings->columnInfoTexts;
            // The compound assignment makes the call run for each column; a short-circuiting ||
            // would stop storing after the first change. The array is also looked up again on each
            // pass instead of being held across a store.
            changed |= SetColumnText(object, array, column, text.c_str());
        }
        break;
    }
    case kPropTextAlign: {
        int16_t alignment = 0;
        if (!AlignmentOf(object, value, &alignment)) return;
        for (int32_t column = first; column <= last; ++column) {
            const PickListTextSettings* settings = Text(object);
            // The list's default goes along here just as it does when GetColumnProperty reads, so
            // storing and reading use the same fallback.
            changed |= SetColumnWord(object, settings->columnAligns, column, alignment, settings->defaultColumnAlign);
        }
        break;
    }
    case kPropTextColor: {
        int16_t color = 0;
        if (!ColorOf(object, value, &color)) return;
        for (int32_t column = first; column <= last; ++column) {
            const PickListTextSettings* settings = Text(object);
            changed |= SetColumnWord(object, settings->columnTextColors, column, color, settings->defaultTextColor);
        }
        break;
    }
    default: return;
    }
    if (!changed) return;
    DataChanged(object);
    Redraw(object);
}

// Rows count from 1. A list without the array, or a row past its count, reads as not hilited, so
// no row number reaches outside the array.
bool RowHilite(intptr_t object, int32_t row) {
    const PickListFields* fields = FieldsOf(object);
    return fields->rowHilites != nullptr && row >= 1 && row <= fields->rowHiliteCount &&
           fields->rowHilites[row - 1] != 0;
}

void SetRowsHilite(intptr_t object, const ElementRange& range, intptr_t value) {
    // Rows arrive with a last column of 0, meaning the full width. A cell or column link has a
    // last column of 1 or more and is refused before the value is even converted.
    if (range.lastColumn != 0) return RaisePickListError(object, kErrorWrongElement);
    bool hilite = false;
    if (!BooleanOf(object, value, &hilite)) return;
    RemoveFoundText(object);
    // A last row of 0 stands for the table's end and is replaced by the present row count.
    const int32_t last = range.lastRow == 0 ? TableRows(object) : range.lastRow;
    // The callee counts rows from 0: rows 2 to 4 are passed as 1 and 3.
    SetRowElementHilite(object, range.firstRow - 1, last - 1, hilite);
    Send(object, msgSetDataChanged, 1);
    Redraw(object);
}

}  // namespace

// (atom, modifier, chunks)
QRV_PLUGIN_HANDLER(PickListGetElementProperty) {
    const intptr_t object = Self(receiver);
    const int property = PropertyOfAtom(object, a1);
    // A negative number means the atom is not a property known here. Such atoms, and properties
    // that are not for elements, are passed on with their arguments unchanged.
    if (property < 0 || !IsElementProperty(property)) {
        return PickListPassToCardObject(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    Element element;
    // The empty-list test has to come before resolution. Either call has raised its error when it
    // answers false, so the message counts as handled and does not go on to the card object.
    if (!ElementAsked(object, a2, a3) || !ResolveElement(object, a3, &element)) return 1;
    if (element.named) {
        GetNamedPartProperty(object, property, element.keyword);
    } else if (property == kPropHilite) {
        // A run of rows answers for its first row: rows 2 to 5 give the hilite of row 2.
        AnswerBoolean(object, RowHilite(object, element.range.firstRow));
    } else if (IsColumnProperty(property)) {
        int32_t first = 0;
        int32_t last = 0;
        // A run of columns also answers for its first one, yet the whole run must be valid.
        if (WholeColumns(object, element.range, &first, &last)) GetColumnProperty(object, property, first);
    } else {
        RaisePickListError(object, kErrorElementUnresolved);
    }
    return 1;
}

// (atom, value, modifier, chunks)
QRV_PLUGIN_HANDLER(PickListSetElementProperty) {
    const intptr_t object = Self(receiver);
    const int property = PropertyOfAtom(object, a1);
    if (property < 0 || !IsElementProperty(property)) {
        return PickListPassToCardObject(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    Element element;
    // The value takes the second argument here, so modifier and chunks sit one place later than in
    // the get handler.
    if (!ElementAsked(object, a3, a4) || !ResolveElement(object, a4, &element)) return 1;
    if (element.named) {
        SetNamedPartProperty(object, property, element.keyword, a2);
    } else if (property == kPropHilite) {
        SetRowsHilite(object, element.range, a2);
    } else if (IsColumnProperty(property)) {
        int32_t first = 0;
        int32_t last = 0;
        // Unlike reading, setting covers the whole run; one with an open end is written up to
        // kMostColumns.
        if (WholeColumns(object, element.range, &first, &last)) SetColumnProperty(object, property, first, last, a2);
    } else {
        RaisePickListError(object, kErrorElementUnresolved);
    }
    return 1;
}

}  // namespace qrvlst
