// plugins/timed/qrvmov_p/movie_properties.cpp: the moviefile and player
// properties. A new movie file lets the old movie go; the player loads the
// new one when it next needs it, and the play range starts again from the
// whole movie. A new player kind makes a new player.
// FIXME: the movie's other properties pass to the card object until they
// are built here.
#include <cctype>
#include <cstring>

#include "plugins/timed/qrvmov_p/movie_object.h"
#include "plugins/timed/qrvmov_p/movie_scripting.h"

namespace qrvmovie {
namespace {

// Places in the registration order.
constexpr int kMovieFileProperty = 1;
constexpr int kPlayerProperty = 29;
constexpr int16_t kUnknownPlayerItem = 17;
constexpr uint8_t kNoneName[] = "\x04None";

// The kinds of the class data's player names, in their order.
constexpr uint8_t kKindOfName[3] = {kPlayerMvqt, kPlayerMvsk, kPlayerMvvw};

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// Which of the properties built here the atom names; -1 for another.
int PropertyOf(intptr_t atom) {
    const MovieClassData* data = MovieClassDataOf(MovieClassRecord());
    if (data == nullptr) return -1;
    // A host that gave no atoms gave one value for all: then none is ours.
    if (data->propertyAtoms[0] == data->propertyAtoms[kMovieFileProperty]) return -1;
    for (int property : {kMovieFileProperty, kPlayerProperty}) {
        if (static_cast<uint32_t>(atom) == data->propertyAtoms[property]) return property;
    }
    return -1;
}

void ChangePlayerKind(intptr_t movie, uint8_t kind) {
    if (FieldsOf(movie)->settings.playerKind == kind) return;
    if (BindMoviePlayer(movie, kind) != 0) RaiseMovieStringError(movie, kPlayerUnavailableItem);
    PluginCall(movie, kHostPostRedraw, movie);
}

bool SameName(const uint8_t* a, const uint8_t* b) {
    if (a[0] != b[0]) return false;
    for (int i = 1; i <= a[0]; ++i) {
        if (std::tolower(a[i]) != std::tolower(b[i])) return false;
    }
    return true;
}

}  // namespace

void SetMovieFile(intptr_t movie, const uint8_t* name) {
    if (SameName(FieldsOf(movie)->settings.movieFile, name)) return;
    uint8_t copy[256] = {};
    std::memcpy(copy, name, static_cast<size_t>(name[0]) + 1);
    SendToPlayer(movie, msgRelease);
    MovieObjectFields* f = FieldsOf(movie);
    std::memcpy(f->settings.movieFile, copy, sizeof copy);
    f->settings.playStart = 0;
    f->settings.playDuration = 0;
    f->settings.durationUnits = 0;
    f->settings.durationMs = 0;
    f->settings.timeScale = 0;
    f->automaticDuration = 1;
    Send(movie, msgSetPartChanged, 1);
}

// (atom, index).
QRV_PLUGIN_HANDLER(MovieGetProperty) {
    const intptr_t movie = Self(receiver);
    const int property = PropertyOf(a1);
    if (property < 0) return SendToCardObject(movie, msgGetProperty, a1, a2, a3, a4, a5);
    const intptr_t accumulator = PluginCall(movie, kHostGetAccumulator);
    const uint8_t* text = FieldsOf(movie)->settings.movieFile;
    if (property == kPlayerProperty) {
        text = kNoneName;
        const MovieClassData* data = MovieClassDataOf(MovieClassRecord());
        for (int i = 0; i < 3; ++i) {
            if (kKindOfName[i] == FieldsOf(movie)->settings.playerKind) text = data->playerNames[i];
        }
    }
    PluginCall(movie, kHostSetValuePascalText, Unit(text), accumulator, 1);
    return 1;
}

// (atom, value, index).
QRV_PLUGIN_HANDLER(MovieSetProperty) {
    const intptr_t movie = Self(receiver);
    const int property = PropertyOf(a1);
    if (property < 0) return SendToCardObject(movie, msgSetProperty, a1, a2, a3, a4, a5);
    uint8_t name[256] = {};
    if ((PluginCall(movie, kHostGetValuePascalText, a2, Unit(name)) & 0xFF) == 0) name[0] = 0;
    if (property == kMovieFileProperty) {
        SetMovieFile(movie, name);
        return 1;
    }
    for (int i = 1; i <= name[0]; ++i) name[i] = static_cast<uint8_t>(std::tolower(name[i]));
    const MovieClassData* data = MovieClassDataOf(MovieClassRecord());
    for (int i = 0; i < 3; ++i) {
        const uint8_t* known = data->playerNames[i];
        if (known[0] == name[0] && std::memcmp(known + 1, name + 1, name[0]) == 0) {
            ChangePlayerKind(movie, kKindOfName[i]);
            return 1;
        }
    }
    RaiseMovieStringError(movie, kUnknownPlayerItem);
}

}  // namespace qrvmovie
