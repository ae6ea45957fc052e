// script/context/script_files.h: the table of text files that scripts opened, kept
// by the current handler frame, and the open, close, read and write
// commands; the print-job start and end that open and close use.
#pragma once
#include <cstdint>

#include "script/context/context.h"

// The slot of the file whose path is byte for byte the given PascalString,
// or -1.
int16_t FindScriptFile(const uint8_t* path);
void AddScriptFile(const OpenScriptFile& record);
bool ScriptFileHandle(const uint8_t* path, int16_t* dosHandle);
// Takes the record out; the file stays open.
bool RemoveScriptFile(const uint8_t* path);
void CloseAllScriptFiles();

intptr_t OpenCommand(intptr_t rootObject);
intptr_t CloseCommand(intptr_t rootObject);
intptr_t ReadCommand(intptr_t rootObject);
intptr_t WriteCommand(intptr_t rootObject);

// open printing [with dialog] and close printing.
void StartPrintJob();
void EndPrintJob();
bool PrintJobIsOpen();
