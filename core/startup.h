// core/startup.h: the program starts in two layers and stops in the reverse
// order. The toolbox (memory, exit list, event queue, resources, menus,
// graphics, windows, fonts, standard cursors, text scrap, dialogs, sound)
// starts first and stops last; the application (kind tables, script
// tables, host interface, classes and global objects, plug-ins, card
// window, script context, menus, card cache, purge callbacks) starts on it
// and stops before it. Each stop does its work only after its start has
// completed.
#pragma once
#include <cstdint>

struct HandleRecord;
using Handle = HandleRecord*;

// The toolbox layer.
void ToolboxStartup();
void ToolboxShutdown();
bool IsToolboxStarted();
// The number of files the process may hold open.
constexpr uint16_t kOpenFileLimit = 40;

// The application layer.
void StartApplication();
void StopApplication();
bool IsApplicationLayerStarted();

// The base menu language: the text of the program's 'STR ' resource
// kMenuLanguageStringId ("MenuLanguage"), or kDefaultMenuLanguage when it is
// missing, and the id of the 'STR#' list of that name, 0 when none. Read at
// application start-up; the handle holds the characters alone.
constexpr int16_t kMenuLanguageStringId = 128;
constexpr const char* kDefaultMenuLanguage = "english";
void ReadBaseMenuLanguage();
Handle BaseMenuLanguage();
int16_t BaseMenuListId();
