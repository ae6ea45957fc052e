// program/startup.h: the program starts in two layers and stops in the reverse
// order. The toolbox (memory, exit list, event queue, resources, menus,
// graphics, windows, fonts, standard cursors, text scrap, dialogs, sound)
// starts first and stops last; the application (kind tables, script
// tables, host interface, classes and global objects, plug-ins, card
// window, script context, menus, card cache, purge callbacks) starts on it
// and stops before it. Each stop does its work only after its start has
// completed.
#pragma once
#include <cstdint>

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

// The built-in classes in their fixed order, then the global objects, the
// plug-ins, the external-command libraries and the creatable kinds; once,
// from the application's start-up.
void RegisterClasses();
