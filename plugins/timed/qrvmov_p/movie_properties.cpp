// plugins/timed/qrvmov_p/movie_properties.cpp: the movie's 31 properties.
// Times are shown in the movie's units and kept in milliseconds; the
// properties that would disturb a running play are ignored while it runs.
// A new movie file lets the old movie go; the player loads the new one when
// it next needs it, and the play range starts again from the whole movie.
#include <cctype>
#include <cstring>
#include <string>

#include "plugins/common/pascal_literal.h"
#include "plugins/common/script_answers.h"
#include "plugins/timed/qrvmov_p/movie_object.h"
#include "plugins/timed/qrvmov_p/movie_scripting.h"

namespace qrvmovie {
namespace {

// Places in the registration order.
enum Property : int {
    // Each value is the index of that property's atom in the class data's propertyAtoms, so this
    // order must stay the same as the registration order there.
    kStyle,
    kMovieFile,
    kDuration,
    kAutoResize,
    kShowName,
    kTextFont,
    kTextSize,
    kTextStyle,
    kTextColor,
    kTextAlign,
    kPlayRate,
    kIsPlaying,
    kPlayCounter,
    kPlayMuted,
    kPlayVolume,
    kUnits,
    kUnitRate,
    kPlayStart,
    kPlayDuration,
    kPlayNumber,
    kPlayStyle,
    kMessages,
    kMessageDropTime,
    kDropMessages,
    kPlayDirection,
    kBlocking,
    kReverseOnReplay,
    kPlayForever,
    kOverlaid,
    kPlayer,
    kControllerVisible,
};
// Guards the count alone: two properties swapped in the enum would still compile and answer for
// each other.
static_assert(kControllerVisible + 1 == kPropertyCount);

// Codes handed to the host through RaiseError.
enum : int16_t {
    kErrorTooLarge = 5,
    kErrorNotANumber = 9,
    kErrorNotABoolean = 10,
    kErrorUnknownWord = 18,
    kErrorUnknownAlignment = 19,
    kErrorCannotSet = 60,
    kErrorOutOfRange = 72,
    kErrorNotAColour = 84,
    kErrorOutOfMemory = 91,
};
// Places in kMovieStringList, raised through RaiseItem or RaiseMovieStringError. The player can
// also answer such a place, which is then raised in the same way.
enum : int16_t {
    kVolumeItem = 1,
    kNotUsableItem = 3,
    kOverlaidItem = 10,
    kMessageListItem = 11,
    kPlayForeverItem = 12,
    kFontNameItem = 13,
    kTextItem = 14,
    kUnknownPlayerItem = 17,
};
// A Pascal text, length byte first; the player property answers it when playerKind matches none of
// the kinds in kKindOfName.
constexpr const auto& kNoneName = "None"_pascal;
// A higher rate is lowered to this one without an error, while a negative rate is refused.
constexpr double kMostPlayRate = 400.0;

// The kinds of the class data's player names, in their order.
constexpr uint8_t kKindOfName[3] = {kPlayerMvqt, kPlayerMvsk, kPlayerMvvw};

// The handlers receive the object as a pointer, while the helpers and the host calls take it as an
// integer.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// Which property the atom names; -1 for another.
int PropertyOf(intptr_t atom) {
    const MovieClassData* data = MovieClassDataOf(MovieClassRecord());
    if (data == nullptr) return -1;
    // A host that gave no atoms gave one value for all: then none is ours.
    if (data->propertyAtoms[0] == data->propertyAtoms[1]) return -1;
    // A plain search in registration order; the index found is the Property value that GetProperty
    // and SetProperty switch on.
    for (int property = 0; property < kPropertyCount; ++property) {
        if (static_cast<uint32_t>(atom) == data->propertyAtoms[property]) return property;
    }
    return -1;
}

// Does not come back: the host leaves the running handler. Callers rely on this and put no return
// after it, and a return from the host call would be undefined behaviour.
[[noreturn]] void RaiseError(intptr_t movie, int16_t code) {
    PluginCall(movie, kHostRaiseFailure, code);
    __builtin_unreachable();
}
// Like RaiseError, but the message is taken from the movie's own string list by its place there.
[[noreturn]] void RaiseItem(intptr_t movie, int16_t item) {
    PluginCall(movie, kHostRaiseFailureFromList, kMovieStringList, item);
    __builtin_unreachable();
}

using script_answers::Accumulator;
using script_answers::AnswerBoolean;
using script_answers::AnswerInteger;
using script_answers::AnswerShortText;
using script_answers::IsText;

// Puts a length-prefixed text in the accumulator, where the value answered for a property is left.
void AnswerPascal(intptr_t movie, const uint8_t* text) {
    PluginCall(movie, kHostSetValuePascalText, Unit(text), Accumulator(movie), 1);
}
// The value's text, at most 255 characters; false for a value that is no text.
bool TextOf(intptr_t movie, intptr_t value, std::string& text) {
    if (!IsText(movie, value)) return false;
    uint8_t pascal[256] = {};
    // The host's yes or no is in the low byte of the answer, so the higher bits are masked off
    // before the test, here and in the other value readers.
    if ((PluginCall(movie, kHostGetValuePascalText, value, Unit(pascal)) & 0xFF) == 0) return false;
    // The length comes from the first byte and not from a terminator, so a zero byte inside the
    // text is kept.
    text.assign(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
    return true;
}
std::string Lower(std::string text) {
    // The step through unsigned char is needed because tolower is undefined for negative values,
    // which a plain char above 127 may have.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
// Raises instead of answering when the host can't make a number of the value, so a caller that
// gets a result may use it unchecked.
int32_t IntegerOf(intptr_t movie, intptr_t value) {
    int32_t number = 0;
    if ((PluginCall(movie, kHostGetValueInteger, value, Unit(&number)) & 0xFF) == 0) {
        RaiseError(movie, kErrorNotANumber);
    }
    return number;
}
// Raises for a value that is no boolean. The autoResize and showName setters call the host
// directly instead, because they must not raise.
bool BooleanOf(intptr_t movie, intptr_t value) {
    uint8_t flag = 0;
    if ((PluginCall(movie, kHostGetValueBoolean, value, Unit(&flag)) & 0xFF) == 0) {
        RaiseError(movie, kErrorNotABoolean);
    }
    return flag != 0;
}

// Setters call this once a kept setting has changed; most return before it when the new value
// equals the old one.
void Mark(intptr_t movie) { Send(movie, msgSetPartChanged, 1); }
void Redraw(intptr_t movie) { PluginCall(movie, kHostPostRedraw, movie); }
// Refers straight into the movie's fields, so an assignment through it changes the movie at once.
MovieSettings& Settings(intptr_t movie) { return FieldsOf(movie)->settings; }
// Zero after SetMovieFile has cleared it, until a time scale is known again.
int32_t Scale(intptr_t movie) { return static_cast<int32_t>(Settings(movie).timeScale); }

// State 0 is the one that counts as playing; every other answer lets the guarded setters go on.
bool IsPlaying(intptr_t movie) { return SendToPlayer(movie, msgGetPlayState) == 0; }

// Milliseconds in the movie's units, and back.
int32_t MsToUnits(intptr_t movie, uint32_t ms) {
    return ConvertMovieTimeOf(movie, static_cast<int32_t>(ms), kUnitsMilliseconds, Settings(movie).units,
                              Scale(movie));
}
int32_t UnitsToMs(intptr_t movie, int32_t value) {
    return ConvertMovieTimeOf(movie, value, Settings(movie).units, kUnitsMilliseconds, Scale(movie));
}
// The movie's duration from its player, in the movie's units.
int32_t DurationInUnits(intptr_t movie) {
    // The player's figure is taken to be in the movie's own scale, hence kUnitsAsComposed as the
    // source unit.
    return ConvertMovieTimeOf(movie, QueryMovieDuration(movie), kUnitsAsComposed, Settings(movie).units,
                              Scale(movie));
}
// The remembered duration in the movie's units, else the player's.
int32_t TotalInUnits(intptr_t movie) {
    // Zero stands for not known, and so does a remembered time that converts to zero. If the
    // player answers zero too, the play range setters take it that there is no upper limit.
    const int32_t remembered = MsToUnits(movie, Settings(movie).durationMs);
    return remembered != 0 ? remembered : DurationInUnits(movie);
}

// A word of the text, compared without regard to case over the keyword's
// length, then blanks and one comma after it passed over. Answers the
// keyword's place, or -1.
int MatchListWord(const std::string& text, size_t& at, const char* const* keywords, int count) {
    while (at < text.size() && text[at] == ' ') ++at;
    // The first keyword that fits wins, and no word end is required after it: "boldshadow" reads
    // as bold and then shadow. A keyword that began with an earlier one could therefore never be
    // reached.
    for (int i = 0; i < count; ++i) {
        const size_t length = std::strlen(keywords[i]);
        // The subtraction can't wrap below zero, because the steps that move the position stop at
        // the end of the text.
        if (text.size() - at < length) continue;
        bool same = true;
        for (size_t k = 0; k < length && same; ++k) {
            same = std::tolower(static_cast<unsigned char>(text[at + k])) ==
                   std::tolower(static_cast<unsigned char>(keywords[i][k]));
        }
        if (!same) continue;
        // The position passes the word only on a match. With "blocking , overlaid" it goes from 0
        // to 8, past the blank to 9 and past the comma to 10, and the next call starts there.
        at += length;
        while (at < text.size() && text[at] == ' ') ++at;
        // One comma and no more: a second one stays in the text and matches no keyword.
        // SetPlayStyle then raises, while the text style loop passes over extra commas itself.
        if (at < text.size() && text[at] == ',') ++at;
        return i;
    }
    return -1;
}

// The whole word among the names, without regard to case; -1 for none.
int WholeWord(const std::string& word, const char* const* names, int count) {
    // Nothing is trimmed, so a word with a blank before or after it is not found.
    const std::string lower = Lower(word);
    for (int i = 0; i < count; ++i) {
        if (lower == Lower(names[i])) return i;
    }
    return -1;
}

// The label's attributes: each change is posted so that the label redraws.
enum class Attribute { kSize, kStyle, kColor, kFont, kAlign };
void SetMovieTextAttribute(intptr_t movie, Attribute which, int32_t value) {
    MovieSettings& s = Settings(movie);
    switch (which) {
    case Attribute::kSize:
        // A size outside 1 to 255 would not fit the byte it is kept in; the old size then stays
        // and no error is raised.
        if (value >= 1 && value <= 255) s.textSize = static_cast<uint8_t>(value);
        break;
    case Attribute::kStyle: s.textStyle = static_cast<uint8_t>(value); break;
    case Attribute::kColor: s.textColor = static_cast<uint8_t>(value); break;
    case Attribute::kFont: s.labelFont = static_cast<uint16_t>(value); break;
    case Attribute::kAlign: s.labelAlign = static_cast<int16_t>(value); break;
    }
    Mark(movie);
    PluginCall(movie, kHostPostAllChanges, movie);
}

// The three parts are handed to the host in the order red, green, blue.
struct ColorName {
    const char* name;
    uint16_t red, green, blue;
};
// Names must be written in lower case, since ParseColorValue lowers the given text and then
// compares exactly. Gray is listed in both spellings.
constexpr ColorName kColorNames[] = {
    {"black", 0, 0, 0},
    {"white", 0xFF00, 0xFF00, 0xFF00},
    {"red", 0xFF00, 0, 0},
    {"green", 0, 0xFF00, 0},
    {"blue", 0, 0, 0xFF00},
    {"yellow", 0xFF00, 0xFF00, 0},
    {"pink", 0xFF00, 0, 0x9900},
    {"lightblue", 0, 0x9900, 0xFF00},
    {"purple", 0x9900, 0, 0x9900},
    {"darkblue", 0, 0, 0x8700},
    {"khaki", 0x9900, 0x9900, 0},
    {"darkred", 0x8700, 0, 0},
    {"lightgreen", 0, 0xC000, 0},
    {"gray", 0x8000, 0x8000, 0x8000},
    {"grey", 0x8000, 0x8000, 0x8000},
    {"darkgray", 0x4000, 0x4000, 0x4000},
    {"darkgrey", 0x4000, 0x4000, 0x4000},
    {"cyan", 0, 0xFF00, 0xFF00},
    {"magenta", 0xFF00, 0, 0xFF00},
};

// An index, a text holding one, or a colour's name; -1 for anything else.
int32_t ParseColorValue(intptr_t movie, intptr_t value) {
    int32_t number = 0;
    // A number is tried first and goes back unchecked, so the caller must test that it lies within
    // 0 to 255.
    if ((PluginCall(movie, kHostGetValueInteger, value, Unit(&number)) & 0xFF) != 0) return number;
    std::string text;
    if (!TextOf(movie, value, text)) return -1;
    const std::string lower = Lower(text);
    for (const ColorName& color : kColorNames) {
        if (lower != color.name) continue;
        const uint16_t rgb[3] = {color.red, color.green, color.blue};
        // A name is turned into an index by the host's colour lookup, so the result depends on the
        // host's palette and is not fixed here.
        return static_cast<int16_t>(PluginSuiteCall(movie, kHostPlgrSuite, kPlgrGetColorIndex, Unit(rgb)));
    }
    return -1;
}

// Puts transparent and shadow in one group and the remaining styles in the other; a move between
// the groups is what may change the label's colour.
bool IsClearGroup(uint8_t style) { return style == kStyleTransparent || style == kStyleShadow; }

void ChangeMovieStyle(intptr_t movie, uint8_t style) {
    MovieSettings& s = Settings(movie);
    // Must run while the old style is still stored. From opaque to transparent, a text colour of 0
    // becomes 255; from transparent to shadow it stays 0, as both are in one group. Going back
    // does not restore the 0, because 255 is not tested for.
    if (s.textColor == 0 && IsClearGroup(s.style) != IsClearGroup(style)) s.textColor = 255;
    s.style = style;
    Mark(movie);
    // The player answers 0 when it took the style, otherwise a place in the movie's string list.
    // The new style is already stored and marked by then, so a failure raises but does not undo
    // it.
    const auto item = static_cast<int16_t>(SendToPlayer(movie, msgSetStyle, style, Settings(movie).autoResize));
    if (item != 0) RaiseItem(movie, item);
    Redraw(movie);
}

void ChangePlayerKind(intptr_t movie, uint8_t kind) {
    // Asking for the kind already in use does nothing, so the player bound to the movie is not
    // bound a second time.
    if (Settings(movie).playerKind == kind) return;
    if (BindMoviePlayer(movie, kind) != 0) RaiseMovieStringError(movie, kPlayerUnavailableItem);
    Redraw(movie);
}

// Compares two Pascal texts without regard to case; two empty ones are the same.
bool SameName(const uint8_t* a, const uint8_t* b) {
    if (a[0] != b[0]) return false;
    // The counter is an int because a byte counter would wrap at a length of 255 and the loop
    // would never end.
    for (int i = 1; i <= a[0]; ++i) {
        if (std::tolower(a[i]) != std::tolower(b[i])) return false;
    }
    return true;
}

// The place plus one is the value kept in the units setting: "milliseconds" is 1 and "ascomposed"
// is 4. Reordering would change the meaning of settings already stored.
const char* const kUnitNames[] = {"milliseconds", "seconds", "ticks", "ascomposed"};
// "plain" at place 0 clears the style; the word at place n sets bit n - 1, so bold is 1, italic 2
// and underline 4.
const char* const kTextStyleWords[] = {"plain",  "bold",     "italic", "underline",
                                       "outline", "shadow", "condense", "extend"};
const char* const kAlignWords[] = {"center", "left", "right", "aligned"};
// Runs parallel to kAlignWords: "right" at place 2 is kept as -1. The two lists must be changed
// together.
constexpr int16_t kAlignValues[] = {1, 0, -1, 2};
// The places are the case numbers in SetPlayStyle, so the order must match that switch.
const char* const kPlayStyleWords[] = {"sync", "blocking", "reverseOnReplay", "playForever", "overlaid", "default"};

// Each case leaves its answer in the accumulator or raises. Times are converted from milliseconds
// on the way out, and some answers are asked of the player instead of being read from the
// settings.
void GetProperty(intptr_t movie, int property) {
    MovieObjectFields* f = FieldsOf(movie);
    const MovieSettings& s = f->settings;
    const MovieClassData* data = MovieClassDataOf(MovieClassRecord());
    switch (property) {
    // The mask keeps every style but control within the first four names, so an odd stored value
    // can't read past them.
    case kStyle: AnswerPascal(movie, data->styleNames[s.style == kStyleControl ? 5 : (s.style & 3)]); return;
    case kMovieFile: AnswerPascal(movie, s.movieFile); return;
    case kDuration: {
        // Asks the player and not the remembered duration; zero or less means there is no usable
        // movie, which is an error here.
        const int32_t duration = DurationInUnits(movie);
        if (duration <= 0) RaiseItem(movie, kNotUsableItem);
        AnswerInteger(movie, duration);
        return;
    }
    case kAutoResize: AnswerBoolean(movie, s.autoResize != 0); return;
    case kShowName: AnswerBoolean(movie, s.showName != 0); return;
    case kTextFont: {
        // Zeroed first, so that the answer is an empty text if the host writes no name.
        uint8_t name[256] = {};
        PluginCall(movie, kHostFontNameFromNumber, 0, s.labelFont, Unit(name));
        AnswerPascal(movie, name);
        return;
    }
    case kTextSize: AnswerInteger(movie, s.textSize); return;
    case kTextStyle: {
        uint8_t words[256] = {};
        PluginCall(movie, kHostTextStyleToText, s.textStyle, Unit(words));
        AnswerPascal(movie, words);
        return;
    }
    case kTextColor: AnswerInteger(movie, s.textColor); return;
    case kTextAlign:
        AnswerShortText(movie, s.labelAlign == 1 ? "center" : s.labelAlign == 0 ? "left" : s.labelAlign == -1 ? "right"
                                                                                                        : "aligned");
        return;
    case kPlayRate: {
        // The rate is kept as a whole number in which kNormalPlayRate stands for 1.0, and is
        // answered as a fraction of it.
        const double rate = static_cast<double>(s.playRate) / kNormalPlayRate;
        PluginCall(movie, kHostSetValueReal, Unit(&rate), Accumulator(movie), 1);
        return;
    }
    case kIsPlaying: AnswerBoolean(movie, IsPlaying(movie)); return;
    case kPlayCounter: {
        const int32_t p = ConvertMovieTimeOf(movie, static_cast<int32_t>(SendToPlayer(movie, msgGetPlayPosition)),
                                             kUnitsAsComposed, s.units, Scale(movie));
        const int32_t start = MsToUnits(movie, s.playStart);
        // Counts from the play start, unless the movie stands before it. With a start of 5
        // seconds, position 12 answers 7, but position 3 answers 3 and not -2.
        AnswerInteger(movie, p >= start ? p - start : p);
        return;
    }
    case kPlayMuted: AnswerBoolean(movie, f->playMuted != 0); return;
    case kPlayVolume: AnswerInteger(movie, s.playVolume); return;
    case kUnits:
        // A stored unit outside 1 to 4 is named as ticks, which also keeps the index inside the
        // list.
        AnswerShortText(movie, kUnitNames[(s.units >= 1 && s.units <= 4 ? int{s.units} : int{kUnitsTicks}) - 1]);
        return;
    case kUnitRate: {
        // Units per second for milliseconds, seconds and ticks, in the order of their values. Any
        // other unit takes the movie's own time scale.
        const int32_t rates[] = {1000, 1, 60};
        AnswerInteger(movie, s.units >= kUnitsMilliseconds && s.units <= kUnitsTicks ? rates[s.units - 1] : GetMovieTimeScale(movie));
        return;
    }
    case kPlayStart: AnswerInteger(movie, MsToUnits(movie, s.playStart)); return;
    case kPlayDuration: {
        // A play duration of 0 stands for the whole movie, so the remembered duration is answered
        // in its place.
        const uint32_t ms = s.playDuration != 0 ? s.playDuration : s.durationMs;
        // After a new movie file both the durations and the time scale are 0, so this raises until
        // they are known.
        if (ms == 0 || s.timeScale == 0) RaiseItem(movie, kNotUsableItem);
        AnswerInteger(movie, MsToUnits(movie, ms));
        return;
    }
    case kPlayNumber: AnswerInteger(movie, static_cast<int16_t>(s.playNumber)); return;
    case kPlayStyle: {
        std::string text;
        // The order is fixed here, whatever order the words were set in. The separator is one that
        // SetPlayStyle accepts, so the answer can be set again as it stands; "sync" is answered as
        // "blocking".
        const std::pair<uint8_t, const char*> flags[] = {{s.reverseOnReplay, "reverseOnReplay"},
                                                         {s.blocking, "blocking"},
                                                         {s.playForever, "playForever"},
                                                         {s.overlaid, "overlaid"}};
        for (const auto& [set, name] : flags) {
            if (set == 0) continue;
            if (!text.empty()) text += ", ";
            text += name;
        }
        AnswerShortText(movie, text.empty() ? "default" : text);
        return;
    }
    case kMessages: AnswerTimedMessages(movie); return;
    case kMessageDropTime: AnswerInteger(movie, MsToUnits(movie, s.messageDropTime)); return;
    case kDropMessages: AnswerBoolean(movie, s.dropMessages != 0); return;
    case kPlayDirection: {
        bool forward = s.playDirection != 0;
        // In play state 2 the stored direction counts; in any other state the player's own
        // direction does.
        if (SendToPlayer(movie, msgGetPlayState) != 2) forward = SendToPlayer(movie, msgGetPlayDirection) != 0;
        AnswerShortText(movie, forward ? "forward" : "backward");
        return;
    }
    case kBlocking: AnswerBoolean(movie, s.blocking != 0); return;
    case kReverseOnReplay: AnswerBoolean(movie, s.reverseOnReplay != 0); return;
    case kPlayForever: AnswerBoolean(movie, s.playForever != 0); return;
    case kOverlaid: AnswerBoolean(movie, s.overlaid != 0); return;
    case kPlayer: {
        const uint8_t* text = kNoneName;
        for (int i = 0; i < 3; ++i) {
            // The kinds and the class data's player names are matched by place, the same pairing
            // that the setter uses.
            if (kKindOfName[i] == s.playerKind) text = data->playerNames[i];
        }
        AnswerPascal(movie, text);
        return;
    }
    // The control style shows its controller whatever the flag says, and the setter ignores the
    // flag in that style.
    case kControllerVisible: AnswerBoolean(movie, s.controllerVisible != 0 || s.style == kStyleControl); return;
    default: return;
    }
}

// One of the play flags, refused silently while playing.
void SetPlayFlag(intptr_t movie, int property, intptr_t value) {
    if (IsPlaying(movie)) return;
    // Tested before the value is read, so in edit mode turning the flag off raises as well.
    if (property == kOverlaid && Send(movie, msgGetEditMode) != 0) RaiseItem(movie, kOverlaidItem);
    const uint8_t flag = BooleanOf(movie, value) ? 1 : 0;
    MovieSettings& s = Settings(movie);
    uint8_t* field = property == kBlocking          ? &s.blocking
                     : property == kReverseOnReplay ? &s.reverseOnReplay
                     : property == kPlayForever     ? &s.playForever
                                                    : &s.overlaid;
    if (*field == flag) return;
    *field = flag;
    // Blocking and playForever exclude each other: turning one on clears the other. Turning one
    // off leaves the other alone, so both can be off.
    if (flag != 0 && property == kBlocking) s.playForever = 0;
    if (flag != 0 && property == kPlayForever) s.blocking = 0;
    Mark(movie);
}

void SetPlayStyle(intptr_t movie, intptr_t value) {
    // While the movie plays the call is ignored before the value is looked at, so even a wrong
    // word raises nothing.
    if (IsPlaying(movie)) return;
    std::string text;
    if (!TextOf(movie, value, text)) RaiseError(movie, kErrorUnknownWord);
    // The wanted flags start at zero and are built up here first. A flag that isn't named is thus
    // turned off, and a wrong word further on raises before any setting has changed.
    uint8_t blocking = 0;
    uint8_t reverse = 0;
    uint8_t forever = 0;
    uint8_t overlaid = 0;
    size_t at = 0;
    int words = 0;
    while (true) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        const int word = MatchListWord(text, at, kPlayStyleWords, 6);
        if (word < 0) RaiseError(movie, kErrorUnknownWord);
        ++words;
        switch (word) {
        // "sync" and "blocking" mean the same. Of blocking and playForever the later word wins:
        // "playForever, sync" ends with blocking 1 and forever 0.
        case 0:
        case 1:
            blocking = 1;
            forever = 0;
            break;
        case 2: reverse = 1; break;
        case 3:
            forever = 1;
            blocking = 0;
            break;
        case 4: overlaid = 1; break;
        // "default" sets nothing, so on its own it clears all four flags; next to other words it
        // has no effect.
        default: break;
        }
    }
    // An empty or blank text is an error and not another way to say "default".
    if (words == 0) RaiseError(movie, kErrorUnknownWord);
    if (overlaid != 0 && Send(movie, msgGetEditMode) != 0) RaiseItem(movie, kOverlaidItem);
    MovieSettings& s = Settings(movie);
    bool changed = false;
    // Pairs each setting with its wanted value, so that the movie is marked changed when at least
    // one of them really differs.
    for (auto [field, wanted] : {std::pair{&s.blocking, blocking}, std::pair{&s.reverseOnReplay, reverse},
                                 std::pair{&s.playForever, forever}, std::pair{&s.overlaid, overlaid}}) {
        if (*field == wanted) continue;
        *field = wanted;
        changed = true;
    }
    if (changed) Mark(movie);
}

void SetPlayStart(intptr_t movie, intptr_t value) {
    const int32_t number = IntegerOf(movie, value);
    const int32_t ms = UnitsToMs(movie, number);
    // Checks are made in the movie's units, as the script gave them, while the value stored is the
    // one in milliseconds.
    const int32_t total = TotalInUnits(movie);
    if (number < 0) RaiseError(movie, kErrorOutOfRange);
    // A total of 0 means the duration isn't known, and then no upper limit applies. A start equal
    // to the total is allowed.
    if (total != 0 && number > total) RaiseError(movie, kErrorTooLarge);
    MovieSettings& s = Settings(movie);
    if (static_cast<uint32_t>(ms) == s.playStart) return;
    s.playStart = static_cast<uint32_t>(ms);
    // Keeps the play range inside the movie by shortening it. With a total of 100 and a duration
    // of 40, a start of 80 would end at 120, so the duration becomes 20. A duration of 0 stays 0.
    // The sum is made in 64 bits so that it can't overflow.
    if (total != 0 && int64_t{MsToUnits(movie, s.playDuration)} + number > total) {
        s.playDuration = static_cast<uint32_t>(UnitsToMs(movie, total - number));
    }
    Mark(movie);
}

void SetPlayDuration(intptr_t movie, intptr_t value) {
    const int32_t number = IntegerOf(movie, value);
    const int32_t ms = UnitsToMs(movie, number);
    int32_t total = TotalInUnits(movie);
    // With no known duration the largest integer serves as the limit, so the test below needs no
    // case of its own.
    if (total == 0) total = 0x7FFFFFFF;
    const int32_t start = MsToUnits(movie, Settings(movie).playStart);
    if (number < 0) RaiseError(movie, kErrorOutOfRange);
    // What is left after the start is the limit: with a total of 100 and a start of 80, 20 is
    // accepted and 21 raises.
    if (int64_t{number} > int64_t{total} - start) RaiseError(movie, kErrorTooLarge);
    MovieObjectFields* f = FieldsOf(movie);
    if (static_cast<uint32_t>(ms) == f->settings.playDuration) return;
    f->settings.playDuration = static_cast<uint32_t>(ms);
    // Zero or the full length counts as the automatic duration, anything else as one chosen by the
    // script. This is reached only when the stored duration changes.
    f->automaticDuration = number == 0 || number == total ? 1 : 0;
    Mark(movie);
}

// Like autoresize, a value that is no boolean leaves the flag as it was.
void SetShowName(intptr_t movie, intptr_t value) {
    uint8_t flag = Settings(movie).showName;
    PluginCall(movie, kHostGetValueBoolean, value, Unit(&flag));
    const uint8_t showName = flag != 0 ? 1 : 0;
    if (Settings(movie).showName == showName) return;
    // The band's height is that of the label's font whichever way it goes.
    Settings(movie).showName = 1;
    const int16_t band = NameLabelHeight(movie);
    // The final value is back in place before the band is changed and the movie redrawn, so
    // neither sees the temporary 1.
    Settings(movie).showName = showName;
    ChangeLabelBand(movie, showName != 0, band);
    Mark(movie);
    Redraw(movie);
}

// Reads and checks the value, stores it and, where the player is concerned, tells it. A return
// with no change is not an error to the script.
void SetProperty(intptr_t movie, int property, intptr_t value) {
    std::string text;
    switch (property) {
    case kStyle: {
        if (!TextOf(movie, value, text)) RaiseError(movie, kErrorUnknownWord);
        text = Lower(text);
        if (text == "etched") text = "shadow";
        // The place of a word is the style number that is compared and stored, so the order
        // matters.
        const char* const names[] = {"transparent", "opaque", "rectangle", "shadow", "control"};
        const int style = WholeWord(text, names, 5);
        if (style < 0) RaiseError(movie, kErrorUnknownWord);
        // While the controller is shown a style change is ignored without an error, though an
        // unknown word has raised before this.
        if (Settings(movie).controllerVisible != 0) return;
        if (Settings(movie).style != style) ChangeMovieStyle(movie, static_cast<uint8_t>(style));
        return;
    }
    case kMovieFile: {
        uint8_t name[256] = {};
        // A value that is no text counts as an empty name, which lets the present movie go.
        if ((PluginCall(movie, kHostGetValuePascalText, value, Unit(name)) & 0xFF) == 0) name[0] = 0;
        SetMovieFile(movie, name);
        return;
    }
    case kDuration:
    case kIsPlaying:
    case kPlayCounter:
    // These four are answers only. No break is needed before the next case because RaiseError does
    // not return.
    case kUnitRate: RaiseError(movie, kErrorCannotSet);
    case kAutoResize: {
        uint8_t flag = Settings(movie).autoResize;
        PluginCall(movie, kHostGetValueBoolean, value, Unit(&flag));
        // Brought to 0 or 1, so that the comparison with the stored flag is exact.
        flag = flag != 0 ? 1 : 0;
        if (Settings(movie).autoResize == flag) return;
        Settings(movie).autoResize = flag;
        // Sent just to a player that handles the message; the setting is kept either way.
        if (PlayerHandles(movie, msgSetAutoResize)) SendToPlayer(movie, msgSetAutoResize, flag);
        Mark(movie);
        return;
    }
    case kShowName: SetShowName(movie, value); return;
    case kTextFont: {
        if (!TextOf(movie, value, text)) RaiseItem(movie, kFontNameItem);
        // TextOf gives at most 255 characters, so the length fits its byte and the text fits the
        // buffer.
        uint8_t name[256] = {static_cast<uint8_t>(text.size())};
        std::memcpy(name + 1, text.data(), text.size());
        int16_t font = 0;
        // A font the host doesn't know leaves the label's font as it was, with no error.
        if (PluginCall(movie, kHostFontNumberFromName, 0, Unit(name), Unit(&font)) != 0) {
            SetMovieTextAttribute(movie, Attribute::kFont, font);
        }
        return;
    }
    case kTextSize: SetMovieTextAttribute(movie, Attribute::kSize, IntegerOf(movie, value)); return;
    case kTextStyle: {
        if (!TextOf(movie, value, text)) RaiseError(movie, kErrorUnknownWord);
        int32_t bits = 0;
        size_t at = 0;
        int words = 0;
        while (true) {
            while (at < text.size() && (text[at] == ' ' || text[at] == ',')) ++at;
            if (at >= text.size()) break;
            const int word = MatchListWord(text, at, kTextStyleWords, 8);
            if (word < 0) RaiseError(movie, kErrorUnknownWord);
            ++words;
            // "bold, shadow" gives 1 and then 1 | 16 = 17. "plain" drops what came before it, so
            // "bold, plain, italic" ends as 2.
            bits = word == 0 ? 0 : bits | (1 << (word - 1));
        }
        if (words == 0) RaiseError(movie, kErrorUnknownWord);
        SetMovieTextAttribute(movie, Attribute::kStyle, bits);
        return;
    }
    case kTextColor: {
        const int32_t index = ParseColorValue(movie, value);
        // Catches both the -1 for a value that is no colour and a number that would not fit the
        // byte it is kept in.
        if (index < 0 || index > 255) RaiseError(movie, kErrorNotAColour);
        SetMovieTextAttribute(movie, Attribute::kColor, index);
        return;
    }
    case kTextAlign: {
        if (!TextOf(movie, value, text)) RaiseItem(movie, kTextItem);
        const int align = WholeWord(text, kAlignWords, 4);
        if (align < 0) RaiseError(movie, kErrorUnknownAlignment);
        SetMovieTextAttribute(movie, Attribute::kAlign, kAlignValues[align]);
        return;
    }
    case kPlayRate: {
        double rate = 0;
        if ((PluginCall(movie, kHostGetValueReal, value, Unit(&rate)) & 0xFF) == 0) RaiseError(movie, kErrorNotANumber);
        if (rate < 0) RaiseError(movie, kErrorOutOfRange);
        if (rate > kMostPlayRate) rate = kMostPlayRate;
        // The cast drops any fraction; the rate has been limited on both sides by now, so it is
        // neither negative nor above kMostPlayRate.
        const auto stored = static_cast<uint32_t>(rate * kNormalPlayRate);
        if (stored == Settings(movie).playRate) return;
        Settings(movie).playRate = stored;
        Mark(movie);
        if (IsPlaying(movie)) {
            // The setting holds the size of the rate without direction. A running player takes the
            // direction as the sign, so a movie playing backward at 2.0 is sent minus twice
            // kNormalPlayRate.
            const auto signedRate = static_cast<int32_t>(stored);
            SendToPlayer(movie, msgSetPlayRate,
                         SendToPlayer(movie, msgGetPlayDirection) == 0 ? -signedRate : signedRate);
        }
        return;
    }
    case kPlayMuted: {
        const bool muted = BooleanOf(movie, value);
        FieldsOf(movie)->playMuted = muted ? 1 : 0;
        const auto volume = static_cast<int32_t>(SendToPlayer(movie, msgGetVolume));
        // Muting is done with the sign of the player's volume: 80 becomes -80 and, on unmuting, 80
        // again. Testing the sign first keeps a repeated mute from turning the sound back on.
        if ((muted && volume > 0) || (!muted && volume < 0)) SendToPlayer(movie, msgSetVolume, -volume);
        return;
    }
    case kPlayVolume: {
        const int32_t volume = IntegerOf(movie, value);
        if (volume < 0 || volume > 100) RaiseItem(movie, kVolumeItem);
        if (Settings(movie).playVolume == volume) return;
        SendToPlayer(movie, msgSetVolume, volume);
        Settings(movie).playVolume = static_cast<uint16_t>(volume);
        return;
    }
    case kUnits: {
        if (!TextOf(movie, value, text)) RaiseError(movie, kErrorUnknownWord);
        const int units = WholeWord(text, kUnitNames, 4);
        if (units < 0) RaiseError(movie, kErrorUnknownWord);
        if (Settings(movie).units == units + 1) return;
        // Changes just how times are shown and read; the stored times are in milliseconds and need
        // no conversion.
        Settings(movie).units = static_cast<uint8_t>(units + 1);
        Mark(movie);
        return;
    }
    case kPlayStart: SetPlayStart(movie, value); return;
    case kPlayDuration: SetPlayDuration(movie, value); return;
    case kPlayNumber: {
        // A number of plays has no meaning while the movie plays forever, so this raises before
        // the value is read.
        if (Settings(movie).playForever != 0) RaiseItem(movie, kPlayForeverItem);
        const int32_t count = IntegerOf(movie, value);
        if (count <= 0) RaiseError(movie, kErrorOutOfRange);
        // The count is handed on and answered as a signed 16-bit number, hence this limit.
        if (count > 32767) RaiseError(movie, kErrorTooLarge);
        const uint16_t old = Settings(movie).playNumber;
        if (old == count) return;
        // The player gets the new count together with the old one, so it must be told before the
        // setting is overwritten.
        SendToPlayer(movie, msgSetPlayNumber, count, static_cast<int16_t>(old));
        Settings(movie).playNumber = static_cast<uint16_t>(count);
        Mark(movie);
        return;
    }
    case kPlayStyle: SetPlayStyle(movie, value); return;
    case kMessages: {
        if (!IsText(movie, value)) RaiseItem(movie, kMessageListItem);
        // Starts empty; the host fills it with the value's text. The parse thus works on a copy
        // that this case owns and must free on every way out.
        const HostHandle copy = NewHandle(movie, 0);
        if (copy == 0) RaiseError(movie, kErrorOutOfMemory);
        if (PluginCall(movie, kHostGetValueTextInto, value, copy) == 0) {
            FreeHandle(movie, copy);
            RaiseItem(movie, kMessageListItem);
        }
        // The copy goes however the parse ends.
        struct Held {
            intptr_t movie;
            HostHandle copy;
        } held{movie, copy};
        using Cleanup = void (*)(intptr_t);
        // Has no captures, so that it can be passed to the host as a plain function; what it needs
        // comes through the context.
        const Cleanup freeCopy = [](intptr_t context) {
            const auto* h = reinterpret_cast<const Held*>(context);
            FreeHandle(h->movie, h->copy);
        };
        // An error raised in the parse does not return here, so the host must free the copy then.
        // It is given the address of a local, which must live until the matching pop.
        PluginCall(movie, kHostPushCleanup, reinterpret_cast<intptr_t>(freeCopy), Unit(&held));
        ParseTimedMessages(movie, copy);
        // Taken off before the copy is freed below, and with the same function and context as the
        // push; left in place, it could free the copy a second time.
        PluginCall(movie, kHostPopCleanup, reinterpret_cast<intptr_t>(freeCopy), Unit(&held));
        FreeHandle(movie, copy);
        return;
    }
    case kMessageDropTime: {
        const int32_t number = IntegerOf(movie, value);
        if (number <= 0) RaiseError(movie, kErrorOutOfRange);
        // Converted with the units in force now; a later change of units alters the number shown
        // and not the time kept.
        const auto ms = static_cast<uint32_t>(UnitsToMs(movie, number));
        if (Settings(movie).messageDropTime == ms) return;
        Settings(movie).messageDropTime = ms;
        Mark(movie);
        return;
    }
    case kDropMessages:
        Settings(movie).dropMessages = BooleanOf(movie, value) ? 1 : 0;
        Mark(movie);
        return;
    case kPlayDirection: {
        if (!TextOf(movie, value, text)) RaiseError(movie, kErrorUnknownWord);
        // The place is the value sent and stored: 0 for backward, 1 for forward.
        const char* const names[] = {"backward", "forward"};
        const int direction = WholeWord(text, names, 2);
        if (direction < 0) RaiseError(movie, kErrorUnknownWord);
        // The player is asked first and answers 0 when it accepts. If it refuses, the setting
        // stays as it was and no error is raised.
        if (SendToPlayer(movie, msgSetPlayDirection, direction) == 0 && Settings(movie).playDirection != direction) {
            Settings(movie).playDirection = static_cast<uint8_t>(direction);
            Mark(movie);
        }
        return;
    }
    case kBlocking:
    case kReverseOnReplay:
    case kPlayForever:
    case kOverlaid: SetPlayFlag(movie, property, value); return;
    case kPlayer: {
        uint8_t name[256] = {};
        if ((PluginCall(movie, kHostGetValuePascalText, value, Unit(name)) & 0xFF) == 0) name[0] = 0;
        // Just the given name is lowered. The names in the class data are compared byte for byte,
        // so they must be in lower case to be found.
        for (int i = 1; i <= name[0]; ++i) name[i] = static_cast<uint8_t>(std::tolower(name[i]));
        const MovieClassData* data = MovieClassDataOf(MovieClassRecord());
        for (int i = 0; i < 3; ++i) {
            const uint8_t* known = data->playerNames[i];
            if (known[0] == name[0] && std::memcmp(known + 1, name + 1, name[0]) == 0) {
                ChangePlayerKind(movie, kKindOfName[i]);
                return;
            }
        }
        // Reached when no name fits. The code counts on this call not returning, since control
        // would otherwise run into the next case.
        RaiseMovieStringError(movie, kUnknownPlayerItem);
    }
    case kControllerVisible: {
        const uint8_t flag = BooleanOf(movie, value) ? 1 : 0;
        // The boolean is read first, so a wrong value raises even in the control style, where the
        // flag is otherwise ignored.
        if (Settings(movie).style == kStyleControl || Settings(movie).controllerVisible == flag) return;
        Settings(movie).controllerVisible = flag;
        Mark(movie);
        if (PlayerHandles(movie, msgSetControllerVisible)) {
            // As with the style, an answer other than 0 is a place in the string list; the flag
            // has been stored by then and stays.
            const auto item = static_cast<int16_t>(SendToPlayer(movie, msgSetControllerVisible, flag));
            if (item != 0) RaiseItem(movie, item);
        }
        return;
    }
    default: return;
    }
}

}  // namespace

// Takes a Pascal text. A name that differs only in case counts as the same movie and leaves the
// player and the play range untouched.
void SetMovieFile(intptr_t movie, const uint8_t* name) {
    if (SameName(Settings(movie).movieFile, name)) return;
    uint8_t copy[256] = {};
    // Copied before the release, so the caller's buffer is not read again after the player has
    // been sent a message. A length byte of 255 gives 256 bytes, which just fits.
    std::memcpy(copy, name, static_cast<size_t>(name[0]) + 1);
    // Sent while the old name and times are still in the settings; they are replaced afterwards.
    SendToPlayer(movie, msgRelease);
    MovieObjectFields* f = FieldsOf(movie);
    std::memcpy(f->settings.movieFile, copy, sizeof copy);
    // Zero means from the beginning for the start, the whole movie for the duration, and not yet
    // known for the remembered duration and the time scale.
    f->settings.playStart = 0;
    f->settings.playDuration = 0;
    f->settings.durationUnits = 0;
    f->settings.durationMs = 0;
    f->settings.timeScale = 0;
    f->automaticDuration = 1;
    Mark(movie);
}

// (atom, index).
QRV_PLUGIN_HANDLER(MovieGetProperty) {
    const intptr_t movie = Self(receiver);
    const int property = PropertyOf(a1);
    // An atom that isn't one of the movie's goes on to the card object with all its arguments, and
    // that object's answer is passed back.
    if (property < 0) return SendToCardObject(movie, msgGetProperty, a1, a2, a3, a4, a5);
    GetProperty(movie, property);
    // Tells the caller that the property was handled; the value itself is in the accumulator.
    return 1;
}

// (atom, value, index).
QRV_PLUGIN_HANDLER(MovieSetProperty) {
    const intptr_t movie = Self(receiver);
    const int property = PropertyOf(a1);
    if (property < 0) return SendToCardObject(movie, msgSetProperty, a1, a2, a3, a4, a5);
    // The value is the second argument here; the index is not used for the movie's own properties.
    SetProperty(movie, property, a2);
    // Also answered when a setter ignored the change, as for a play flag while the movie runs.
    return 1;
}

}  // namespace qrvmovie
