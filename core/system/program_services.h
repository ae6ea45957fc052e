// core/system/program_services.h: the program's own command line, the folders
// where stacks are looked for, and starting other programs.
//
// Other programs are started directly, never through a shell or the
// command interpreter, so no text of a script changes what is run.
#pragma once
#include <cstdint>

#include "core/error_codes.h"

// Starting programs. Each answers kNoError when the program started, else
// kScriptErrorProgramNotStarted. RunProgram splits its command line
// (a PascalString) into the program and its arguments at spaces and tabs,
// keeping text in double quotes in one word. RunProgramWithDocument gives
// the program the document, when there is one, as exactly one argument,
// however it is spelled; a null or empty document gives none.
ErrorCode RunProgram(const uint8_t* commandLine);
ErrorCode RunProgramWithDocument(const uint8_t* program, const uint8_t* document);

// The command line, kept from program entry (a zero-ended string). Its
// words are runs of characters other than space and tab; no quoting is
// recognised, so a word never holds a space. Words count from 1.
void SetCommandLine(const char* commandLine);
int16_t CountCommandLineWords();
// out (a PascalString) gets the word, cut to 255 characters, or is emptied
// when there are fewer words; it is left as it was for a number below 1.
void CommandLineWord(int16_t number, uint8_t* out);
// The stack's path as the start-up code found it, kept whole (a path may
// hold blanks, which the words cannot); empty or null forgets it.
void SetStackArgument(const char* path);
// Goes to the stack of the kept stack argument, else of the first word;
// false when there is neither.
bool OpenCommandLineStack();

// Adds to the script global "stacks" the program's folder (with its last
// "\") and that folder's "LIBRARY\" folder, one line each. Runs when the
// script context is set up.
void AddLibraryFolders();
