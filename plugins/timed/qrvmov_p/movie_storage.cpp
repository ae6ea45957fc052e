// plugins/timed/qrvmov_p/movie_storage.cpp: how a movie gets into the stack
// and out of it: its settings after the card object's data, and its object
// stream of contents and timed messages, which is also its value as a
// container. Every position and length the host hands in is checked against
// its block, and a damaged stream leaves the movie as it was.
#include <cstring>

#include "plugins/timed/qrvmov_p/movie_object.h"

namespace qrvmovie {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// A block's bytes from at on, count of them, when they lie inside it.
const uint8_t* BytesInBlock(intptr_t object, HostHandle block, intptr_t at, intptr_t count) {
    if (block == 0 || at < 0 || count < 0) return nullptr;
    const int64_t size = HandleSize(object, block);
    if (static_cast<int64_t>(at) > size || static_cast<int64_t>(count) > size - at) return nullptr;
    return HandleBytes(block) + at;
}

// The player's time scale, asked with the remembered one; 0 without a
// player.
int32_t GetMovieTimeScale(intptr_t object) {
    return static_cast<int32_t>(SendToPlayer(object, msgGetScale, FieldsOf(object)->settings.timeScale));
}

int32_t ConvertTime(intptr_t object, int32_t value, uint8_t from, uint8_t to, int32_t scale) {
    if (value != 0 && scale == 0 && from != to && (from == kUnitsAsComposed || to == kUnitsAsComposed)) {
        scale = GetMovieTimeScale(object);
    }
    return ConvertMovieTime(value, from, to, scale);
}

// The list's entries as the stream writes them; the pointers hold until the
// next allocation.
std::vector<StreamMessage> StreamMessagesOf(intptr_t object) {
    const MovieObjectFields* f = FieldsOf(object);
    std::vector<StreamMessage> messages;
    if (f->timedMessages == 0) return messages;
    const int32_t held = HandleSize(object, f->timedMessages) / static_cast<int32_t>(sizeof(TimedMessage));
    const auto* entries = reinterpret_cast<const TimedMessage*>(HandleBytes(f->timedMessages));
    for (int32_t i = 0; i < f->timedMessageCount && i < held; ++i) {
        const uint8_t* name = HandleBytes(entries[i].name);
        // A name handle too short for its length byte is written as none.
        if (name != nullptr && HandleSize(object, entries[i].name) < 1 + name[0]) name = nullptr;
        messages.push_back({entries[i].timeMs, name});
    }
    return messages;
}

HostHandle CopyToHandle(intptr_t object, const uint8_t* bytes, size_t size) {
    if (size > INT32_MAX) return 0;
    const HostHandle handle = NewHandle(object, static_cast<int32_t>(size));
    if (handle == 0 || HandleSize(object, handle) != static_cast<int32_t>(size)) {
        FreeHandle(object, handle);
        return 0;
    }
    if (size > 0) std::memcpy(HandleBytes(handle), bytes, size);
    return handle;
}

// The stream's messages as a new list; false, nothing made, without memory.
bool NewTimedMessageList(intptr_t object, const std::vector<StreamMessage>& messages, HostHandle* list) {
    const size_t bytes = messages.size() * sizeof(TimedMessage);
    *list = NewHandle(object, static_cast<int32_t>(bytes));
    if (*list == 0 || HandleSize(object, *list) != static_cast<int32_t>(bytes)) {
        FreeHandle(object, *list);
        *list = 0;
        return false;
    }
    for (size_t i = 0; i < messages.size(); ++i) {
        // A name that cannot be held leaves its entry without one.
        const HostHandle name = CopyToHandle(object, messages[i].name, size_t{messages[i].name[0]} + 1);
        auto* entries = reinterpret_cast<TimedMessage*>(HandleBytes(*list));
        entries[i] = {messages[i].timeMs, name};
    }
    return true;
}

}  // namespace

// (measure-only flag, block, position).
QRV_PLUGIN_HANDLER(MovieWriteObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgWriteObjectData, a1, a2, a3);
    const intptr_t length = base + static_cast<intptr_t>(kMovieSettingsBytes);
    if (a1 != 0) return length;
    const int64_t at = static_cast<int64_t>(a3) + base;
    if (!ReserveBlock(object, a2, at + static_cast<int64_t>(kMovieSettingsBytes))) return base;
    const MovieObjectFields* f = FieldsOf(object);
    WriteMovieSettingsBlock(f->settings, f->automaticDuration != 0, HandleBytes(a2) + at);
    return length;
}

// (block, position).
QRV_PLUGIN_HANDLER(MovieReadObjectData) {
    const intptr_t object = Self(receiver);
    const intptr_t base = SendToCardObject(object, msgReadObjectData, a1, a2);
    const intptr_t at = a2 + base;
    const uint8_t* bytes = BytesInBlock(object, a1, at, 0);
    const size_t available = bytes != nullptr ? static_cast<size_t>(HandleSize(object, a1) - at) : 0;

    MovieObjectFields* f = FieldsOf(object);
    MovieSettings settings = f->settings;
    bool automaticDuration = f->automaticDuration != 0;
    const MovieSettingsRead read = ReadMovieSettingsBlock(bytes, available, settings, automaticDuration);
    // The kind read names the player wanted; the one there is stays until
    // it is rebound.
    const uint8_t wantedKind = settings.playerKind;
    settings.playerKind = f->settings.playerKind;
    f->settings = settings;
    f->automaticDuration = automaticDuration ? 1 : 0;
    if (wantedKind != kPlayerMvqt) {
        BindMoviePlayer(object, wantedKind);
    } else if (f->player != 0) {
        f->settings.playerKind = kPlayerMvqt;
    }

    f = FieldsOf(object);
    if (read.recomputeDurations && f->settings.movieFile[0] != 0) {
        int32_t duration = 0;
        int32_t scale = 0;
        uint8_t path[256];
        std::memcpy(path, f->settings.movieFile, sizeof path);
        SendToPlayer(object, msgGetMovieFileInfo, Unit(path), Unit(&duration), Unit(&scale));
        FieldsOf(object)->settings.timeScale = static_cast<uint32_t>(scale);
        const int32_t ms = ConvertTime(object, duration, kUnitsAsComposed, kUnitsMilliseconds, scale);
        const int32_t units = ConvertTime(object, ms, kUnitsMilliseconds, FieldsOf(object)->settings.units, scale);
        f = FieldsOf(object);
        f->settings.durationMs = static_cast<uint32_t>(ms);
        f->settings.durationUnits = static_cast<uint32_t>(units);
    }
    return base + static_cast<intptr_t>(kMovieSettingsBytes);
}

// (measure-only flag, block, position).
QRV_PLUGIN_HANDLER(MovieWriteObjectStream) {
    const intptr_t object = Self(receiver);
    const int32_t contentsSize = HandleSize(object, FieldsOf(object)->contents);
    const int64_t bytes = MovieStreamBytes(contentsSize, StreamMessagesOf(object));
    if (a1 == 0) {
        if (!ReserveBlock(object, a2, static_cast<int64_t>(a3) + bytes)) return 0;
        WriteMovieStream(HandleBytes(FieldsOf(object)->contents), contentsSize, StreamMessagesOf(object),
                         HandleBytes(a2) + a3);
    }
    return static_cast<intptr_t>(RoundedMovieStreamLength(bytes));
}

// (block, contents position, contents length, stream position, stream
// length): the movie's stream is the second part.
QRV_PLUGIN_HANDLER(MovieReadObjectStream) {
    const intptr_t object = Self(receiver);
    if (a5 == 0) return 0;
    const uint8_t* stream = BytesInBlock(object, a1, a4, a5);
    if (stream == nullptr) return 0;
    MovieStreamParts parts;
    if (ParseMovieStream(stream, static_cast<size_t>(a5), parts) != StreamRead::kRead) return 0;

    // The stream's bytes stay put while handles are made: the block is
    // locked.
    PluginCall(object, kHostLockHandle, a1);
    const HostHandle contents = parts.hasContents ? CopyToHandle(object, parts.contents, parts.contentsSize) : 0;
    HostHandle list = 0;
    const bool listMade = parts.hasMessages && NewTimedMessageList(object, parts.messages, &list);
    PluginCall(object, kHostUnlockHandle, a1);

    MovieObjectFields* f = FieldsOf(object);
    const HostHandle oldContents = f->contents;
    f->contents = contents;
    FreeHandle(object, oldContents);
    if (listMade) {
        f = FieldsOf(object);
        const HostHandle oldList = f->timedMessages;
        const int16_t oldCount = f->timedMessageCount;
        f->timedMessages = list;
        f->timedMessageCount = static_cast<int16_t>(parts.messages.size());
        f->nextTimedMessage = 0;
        FreeTimedMessageList(object, oldList, oldCount);
    }
    return 0;
}

// (chunk description, out value).
QRV_PLUGIN_HANDLER(MovieGetContents) {
    const intptr_t object = Self(receiver);
    const intptr_t value = a2;
    if (FieldsOf(object)->contents == 0) {
        PluginCall(object, kHostSetValueEmpty, value, 0);
        return 1;
    }
    const intptr_t length = Send(object, msgWriteObjectStream, 1, 0, 0);
    const HostHandle text = NewHandle(object, static_cast<int32_t>(length));
    if (text == 0) return 0;
    Send(object, msgWriteObjectStream, 0, text, 0);
    PluginCall(object, kHostSetValueTextHandle, text, 0, 0, value, 0);
    return 1;
}

// (mode, chunk description, value): the value's text is read as the
// object stream; empty drops the contents.
QRV_PLUGIN_HANDLER(MoviePutContents) {
    const intptr_t object = Self(receiver);
    const intptr_t value = a3;
    const bool isEmpty = PluginCall(object, kHostValueIsEmpty, value) != 0;
    if (isEmpty && FieldsOf(object)->contents == 0) return 1;
    intptr_t container = 0;
    if (isEmpty) {
        const HostHandle old = FieldsOf(object)->contents;
        FieldsOf(object)->contents = 0;
        FreeHandle(object, old);
    } else {
        HostHandle text = 0;
        HostHandle companion = 0;
        if (PluginCall(object, kHostGetValueTextHandle, value, Unit(&text), Unit(&companion), Unit(&container)) == 0) {
            text = 0;
        }
        Send(object, msgReadObjectStream, text, 0, 0, 0, HandleSize(object, text));
    }
    if (container != 0) PluginCall(object, kHostSendMessage, container, msgSetDataChanged, 1, 0, 0, 0, 0, 0, 0, 0);
    Send(object, msgSetDataChanged, 1);
    return 1;
}

}  // namespace qrvmovie
