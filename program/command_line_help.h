// program/command_line_help.h: what QRVPLAY says for --help, -h and
// --version, which it takes before any setting is read or stack opened.
#pragma once
#include <cstdio>

// True when the word asks for help or the version; the text is then printed
// on out.
bool PrintCommandLineHelp(const char* word, std::FILE* out);
