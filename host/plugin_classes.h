// host/plugin_classes.h: plug-in classes. A plug-in makes its one class
// through the host interface table in one of four forms; every form but the
// direct one (kHostCreateClass, a plain CreateClass) registers the class:
// its flags and names in the class record, its script name in the plug-in
// KindTable and in the plug-in class name table, which also holds the
// synonyms. Names in the tables are lower-cased and cut to 15 characters;
// the class keeps the plug-in's own strings by pointer, the library staying
// loaded for the whole run.
#pragma once
#include <cstdint>

#include "core/host_interface.h"
#include "core/objects/object.h"

constexpr int16_t kPluginClassNameMaximum = 15;

// Flags in descriptor order: open/close messages, new/delete messages,
// holds text, holds content data, created on the card, keeps value types.
constexpr int kPluginClassFlagCount = 6;

// Answers null, registering nothing, when CreateClass cannot make the class:
// an unknown superclass, no memory, or sizes below the superclass's.
ClassRecord* RegisterPluginClass(uint32_t superclassCode, uint32_t classCode, uint16_t recordSize,
                                 uint16_t methodCountHint, uint16_t instanceSize, const uint8_t* scriptName,
                                 const uint8_t* displayName, const uint8_t (&flags)[kPluginClassFlagCount]);
// Null for a null descriptor or a size field other than kPluginDescriptorSize.
ClassRecord* CreatePluginClassFromDescriptor(uint32_t superclassCode, const PluginClassDescriptor* descriptor);
ClassRecord* CreatePluginClassFromExtendedDescriptor(const ExtendedPluginClassDescriptor* descriptor);
// The class the most recent RegisterPluginClass made; property
// registration attaches to it.
ClassRecord* LastPluginClass();
// The library whose install entry made the class; null for a class of the
// program's own or one made outside an install entry.
HINSTANCE PluginClassLibrary(uint32_t classCode);

// Both names lower-cased and cut to 15; the pair goes into the alias table
// and the short name into the plug-in class name table. Answers its ID
// there, -1 when it cannot be entered.
int16_t AddPluginClassSynonym(const uint8_t* shortName, const uint8_t* className);
// The name exactly as given is a plug-in class name or synonym.
bool IsClassName(const uint8_t* name);
// The names one per line (13 between lines, none after the last), in order
// of entry, leaving out a name that is an alias of an earlier one or the
// other way round. False when the handle cannot be sized.
bool ClassNamesText(Handle text);

// A class under 'OBJC' with room for 3 handlers and instances of the root
// fields only, whose contents handlers are the three procedures, and a new
// instance of it; null when either cannot be made.
ObjectHandle NewChunkReferenceObject(uint32_t classCode, uint16_t recordSize, MethodHandler put, MethodHandler get,
                                     MethodHandler remove);

// What MISC +0x0C8 writes; nothing for null.
void GetHostEnvironment(HostEnvironmentInfo* out);

// Forgets the name table and the last class, for a run that starts over.
void ResetPluginClasses();
