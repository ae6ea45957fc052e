// core/services/script_value.h: the typed value of the script engine, as the engine,
// the core and the plug-ins share it. A type code, then the content of that
// type, in this field order:
//   TYPE  CONTENT
//     0   text: text handle (the characters, no terminator; the length is the
//         handle's size), companion handle or null, text container object
//     1   real: a double
//     2   integer: signed 32 bits
//     3   boolean: one byte, 0 or 1
//     4   text slice: characters owned by someone else (script source, a
//         constant's text) and a signed 16-bit length
//     5   empty: nothing
//     6   unsigned: 32 bits (dates travel so: seconds since 1 January 1904)
//     7   point: v, h
//     8   rectangle: top, left, bottom, right
//     9   list: a ValueList handle
// Handles and pointers are pointer-sized here, so the record is 32 bytes,
// not 16; the order of the fields is kept. A type code whose high half is
// not zero, or above 9, is no valid type.
//
// A text value owns its two handles and a list value its list; nothing else
// is owned. The text container is the object whose contents handlers take
// chunks of the value's text.
#pragma once
#include <cstdint>

#include "core/coords.h"

struct HandleRecord;
using Handle = HandleRecord*;
using ObjectHandle = Handle;

constexpr uint32_t kValueText = 0;
constexpr uint32_t kValueReal = 1;
constexpr uint32_t kValueInteger = 2;
constexpr uint32_t kValueBoolean = 3;
constexpr uint32_t kValueSlice = 4;
constexpr uint32_t kValueEmpty = 5;
constexpr uint32_t kValueUnsigned = 6;
constexpr uint32_t kValuePoint = 7;
constexpr uint32_t kValueRect = 8;
constexpr uint32_t kValueList = 9;

// The three text fields, in the order the contents handlers receive them.
struct ScriptTextContent {
    Handle text;
    Handle companion;        // opaque data some containers deliver; null when none
    ObjectHandle container;
};

struct ScriptSliceContent {
    const uint8_t* characters;
    int16_t length;
};

struct ScriptValue {
    uint32_t type;
    union {
        ScriptTextContent text;
        double real;
        int32_t integer;
        uint8_t boolean;
        ScriptSliceContent slice;
        uint32_t unsignedValue;
        CoordPoint point;
        CoordRect rect;
        Handle list;
    };
};
