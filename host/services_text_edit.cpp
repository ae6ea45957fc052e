// host/services_text_edit.cpp: HostTextEditServices, the text engine's edit
// routines behind one slot. After the operation and the query come the
// routine's own arguments in its order, the edit record last; two 16-bit
// arguments share one unit, the first in the high half.
#include "core/memory/memory.h"
#include "host/host_services_internal.h"
#include "text/text.h"

namespace {

// Must equal the highest case in RunOperation. A case 45 added there would still be answered with
// 0 until this is raised, because TextEditServicesSlot tests the range first.
constexpr HostUnit kLastTextEditOperation = 44;

// The converters do not test for 0. Point reads through its pointer at once, so the operations
// that take a point, 15 and 34, need a real address.
Handle Record(HostUnit unit) { return UnitPointer<HandleRecord>(unit); }
const CoordRect* Rect(HostUnit unit) { return UnitPointer<const CoordRect>(unit); }
CoordPoint Point(HostUnit unit) { return *UnitPointer<const CoordPoint>(unit); }

// Scrolled to (h, v), the view's top-left shows that point of the text:
// the destination's top-left lies at the view's less (h, v).
void ScrollTo(int16_t h, int16_t v, Handle record) {
    // Works out a relative move from an absolute place. With the view and the destination both at
    // left 10 and h = 5, dh is 10 - 5 - 10 = -5, which puts the destination at 5. Asking for the
    // same place again gives 10 - 5 - 5 = 0, so repeating the call does not scroll further.
    const EditRecord* fields = EditFields(record);
    const int32_t dh = fields->viewRect.left - h - fields->destinationRect.left;
    const int32_t dv = fields->viewRect.top - v - fields->destinationRect.top;
    // The differences are computed in 32 bits and cut to the 16 bits that EditScrollBy takes, so
    // they have to fit that range.
    EditScrollBy(static_cast<int16_t>(dh), static_cast<int16_t>(dv), record);
}

// Operations with no answer of their own answer 1.
HostUnit Done() { return 1; }

// The meaning of a and b depends on the operation: the record is in a when the routine has no
// other argument and in b when it has one. No operation reads c. The case numbers are what
// plug-ins send, so existing ones must keep their meaning.
HostUnit RunOperation(HostUnit operation, HostUnit a, HostUnit b, HostUnit c) {
    switch (operation) {
    case 0: return PointerUnit(NewEditRecord(Rect(a), Rect(b)));
    case 1: DisposeEditRecord(Record(a)); return Done();
    case 2: return EditLineCount(Record(a));
    case 3: return EditLineHeight(Unit16(a), Record(b));
    case 4: return EditLineAscent(Unit16(a), Record(b));
    case 5: return EditLineDescent(Unit16(a), Record(b));
    // Two numbers share a here: 2 and 5 arrive as 0x00020005, from which HighHalf takes 2 and
    // Unit16 takes 5.
    case 6: return EditHeightOfLines(HighHalf(a), Unit16(a), Record(b));
    case 7: return EditTextHeight(Record(a));
    case 8: return EditLineAtHeight(Unit16(a), Record(b));
    case 9: return EditFirstVisibleLine(Record(a));
    case 10: return EditVisibleLineCount(Record(a));
    case 11: return EditMaxFirstLine(Record(a));
    case 12: return EditScrollOffsetFor(HighHalf(a), Unit16(a), Record(b));
    // Text offsets are unsigned 16-bit numbers. Without the cast an offset of 40000 would arrive
    // as -25536. Operation 27 does the same for both ends of a selection.
    case 13: return EditLineOfOffset(static_cast<uint16_t>(Unit16(a)), Record(b));
    case 14: return EditLineStart(Unit16(a), Record(b));
    case 15: return EditOffsetAtPoint(Point(a), Record(b));
    case 16: return EditHeightOfLineRange(HighHalf(a), Unit16(a), Record(b));
    case 17: EditBlinkCaret(Record(a)); return Done();
    case 18: EditActivate(Record(a)); return Done();
    case 19: EditDeactivate(Record(a)); return Done();
    // Operation 20 moves by a distance, while 21 goes to a place in the text; both pack horizontal
    // and vertical in a.
    case 20: EditScrollBy(HighHalf(a), Unit16(a), Record(b)); return Done();
    case 21: ScrollTo(HighHalf(a), Unit16(a), Record(b)); return Done();
    case 22: EditSetAutoScroll(Unit16(a) != 0, Record(b)); return Done();
    case 23: EditDrawArea(Rect(a), Record(b)); return Done();
    case 24: EditInvalidateLines(Record(a)); return Done();
    case 25: {
        // The text comes as a handle whose size is its length, so every byte of the block counts
        // as text and no end mark or length is passed. Operation 40 takes its text in the same
        // way.
        Handle text = Record(a);
        EditSetText(static_cast<const uint8_t*>(HandleData(text)), HandleSize(text), Record(b));
        return Done();
    }
    case 26: return PointerUnit(EditTextHandle(Record(a)));
    case 27:
        EditSetSelection(static_cast<uint16_t>(HighHalf(a)), static_cast<uint16_t>(Unit16(a)), Record(b));
        return Done();
    case 28: EditSetAlignment(Unit16(a), Record(b)); return Done();
    // These two hand back their routine's own result, so the 1 that Done gives for a finished
    // operation does not apply to them.
    case 29: return LoadTextScrapFromClipboard();
    case 30: return SaveTextScrapToClipboard();
    case 31: return PointerUnit(TextScrapHandle());
    case 32: return TextScrapLength();
    case 33: SetTextScrapLength(Unit16(a)); return Done();
    // The middle argument is fixed at 0; a plug-in has no way to give another.
    case 34: EditTrackClick(Point(a), 0, Record(b)); return Done();
    case 35: EditTypeKey(Unit8(a), Record(b)); return Done();
    case 36: EditDeleteSelection(Record(a)); return Done();
    case 37: EditCutSelection(Record(a)); return Done();
    case 38: EditCopySelection(Record(a)); return Done();
    case 39: EditPasteScrapText(Record(a)); return Done();
    case 40: {
        Handle text = Record(a);
        EditInsertText(static_cast<const uint8_t*>(HandleData(text)), HandleSize(text), Record(b));
        return Done();
    }
    case 41: EditSetSpareHook(UnitPointer<void>(a), Record(b)); return Done();
    // For operations 42 and 43 a is the address of a routine of exactly the hook's type, whereas
    // 41 takes a plain pointer. The casts check neither.
    case 42: EditSetWordBreakHook(reinterpret_cast<EditWordBreakHook>(a), Record(b)); return Done();
    case 43: EditSetClickLoopHook(reinterpret_cast<EditClickLoopHook>(a), Record(b)); return Done();
    // The high half of a holds the flags, cut to 8 bits, and the low half says on or off:
    // 0x00040001 passes flags 4 with true.
    case 44: EditChangeFlags(static_cast<uint8_t>(HighHalf(a)), Unit16(a) != 0, Record(b)); return Done();
    // TextEditServicesSlot has already turned away numbers outside 0 to 44, so this answers only
    // for a number missing from the cases. The cast keeps the unread c from drawing a warning.
    default: static_cast<void>(c); return 0;
    }
}

// A query of 1 is answered with 1 before the operation is looked at, so nothing is carried out and
// the arguments may be anything.
HostUnit TextEditServicesSlot(HostUnit operation, HostUnit query, HostUnit a, HostUnit b, HostUnit c) {
    if (query == 1) return 1;
    // An unknown operation answers 0. Some operations can answer 0 themselves, so the number
    // should be known to be in range before 0 is read as a result.
    if (operation < 0 || operation > kLastTextEditOperation) return 0;
    return RunOperation(operation, a, b, c);
}

}  // namespace

void FillTextEditSlot(HostInterfaceTable* table) { FillSlot(table, kHostTextEditServices, TextEditServicesSlot); }
