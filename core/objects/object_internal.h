// core/objects/object_internal.h: what the class runtime's own files share.
#pragma once
#include "core/objects/object.h"

// Enters the record in the ClassTable under its code, replacing (and
// releasing when nothing holds it) a class of the same code. False when the
// table cannot grow.
bool RegisterClassRecord(uint32_t classCode, ClassRecord* record);
void ResetClassTable();
void ResetInstancePool();

inline ClassRecord* ClassOf(ObjectHandle object) { return HeaderOf(object)->classRecord; }
// The handler as the class's table holds it, without the lookup cache.
MethodHandler LookUpMethodInTable(ClassRecord* classRecord, Selector selector);
// Drops every cached lookup: a method table changed or a class record was
// made or freed.
void ForgetMethodLookups();
// A method table of size empty slots, or null.
Handle MakeMethodTable(int32_t size);
// The class whose code follows classCode in the table's order; the first
// class when fromStart. Null at the end.
ClassRecord* ClassAfter(uint32_t classCode, bool fromStart);
