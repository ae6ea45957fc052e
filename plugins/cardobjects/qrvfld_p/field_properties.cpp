// plugins/cardobjects/qrvfld_p/field_properties.cpp: the field's properties
// through the host's property adapters, those of a chunk of its text and
// those of its name label ("label"), and setting the selection.
#include "plugins/cardobjects/qrvfld_p/field_object.h"
#include "plugins/common/chunk_link.h"

namespace qrvfld {
namespace {

// Codes handed to the host with a failed request: 8 from ResolveChunk, 11 when the selection
// property is given an index, 18 passed along with the style name table.
constexpr int16_t kScriptErrorNoSuchChunk = 8;
constexpr int16_t kScriptErrorBadModifier = 11;
constexpr int16_t kScriptErrorNeedStyle = 18;
constexpr intptr_t kChunkService = 2;
// Selecting from 0 to this end covers the whole text without asking for its length first; it is
// the largest signed 16-bit value.
constexpr intptr_t kWholeTextEnd = 32767;
// Held in styleEditState only while a chunk's adapter runs on a multifont field; TextAttribute
// puts the old state back.
constexpr uint8_t kStyleEditing = 2;

// The adapters' name table: a name, then its code; a null name ends it.
struct StyleName {
    const char* name;
    int16_t code;
};
// "gray" is a second name for the shadow frame. "scrolling" is no frame: the style setter turns
// its code into the scroll bar switch. New names go before the null row.
constexpr StyleName kStyleNames[] = {
    {"transparent", kTransparent}, {"opaque", kOpaque},   {"rectangle", kRectangle},      {"shadow", kShadow},
    {"gray", kShadow},             {"scrolling", kScrollingName}, {nullptr, 0},
};

// The atom is cut to 16 bits before the compare, so whatever the upper part of the unit holds does
// not matter.
bool Is(intptr_t atom, int property) { return static_cast<int16_t>(atom) == ClassData()->propertyAtoms[property]; }
// The same test against a second table. An index belongs to one table: kPropIsValid and
// kPropMultiFont are looked up here, the other properties through Is.
bool IsLate(intptr_t atom, int property) { return static_cast<int16_t>(atom) == ClassData()->lateAtoms[property]; }
bool IsMultiFont(intptr_t object) { return (SettingsOf(object)->optionFlags & kOptionMultiFont) != 0; }
void Raise(intptr_t object, int16_t code) { PluginCall(object, kHostRaiseFailure, code); }

// The boolean properties of the field itself, with their selectors.
struct BooleanRow {
    int property;
    Selector set, get;
};
// Both the set and the get handler search this table, so a further boolean needs a row here and no
// new branch. The valid and multifont switches cannot be rows, because their atoms are in
// lateAtoms, which Is does not look at.
constexpr BooleanRow kBooleans[] = {
    {kPropAutoTab, msgSetAutoTab, msgGetAutoTab},          {kPropShowLines, msgSetShowLines, msgGetShowLines},
    {kPropShowName, msgSetShowName, msgGetShowName},       {kPropWideMargins, msgSetWideMargins, msgGetWideMargins},
    {kPropLockText, msgSetLockText, msgGetLockText},       {kPropWordWrap, msgSetWordWrap, msgGetWordWrap},
    {kPropEnable, msgSetEnable, msgGetEnable},             {kPropScrolling, msgSetScrolling, msgGetScrolling},
};
// The answer points into the static table and stays valid; null means the atom is no boolean and
// the caller goes on to its next test.
const BooleanRow* BooleanOf(intptr_t atom) {
    for (const BooleanRow& row : kBooleans) {
        if (Is(atom, row.property)) return &row;
    }
    return nullptr;
}

// Answers 0 when there is no application object to ask. The callers treat that differently:
// ResolveChunk raises 8, SetSelectionProperty gives up quietly.
intptr_t ChunkService(intptr_t object) {
    const intptr_t app = Obut(object, kObutGetApplicationObject);
    return app != 0 ? SendTo(object, app, msgGetServiceObject, kChunkService) : 0;
}

// The character range of a chunk list (null: the value's chunk) in the
// field's text; raises 8 when it cannot be resolved.
bool ResolveChunk(intptr_t object, intptr_t chunkList, int32_t* first, int32_t* last) {
    const intptr_t service = ChunkService(object);
    const intptr_t text = SendToText(object, msgGetText);
    // The service is tested before it is sent anything. first and last are to be used only after a
    // true answer; on false the failure has already been raised, so callers just leave.
    if (service == 0 ||
        SendTo(object, service, msgCountChunks, text, chunkList, Unit(first), Unit(last), 0, TextObjectOf(object)) ==
            0) {
        Raise(object, kScriptErrorNoSuchChunk);
        return false;
    }
    return true;
}

// One text attribute through its adapter: set when value is given, else get.
enum class Attribute { kStyle, kSize, kFont, kColor, kNone };
// Back colour and alignment give kNone here, so for the field's text ElementProperty answers 0 to
// them, while the label accepts both.
Attribute TextAttributeOf(intptr_t atom) {
    if (Is(atom, kPropTextStyle)) return Attribute::kStyle;
    if (Is(atom, kPropTextSize)) return Attribute::kSize;
    if (Is(atom, kPropTextFont)) return Attribute::kFont;
    if (Is(atom, kPropTextColor) || Is(atom, kPropForeColor)) return Attribute::kColor;
    return Attribute::kNone;
}

// Picks the adapter entry for the attribute's value type and hands it the field with the selector
// to use. The value is ignored on a get.
void RunTextAdapter(intptr_t object, Attribute attribute, bool set, intptr_t value, intptr_t index) {
    struct Row {
        Selector set, get;
        int setEntry, getEntry;
    };
    // Indexed by the Attribute value, so the rows must keep the enum's order: kSize is 1 and takes
    // the second row, the integer adapters. kNone would be row 4, which does not exist, so callers
    // must sort it out first.
    static constexpr Row kRows[] = {
        {msgSetTextStyle, msgGetTextStyle, kLangSetTextStyleProperty, kLangGetTextStyleProperty},
        {msgSetTextSize, msgGetTextSize, kLangSetIntegerProperty, kLangGetIntegerProperty},
        {msgSetTextFont, msgGetTextFont, kLangSetFontProperty, kLangGetFontProperty},
        {msgSetTextColor, msgGetTextColor, kLangSetColorProperty, kLangGetColorProperty},
    };
    const Row& row = kRows[static_cast<int>(attribute)];
    if (set) {
        Lang(object, row.setEntry, object, row.set, value, index);
    } else {
        Lang(object, row.getEntry, object, row.get, index);
    }
}

// A chunk's attributes are those of its range, selected for the time of
// the adapter; the card's own selection comes back after.
intptr_t TextAttribute(intptr_t object, Attribute attribute, bool set, intptr_t value, intptr_t index,
                       intptr_t chunkList) {
    // An empty list counts like no list at all: the attribute is then that of the whole field. The
    // null test comes first, so the host is not asked about a null list.
    const bool chunk = chunkList != 0 && PluginCall(object, kHostChunkListIsEmpty, chunkList) == 0;
    int32_t first = 0;
    int32_t last = 0;
    int32_t start = 0;
    int32_t end = 0;
    bool wasSelected = false;
    intptr_t other = 0;
    if (chunk) {
        // Answers 1, as handled, because the failure has been raised. Nothing has been selected or
        // taken into use yet, so there is nothing to undo.
        if (!ResolveChunk(object, chunkList, &first, &last)) return 1;
        Send(object, msgBeginUse);
        const intptr_t card = Send(object, msgGetOwner);
        const intptr_t selected = card != 0 ? SendTo(object, card, msgGetSelectedPart) : 0;
        // Three cases. If this field is the selected part, its range is noted for the way back. If
        // another field is, that one is held in use until the adapter is done. Otherwise there is
        // nothing to keep.
        if (selected == object) {
            wasSelected = true;
            SendToText(object, msgGetSelection, Unit(&start), Unit(&end));
        } else if (selected != 0 && Obut(object, kObutIsKindOf, selected, kFieldClassCode) != 0) {
            other = selected;
            SendTo(object, other, msgBeginUse);
        }
        Send(object, msgSetSelection, first, last);
    }
    // Read before the next lines can overwrite it; the old state also decides below whether the
    // whole text gets selected.
    const uint8_t oldState = FieldsOf(object)->styleEditState;
    const bool multiFont = IsMultiFont(object);
    if (multiFont && chunk) FieldsOf(object)->styleEditState = kStyleEditing;
    // Without a chunk, a multifont field is treated as a whole by selecting all its text. While a
    // style edit is under way (state not 0) the present selection is left as the target instead.
    if (multiFont && !chunk && oldState == 0) Send(object, msgSetSelection, 0, kWholeTextEnd);
    RunTextAdapter(object, attribute, set, value, index);
    // Must come after the adapter, which has to run with the temporary state and selection in
    // force.
    if (chunk) FieldsOf(object)->styleEditState = oldState;
    if (chunk || multiFont) {
        // start and end hold a real range only if this field was the selected part; a chunk's
        // field that was not gets the empty range 0 to 0.
        if (wasSelected) {
            Send(object, msgSetSelection, start, end);
        } else {
            Send(object, msgSetSelection, 0, 0);
        }
    }
    if (chunk) {
        // Every use begun above is ended here, in the reverse order; other is 0 when no second
        // field was held.
        if (other != 0) SendTo(object, other, msgEndUse);
        Send(object, msgEndUse);
    }
    return 1;
}

// The card is asked to take the field as its selected part; only then is the
// range selected.
void SetSelectionProperty(intptr_t object, intptr_t index) {
    // Tested ahead of ResolveChunk, which would raise 8 for a missing service; here the request is
    // dropped without a failure.
    if (ChunkService(object) == 0) return;
    // The selection is one range and takes no index, so an index is refused with 11 before
    // anything is resolved.
    if (HasIndex(index)) {
        Raise(object, kScriptErrorBadModifier);
        return;
    }
    int32_t first = 0;
    int32_t last = 0;
    // The null list stands for the chunk carried by the value, which is why the value itself is
    // not passed to this function.
    if (!ResolveChunk(object, 0, &first, &last)) return;
    const intptr_t card = Send(object, msgGetOwner);
    // The card must answer with this very field. Any other answer means it did not take it, and
    // the text's selection is then left alone.
    if (card == 0 || SendTo(object, card, msgSetSelectedPart, object) != object) return;
    Send(object, msgSetSelection, first, last);
    // Sent last, when the new range is already in place.
    Send(object, msgSelectionChanged);
}

// The label's attributes: a row per atom, forecolor and textcolor alike.
struct LabelRow {
    Selector set, get;
    int setEntry, getEntry;
};
// The label has selectors of its own but shares the adapters with the text. The row is written
// only when the answer is true.
bool LabelRowOf(intptr_t atom, LabelRow* row) {
    if (Is(atom, kPropTextStyle)) {
        *row = {msgSetFontFace, msgGetFontFace, kLangSetTextStyleProperty, kLangGetTextStyleProperty};
    } else if (Is(atom, kPropTextFont)) {
        *row = {msgSetFontNumber, msgGetFontNumber, kLangSetFontProperty, kLangGetFontProperty};
    } else if (Is(atom, kPropTextSize)) {
        *row = {msgSetFontSize, msgGetFontSize, kLangSetIntegerProperty, kLangGetIntegerProperty};
    } else if (Is(atom, kPropTextColor) || Is(atom, kPropForeColor)) {
        *row = {msgSetRunColor, msgGetRunColor, kLangSetColorProperty, kLangGetColorProperty};
    } else if (Is(atom, kPropBackColor)) {
        *row = {msgSetRunBackColor, msgGetRunBackColor, kLangSetColorProperty, kLangGetColorProperty};
    } else if (Is(atom, kPropTextAlign)) {
        *row = {msgSetTextJustify, msgGetTextJustify, kLangSetTextAlignProperty, kLangGetTextAlignProperty};
    } else {
        return false;
    }
    return true;
}

// Whether the first chunk of the list names the label; false with ok unset
// when the list cannot be read.
bool FirstChunkIsLabel(intptr_t object, intptr_t chunkList, bool* ok) {
    *ok = true;
    // No list is not an error: ok stays true and the request goes to the field's text.
    if (chunkList == 0) return false;
    ChunkLink link{};
    if (!GetChunkLink(object, chunkList, 0, &link)) {
        *ok = false;
        return false;
    }
    // Compared with the name kept in the class data. Only the first link is read; later ones do
    // not affect the choice.
    return link.name == ClassData()->labelChunkName;
}

intptr_t ElementProperty(intptr_t object, intptr_t atom, bool set, intptr_t value, intptr_t index,
                         intptr_t chunkList) {
    bool ok = true;
    const bool label = FirstChunkIsLabel(object, chunkList, &ok);
    // The answer 0 means not handled, here and below, and no adapter has run.
    if (!ok) return 0;
    if (label) {
        LabelRow row{};
        // An attribute the label lacks ends here; it is not tried on the field's text instead. The
        // text size of the label, for example, finds msgSetFontSize with the integer adapters and
        // goes on.
        if (!LabelRowOf(atom, &row)) return 0;
        if (set) {
            Lang(object, row.setEntry, object, row.set, value, index);
        } else {
            Lang(object, row.getEntry, object, row.get, index);
        }
        return 1;
    }
    // Sorting out kNone here is what keeps RunTextAdapter's table index in range.
    const Attribute attribute = TextAttributeOf(atom);
    if (attribute == Attribute::kNone) return 0;
    return TextAttribute(object, attribute, set, value, index, chunkList);
}

}  // namespace

// (atom, value, index)
QRV_PLUGIN_HANDLER(FieldSetProperty) {
    // Tries the late atoms, the text attributes, the booleans and then the single properties; what
    // is left goes on to the card object. An answer of 1 means an adapter or the selection code
    // has dealt with the request.
    const intptr_t object = Self(receiver);
    if (IsLate(a1, kPropIsValid) || IsLate(a1, kPropMultiFont)) {
        const Selector setter = IsLate(a1, kPropIsValid) ? msgSetIsValid : msgSetMultiFont;
        Lang(object, kLangSetBooleanProperty, object, setter, a2, a3);
        return 1;
    }
    // These three are served by ElementProperty, which can apply them to a chunk or to the label;
    // here they are answered with 0.
    if (Is(a1, kPropTextFont) || Is(a1, kPropTextSize) || Is(a1, kPropTextStyle)) return 0;
    // From here on forecolor is textcolor, so one test covers both, and the card object is also
    // sent the replaced atom.
    const intptr_t atom = Is(a1, kPropForeColor) ? ClassData()->propertyAtoms[kPropTextColor] : a1;
    // A multifont field's colour is left to ElementProperty like its font; in a plain field it
    // goes on to the card object.
    if (Is(atom, kPropTextColor) && IsMultiFont(object)) return 0;
    if (const BooleanRow* row = BooleanOf(atom)) {
        Lang(object, kLangSetBooleanProperty, object, row->set, a2, a3);
        return 1;
    }
    if (Is(atom, kPropScrollLine) || Is(atom, kPropScrollPosition)) {
        const Selector setter = Is(atom, kPropScrollLine) ? msgSetFieldScrollLine : msgSetFieldScrollPosition;
        Lang(object, kLangSetIntegerProperty, object, setter, a2, a3);
        return 1;
    }
    if (Is(atom, kPropStyle)) {
        Lang(object, kLangSetEnumProperty, object, msgSetStyle, a2, a3, Unit(kStyleNames), 0, kScriptErrorNeedStyle);
        return 1;
    }
    if (Is(atom, kPropSelection)) {
        // Only the index is handed on, to be refused if present.
        SetSelectionProperty(object, a3);
        return 1;
    }
    return SendToCardObject(object, selector, atom, a2, a3, a4, a5, a6, a7, a8);
}

// (atom, index)
QRV_PLUGIN_HANDLER(FieldGetProperty) {
    // Mirrors the set handler, but with no value in the arguments the index is a2 here, not a3.
    const intptr_t object = Self(receiver);
    if (IsLate(a1, kPropIsValid) || IsLate(a1, kPropMultiFont)) {
        const Selector getter = IsLate(a1, kPropIsValid) ? msgGetIsValid : msgGetMultiFont;
        Lang(object, kLangGetBooleanProperty, object, getter, a2);
        return 1;
    }
    if (Is(a1, kPropTextFont) || Is(a1, kPropTextSize) || Is(a1, kPropTextStyle)) return 0;
    const intptr_t atom = Is(a1, kPropForeColor) ? ClassData()->propertyAtoms[kPropTextColor] : a1;
    if (Is(atom, kPropTextColor) && IsMultiFont(object)) return 0;
    if (const BooleanRow* row = BooleanOf(atom)) {
        Lang(object, kLangGetBooleanProperty, object, row->get, a2);
        return 1;
    }
    if (Is(atom, kPropScrollLine) || Is(atom, kPropScrollPosition)) {
        const Selector getter = Is(atom, kPropScrollLine) ? msgGetFieldScrollLine : msgGetFieldScrollPosition;
        Lang(object, kLangGetIntegerProperty, object, getter, a2);
        return 1;
    }
    if (Is(atom, kPropStyle)) {
        Lang(object, kLangGetEnumProperty, object, msgGetStyle, a2, Unit(kStyleNames));
        return 1;
    }
    // The selection has no branch of its own on this side, so reading it ends up here as well.
    return SendToCardObject(object, selector, atom, a2, a3, a4, a5, a6, a7, a8);
}

// (atom, value, index, chunk list)
QRV_PLUGIN_HANDLER(FieldSetElementProperty) { return ElementProperty(Self(receiver), a1, true, a2, a3, a4); }

// (atom, index, chunk list)
QRV_PLUGIN_HANDLER(FieldGetElementProperty) { return ElementProperty(Self(receiver), a1, false, 0, a2, a3); }

}  // namespace qrvfld
