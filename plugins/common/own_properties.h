// plugins/common/own_properties.h: a card-object class's own properties as
// its msgSetProperty and msgGetProperty handlers find them: which of the
// class's registered atoms a request names, whether it names an element,
// and the host's property adapters that do the work.
#pragma once
#include <cstddef>
#include <cstdint>

#include "plugins/common/plugin_support.h"

namespace card_objects {

template <typename... Args>
intptr_t Lang(intptr_t object, int entry, Args... args) {
    return PluginSuiteCall(object, kHostLangSuite, entry, args...);
}

// The property whose atom this is, -1 when the class did not register it.
template <size_t N>
int OwnProperty(const int16_t (&atoms)[N], intptr_t atom) {
    for (size_t k = 0; k < N; ++k) {
        if (atoms[k] == static_cast<int16_t>(atom)) return static_cast<int>(k);
    }
    return -1;
}

// An index of 0 or more asks for an element of the object; -1 for none.
inline bool HasIndex(intptr_t index) { return static_cast<int16_t>(index) >= 0; }

}  // namespace card_objects
