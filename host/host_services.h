// host/host_services.h: the host interface slots and suite entries served
// above the core: plug-in class creation and registration, idle objects,
// visual effects, the object utilities, the environment record and the cell
// tables, and the hooks of object events. Start-up installs them before
// the table is built.
#pragma once
#include <cstdint>

void InstallHostLayerServices();

// Object events posted by plug-ins reach the application object as
// msgObjectEvent; its handler offers them to the hooks, front to back, until
// one consumes the event, and answers whether one did.
// FIXME: the application object's msgObjectEvent handler calls this once
// the 'Appl' class is built.
bool RunObjectEventHooks(intptr_t applicationObject, int16_t first, intptr_t second);
