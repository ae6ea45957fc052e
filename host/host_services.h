// host/host_services.h: the host interface slots and suite entries served
// above the core: plug-in class creation and registration, idle objects,
// visual effects, the object utilities, the environment record and the cell
// tables. Start-up installs them before the table is built.
#pragma once

void InstallHostLayerServices();
