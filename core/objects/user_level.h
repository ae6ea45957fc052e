// core/objects/user_level.h: whether an operation may run at the application's user
// level, and the object-info service built on it. This player refuses every
// operation of level 3 or more that the user starts directly; only running
// scripts may perform them.
#pragma once
#include <cstdint>

#include "core/objects/object.h"

// User levels (the application's userlevel property).
constexpr int32_t kBrowseLevel = 1;
constexpr int32_t kTypeLevel = 2;
constexpr int32_t kProtectLevel = 3;
constexpr int32_t kAuthoringLevel = 4;
constexpr int32_t kScriptLevel = 5;

// True when the operation is refused; with report, the refusal is shown.
bool CheckUserLevel(int32_t requiredLevel, bool report);
// The string list 2 item that names a user level in a refusal.
int16_t UserLevelNameItem(int32_t level);
// Offers the object the script message "editobjectinfo" (level 4 needed) and
// tells the object behind the frame window when its cantmodify changed.
void EditObjectInfo(ObjectHandle object);
