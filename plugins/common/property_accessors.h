// plugins/common/property_accessors.h: the plain field accessors of the
// card-object plug-ins. A getter answers one instance field widened to 32
// bits (signed fields sign-extended); a setter compares its argument with the
// field widened the same way, and on a difference stores it (a narrow field
// keeps the low bits), posts every change flag and marks the part changed.
// A library whose setters give another notice names it as the third
// argument; a colour index is compared by its low byte alone.
//
// A library instantiates them with its own fields locator, a function
// answering the address of its fields for an object handle:
//     {msgGetIcon, FieldGetter<ButtonFieldsOf, &ButtonFields::icon>},
//     {msgSetIcon, FieldSetter<ButtonFieldsOf, &ButtonFields::icon>},
#pragma once
#include <cstdint>
#include <type_traits>

#include "plugins/common/plugin_support.h"

// The field as its getter answers it.
template <typename Field>
constexpr intptr_t WidenField(Field value) {
    return static_cast<intptr_t>(static_cast<int32_t>(value));
}
// An argument as a setter compares it: its 32 bits, sign-extended.
constexpr intptr_t WidenArgument(intptr_t argument) {
    return static_cast<intptr_t>(static_cast<int32_t>(static_cast<uint32_t>(argument)));
}

// What every setter does after a change: every change flag posted, then
// msgSetPartChanged with 1 to the object itself.
void PostFieldChange(intptr_t object);
// The shape's notices: a redraw asked, then msgSetPartChanged with 1; or
// msgSetPartChanged alone, for a field that does not show.
void PostFieldRedraw(intptr_t object);
void MarkFieldChanged(intptr_t object);

template <auto FieldsOf, auto Member>
QRV_PLUGIN_HANDLER(FieldGetter) {
    return WidenField(FieldsOf(reinterpret_cast<intptr_t>(receiver))->*Member);
}

template <auto FieldsOf, auto Member, auto Notice = PostFieldChange>
QRV_PLUGIN_HANDLER(FieldSetter) {
    const auto object = reinterpret_cast<intptr_t>(receiver);
    auto& field = FieldsOf(object)->*Member;
    if (WidenField(field) == WidenArgument(a1)) return 0;
    field = static_cast<std::remove_reference_t<decltype(field)>>(a1);
    Notice(object);
    return 0;
}

template <auto FieldsOf, auto Member, auto Notice = PostFieldChange>
QRV_PLUGIN_HANDLER(LowByteFieldSetter) {
    const auto object = reinterpret_cast<intptr_t>(receiver);
    uint8_t& field = FieldsOf(object)->*Member;
    const auto low = static_cast<uint8_t>(a1 & 0xFF);
    if (field == low) return 0;
    field = low;
    Notice(object);
    return 0;
}
