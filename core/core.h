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
#include "core/bytes/byte_stream.h"
#include "core/bytes/byte_order.h"
#include "core/sjis/charset.h"
#include "core/objects/class_registration.h"
#include "core/system/clipboard.h"
#include "core/coords.h"
#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/exit_list.h"
#include "core/memory/failure.h"
#include "core/files/file_dialogs.h"
#include "core/files/files.h"
#include "core/objects/highlight_owner.h"
#include "core/numbers/intl_records.h"
#include "core/host_interface.h"
#include "core/memory/memory.h"
#include "core/resources/menu_language.h"
#include "core/lists/name_table.h"
#include "core/numbers/numbers.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/services/paint_services.h"
#include "core/bytes/pascal_string.h"
#include "core/libraries/plugins.h"
#include "core/files/paths.h"
#include "core/system/program_services.h"
#include "core/numbers/random.h"
#include "core/lists/record_list.h"
#include "core/resources/resources.h"
#include "core/services/script_services.h"
#include "core/selectors.h"
#include "core/services/shell_services.h"
#include "core/sjis/sjis_text.h"
#include "core/system/sound_services.h"
#include "core/services/stack_services.h"
#include "core/services/text_services.h"
#include "core/numbers/ticks.h"
#include "core/objects/user_level.h"
#include "core/objects/view_properties.h"
