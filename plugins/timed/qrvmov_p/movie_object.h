// plugins/timed/qrvmov_p/movie_object.h: the movie object 'MOOV' as the
// library sees it: its class-wide data and instance fields after the host's
// parts, the host calls its handlers share, and the handlers.
#pragma once
#include <cstdint>

#include "plugins/common/card_object_support.h"
#include "plugins/common/host_handles.h"
#include "plugins/common/install_support.h"
#include "plugins/common/movie_protocol.h"
#include "plugins/common/plugin_support.h"
#include "plugins/timed/qrvmov_p/movie_model.h"

namespace qrvmovie {

// The library's STR# list, also the class number.
constexpr int16_t kMovieStringList = 2507;
// The item BindMoviePlayer answers when the asked player cannot be made.
constexpr int16_t kPlayerUnavailableItem = 18;
constexpr int16_t kNewMovieWidth = 160;
constexpr int16_t kNewMovieHeight = 120;
constexpr int kPropertyCount = 31;
constexpr Selector msgSetEventFlag = msgSetHandlerByte;

// Handles are the host's: a unit whose first field is the block's address.
using HostHandle = intptr_t;

struct MovieRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// One entry of the timed messages list; the name is a PascalString handle
// of its own, or 0.
struct TimedMessage {
    uint32_t timeMs;
    HostHandle name;
};

struct MovieClassData {
    const uint8_t* styleNames[6];
    const uint8_t* playerNames[3];
    uint32_t propertyAtoms[kPropertyCount];
};

struct MovieObjectFields {
    MovieSettings settings;
    HostHandle contents;  // 0 for none
    uint8_t playMuted;
    HostHandle timedMessages;  // TimedMessage entries, 0 for none
    int16_t timedMessageCount;
    int16_t nextTimedMessage;  // -1: none behind the position in backward play
    uint8_t delivering;
    uint8_t automaticDuration;  // the play duration follows the movie's
    intptr_t player;  // owned; 0 for none
    int16_t originV;  // card-to-window offset of the last conversion
    int16_t originH;
};

constexpr uint32_t kMovieClassRecordSize = kHostCardObjectClassPartSize + sizeof(MovieClassData);
constexpr uint32_t kMovieInstanceSize = kHostCardObjectInstancePartSize + sizeof(MovieObjectFields);

// The fields, found again after every call that may move blocks.
inline MovieObjectFields* FieldsOf(intptr_t object) { return OwnInstanceFields<MovieObjectFields>(object); }
inline MovieClassData* MovieClassDataOf(intptr_t classRecord) {
    return classRecord == 0 ? nullptr : OwnClassData<MovieClassData>(classRecord);
}
intptr_t MovieClassRecord();

// Host calls made on behalf of an object.
using card_objects::Send;
using card_objects::SendToCardObject;
// To the movie's player; 0 without one.
intptr_t SendToPlayer(intptr_t object, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                      intptr_t a4 = 0, intptr_t a5 = 0);
bool PlayerHandles(intptr_t object, Selector selector);
using host_handles::HandleBytes;
using host_handles::HandleSize;
using host_handles::NewHandle;
using host_handles::ReserveBlock;
void FreeHandle(intptr_t object, HostHandle handle);

// Makes the movie's player of the kind (its old one disposed first):
// 0 when made, else kPlayerUnavailableItem with an 'MVQT' player when one
// could be made (kind 1) or none (kind 0).
int16_t BindMoviePlayer(intptr_t movie, uint8_t kind);
// The movie's time scale from its player (given the remembered one); 0
// without a player.
int32_t GetMovieTimeScale(intptr_t movie);
// ConvertMovieTime with the player's time scale when scale is 0.
int32_t ConvertMovieTimeOf(intptr_t movie, int32_t value, uint8_t from, uint8_t to, int32_t scale);
// The movie's duration in its time scale; 0 without a player.
int32_t QueryMovieDuration(intptr_t movie);
struct PlayRange {
    int32_t start;
    int32_t length;
    int32_t total;
};
// The play range in the movie's time scale; the time scale learnt is
// remembered.
PlayRange CalculatePlayRange(intptr_t movie);
// A new movie file (compared without regard to case): the old movie goes.
void SetMovieFile(intptr_t movie, const uint8_t* name);
// Frees each entry's name, then the list.
void FreeTimedMessageList(intptr_t object, HostHandle list, int16_t count);
// The label band's height: 0 while showname is off.
int16_t NameLabelHeight(intptr_t object);
// After showname changed to on, with the band's height: a movie that
// resizes grows by the band, else its image shrinks into what is left.
void ChangeLabelBand(intptr_t movie, bool on, int16_t band);

// The timed messages. The parser replaces the list from the text or
// raises one of the English texts; a playing movie ignores it.
void ParseTimedMessages(intptr_t movie, HostHandle text);
[[noreturn]] void ReportTimedMessageError(intptr_t movie, int16_t code, int32_t entry);
// The text form into the accumulator.
void AnswerTimedMessages(intptr_t movie);
// Sends what has come due; whilePlaying asks the player to be playing.
void DeliverDueTimedMessages(intptr_t movie, bool whilePlaying);
void SendTimedMessage(intptr_t movie, int16_t index);
void FindNextTimedMessage(intptr_t movie);

// The handlers.
QRV_PLUGIN_HANDLER(MovieGetClassNumber);
QRV_PLUGIN_HANDLER(MovieInit);
QRV_PLUGIN_HANDLER(MovieDispose);
QRV_PLUGIN_HANDLER(MoviePassToPlayer);
QRV_PLUGIN_HANDLER(MoviePassToCardObject);
QRV_PLUGIN_HANDLER(MovieMouse);
QRV_PLUGIN_HANDLER(MovieContainsPoint);
QRV_PLUGIN_HANDLER(MovieWriteObjectStream);
QRV_PLUGIN_HANDLER(MovieReadObjectStream);
QRV_PLUGIN_HANDLER(MovieGetContents);
QRV_PLUGIN_HANDLER(MoviePutContents);
QRV_PLUGIN_HANDLER(MovieIsEmpty);
QRV_PLUGIN_HANDLER(MovieSetRect);
QRV_PLUGIN_HANDLER(MovieGetMovieBox);
QRV_PLUGIN_HANDLER(MovieReadObjectData);
QRV_PLUGIN_HANDLER(MovieWriteObjectData);
QRV_PLUGIN_HANDLER(MovieCardObjectThenPlayer);
QRV_PLUGIN_HANDLER(MovieChangeNotice);
QRV_PLUGIN_HANDLER(MovieGetLineHeight);
QRV_PLUGIN_HANDLER(MovieGetSetting);
QRV_PLUGIN_HANDLER(MovieStop);
QRV_PLUGIN_HANDLER(MovieAdvance);
QRV_PLUGIN_HANDLER(MovieBackUp);
QRV_PLUGIN_HANDLER(MoviePause);
QRV_PLUGIN_HANDLER(MovieRelease);
QRV_PLUGIN_HANDLER(MovieGetPlayRange);
QRV_PLUGIN_HANDLER(MovieMovieLoaded);
QRV_PLUGIN_HANDLER(MovieSeek);
QRV_PLUGIN_HANDLER(MovieDraw);
QRV_PLUGIN_HANDLER(MovieGetProperty);
QRV_PLUGIN_HANDLER(MovieSetProperty);
QRV_PLUGIN_HANDLER(MovieIdle);
QRV_PLUGIN_HANDLER(MovieFlushTimedMessages);
QRV_PLUGIN_HANDLER(MovieResyncTimedMessages);
QRV_PLUGIN_HANDLER(MovieInsetForFrame);
QRV_PLUGIN_HANDLER(MovieShiftRectToWindow);
QRV_PLUGIN_HANDLER(MovieMapRectToWindow);
QRV_PLUGIN_HANDLER(MovieHasOriginMoved);

}  // namespace qrvmovie
