// plugins/lists/qrvlst_p/pick_list_find.cpp: the list's part in the find
// command: its two chunk levels (rows, then cells), the row hilite that
// shows a found text, and the text that names where it was found.
#include <cstring>

#include "plugins/lists/qrvlst_p/pick_list_contents.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"

namespace qrvlst {
namespace {

// Serves three host requests about found text. The chunk levels handler supplies the delimiters
// that split the contents into rows and cells, the hilite handler selects the row named first in
// the chunk path, and the description handler builds a length-prefixed text from the path and the
// character range. The Append helpers share one length check, and a description that does not fit
// is given up as a whole.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// Appends the piece; false, leaving out as it was, when it would pass the
// maximum.
bool AppendPiece(uint8_t* out, int32_t maximum, const uint8_t* piece, int32_t length) {
    // Two limits apply, the caller's maximum and the 255 that the length byte can hold. With 250
    // bytes present, a piece of 10 is refused even if the maximum is 300.
    if (out[0] + length > maximum || out[0] + length > 255) return false;
    std::memcpy(out + 1 + out[0], piece, static_cast<size_t>(length));
    out[0] = static_cast<uint8_t>(out[0] + length);
    return true;
}
bool AppendWords(uint8_t* out, int32_t maximum, const char* words) {
    return AppendPiece(out, maximum, reinterpret_cast<const uint8_t*>(words), static_cast<int32_t>(std::strlen(words)));
}
bool AppendNumber(intptr_t object, uint8_t* out, int32_t maximum, int32_t number) {
    uint8_t digits[256] = {0};
    // The host writes a length-prefixed text, so the digits start at the second byte and the first
    // one is their count.
    PluginCall(object, kHostIntegerToText, number, Unit(digits));
    return AppendPiece(out, maximum, digits + 1, digits[0]);
}

}  // namespace

QRV_PLUGIN_HANDLER(PickListGetChunkLevels) {
    const intptr_t object = Self(receiver);
    auto* characters = reinterpret_cast<uint8_t*>(a2);
    auto* count = reinterpret_cast<int32_t*>(a3);
    const PickListViewState* view = FieldsOf(object)->viewState;
    // Both delimiters are written, so the caller must have room for two. With less room, no view
    // or no buffer, the count becomes 0 and the handler still answers 1.
    if (a1 >= 2 && view != nullptr && characters != nullptr) {
        characters[0] = static_cast<uint8_t>(CellCall(object, contents::kCellEntryGetRowDelimiter, view->cellTable));
        characters[1] = static_cast<uint8_t>(CellCall(object, contents::kCellEntryGetColumnDelimiter, view->cellTable));
        if (count != nullptr) *count = 2;
    } else if (count != nullptr) {
        *count = 0;
    }
    return 1;
}

QRV_PLUGIN_HANDLER(PickListHiliteChunk) {
    const intptr_t object = Self(receiver);
    const auto* path = reinterpret_cast<const int32_t*>(a2);
    const bool shows = a3 != 0 || a4 != 0;
    if (FieldsOf(object)->viewState == nullptr) return 0;
    // An empty range takes the highlight away: the list holds none after it.
    FieldsOf(object)->viewState->foundTextShown = shows ? 1 : 0;
    // A list whose cells can be edited keeps its selection; by now foundTextShown is already set.
    if (CanEditCells(object)) return 1;
    ClearSelection(object);
    CoordRect changed{0, 0, 0, 0};
    // The old selection is gone at this point, so an empty path or a negative row leaves the list
    // with no row selected.
    if (shows && path != nullptr && a1 >= 1 && path[0] >= 0) SetRows(object, path[0], path[0], true, kRowsSelected, &changed);
    Send(object, msgSetPartChanged, 1);
    contents::RedrawChangedArea(object, changed);
    return 1;
}

QRV_PLUGIN_HANDLER(PickListGetChunkDescription) {
    const intptr_t object = Self(receiver);
    const auto* path = reinterpret_cast<const int32_t*>(a2);
    const auto maximum = static_cast<int32_t>(a5);
    auto* out = reinterpret_cast<uint8_t*>(a6);
    if (out == nullptr) return 0;
    out[0] = 0;
    // Both path[0] and path[1] are read below, so a path of one level is refused.
    if (a1 <= 1 || path == nullptr) return 0;
    uint8_t reference[256] = {0};
    Send(object, msgGetReferenceText, 1, Unit(reference));
    // The chain stops at the first piece that does not fit. A full result reads like "char 3 to 7
    // of cell 2,1 of " followed by the object's own reference.
    const bool built =
        AppendWords(out, maximum, "char ") && AppendNumber(object, out, maximum, static_cast<int32_t>(a3)) &&
        AppendWords(out, maximum, " to ") && AppendNumber(object, out, maximum, static_cast<int32_t>(a4)) &&
        AppendWords(out, maximum, " of cell ") && AppendNumber(object, out, maximum, path[0]) &&
        AppendWords(out, maximum, ",") && AppendNumber(object, out, maximum, path[1]) &&
        AppendWords(out, maximum, " of ") && AppendPiece(out, maximum, reference + 1, reference[0]);
    if (!built) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

}  // namespace qrvlst
