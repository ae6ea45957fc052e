// core/objects/view_properties.cpp: the generic view properties.
#include "core/objects/view_properties.h"

#include <iterator>

#include "core/memory/failure.h"
#include "core/services/script_services.h"

namespace {

// Gets and sets a shared group of view properties for scripts. Both entry points look up the row
// of the property's atom, ask Applies whether the object handles the row's selector, and then
// branch on the row's ViewProperty. Sides, sizes and corners are worked out from one rectangle,
// read with msgGetRect and sent back whole with msgSetRect. Flags and numbers go straight to the
// row's selector, while colours, fonts, alignment and styles pass through an adapter. Getters
// leave their result in the accumulator.
enum class ViewProperty {
    Top, Bottom, Left, Right, Width, Height,
    Location, TopLeft, BotRight, Rect,
    Flag, Adapted, TextNumber,
};

// Names the converter AdapterOf picks. Only rows marked Adapted are looked up there, so the rows
// with None never use one.
enum class Adapter { None, Color, Font, TextAlign, TextStyle };

struct PropertyRow {
    const char* name;
    ViewProperty property;
    Selector setter;     // the getter is setter - 12
    Adapter adapter;
};

// Synonyms such as "loc" and "location" are separate rows with the same contents. All geometry
// rows carry msgSetRect, so an object that handles it gets every one of them. A new row's getter
// must lie exactly 12 below its setter.
const PropertyRow kRows[] = {
    {"top", ViewProperty::Top, msgSetRect, Adapter::None},
    {"bottom", ViewProperty::Bottom, msgSetRect, Adapter::None},
    {"left", ViewProperty::Left, msgSetRect, Adapter::None},
    {"right", ViewProperty::Right, msgSetRect, Adapter::None},
    {"width", ViewProperty::Width, msgSetRect, Adapter::None},
    {"height", ViewProperty::Height, msgSetRect, Adapter::None},
    {"location", ViewProperty::Location, msgSetRect, Adapter::None},
    {"loc", ViewProperty::Location, msgSetRect, Adapter::None},
    {"topleft", ViewProperty::TopLeft, msgSetRect, Adapter::None},
    {"botright", ViewProperty::BotRight, msgSetRect, Adapter::None},
    {"bottomright", ViewProperty::BotRight, msgSetRect, Adapter::None},
    {"rect", ViewProperty::Rect, msgSetRect, Adapter::None},
    {"rectangle", ViewProperty::Rect, msgSetRect, Adapter::None},
    {"cantmodify", ViewProperty::Flag, msgSetCantModify, Adapter::None},
    {"dontprint", ViewProperty::Flag, msgSetDontPrint, Adapter::None},
    {"cantdelete", ViewProperty::Flag, msgSetCantDelete, Adapter::None},
    {"visible", ViewProperty::Flag, msgSetVisible, Adapter::None},
    {"hilite", ViewProperty::Flag, msgSetHilite, Adapter::None},
    {"hilight", ViewProperty::Flag, msgSetHilite, Adapter::None},
    {"highlite", ViewProperty::Flag, msgSetHilite, Adapter::None},
    {"highlight", ViewProperty::Flag, msgSetHilite, Adapter::None},
    {"enable", ViewProperty::Flag, msgSetEnable, Adapter::None},
    {"forecolor", ViewProperty::Adapted, msgSetForeColor, Adapter::Color},
    {"backcolor", ViewProperty::Adapted, msgSetBackColor, Adapter::Color},
    {"linecolor", ViewProperty::Adapted, msgSetLineColor, Adapter::Color},
    {"textcolor", ViewProperty::Adapted, msgSetTextColor, Adapter::Color},
    {"textfont", ViewProperty::Adapted, msgSetTextFont, Adapter::Font},
    {"textalign", ViewProperty::Adapted, msgSetTextAlign, Adapter::TextAlign},
    {"textstyle", ViewProperty::Adapted, msgSetTextStyle, Adapter::TextStyle},
    {"textsize", ViewProperty::TextNumber, msgSetTextSize, Adapter::None},
    {"textheight", ViewProperty::TextNumber, msgSetTextHeight, Adapter::None},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// Objects of the bitmap plug-in class keep their text settings to themselves.
constexpr uint32_t kBitmapObjectClass = FourCharCode("+BiO");
constexpr uint32_t kCardObjectClass = FourCharCode("COBJ");

// Atoms come from the engine's property table and never change once made.
int16_t gAtoms[kRowCount];
bool gAtomsKnown = false;

// The first call interns all the names; later calls only search the atoms. Null means the property
// is not in the table.
const PropertyRow* RowOfAtom(int16_t atom) {
    if (!gAtomsKnown) {
        for (int i = 0; i < kRowCount; ++i) {
            // Holds a length byte and then the characters without a terminator: "top" becomes 3,
            // t, o, p. A name in kRows may thus have at most 31 characters.
            uint8_t name[32];
            const char* text = kRows[i].name;
            int length = 0;
            while (text[length] != '\0') {
                name[1 + length] = static_cast<uint8_t>(text[length]);
                ++length;
            }
            name[0] = static_cast<uint8_t>(length);
            gAtoms[i] = InternPropertyName(name);
        }
        gAtomsKnown = true;
    }
    for (int i = 0; i < kRowCount; ++i) {
        if (gAtoms[i] == atom) return &kRows[i];
    }
    return nullptr;
}

const ScriptPropertyAdapter& AdapterOf(Adapter adapter) {
    switch (adapter) {
    case Adapter::Font: return FontPropertyAdapter();
    case Adapter::TextAlign: return TextAlignPropertyAdapter();
    case Adapter::TextStyle: return TextStylePropertyAdapter();
    // Serves Color, and None as well, though no row with None gets here.
    default: return ColorPropertyAdapter();
    }
}

// The row's property applies to the object through the given selector.
bool Applies(ObjectHandle object, const PropertyRow& row, Selector selector, int16_t modifier) {
    // Covers textsize and textheight only; textfont, textalign and textstyle are Adapted rows and
    // pass this test.
    if (row.property == ViewProperty::TextNumber && IsKindOf(object, kBitmapObjectClass)) return false;
    // Tested before the modifier, so a property the object does not handle answers false instead
    // of raising an error about its modifier.
    if (!RespondsTo(object, selector)) return false;
    if (modifier >= 0) RaiseFailure(kScriptErrorBadModifier);
    return true;
}

CoordRect ReadRect(ObjectHandle object) {
    // Starts at zero so that the result is defined even if the handler leaves it untouched.
    CoordRect rect{0, 0, 0, 0};
    Send(object, msgGetRect, &rect);
    return rect;
}

// Center by arithmetic shift, as widths are laid around it.
int32_t Middle(int32_t low, int32_t high) { return (low + high) >> 1; }

bool IsCardObject(ObjectHandle object) { return IsKindOf(object, kCardObjectClass); }

// Shifts both edges of each axis by the same amount, so the size is kept. The sums are made in 32
// bits and then narrowed to 16.
CoordRect MovedRect(const CoordRect& rect, int32_t dv, int32_t dh) {
    return CoordRect{static_cast<int16_t>(rect.top + dv), static_cast<int16_t>(rect.left + dh),
                     static_cast<int16_t>(rect.bottom + dv), static_cast<int16_t>(rect.right + dh)};
}

// Setting a side moves the whole rectangle; setting a width or height resizes it around its
// middle.
CoordRect ScalarRect(ViewProperty property, const CoordRect& rect, int32_t n) {
    int32_t top = rect.top, left = rect.left, bottom = rect.bottom, right = rect.right;
    switch (property) {
    // The opposite edge goes first because it needs the old value. With left 10 and right 50,
    // setting left to 30 gives right 70 and keeps the width of 40.
    case ViewProperty::Left: right += n - left; left = n; break;
    case ViewProperty::Right: left += n - right; right = n; break;
    case ViewProperty::Top: bottom += n - top; top = n; break;
    case ViewProperty::Bottom: top += n - bottom; bottom = n; break;
    // With left 10 and right 50 the middle is 30; a width of 25 gives left 30 - 12 = 18 and right
    // 43. Adding n to the new left keeps an odd width exact.
    case ViewProperty::Width: left = Middle(left, right) - n / 2; right = left + n; break;
    // This is Height: the caller passes only the four sides, width and height.
    default: top = Middle(top, bottom) - n / 2; bottom = top + n; break;
    }
    // A width of -10 on edges 10 and 50 gives left 35 and right 25 and is caught here, before the
    // caller sends msgSetRect.
    if (right < left || bottom < top) RaiseFailure(kScriptErrorNegativeSize);
    return CoordRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                     static_cast<int16_t>(right)};
}

}  // namespace

// Answers false for an unknown atom or an object without the setter, so the caller can tell that
// nothing was handled.
bool SetViewProperty(ObjectHandle object, int16_t propertyAtom, const ScriptValue* value, int16_t modifier) {
    const PropertyRow* row = RowOfAtom(propertyAtom);
    if (row == nullptr || !Applies(object, *row, row->setter, modifier)) return false;
    switch (row->property) {
    case ViewProperty::Top:
    case ViewProperty::Bottom:
    case ViewProperty::Left:
    case ViewProperty::Right:
    case ViewProperty::Width:
    case ViewProperty::Height: {
        int32_t n = ValueToInteger(value);
        CoordRect rect = ScalarRect(row->property, ReadRect(object), n);
        Send(object, msgSetRect, &rect);
        return true;
    }
    case ViewProperty::Location:
    case ViewProperty::TopLeft:
    case ViewProperty::BotRight: {
        CoordPoint point = ValueToPoint(value);
        CoordRect rect = ReadRect(object);
        CoordRect moved;
        if (row->property == ViewProperty::BotRight) {
            // The shift is the distance from the present bottom right corner to the point, which
            // brings that corner onto it.
            moved = MovedRect(rect, point.v - rect.bottom, point.h - rect.right);
        } else if (row->property == ViewProperty::Location && IsCardObject(object)) {
            // Card objects are placed by their centre. With edges 10 and 50 the centre is 30, so a
            // horizontal location of 100 shifts by 70 to 80 and 120.
            moved = MovedRect(rect, point.v - Middle(rect.top, rect.bottom), point.h - Middle(rect.left, rect.right));
        } else {
            // Serves topleft for all objects, and location for those that are not card objects.
            moved = MovedRect(rect, point.v - rect.top, point.h - rect.left);
        }
        Send(object, msgSetRect, &moved);
        return true;
    }
    case ViewProperty::Rect: {
        CoordRect rect = ValueToRect(value);
        Send(object, msgSetRect, &rect);
        return true;
    }
    case ViewProperty::Flag:
        // Handlers receive exactly 1 or 0, whatever form the script's value had.
        Send(object, row->setter, ValueToBoolean(value) ? 1 : 0);
        return true;
    case ViewProperty::Adapted:
        // The adapter gets the row's setter because one adapter serves several properties, as with
        // the four colours.
        AdapterOf(row->adapter).set(object, row->setter, value);
        return true;
    case ViewProperty::TextNumber:
        Send(object, row->setter, ValueToInteger(value));
        return true;
    }
    return false;
}

bool GetViewProperty(ObjectHandle object, int16_t propertyAtom, int16_t modifier) {
    const PropertyRow* row = RowOfAtom(propertyAtom);
    if (row == nullptr) return false;
    const Selector getter = row->setter - 12;
    // Asks about the getter, not the setter, so an object may offer a property for reading only.
    if (!Applies(object, *row, getter, modifier)) return false;
    switch (row->property) {
    case ViewProperty::Top: SetAccumulatorInteger(ReadRect(object).top); return true;
    case ViewProperty::Bottom: SetAccumulatorInteger(ReadRect(object).bottom); return true;
    case ViewProperty::Left: SetAccumulatorInteger(ReadRect(object).left); return true;
    case ViewProperty::Right: SetAccumulatorInteger(ReadRect(object).right); return true;
    case ViewProperty::Width: {
        CoordRect rect = ReadRect(object);
        SetAccumulatorInteger(rect.right - rect.left);
        return true;
    }
    case ViewProperty::Height: {
        CoordRect rect = ReadRect(object);
        SetAccumulatorInteger(rect.bottom - rect.top);
        return true;
    }
    case ViewProperty::Location: {
        CoordRect rect = ReadRect(object);
        // Matches the setter's rule. Writing back the location just read gives a shift of zero and
        // leaves the rectangle where it is.
        if (IsCardObject(object)) {
            SetAccumulatorPoint(CoordPoint{static_cast<int16_t>(Middle(rect.top, rect.bottom)),
                                           static_cast<int16_t>(Middle(rect.left, rect.right))});
        } else {
            SetAccumulatorPoint(CoordPoint{rect.top, rect.left});
        }
        return true;
    }
    case ViewProperty::TopLeft: {
        CoordRect rect = ReadRect(object);
        SetAccumulatorPoint(CoordPoint{rect.top, rect.left});
        return true;
    }
    case ViewProperty::BotRight: {
        CoordRect rect = ReadRect(object);
        SetAccumulatorPoint(CoordPoint{rect.bottom, rect.right});
        return true;
    }
    case ViewProperty::Rect: SetAccumulatorRect(ReadRect(object)); return true;
    // Any answer other than zero reads as true.
    case ViewProperty::Flag: SetAccumulatorBoolean(Send(object, getter) != 0); return true;
    case ViewProperty::Adapted: AdapterOf(row->adapter).get(object, getter); return true;
    case ViewProperty::TextNumber: SetAccumulatorInteger(static_cast<int32_t>(Send(object, getter))); return true;
    }
    return false;
}
