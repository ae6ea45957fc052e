// program/builtin_classes.cpp: the built-in class table and the placeholders
// made from it.
#include "program/builtin_classes.h"

namespace {

// Keeps one row per built-in class and makes a bare class from a row for a subsystem that has none
// of its own. A row reads: code, superclass code, record bytes, method hint, instance bytes,
// registered flag. Each superclass stands above the classes under it, and no row is smaller than
// its superclass's. The placeholder maker looks up two rows, the class's and its superclass's, and
// uses only the difference of their sizes, which it adds to the sizes of the live superclass
// record.
constexpr BuiltinClassRow kRows[] = {
    {FourCharCode("OBJC"), 0, 46, 20, 44, true},
    {FourCharCode("EVTH"), FourCharCode("OBJC"), 46, 29, 56, true},
    {FourCharCode("WINH"), FourCharCode("EVTH"), 62, 36, 366, true},
    {FourCharCode("REVH"), FourCharCode("EVTH"), 46, 12, 70, true},
    {FourCharCode("RWHD"), FourCharCode("WINH"), 62, 18, 375, true},
    {FourCharCode("WNCD"), FourCharCode("RWHD"), 62, 2, 375, true},
    {FourCharCode("DGCD"), FourCharCode("RWHD"), 62, 8, 377, true},
    {FourCharCode("SBar"), FourCharCode("REVH"), 46, 5, 96, true},
    {FourCharCode("LBL "), FourCharCode("REVH"), 46, 25, 90, true},
    {FourCharCode("Lbl "), FourCharCode("LBL "), 46, 0, 90, true},
    {FourCharCode("FRAM"), FourCharCode("REVH"), 46, 25, 134, true},
    {FourCharCode("CFRM"), FourCharCode("FRAM"), 46, 5, 144, true},
    {FourCharCode("TXTC"), FourCharCode("OBJC"), 64, 5, 44, true},
    {FourCharCode("VAR "), FourCharCode("OBJC"), 56, 7, 52, true},
    {FourCharCode("CTXT"), FourCharCode("OBJC"), 50, 11, 828, true},
    {FourCharCode("SCRP"), FourCharCode("OBJC"), 46, 5, 80, true},
    {FourCharCode("++++"), FourCharCode("REVH"), 88, 42, 94, true},
    {FourCharCode("Appl"), FourCharCode("EVTH"), 208, 150, 271, true},
    {FourCharCode("STAK"), FourCharCode("++++"), 98, 32, 540, true},
    {FourCharCode("BKGD"), FourCharCode("++++"), 96, 15, 146, true},
    {FourCharCode("CRDH"), FourCharCode("++++"), 96, 57, 213, true},
    {FourCharCode("COBJ"), FourCharCode("++++"), 100, 45, 116, true},
    {FourCharCode("+DEF"), FourCharCode("COBJ"), 100, 0, 142, true},
    {FourCharCode("BMAP"), FourCharCode("REVH"), 48, 23, 110, true},
    {FourCharCode("MPEG"), FourCharCode("REVH"), 50, 30, 82, true},
    {FourCharCode("DYUV"), FourCharCode("REVH"), 48, 30, 80, true},
    {FourCharCode("STEF"), FourCharCode("REVH"), 46, 72, 104, true},
    {FourCharCode("RLST"), FourCharCode("REVH"), 46, 8, 82, true},
    {FourCharCode("Pale"), FourCharCode("OBJC"), 50, 23, 60, true},
    {FourCharCode("TEHD"), FourCharCode("REVH"), 48, 27, 84, true},
    {FourCharCode("EDIT"), FourCharCode("TEHD"), 48, 9, 88, true},
    {FourCharCode("ETEH"), FourCharCode("TEHD"), 48, 1, 96, true},
    {FourCharCode("MBOX"), FourCharCode("ETEH"), 48, 2, 96, true},
    {FourCharCode("PSel"), FourCharCode("REVH"), 46, 7, 104, true},
    {FourCharCode("PTEH"), FourCharCode("TEHD"), 48, 2, 88, true},
    {FourCharCode("RMWH"), FourCharCode("WINH"), 62, 10, 422, true},
    {FourCharCode("SFRM"), FourCharCode("FRAM"), 46, 1, 146, true},
};

}  // namespace

// The caller gets the static table itself, so the rows must not be freed; count is written without
// a check and must not be null.
const BuiltinClassRow* BuiltinClassRows(int32_t* count) {
    *count = static_cast<int32_t>(sizeof kRows / sizeof kRows[0]);
    return kRows;
}

// Searches from the top and compares the whole code, so case and trailing blanks matter: "LBL "
// and "Lbl " are two different rows. A new row needs a code of its own, since a repeated one would
// never be reached.
const BuiltinClassRow* FindBuiltinClassRow(uint32_t code) {
    for (const BuiltinClassRow& row : kRows) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

// The superclass must already be registered, because its live record supplies the sizes to build
// on.
ClassRecord* RegisterPlaceholderClass(uint32_t code) {
    const BuiltinClassRow* row = FindBuiltinClassRow(code);
    // The root's row has superclass 0 and is refused here, as there is nothing to grow it from.
    if (row == nullptr || row->superclass == 0) return nullptr;
    const BuiltinClassRow* superRow = FindBuiltinClassRow(row->superclass);
    ClassRecord* superclass = LookUpClass(row->superclass);
    if (superRow == nullptr || superclass == nullptr) return nullptr;
    // For 'EDIT' under 'TEHD' the rows give 88 - 84 = 4 instance bytes and 48 - 48 = 0 record
    // bytes. If the live superclass has instances of 120 bytes, the new class gets 124. The result
    // is cut to 16 bits.
    auto grown = [](uint16_t base, uint16_t rowBytes, uint16_t superBytes) {
        return static_cast<uint16_t>(base + (rowBytes - superBytes));
    };
    return CreateClass(code, row->superclass, grown(superclass->recordSize, row->recordBytes, superRow->recordBytes),
                       row->methodHint, grown(superclass->instanceSize, row->instanceBytes, superRow->instanceBytes));
}
