// shell/shell.h: the application shell and user interface, subsystem 3.
// Other subsystems include this header and nothing else of shell/; each area
// below has its own.
#pragma once
#include "shell/views.h"
