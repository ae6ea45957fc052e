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
#include "core/byte_stream.h"
#include "core/byte_order.h"
#include "core/charset.h"
#include "core/class_registration.h"
#include "core/clipboard.h"
#include "core/coords.h"
#include "core/dyn_array.h"
#include "core/error_codes.h"
#include "core/exit_list.h"
#include "core/failure.h"
#include "core/file_dialogs.h"
#include "core/files.h"
#include "core/highlight_owner.h"
#include "core/intl_records.h"
#include "core/host_interface.h"
#include "core/memory.h"
#include "core/menu_language.h"
#include "core/name_table.h"
#include "core/numbers.h"
#include "core/object.h"
#include "core/object_kinds.h"
#include "core/paint_services.h"
#include "core/pascal_string.h"
#include "core/plugins.h"
#include "core/paths.h"
#include "core/program_services.h"
#include "core/random.h"
#include "core/record_list.h"
#include "core/resources.h"
#include "core/script_services.h"
#include "core/selectors.h"
#include "core/shell_services.h"
#include "core/sjis_text.h"
#include "core/sound_services.h"
#include "core/stack_services.h"
#include "core/text_services.h"
#include "core/ticks.h"
#include "core/user_level.h"
#include "core/view_properties.h"
