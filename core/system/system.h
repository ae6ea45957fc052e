// core/system/system.h: the face of the area: the clipboard, sounds, notes and beeps, the command
// line, the library folders and other programs.
#pragma once
#include "core/system/clipboard.h"
#include "core/system/sound_services.h"
#include "core/system/program_services.h"
