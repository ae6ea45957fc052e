// script/functions/system_functions.cpp: what the player and its machine report:
// the version and platform, memory and disk space, the display, the
// visual effects, the sound, the last result and the script menus.
#include <cstring>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/files/files.h"
#include "core/libraries/host_services.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/services/paint_services.h"
#include "core/resources/resources.h"
#include "core/selectors.h"
#include "core/system/sound_services.h"
#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
#include "script/functions/builtin_functions.h"
#include "script/commands/command_procedures.h"
#include "script/script_internal.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menus.h"
#include "shell/events/program_entry.h"
#include "shell/windows/windows.h"

namespace {

constexpr int32_t kLargestSize = 2147483647;

// "日本語版" in Shift-JIS.
const uint8_t kJapaneseEdition[] = {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0x94, 0xC5};
const char kRightsLine[] = "Copyright (C) the Quorvel player's authors. All rights reserved.";

void AppendText(Handle text, const char* bytes) { AppendBytes(bytes, text, static_cast<int32_t>(std::strlen(bytes))); }

}  // namespace

// "1.1J"; with "long" two lines: the name and full version, then the
// rights line. Other modifiers are taken and ignored.
intptr_t VersionFunction(intptr_t, intptr_t modifier, intptr_t) {
    Handle text = AllocateHandle(0);
    if (modifier == -1 || modifier != FunctionModifierAtom(kModifierLong)) {
        AppendText(text, "1.1J");
    } else {
        AppendText(text, "Quorvel Runtime ");
        if (IsPluginMode()) AppendText(text, "Plugin ");
        AppendText(text, "Version 1.1.2.0 (");
        AppendBytes(kJapaneseEdition, text, sizeof kJapaneseEdition);
        AppendText(text, ")\r");
        AppendText(text, kRightsLine);
    }
    SetAccumulatorTextHandle(text);
    return 0;
}

intptr_t ResultFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorTextClone(GetResultHandle());
    return 0;
}

intptr_t HeapSpaceFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorInteger(AvailableMemory());
    return 0;
}

intptr_t PlatformFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    const uint8_t kWindows[] = {7, 'W', 'i', 'n', 'd', 'o', 'w', 's'};
    SetAccumulatorPascal(kWindows);
    return 0;
}

intptr_t ClassesFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    Handle text = AllocateHandle(0);
    if (!PluginClassNamesText(text)) ResizeHandle(text, 0);
    SetAccumulatorTextHandle(text);
    return 0;
}

intptr_t EffectsFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    Handle text = AllocateHandle(0);
    if (!EffectNamesText(text)) ResizeHandle(text, 0);
    SetAccumulatorTextHandle(text);
    return 0;
}

intptr_t SystemColorsFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    PascalString name;
    DepthCodeName(DisplayDepthCode(), name);
    SetAccumulatorPascal(name);
    return 0;
}

// Free bytes of the current drive. Only 32 bits of the product were kept,
// a wrong number on large disks: the answer stops at 2147483647.
intptr_t DiskSpaceFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    uint32_t bytes = 0;
    if (FreeDiskSpace(&bytes) != 0) bytes = 0;
    SetAccumulatorInteger(bytes > static_cast<uint32_t>(kLargestSize) ? kLargestSize : static_cast<int32_t>(bytes));
    return 0;
}

// "done", or while notes play the name of the sound the play command
// started last.
intptr_t SoundFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    const uint8_t kDone[] = {4, 'd', 'o', 'n', 'e'};
    SetAccumulatorPascal(NotesFinished() ? kDone : CurrentSoundName());
    return 0;
}

intptr_t ScreenRectFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    CoordRect rect{};
    GetScreenRect(&rect);
    SetAccumulatorRect(rect);
    return 0;
}

intptr_t StackSpaceFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorInteger(StackBytesLeft());
    return 0;
}

// check menuitem <item> of menu <menu>: its recorded checked state.
intptr_t CheckFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    SetAccumulatorBoolean(ScriptMenuItemChecked());
    return 0;
}

// popupmenuselect(point, items, item) or (h, v, items, item): the item
// chosen in a pop-up menu at the point of the card; a list of any other
// size is a silent cancel.
intptr_t PopupMenuSelectFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    EvaluateList();
    ScriptValue* value = GetAccumulatorValue();
    const int32_t count = value->type == kValueList ? CountValueListItems(value->list) : 1;
    if (count != 3 && count != 4) {
        RaiseFailure(kScriptErrorSilentCancel);
        return 0;
    }
    Handle list = CopyValueList(value->list);
    Handle items = AllocateHandle(0);
    int32_t chosen = 0;
    const int16_t code = RunProtected([&] {
        ScriptValue item;
        InitValue(&item);
        CoordPoint point{};
        int32_t index = 0;
        GetValueListItem(list, index++, &item);
        if (count == 3) {
            point = ValueToPoint(&item);
        } else {
            point.h = static_cast<int16_t>(ValueToInteger(&item));
            DisposeValue(&item);
            GetValueListItem(list, index++, &item);
            point.v = static_cast<int16_t>(ValueToInteger(&item));
        }
        DisposeValue(&item);
        GetValueListItem(list, index++, &item);
        ValueToTextInto(&item, items);
        DisposeValue(&item);
        GetValueListItem(list, index, &item);
        const int32_t marked = ValueToInteger(&item);
        DisposeValue(&item);
        chosen = PopUpMenuFromText(point, static_cast<int16_t>(marked), items) & 0xFFFF;
    });
    FreeHandle(items);
    DisposeValueList(list);
    if (code != 0) {
        ReraiseFailure();
        return 0;
    }
    SetAccumulatorInteger(chosen);
    return 0;
}

// "browse tool", the paint tool's name and " tool", or the chosen object
// tool's kind and " tool": the kind whose index is the tool mode less 2.
intptr_t ToolFunction(intptr_t, intptr_t modifier, intptr_t) {
    RejectModifier(modifier);
    ObjectHandle application = ApplicationObject();
    PascalString text;
    text[0] = 0;
    if (application == nullptr || Send(application, msgIsNotBrowsing) == 0) {
        AppendCToPascal("browse tool", text);
    } else if (Send(application, msgIsPaintMode) != 0) {
        const uint8_t* first = nullptr;
        const uint8_t* second = nullptr;
        PaintToolName(static_cast<int16_t>(Send(application, msgGetTool)), &first, &second);
        AppendPascal(first, text, kPascalMaximum);
        if (second != nullptr) {
            AppendCToPascal(" ", text);
            AppendPascal(second, text, kPascalMaximum);
        }
        AppendCToPascal(" tool", text);
    } else {
        const auto mode = static_cast<int16_t>(Send(application, msgGetToolMode));
        ClassRecord* record = KindClassByIndex(static_cast<int16_t>(mode - 2));
        const PartClassData* data = record != nullptr ? PartClassDataOf(record) : nullptr;
        if (data != nullptr && data->scriptName != nullptr && data->scriptName[0] > 0) {
            AppendPascal(data->scriptName, text, kPascalMaximum);
            AppendCToPascal(" tool", text);
        }
    }
    SetAccumulatorPascal(text);
    return 0;
}

// The item texts of the MENU resource of that name, newest file first and
// without case, each followed by a return; empty when there is none.
intptr_t MenuFunction(intptr_t, intptr_t modifier, intptr_t parenthesized) {
    RejectModifier(modifier);
    PascalString name;
    FunctionArgumentText(parenthesized != 0, name);
    Handle text = AllocateHandle(0);
    int16_t menuId = 0;
    if (FindNamedResourceId(FourCharCode("MENU"), name, &menuId)) {
        MenuHandle record = MenuRecordForId(menuId);
        const int16_t count = record != nullptr ? NumberOfMenuItems(MenuRef(record)) : 0;
        for (int16_t item = 1; item <= count; ++item) {
            PascalString itemText;
            MenuItemTextById(menuId, item, itemText);
            if (AppendBytes(itemText + 1, text, itemText[0]) != 0 || AppendBytes("\r", text, 1) != 0) {
                // The text could not grow: no answer rather than part of one.
                ResizeHandle(text, 0);
                break;
            }
        }
    }
    SetAccumulatorTextHandle(text);
    return 0;
}
