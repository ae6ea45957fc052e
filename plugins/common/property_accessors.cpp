// plugins/common/property_accessors.cpp: the change notice the plain field
// setters share.
#include "plugins/common/property_accessors.h"

// The setters store the new value first and skip this when nothing changed, so whatever handles
// msgSetPartChanged already finds the new value in the field.
void PostFieldChange(intptr_t object) {
    PluginCall(object, kHostPostAllChanges, object);
    PluginCall(object, kHostSendMessage, object, msgSetPartChanged, 1, 0, 0, 0, 0, 0, 0, 0);
}

void PostFieldRedraw(intptr_t object) {
    PluginCall(object, kHostPostRedraw, object);
    MarkFieldChanged(object);
}

void MarkFieldChanged(intptr_t object) {
    PluginCall(object, kHostSendMessage, object, msgSetPartChanged, 1, 0, 0, 0, 0, 0, 0, 0);
}
