// host/host_services.h: the host interface slots and suite entries served
// above the core: plug-in class creation and registration, idle objects,
// visual effects, the object utilities, the environment record and the cell
// tables, and the hooks of object events. Start-up installs them before
// the table is built.
#pragma once
#include <cstdint>

void InstallHostLayerServices();

// Object events posted by plug-ins reach the application object as
// msgObjectEvent; its handler offers them to the hooks, front to back, until
// one consumes the event, and answers whether one did.
// The core's OfferObjectEventToPlugins reaches it through the installed
// services.
bool RunObjectEventHooks(intptr_t applicationObject, int16_t first, intptr_t second);

struct HandleRecord;
struct ScriptValue;

// Reference texts. GetObjectReferenceText writes the object's full reference
// by ID numbers into text (a PascalString buffer of 256 bytes) when its class
// answers msgGetIdReferenceText itself; false otherwise or for null.
// ObjectFromReferenceText reads such a text as a required object reference
// (script error 35 raised when it names none), leaving the scanner as it was.
bool GetObjectReferenceText(HandleRecord* object, uint8_t* text);
HandleRecord* ObjectFromReferenceText(const uint8_t* text);

// An object's content data as a value: a text value whose text handle is
// null and whose second handle holds the data the object writes. Setting
// hands the value's text and second handle to msgReadObjectStream (joined,
// the text padded to a multiple of 8 bytes) and marks the data changed.
// 0; 3 when memory runs out; 26 for null or an object without the selector.
int16_t GetObjectDataValue(HandleRecord* object, ScriptValue* value);
int16_t SetObjectDataValue(HandleRecord* object, const ScriptValue* value);
