// core/script_services.h: what the core asks of the script engine. The engine
// installs its routines with InstallScriptServices at start-up; until it does,
// the core sees an engine in which no external command is drawing.
#pragma once

struct ScriptServices {
    // True while an external command has begun drawing into the card window
    // and not suspended it (the two counts of external drawing differ).
    bool (*isExternalDrawing)();
};

// Replaces the routines; a null entry keeps the one in place.
void InstallScriptServices(const ScriptServices& services);

bool IsExternalCommandDrawing();
