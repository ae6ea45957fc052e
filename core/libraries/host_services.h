// core/libraries/host_services.h: the host interface slots and suite entries that the
// plug-in host services layer serves (class registration, events, idle
// objects, cell tables and the rest above the core). The layer installs its
// routines with InstallHostServices before the table is built; until it
// does, those slots and entries stay on HostUnusedSlot.
#pragma once
#include <cstdint>

#include "core/host_interface.h"
#include "core/memory/memory.h"

using ObjectHandle = Handle;

struct HostServices {
    // Sets the layer's service slots of the table.
    void (*fillSlots)(HostInterfaceTable* table) = nullptr;
    // Sets the layer's entries of a suite just made (its code tells which).
    void (*fillSuite)(ServiceSuite* suite) = nullptr;
    // Offers an object event to the plug-ins' event hooks; true when one
    // consumed it.
    bool (*offerObjectEvent)(ObjectHandle object, int16_t first, int32_t second) = nullptr;
    // Whether a name (a PascalString) names a plug-in class or a synonym of
    // one; fills a text with the class names, one a line, a synonym once.
    bool (*isClassName)(const uint8_t* name) = nullptr;
    bool (*classNamesText)(Handle text) = nullptr;
};
void InstallHostServices(const HostServices& services);
const HostServices& CurrentHostServices();

// The application object's msgObjectEvent asks this first; false while the
// host layer is not installed.
bool OfferObjectEventToPlugins(ObjectHandle object, int16_t first, int32_t second);
// The plug-in class names for the script (its variable check and
// "classes"); while the host layer is not installed, no name is a class's
// and the text is left alone (false).
bool IsPluginClassName(const uint8_t* name);
bool PluginClassNamesText(Handle text);

// The suite registry (the SUBS suite). SubsNewSuite makes a zero-filled
// non-relocatable suite of count entries, each on HostUnusedSlot, and puts it
// at the front of the registry; null when memory runs out, and nothing is
// registered then. SubsDisposeSuite removes the first registry entry that
// holds the suite and frees it; null is ignored.
ServiceSuite* SubsNewSuite(uint32_t header, uint32_t code, uint16_t count);
void SubsDisposeSuite(ServiceSuite* suite);
// The suite registered under the code, newest first; null when none.
ServiceSuite* FindServiceSuite(uint32_t code);
int16_t ServiceSuiteCount();
// Disposes every registered suite and the registry, and empties the table's
// suite slots; the exit list runs it.
void DisposeServiceSuites();
// Forgets the registry without freeing it, for a table built again after the
// memory manager started over.
void ForgetServiceSuites();

// Plug-in exit callbacks. Shutdown runs them once, in order of registration,
// each with the root object and its data and under a frame of its own: a
// callback that raises is reported and the others still run. The list is
// empty afterwards. Answers the number of callbacks, or -1 when the list
// cannot grow.
int16_t AddPluginExitCallback(PluginExitCallback callback, intptr_t data);
void RunPluginExitCallbacks();
int16_t PluginExitCallbackCount();
