// program/builtin_classes.h: the table of the built-in classes, in the order
// of registration, with the sizes their 16-bit layouts give. A class whose
// subsystem has not built it yet is registered as a placeholder from its
// row: no handlers of its own, so it answers every selector as its
// superclass does, and its sizes follow its superclass's real ones.
#pragma once
#include <cstdint>

#include "core/objects/object.h"

struct BuiltinClassRow {
    uint32_t code;
    uint32_t superclass;    // 0 for the root
    uint16_t recordBytes;   // of the 16-bit class record
    uint16_t methodHint;
    uint16_t instanceBytes; // of the 16-bit instance
    bool isRegistered;      // made at start-up
};

// Every built-in class, registered or not, in order.
const BuiltinClassRow* BuiltinClassRows(int32_t* count);
const BuiltinClassRow* FindBuiltinClassRow(uint32_t code);

// Makes the class of the row under its registered superclass; the record
// and instance grow past the superclass's by the bytes the row adds.
// Null when the code has no row or its superclass is missing.
ClassRecord* RegisterPlaceholderClass(uint32_t code);
