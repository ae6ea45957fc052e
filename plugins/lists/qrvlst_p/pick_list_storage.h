// plugins/lists/qrvlst_p/pick_list_storage.h: the pick list in the stack
// file, in three stored forms that the card-object machinery asks for: the
// object-data block after the card object's (settings and stored row
// hilites), the cells as the cell table's own stored form (the object's
// contents), and the text-settings stream (fonts, colours, alignments and
// per-column texts). Every reader is bounded by the block and the lengths
// the host hands in; a damaged one is refused whole and the list keeps
// what it had.
#pragma once
#include <cstdint>

#include "plugins/lists/qrvlst_p/pick_list.h"

namespace qrvlst {

// The object-data block: 6 bytes of prefix (version, length), the fields up
// to offset 559, then one byte per stored row hilite.
constexpr int32_t kObjectDataPrefixSize = 6;
constexpr int32_t kObjectDataFieldsSize = 554;
constexpr int32_t kObjectDataSize = kObjectDataPrefixSize + kObjectDataFieldsSize;  // 560
// Blocks before this one store colResize with the opposite sense.
constexpr uint32_t kColResizeSenseVersion = 0x02000003;
// The text-settings stream's older versions: the last of each that lacks
// what it names.
constexpr uint32_t kSettingsWithoutLabels = 0x02000003;  // the five label fields
constexpr uint32_t kSettingsWithoutTextHeight = 0x02000004;  // textHeight
constexpr uint32_t kSettingsWithoutLists = 0x02000005;  // the per-column lists
// The cells are the object's contents of this kind.
constexpr intptr_t kCellContentsKind = 3;
// A reader's answer for stored data that does not hold what it claims.
constexpr intptr_t kStoredFormRefused = -1;

// The text-settings stream's length for the list as it stands, before the
// rounding to an even number.
int32_t TextSettingsStreamLength(intptr_t object);

// Handlers.
QRV_PLUGIN_HANDLER(PickListWriteObjectData);
QRV_PLUGIN_HANDLER(PickListReadObjectData);
QRV_PLUGIN_HANDLER(PickListGetContentData);
QRV_PLUGIN_HANDLER(PickListSetContentData);
QRV_PLUGIN_HANDLER(PickListGetContentsHandle);
QRV_PLUGIN_HANDLER(PickListSetDataChanged);
QRV_PLUGIN_HANDLER(PickListWriteObjectStream);
QRV_PLUGIN_HANDLER(PickListReadObjectStream);

}  // namespace qrvlst
