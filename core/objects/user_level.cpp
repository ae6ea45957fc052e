// core/objects/user_level.cpp: user-level checks and object info.
#include "core/objects/user_level.h"

#include "core/services/script_services.h"
#include "core/services/shell_services.h"

// Gates operations by user level and runs the object-info service behind that gate. A refusal
// names the level through an item number counted up from browse, so level 3 gives
// kFirstUserLevelNameItem + 2, and a level outside 1 to 5 gives the current-level item.
int16_t UserLevelNameItem(int32_t level) {
    if (level < kBrowseLevel || level > kScriptLevel) return kCurrentLevelNameItem;
    return static_cast<int16_t>(kFirstUserLevelNameItem + level - kBrowseLevel);
}

bool CheckUserLevel(int32_t requiredLevel, bool report) {
    if (!IsScriptActive() && requiredLevel >= kProtectLevel) {
        if (report) ShowErrorAlertStrings(kRuntimeRefusalItem, 0, 0, 0);
        return true;
    }
    auto level = static_cast<int32_t>(SendUnlessNull(ApplicationObject(), msgGetUserLevel));
    if (level >= requiredLevel) return false;
    if (report) ShowErrorAlertStrings(kRefusedAtLevelItem, UserLevelNameItem(level), 0, 0);
    return true;
}

void EditObjectInfo(ObjectHandle object) {
    if (CheckUserLevel(kAuthoringLevel, true)) return;
    // Remembered so that the frame window is told only if the editing really changed the answer.
    intptr_t cantModifyBefore = SendUnlessNull(object, msgGetCantModify);
    // The leading byte is the length, 14. The literal is split because a hex escape would
    // otherwise swallow the following "e" as another digit.
    static const uint8_t kMessage[] = "\x0e" "editobjectinfo";
    // The built-in editor message is sent only when the script message was not handled.
    if (!SendMessageToObject(object, kMessage, nullptr)) SendUnlessNull(object, msgEditObjectInfo);
    if (SendUnlessNull(object, msgGetCantModify) != cantModifyBefore) {
        SendUnlessNull(FrameWindowObject(), msgChangeNotice, 0, 0, 0);
    }
}
