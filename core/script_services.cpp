// core/script_services.cpp: the script engine's routines as the core calls them.
#include "core/script_services.h"

namespace {

bool NoExternalDrawing() { return false; }

ScriptServices gScript{NoExternalDrawing};

}  // namespace

void InstallScriptServices(const ScriptServices& services) {
    if (services.isExternalDrawing != nullptr) gScript.isExternalDrawing = services.isExternalDrawing;
}

bool IsExternalCommandDrawing() { return gScript.isExternalDrawing(); }
