// plugins/timed/qrvpat_p/path_contents.cpp: the path's stored forms through
// the card-object data stream (its settings block after the base's data, its
// legs, play list and timed messages as its object stream) and its contents
// as a script value, which is that stream.
#include <cstring>
#include <memory_resource>
#include <span>

#include "plugins/timed/qrvpat_p/path_object.h"

namespace qrvpat {
namespace {

constexpr intptr_t kMeasureOnly = 1;

int32_t HandleLength(intptr_t path, intptr_t handle) {
    return handle != 0 ? static_cast<int32_t>(PluginCall(path, kHostHandleSize, handle)) : 0;
}

// The block is the writer's to grow: the stream services write in place.
bool ReserveBlock(intptr_t path, intptr_t block, int64_t end) {
    if (block == 0 || end < 0 || end > INT32_MAX) return false;
    if (HandleLength(path, block) >= end) return true;
    return PluginCall(path, kHostResizeHandle, block, static_cast<int32_t>(end)) == 0;
}

// The bytes of [at, at + length) of a block, or nothing when they are not
// all inside it.
std::span<const uint8_t> BlockRange(intptr_t path, intptr_t block, intptr_t at, intptr_t length) {
    const int64_t size = HandleLength(path, block);
    const auto start = static_cast<int64_t>(static_cast<int32_t>(at));
    const auto count = static_cast<int64_t>(static_cast<int32_t>(length));
    if (block == 0 || start < 0 || count <= 0 || start > size || count > size - start) return {};
    return {HandleBytes(block) + start, static_cast<size_t>(count)};
}

// The path's blocks as the stream writer takes them.
PathContents ContentsOf(const PathFields& fields) {
    PathContents contents;
    if (fields.legs != nullptr) contents.legs.assign(fields.legs, fields.legs + fields.legCount);
    if (fields.playListIds != 0) {
        const auto* ids = reinterpret_cast<const int16_t*>(HandleBytes(fields.playListIds));
        contents.playListIds.assign(ids, ids + fields.playListCount);
    }
    if (fields.messageList != 0) {
        const auto* entries = reinterpret_cast<const PathMessageEntry*>(HandleBytes(fields.messageList));
        for (int k = 0; k < fields.messageCount; ++k) {
            PathMessage message;
            message.time = entries[k].time;
            if (entries[k].name != 0) {
                const uint8_t* name = HandleBytes(entries[k].name);
                message.name.emplace(reinterpret_cast<const char*>(name + 1), name[0]);
            }
            contents.messages.push_back(std::move(message));
        }
    }
    return contents;
}

// A handle holding bytes; 0 when it cannot be had.
intptr_t HandleWith(intptr_t path, const void* bytes, size_t length) {
    const intptr_t handle = PluginCall(path, kHostAllocateHandle, static_cast<int32_t>(length));
    if (handle != 0 && length > 0) std::memcpy(HandleBytes(handle), bytes, length);
    return handle;
}

// The message list of a read in new handles; a name whose handle cannot be
// had leaves its entry without one. False when the list itself cannot be had.
bool NewMessageList(intptr_t path, const std::pmr::vector<PathMessage>& messages, intptr_t* list) {
    *list = 0;
    if (messages.empty()) return true;
    *list = PluginCall(path, kHostAllocateHandle, static_cast<int32_t>(messages.size() * sizeof(PathMessageEntry)));
    if (*list == 0) return false;
    auto* entries = reinterpret_cast<PathMessageEntry*>(HandleBytes(*list));
    for (size_t k = 0; k < messages.size(); ++k) {
        entries[k].time = messages[k].time;
        entries[k].name = 0;
        if (!messages[k].name) continue;
        const std::pmr::string& name = *messages[k].name;
        const intptr_t handle = PluginCall(path, kHostAllocateHandle, static_cast<int32_t>(name.size() + 1));
        if (handle == 0 || HandleLength(path, handle) != static_cast<int32_t>(name.size() + 1)) {
            if (handle != 0) PluginCall(path, kHostFreeHandle, handle);
            continue;
        }
        uint8_t* bytes = HandleBytes(handle);
        bytes[0] = static_cast<uint8_t>(name.size());
        std::memcpy(bytes + 1, name.data(), name.size());
        entries[k].name = handle;
    }
    return true;
}

// Puts a read's legs, play list and messages in place of the path's, each
// in a new block; the replaced blocks are freed. A leg block that cannot be
// had leaves the path as it was; a play list or message list that cannot be
// had leaves that list as it was.
bool TakeRead(intptr_t path, PathStreamRead& read) {
    PathFields& fields = *PathOf(path);
    const size_t legCount = read.contents.legs.size();
    auto* legs = reinterpret_cast<PathLeg*>(
        PluginCall(path, kHostAllocatePointer, static_cast<int32_t>(legCount * kPathLegSize)));
    if (legs == nullptr) return false;
    std::memcpy(static_cast<void*>(legs), read.contents.legs.data(), legCount * kPathLegSize);
    if (fields.legs != nullptr) PluginCall(path, kHostFreePointer, Unit(fields.legs));
    fields.legs = legs;
    fields.legCount = static_cast<int16_t>(legCount);

    if (read.hasPlayList) {
        const std::pmr::vector<int16_t>& ids = read.contents.playListIds;
        const intptr_t list = ids.empty() ? 0 : HandleWith(path, ids.data(), ids.size() * sizeof(int16_t));
        if (ids.empty() || list != 0) {
            if (fields.playListIds != 0) PluginCall(path, kHostFreeHandle, fields.playListIds);
            fields.playListIds = list;
            fields.playListCount = static_cast<int16_t>(ids.size());
        }
    }
    if (read.hasMessages) {
        intptr_t list = 0;
        if (NewMessageList(path, read.contents.messages, &list)) {
            FreeMessageList(path, fields);
            fields.messageList = list;
            fields.messageCount = static_cast<int16_t>(read.contents.messages.size());
        }
    }
    return true;
}

}  // namespace

// (measure-only flag, block, position): the base's block, then the settings.
QRV_PLUGIN_HANDLER(PathWriteObjectData) {
    const intptr_t path = Unit(receiver);
    const intptr_t base = SendToCardObject(path, msgWriteObjectData, a1, a2, a3, a4, a5, a6, a7, a8);
    PathSettings& settings = PathOf(path)->settings;
    if (a1 != 0) return base + static_cast<intptr_t>(WritePathSettings(settings, {}));
    const int64_t at = static_cast<int32_t>(a3) + base;
    if (!ReserveBlock(path, a2, at + static_cast<int64_t>(kPathSettingsSize))) return base;
    return base + static_cast<intptr_t>(WritePathSettings(settings, {HandleBytes(a2) + at, kPathSettingsSize}));
}

// (block, position): the base's block, then the settings as their version
// holds them.
QRV_PLUGIN_HANDLER(PathReadObjectData) {
    const intptr_t path = Unit(receiver);
    const intptr_t base = SendToCardObject(path, msgReadObjectData, a1, a2, a3, a4, a5, a6, a7, a8);
    if (base <= 0) return base;
    const int32_t size = HandleLength(path, a1);
    const int64_t at = static_cast<int64_t>(static_cast<int32_t>(a2)) + base;
    if (at < 0 || at >= size) return base;
    PathFields& fields = *PathOf(path);
    std::optional<size_t> read =
        ReadPathSettings({HandleBytes(a1) + at, static_cast<size_t>(size - at)}, fields.settings);
    if (!read) return base;
    if (fields.pathLabel != 0) {
        PathRect rect;
        Send(path, msgGetRect, Unit(&rect));
        Send(fields.pathLabel, msgSetRect, Unit(&rect));
    }
    return base + static_cast<intptr_t>(*read);
}

// (measure-only flag, block, position): answers the stream's length.
QRV_PLUGIN_HANDLER(PathWriteObjectStream) {
    const intptr_t path = Unit(receiver);
    const PathContents contents = ContentsOf(*PathOf(path));
    const size_t length = WritePathStream(contents, {});
    if (a1 != 0) return static_cast<intptr_t>(length);
    const int64_t at = static_cast<int32_t>(a3);
    if (!ReserveBlock(path, a2, at + static_cast<int64_t>(length))) return 0;
    return static_cast<intptr_t>(WritePathStream(contents, {HandleBytes(a2) + at, length}));
}

// (block, contents position, contents length, stream position, stream
// length): answers the stream bytes read; 0 with the path unchanged for an
// empty, damaged or unreadable stream.
QRV_PLUGIN_HANDLER(PathReadObjectStream) {
    const intptr_t path = Unit(receiver);
    if (static_cast<int32_t>(a5) == 0) return 0;
    const std::span<const uint8_t> stream = BlockRange(path, a1, a4, a5);
    if (stream.empty()) return 0;
    PathStreamRead read(std::pmr::new_delete_resource());
    if (ReadPathStream(stream, read) != StreamReadStatus::kRead) return 0;
    if (!TakeRead(path, read)) return 0;
    PathFields& fields = *PathOf(path);
    TotalDuration(path);
    const int32_t pathLength = SumLegLengths(read.contents.legs);
    if (pathLength != fields.settings.pathLength) {
        fields.settings.pathLength = pathLength;
        Send(path, msgSetPartChanged, 1);
    }
    return static_cast<intptr_t>(read.bytesRead);
}

// (value): the stream as text; empty without legs.
QRV_PLUGIN_HANDLER(PathGetContents) {
    const intptr_t path = Unit(receiver);
    if (PathOf(path)->legs == nullptr || PathOf(path)->legCount < 1) {
        PluginCall(path, kHostSetValueEmpty, a1, 1);
        return 0;
    }
    const intptr_t length = Send(path, msgWriteObjectStream, kMeasureOnly, 0, 0);
    const intptr_t text = PluginCall(path, kHostAllocateHandle, static_cast<int32_t>(length));
    if (text == 0) {
        PluginCall(path, kHostSetValueEmpty, a1, 1);
        return 0;
    }
    Send(path, msgWriteObjectStream, 0, text, 0);
    PluginCall(path, kHostSetValueTextCopy, text, a1, 1);
    PluginCall(path, kHostFreeHandle, text);
    return 0;
}

// (value): new legs, play list and messages from a text holding a stream.
// The former blocks stay until the read has succeeded, so a damaged text or
// a failed allocation leaves the path whole.
QRV_PLUGIN_HANDLER(PathPutContents) {
    const intptr_t path = Unit(receiver);
    if ((PluginCall(path, kHostValueIsEmpty, a1) & 0xFF) != 0) return 1;
    const intptr_t text = PluginCall(path, kHostAllocateHandle, 0);
    if (text == 0) return 0;
    if ((PluginCall(path, kHostGetValueTextInto, a1, text) & 0xFF) == 0) {
        PluginCall(path, kHostFreeHandle, text);
        return 0;
    }
    if (PathOf(path)->playState != 0) PluginCall(path, kHostRemoveIdleObject, path);
    Send(path, msgReadObjectStream, text, 0, 0, 0, HandleLength(path, text));
    Send(path, msgSetDataChanged, 1);
    PluginCall(path, kHostFreeHandle, text);
    Send(path, msgSetDataChanged, 1);
    PluginCall(path, kHostPostRedraw, path);
    return 1;
}

}  // namespace qrvpat
