// tests/host/host_shell_fixture.cpp: the shell tests' menus, windows,
// dialogs and window objects, for the menu, dialog and scroll-bar services
// of the host table.
#include "tests/shell/dialogs/dialogs_fixture.cpp"
#include "tests/shell/events/events_fixture.cpp"
#include "tests/shell/menus/menus_fixture.cpp"
#include "tests/shell/shell_fixture.cpp"
#include "tests/shell/window_objects/window_objects_fixture.cpp"
#include "tests/shell/windows/windows_fixture.cpp"
