// plugins/timed/qrvmov_p/movie_timed_messages.cpp: the timed messages a
// playing movie sends itself as its position passes their times, in the
// direction of play; the text form scripts read and set, read with the
// script scanner; and the next message to consider after a jump.
#include <cstring>
#include <string>

#include "plugins/timed/qrvmov_p/movie_object.h"

namespace qrvmovie {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// Entries added to the list's capacity at a time, and the capacity a new list starts with.
constexpr int16_t kListStep = 10;
constexpr int32_t kMostListCapacity = 32767;
constexpr uint8_t kLongestMessageName = 63;
constexpr int16_t kErrorOutOfMemory = 91;
constexpr uint8_t kLineEnd = 13;

// These values are the codes ReportTimedMessageError turns into text. Success is -1 because 0 is
// already an error.
enum ParseError : int16_t {
    kParseNone = -1,
    kTooManyItems = 0,
    kNoMemory = 1,
    kNameExpected = 3,
    kNameTooLong = 4,
    kTimeExpected = 5,
    kCommaExpected = 6,
};

TimedMessage* Entries(HostHandle list) { return reinterpret_cast<TimedMessage*>(HandleBytes(list)); }
int32_t EntryBytes(int32_t count) { return count * static_cast<int32_t>(sizeof(TimedMessage)); }

int32_t Scale(intptr_t movie) { return static_cast<int32_t>(FieldsOf(movie)->settings.timeScale); }
// Entries are stored in milliseconds but compared and shown in the movie's units, so both sides of
// a comparison must pass through the same units.
int32_t MsToUnits(intptr_t movie, uint32_t ms) {
    return ConvertMovieTimeOf(movie, static_cast<int32_t>(ms), kUnitsMilliseconds, FieldsOf(movie)->settings.units,
                              Scale(movie));
}
// The player answers in its own time scale; converting to the movie's units makes the position
// comparable with what MsToUnits gives.
int32_t PositionInUnits(intptr_t movie) {
    return ConvertMovieTimeOf(movie, static_cast<int32_t>(SendToPlayer(movie, msgGetPlayPosition)), kUnitsAsComposed,
                              FieldsOf(movie)->settings.units, Scale(movie));
}
// As the properties read it: a movie without a player is answered 0, so
// counts as playing.
bool IsPlaying(intptr_t movie) { return SendToPlayer(movie, msgGetPlayState) == 0; }

// The scan pointer is the host's shared one, so it must be asked again after each token; end is
// the address of the text's closing zero.
bool ScannerBefore(intptr_t movie, const uint8_t* end) {
    return reinterpret_cast<const uint8_t*>(PluginCall(movie, kHostGetScanPointer)) < end;
}

// Reads entries from the scanner into list, which grows as it fills.
// Answers kParseNone, or the error with the complete entries in count.
ParseError ReadEntries(intptr_t movie, HostHandle list, int32_t& capacity, int16_t& count, const uint8_t* end) {
    // Each pass reads one entry as time, comma, name. An empty text never enters the loop and
    // gives an empty list without error.
    while (ScannerBefore(movie, end)) {
        if (count == capacity) {
            // Capacity grows 10, 20 and so on up to 32760; the next step would be 32770, past the
            // limit. The count therefore stays within int16_t.
            if (capacity + kListStep > kMostListCapacity) return kTooManyItems;
            if (!ReserveBlock(movie, list, EntryBytes(capacity + kListStep))) return kNoMemory;
            capacity += kListStep;
        }
        PluginCall(movie, kHostNextToken);
        int32_t time = 0;
        if (PluginCall(movie, kHostEvaluateExpression, 0) != 0 ||
            (PluginCall(movie, kHostGetValueInteger, PluginCall(movie, kHostGetAccumulator), Unit(&time)) & 0xFF) ==
                0) {
            return kTimeExpected;
        }
        // Stored as milliseconds, so a later change of the movie's units does not shift the entry.
        const int32_t ms = ConvertMovieTimeOf(movie, time, FieldsOf(movie)->settings.units, kUnitsMilliseconds,
                                              Scale(movie));
        // Evaluating the expression leaves the token after it current, which must be the comma.
        // Text that ends right after the time is reported the same way.
        if (!ScannerBefore(movie, end) || (PluginCall(movie, kHostGetTokenFirstChar) & 0xFF) != ',') {
            return kCommaExpected;
        }
        if (!ScannerBefore(movie, end)) return kNameExpected;
        PluginCall(movie, kHostNextToken);
        if (PluginCall(movie, kHostTokenIsWord) == 0) return kNameExpected;
        uint8_t name[256] = {};
        const auto* word = reinterpret_cast<const uint8_t*>(PluginCall(movie, kHostGetTokenText));
        // 256 bytes hold the length byte and the longest Pascal string, so the copy fits even for
        // a name that the next test rejects.
        std::memcpy(name, word, static_cast<size_t>(word[0]) + 1);
        if (name[0] > kLongestMessageName) return kNameTooLong;
        const HostHandle nameHandle = NewHandle(movie, name[0] + 1);
        // Until the name is stored in an entry nothing else owns its handle, so it is freed here.
        // The caller frees the names of the entries already counted.
        if (nameHandle == 0 || HandleSize(movie, nameHandle) < name[0] + 1) {
            FreeHandle(movie, nameHandle);
            return kNoMemory;
        }
        std::memcpy(HandleBytes(nameHandle), name, static_cast<size_t>(name[0]) + 1);
        // After the entries of the same time, which keep their order.
        TimedMessage* entries = Entries(list);
        // With times 100, 300, 300, a new 300 goes to index 3 and a new 200 to index 1, moving two
        // entries up. Delivery depends on this ascending order.
        int32_t at = 0;
        while (at < count && static_cast<int32_t>(entries[at].timeMs) <= ms) ++at;
        std::memmove(entries + at + 1, entries + at, sizeof(TimedMessage) * static_cast<size_t>(count - at));
        entries[at] = TimedMessage{static_cast<uint32_t>(ms), nameHandle};
        // Raised only once the entry is complete, so on an error count tells the caller which
        // entries to free and count + 1 is the failing one.
        ++count;
        // Steps onto the separator after the name; the token read at the top of the loop then
        // moves on to the next time.
        if (ScannerBefore(movie, end)) PluginCall(movie, kHostNextToken);
    }
    return kParseNone;
}

// Has the signature the host's cleanup stack calls, so the flag can be cleared when a handler
// fails and control never returns to SendTimedMessage.
void ClearDelivering(intptr_t movie) { FieldsOf(movie)->delivering = 0; }

}  // namespace

// The entry number is counted from 1. Control does not come back, so callers must release what
// they hold and restore the scanner first.
[[noreturn]] void ReportTimedMessageError(intptr_t movie, int16_t code, int32_t entry) {
    const std::string n = std::to_string(entry);
    std::string text;
    switch (code) {
    case kTooManyItems: text = "Exceeded maximum number of items."; break;
    case kNoMemory: text = "Memory allocation failed."; break;
    case 2: text = "Syntax error while parsing list."; break;
    case kNameExpected: text = "Message name expected in line " + n + "."; break;
    case kNameTooLong: text = "Message " + n + " exceeds max length of 63 characters."; break;
    case kTimeExpected: text = "Message time expected in line " + n + "."; break;
    case kCommaExpected: text = "Comma expected after line " + n + "."; break;
    default: text = "Unknown movie error."; break;
    }
    // A Pascal string holds at most 255 characters; a longer text is cut to fit the length byte.
    uint8_t pascal[256] = {static_cast<uint8_t>(text.size() > 255 ? 255 : text.size())};
    std::memcpy(pascal + 1, text.data(), pascal[0]);
    PluginCall(movie, kHostRaiseFailureMessage, Unit(pascal));
    __builtin_unreachable();
}

// Builds a complete new list beside the old one and swaps it in only when the whole text has been
// read, so an error leaves the movie's messages as they were. While the movie plays, the request
// is ignored.
void ParseTimedMessages(intptr_t movie, HostHandle text) {
    if (IsPlaying(movie)) return;
    int32_t capacity = kListStep;
    const HostHandle list = NewHandle(movie, EntryBytes(capacity));
    if (list == 0 || HandleSize(movie, list) < EntryBytes(capacity)) {
        FreeHandle(movie, list);
        PluginCall(movie, kHostRaiseFailure, kErrorOutOfMemory);
        return;
    }
    // The scanner is shared with the running script, so its place is noted before it is pointed at
    // the text.
    const intptr_t saved = PluginCall(movie, kHostGetTokenStart);
    int16_t count = 0;
    ParseError error = kParseNone;
    const int32_t length = HandleSize(movie, text);
    // One byte more than the text makes room for the closing zero. The length was taken before the
    // growth, so it still marks the end of the text.
    if (!ReserveBlock(movie, text, int64_t{length} + 1)) {
        error = kNoMemory;
    } else {
        HandleBytes(text)[length] = 0;
        PluginCall(movie, kHostSetScanPointer, Unit(HandleBytes(text)));
        // The text's handle is not moved while it is scanned.
        error = ReadEntries(movie, list, capacity, count, HandleBytes(text) + length);
    }
    // With no script running there is nowhere to go back to: the scanner is
    // left on an empty text, not in the copy about to be freed.
    static const uint8_t kNothing[] = {0};
    // Must come before the error is reported, since that call does not return and would leave the
    // scanner inside the text.
    PluginCall(movie, kHostScanFrom, saved != 0 ? saved : Unit(kNothing));
    if (error != kParseNone) {
        FreeTimedMessageList(movie, list, count);
        ReportTimedMessageError(movie, error, count + 1);
    }
    // Gives back the unused capacity: three entries in a list of ten shrink to three.
    PluginCall(movie, kHostResizeHandle, list, EntryBytes(count));
    MovieObjectFields* f = FieldsOf(movie);
    // The new list is in place before the old one is freed, so the movie never points at a freed
    // list. The old count is kept too, because the field is overwritten before the free needs it.
    const HostHandle old = f->timedMessages;
    const int16_t oldCount = f->timedMessageCount;
    f->timedMessages = list;
    f->timedMessageCount = count;
    FreeTimedMessageList(movie, old, oldCount);
    Send(movie, msgSetDataChanged, 1);
}

void AnswerTimedMessages(intptr_t movie) {
    const HostHandle text = NewHandle(movie, 0);
    if (text == 0) PluginCall(movie, kHostRaiseFailure, kErrorOutOfMemory);
    int32_t used = 0;
    // The fields are fetched anew on each pass and the entry is copied out, so no pointer into the
    // list is held across the host calls.
    for (int16_t i = 0; i < FieldsOf(movie)->timedMessageCount; ++i) {
        const TimedMessage entry = Entries(FieldsOf(movie)->timedMessages)[i];
        uint8_t digits[32] = {};
        PluginCall(movie, kHostIntegerToText, MsToUnits(movie, entry.timeMs), Unit(digits));
        std::string line(reinterpret_cast<const char*>(digits + 1), digits[0]);
        // An entry at 1500 named go, in a movie set to milliseconds, becomes "1500, go" and a
        // return. An entry without a name keeps the comma and space.
        line += ", ";
        if (const uint8_t* name = HandleBytes(entry.name); name != nullptr) {
            line.append(reinterpret_cast<const char*>(name + 1), name[0]);
        }
        line += static_cast<char>(kLineEnd);
        // Without memory for another line the loop stops, and the answer holds the whole lines
        // written so far.
        if (!ReserveBlock(movie, text, int64_t{used} + static_cast<int64_t>(line.size()))) break;
        std::memcpy(HandleBytes(text) + used, line.data(), line.size());
        used += static_cast<int32_t>(line.size());
    }
    // A handle grown for lines that did not all fit answers those that did.
    if (HandleSize(movie, text) > used) PluginCall(movie, kHostResizeHandle, text, used);
    // The handle is freed straight after, so the accumulator must be given a copy of the text.
    PluginCall(movie, kHostSetValueTextCopy, text, PluginCall(movie, kHostGetAccumulator), 1);
    FreeHandle(movie, text);
}

// The name is copied to the stack first because the handler may replace the list, which frees the
// name's handle while the message is still being handled.
void SendTimedMessage(intptr_t movie, int16_t index) {
    uint8_t name[256] = {};
    if (const uint8_t* held = HandleBytes(Entries(FieldsOf(movie)->timedMessages)[index].name); held != nullptr) {
        std::memcpy(name, held, static_cast<size_t>(held[0]) + 1);
    }
    // While this is set DeliverDueTimedMessages returns at once, so an idle that arrives during
    // the handler does not send further messages inside it.
    FieldsOf(movie)->delivering = 1;
    // A failing handler still clears the flag on the way out.
    using Cleanup = void (*)(intptr_t);
    const Cleanup clear = ClearDelivering;
    PluginCall(movie, kHostPushCleanup, reinterpret_cast<intptr_t>(clear), movie);
    PluginCall(movie, kHostSendScriptMessage, movie, Unit(name), 0);
    // Popped with the same function and movie that were pushed, once the handler has returned
    // normally; the flag is then cleared directly.
    PluginCall(movie, kHostPopCleanup, reinterpret_cast<intptr_t>(clear), movie);
    FieldsOf(movie)->delivering = 0;
}

// Sends the entries between the remembered index and the current position, in play order, and
// remembers where it stopped. With whilePlaying false the play state is not asked, but the other
// conditions still hold.
void DeliverDueTimedMessages(intptr_t movie, bool whilePlaying) {
    MovieObjectFields* f = FieldsOf(movie);
    if (f->player == 0 || (whilePlaying && SendToPlayer(movie, msgGetPlayState) != 0)) return;
    f = FieldsOf(movie);
    if (f->settings.blocking != 0 || f->delivering != 0 || f->timedMessageCount == 0) return;
    // The position is read once, so messages that come due while handlers run wait for a later
    // call.
    const int32_t now = PositionInUnits(movie);
    const int32_t late = MsToUnits(movie, FieldsOf(movie)->settings.messageDropTime);
    const bool drop = FieldsOf(movie)->settings.dropMessages != 0;
    auto timeOf = [movie](int16_t i) { return MsToUnits(movie, Entries(FieldsOf(movie)->timedMessages)[i].timeMs); };
    if (SendToPlayer(movie, msgGetPlayDirection) == 1) {
        // Backward play can leave the index at -1, which becomes 0 here. With times 100, 200, 300,
        // index 0 and position 250, the first two are considered and the index ends at 2.
        int16_t i = FieldsOf(movie)->nextTimedMessage < 0 ? 0 : FieldsOf(movie)->nextTimedMessage;
        // The count is read again each time: a handler may have let the list go.
        while (i < FieldsOf(movie)->timedMessageCount) {
            const int32_t t = timeOf(i);
            if (t > now) break;
            // A dropped entry is still passed over. At position 250 with a limit of 60, the
            // message at 100 is 150 late and skipped, while the one at 200 is 50 late and sent.
            // The 64-bit difference cannot overflow.
            if (!drop || int64_t{now} - t <= late) SendTimedMessage(movie, i);
            ++i;
        }
        FieldsOf(movie)->nextTimedMessage = i;
        return;
    }
    int16_t i = FieldsOf(movie)->nextTimedMessage;
    // Forward play can leave the index equal to the count, one past the last entry; backward play
    // then begins at the last one.
    if (i >= FieldsOf(movie)->timedMessageCount) i = static_cast<int16_t>(FieldsOf(movie)->timedMessageCount - 1);
    while (i >= 0 && i < FieldsOf(movie)->timedMessageCount) {
        const int32_t t = timeOf(i);
        // The mirror of the forward test: at position 150, times 300 and 200 are considered and
        // 100 ends the loop, leaving the index at 0.
        if (t < now) break;
        if (!drop || int64_t{t} - now <= late) SendTimedMessage(movie, i);
        --i;
    }
    FieldsOf(movie)->nextTimedMessage = i;
}

// Places the index for delivery after a jump without sending anything. With no entries it leaves
// both index and flag untouched.
void FindNextTimedMessage(intptr_t movie) {
    if (FieldsOf(movie)->timedMessageCount == 0) return;
    // While the player holds no movie it has no position to give, so direction and starting point
    // come from the movie's own settings.
    const bool hasMovie = SendToPlayer(movie, msgHasMovie) != 0;
    const bool forward =
        hasMovie ? SendToPlayer(movie, msgGetPlayDirection) != 0 : FieldsOf(movie)->settings.playDirection != 0;
    int32_t position = 0;
    if (hasMovie) {
        position = PositionInUnits(movie);
    } else {
        const MovieSettings& s = FieldsOf(movie)->settings;
        // Backward play starts at the range's end: a start of 1000 and a duration of 500 give 1500
        // milliseconds.
        position = MsToUnits(movie, forward ? s.playStart : s.playStart + s.playDuration);
    }
    const int16_t count = FieldsOf(movie)->timedMessageCount;
    auto timeOf = [movie](int16_t i) { return MsToUnits(movie, Entries(FieldsOf(movie)->timedMessages)[i].timeMs); };
    int16_t next = 0;
    // An entry exactly at the position stays due in either direction. With times 100, 200, 300,
    // position 200 gives index 1 both ways, while 250 gives 2 forward and 1 backward.
    if (forward) {
        while (next < count && timeOf(next) < position) ++next;
    } else {
        next = static_cast<int16_t>(count - 1);
        while (next >= 0 && timeOf(next) > position) --next;
    }
    FieldsOf(movie)->nextTimedMessage = next;
    FieldsOf(movie)->delivering = 0;
}

// Outside edit mode a playing movie's messages come due as it idles.
QRV_PLUGIN_HANDLER(MovieIdle) {
    const intptr_t movie = Self(receiver);
    // Only the delivery depends on edit mode; the idle itself goes on to the card object either
    // way.
    if (Send(movie, msgGetEditMode) == 0) DeliverDueTimedMessages(movie, true);
    return SendToCardObject(movie, msgIdle, a1, a2, a3, a4, a5);
}

// The player flushes as a play ends, after it has left the playing
// state: what came due by the last position is still sent, so that a
// message at the movie's very end is not lost.
QRV_PLUGIN_HANDLER(MovieFlushTimedMessages) {
    DeliverDueTimedMessages(Self(receiver), false);
    return 0;
}

QRV_PLUGIN_HANDLER(MovieResyncTimedMessages) {
    // Lets others ask by message for the same search MovieSeek makes directly after a jump.
    FindNextTimedMessage(Self(receiver));
    return 0;
}

}  // namespace qrvmovie
