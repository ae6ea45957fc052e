// core/objects/class_registration.h: the codes of the classes that the program's
// start-up registers (program/class_order.cpp makes every built-in class,
// each after its superclass, since a subclass copies its superclass's
// handlers and class-wide data when it is made), and the names of the
// messages the system itself sends to scripts.
#pragma once
#include <cstdint>

#include "core/objects/object.h"

constexpr uint32_t kApplicationClassCode = FourCharCode("Appl");
constexpr uint32_t kBackgroundClassCode = FourCharCode("BKGD");
constexpr uint32_t kCardClassCode = FourCharCode("CRDH");

// The system message names: a name table of kSystemMessageRecordBytes
// records (a PascalString key), made on first use. AddSystemMessageName
// finds or adds a name and answers its ID (-1 when the table cannot grow).
constexpr int16_t kSystemMessageRecordBytes = 34;
int16_t AddSystemMessageName(const uint8_t* name);
// The name's ID, -1 when it is not there.
int16_t FindSystemMessageName(const uint8_t* name);
int16_t SystemMessageNameCount();
// Once, after the plug-ins are installed, so that their kinds take part.
void RegisterSystemMessages();
