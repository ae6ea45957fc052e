// tests/host/host_shell_fixture.cpp: the shell tests' menus, windows,
// dialogs and window objects, for the menu, dialog and scroll-bar services
// of the host table.
#include "tests/shell/dialogs_fixture.cpp"
#include "tests/shell/events_fixture.cpp"
#include "tests/shell/menus_fixture.cpp"
#include "tests/shell/shell_fixture.cpp"
#include "tests/shell/window_objects_fixture.cpp"
#include "tests/shell/windows_fixture.cpp"
