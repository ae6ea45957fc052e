// tests/shell/text_engine_fixture.cpp: the dialogs' edit items run on the
// text engine, installed before any test as the toolbox start-up does.
#include "text/text.h"

namespace {

const bool kTextEngineInstalled = [] {
    InstallTextEngine();
    return true;
}();

}  // namespace
