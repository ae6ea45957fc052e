// core/libraries/libraries.h: the face of the area: the host interface table behind the plug-ins,
// its service suites, plug-in and external-command libraries and their message hooks.
#pragma once
#include "core/libraries/plugins.h"
#include "core/libraries/host_services.h"
