// program/command_line_help.cpp: the usage text names every setting and exit
// status, as the README's tables do.
#include "program/command_line_help.h"

#include <cstring>

namespace {

// Answers the help and version words by printing fixed text to the stream the caller passes. The
// program's main asks it only when there is exactly one argument, and ends with status 0 on true.
// The texts carry their own line ends, since fputs adds none.
constexpr const char* kVersionLine = "QRVPLAY, Quorvel Runtime Version 1.1.2.0 for Linux\n";

// The adjacent literals join into one string. The statuses are typed in by hand, so a change to a
// constant such as the player's kShutdownStatus, 255, must be repeated here.
constexpr const char* kUsage =
    "usage: QRVPLAY [STACK [ARGUMENT...]]\n"
    "       QRVPLAY --help | -h | --version\n"
    "Plays STACK (a Linux path or a DOS path such as C:\\STACKS\\DEMO.STA).\n"
    "\n"
    "Settings (environment):\n"
    "  QRV_BACKEND          sdl (a window) or headless (the screen in memory)\n"
    "  QRV_SCREEN           the virtual screen, WxH or WxHxDEPTH (8 or 24); 1024x768x24\n"
    "  QRV_INPUT            headless: a script of input lines\n"
    "  QRV_CLOCK            virtual: the clock moves only as the player waits\n"
    "  QRV_DRIVES           DOS drive letters onto Linux folders; C=/\n"
    "  QRV_WINDIR           the folder holding WIN.INI and DASKIN.INI\n"
    "  QRV_AUDIO_OUT        headless: a WAVE file receiving every sound played\n"
    "  QRV_PRINT_DIR        the folder receiving printed pages\n"
    "  QRV_TRUSTED_FOLDERS  the folders whose stacks may bring their own library\n"
    "  QRV_GLOBAL_LIMIT     a cap in bytes on global memory\n"
    "  QRV_MOVIE_ENGINE     ffmpeg, test or none\n"
    "\n"
    "Exit statuses:\n"
    "  255  ended through the player's shutdown (a quit, the input's end, a closed window)\n"
    "  2    the input script is missing, unreadable or has a bad line\n"
    "  3    a bad setting, or a backend that cannot start\n"
    "  4    the stack argument cannot be named as a drive path\n"
    "  0    --help, -h or --version\n";

}  // namespace

// The match is exact and case-sensitive, and word must not be null. On false nothing has been
// printed, so the caller can go on to treat the word as a stack.
bool PrintCommandLineHelp(const char* word, std::FILE* out) {
    if (std::strcmp(word, "--version") == 0) {
        std::fputs(kVersionLine, out);
        return true;
    }
    if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
        std::fputs(kVersionLine, out);
        std::fputs(kUsage, out);
        return true;
    }
    return false;
}
