// core/core.h: the runtime core: failure frames, the memory
// manager and its services, classes and message sending with the root class,
// the object kind tables, user levels and the highlight owner, byte order and
// streams, strings, record lists, the host interface table, the resource
// manager, the file layer and the DOS path helpers, the open and save
// dialogs, the clipboard, sound, beeps, the tick clock and other programs,
// and the error codes and selectors of the whole system; the system message
// names, the exit list, the base menu language, the plug-in and
// external-command libraries with their message hooks; and the seams where
// it meets the shell, the script engine, the document model and the text
// engine. Other subsystems include this header and nothing else of core/.
#pragma once
#include "core/bytes/bytes.h"
#include "core/coords.h"
#include "core/error_codes.h"
#include "core/files/file_dialogs.h"
#include "core/files/files.h"
#include "core/files/paths.h"
#include "core/host_interface.h"
#include "core/libraries/libraries.h"
#include "core/lists/lists.h"
#include "core/memory/exit_list.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/memory/verify.h"
#include "core/numbers/dates.h"
#include "core/numbers/intl_records.h"
#include "core/numbers/numbers.h"
#include "core/numbers/random.h"
#include "core/numbers/ticks.h"
#include "core/objects/objects.h"
#include "core/resources/menu_language.h"
#include "core/resources/resources.h"
#include "core/selectors.h"
#include "core/services/services.h"
#include "core/sjis/sjis.h"
#include "core/system/system.h"
