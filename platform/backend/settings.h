// platform/backend/settings.h: the platform's settings (QRV_* in the
// environment) are checked once, as the program starts, so that a value the
// platform cannot use stops the run instead of being quietly ignored.
#pragma once
#include <string>

namespace backend {

// The exit status of a run stopped by a bad setting, as of a backend that
// cannot start.
constexpr int kExitBadSetting = 3;

// Empty when every setting present has a usable value, else one line naming
// the first bad setting, its value and what it should be.
std::string FirstBadSetting();

// Stops the process with kExitBadSetting and FirstBadSetting's line on
// stderr when there is one.
void CheckSettings();

}  // namespace backend
