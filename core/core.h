// core/core.h: the runtime core, subsystem 1: failure frames, the memory
// manager and its services, and the error codes of the whole system. Other
// subsystems include this header and nothing else of core/.
#pragma once
#include "core/error_codes.h"
#include "core/failure.h"
#include "core/memory.h"
