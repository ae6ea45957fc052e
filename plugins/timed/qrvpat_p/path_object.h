// plugins/timed/qrvpat_p/path_object.h: the path card object 'PATH' as the
// library installs it: its class-wide data, its instance fields after the
// card object's, its own selectors and the handlers of its life (creation,
// disposal, rectangle, hits, element counts) and of its stored forms.
#pragma once
#include <array>
#include <cstdint>

#include "plugins/common/card_object_support.h"
#include "plugins/common/install_support.h"
#include "plugins/common/plugin_support.h"
#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {

constexpr uint32_t kPathClass = 0x50415448;  // 'PATH'
constexpr uint32_t kPathLabelClass = 0x4C626C20;  // 'Lbl '
// The id of the path's string list, which msgGetClassNumber answers too.
constexpr int16_t kPathStringList = 2506;

// The path's own selectors, with the values its callers send.
constexpr Selector msgStop = 0x03554EBE;
constexpr Selector msgPause = 0x76B24916;
constexpr Selector msgSeek = 0x032EB8A8;
constexpr Selector msgPlay = 0x0397AC5C;
constexpr Selector msgAdvance = 0x2F5DB0A2;
constexpr Selector msgBackUp = 0x49F5F95E;
constexpr Selector msgParseInsertCommand = 0x76AA3F84;
constexpr Selector msgCountElements = 0x2A6EB31B;
constexpr Selector msgCmdInsert = 0x593956A1;
constexpr Selector msgCmdDelete = 0x624CAD0F;
constexpr Selector msgCmdPlay = 0x1C6C5CC6;
constexpr Selector msgCmdPause = 0x4116AAC0;
constexpr Selector msgCmdSeek = 0x6ED29E92;
constexpr Selector msgCmdStop = 0x1E2CB568;
constexpr Selector msgCmdAdvance = 0x4F92BBCC;
constexpr Selector msgCmdBackUp = 0x6B679C08;

// A rectangle as the host passes it: top, left, bottom, right.
struct PathRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// After the host's part of the class record.
struct PathClassData {
    int16_t legChunkIndex;
    int16_t primaryAtom;
    int16_t secondaryAtom;
    int16_t legsCounterIndex;
};

// An entry of the message list: ms from the start of the path and a handle
// holding the name's length byte and characters, or 0.
struct PathMessageEntry {
    int32_t time;
    intptr_t name;
};

constexpr int kMaxAnimObjects = 16;

// After the card object's fields, in this order; the settings block first.
struct PathFields {
    PathSettings settings;
    intptr_t animObjects[kMaxAnimObjects];
    PathRect animRects[kMaxAnimObjects];
    int16_t animCount;
    int16_t playsLeft;
    PathLeg* legs;  // a pointer block of legCount legs
    int16_t legCount;
    int32_t pathStartTime;
    int32_t legStartTime;
    int32_t lastFlipTime;
    int32_t currentTime;
    int32_t endTime;
    int32_t legStartDistance;
    uint8_t reversed;
    uint8_t playState;  // 0 stopped, 1 playing, 2 paused
    uint8_t backingUp;
    int16_t currentObject;
    int16_t currentLeg;
    int32_t totalDuration;
    intptr_t playListIds;  // handle of 16-bit object IDs
    intptr_t messageList;  // handle of PathMessageEntry
    int16_t playListCount;
    int16_t messageCount;
    int16_t nextMessage;
    uint8_t sendingMessage;
    intptr_t pathLabel;
};

PathFields* PathOf(intptr_t path);
PathClassData* PathClassOf(intptr_t path);
// The address of a handle's block.
uint8_t* HandleBytes(intptr_t handle);

// Messages to the path itself and to the card object's handlers.
using card_objects::Send;
using card_objects::SendToCardObject;

// The whole path's ticks: the legs' durations with leg timing, else the
// path's duration; kept in totalDuration.
int32_t TotalDuration(intptr_t path);
// Frees the message names and the list; the count becomes 0.
void FreeMessageList(intptr_t path, PathFields& fields);

// Life of the object.
QRV_PLUGIN_HANDLER(PathGetClassNumber);
QRV_PLUGIN_HANDLER(PathInit);
QRV_PLUGIN_HANDLER(PathDispose);
QRV_PLUGIN_HANDLER(PathContainsPoint);
QRV_PLUGIN_HANDLER(PathCountElements);
QRV_PLUGIN_HANDLER(PathSetRect);
QRV_PLUGIN_HANDLER(PathActivate);
QRV_PLUGIN_HANDLER(PathChangeNotice);
// Tell messages that only pass the matching selector to the path.
QRV_PLUGIN_HANDLER(PathForwardCommand);

// Stored forms and contents.
QRV_PLUGIN_HANDLER(PathWriteObjectData);
QRV_PLUGIN_HANDLER(PathReadObjectData);
QRV_PLUGIN_HANDLER(PathWriteObjectStream);
QRV_PLUGIN_HANDLER(PathReadObjectStream);
QRV_PLUGIN_HANDLER(PathGetContents);
QRV_PLUGIN_HANDLER(PathPutContents);

// Playing, script commands and properties, which the playing machinery
// answers.
QRV_PLUGIN_HANDLER(PathIdle);
QRV_PLUGIN_HANDLER(PathPlayTick);
QRV_PLUGIN_HANDLER(PathStop);
QRV_PLUGIN_HANDLER(PathPause);
QRV_PLUGIN_HANDLER(PathSeek);
QRV_PLUGIN_HANDLER(PathPlay);
QRV_PLUGIN_HANDLER(PathAdvance);
QRV_PLUGIN_HANDLER(PathBackUp);
QRV_PLUGIN_HANDLER(PathParseInsertCommand);
QRV_PLUGIN_HANDLER(PathDeleteElement);
QRV_PLUGIN_HANDLER(PathCmdInsert);
QRV_PLUGIN_HANDLER(PathCmdDelete);
QRV_PLUGIN_HANDLER(PathCmdSeek);
// Each property's procedures, in the order of registration.
constexpr int kPathPropertyCount = 33;
extern const std::array<PropertyProcedures, kPathPropertyCount> kPropertyProcedures;
// The command words and their handlers, in the order of registration.
constexpr int kPathCommandCount = 7;
extern const CommandEntry kPathCommands[kPathCommandCount];

}  // namespace qrvpat
