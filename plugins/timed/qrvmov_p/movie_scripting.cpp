// plugins/timed/qrvmov_p/movie_scripting.cpp: the play commands, which drive
// any object that answers their selector, the player probes of
// movietypes() and movieplayers(), and the movie's prepare and play.
#include "plugins/timed/qrvmov_p/movie_scripting.h"

#include <cstring>
#include "plugins/common/pascal_literal.h"

namespace qrvmovie {
namespace {

// Codes handed to RaiseScriptError, which passes them to the host's failure call. The entries of
// the movie string list below are separate and go through RaiseMovieStringError.
enum : int16_t {
    kErrorNotANumber = 9,
    kErrorToExpected = 15,
    kErrorNoObject = 35,
    kErrorCannotDoThis = 110,
};
constexpr int16_t kNotOnShownCardItem = 4;
constexpr int16_t kEditModeItem = 5;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// The root object from which the procedures reach the host; set at install.
intptr_t gRoot = 0;

// The unreachable mark lets the compiler drop whatever follows, so callers rely on control not
// coming back: they use a target or a number right after the test without an else branch.
[[noreturn]] void RaiseScriptError(intptr_t object, int16_t code) {
    PluginCall(object, kHostRaiseFailure, code);
    __builtin_unreachable();
}

void EmptyResult(intptr_t object) { PluginSuiteCall(object, kHostLangSuite, kLangSetResult, 0); }

// The object after the command word, which must answer the selector itself.
intptr_t CommandTarget(Selector selector) {
    // Moves from the command word to the first token of the object reference; the parser starts
    // from the current token.
    PluginCall(gRoot, kHostNextToken);
    const intptr_t target = PluginCall(gRoot, kHostParseObjectReference);
    if (target == 0) RaiseScriptError(gRoot, kErrorNoObject);
    // The test comes before any send, so an object that lacks the selector raises code 110 instead
    // of being sent it.
    if (PluginSuiteCall(gRoot, kHostObutSuite, kObutRespondsTo, target, selector) == 0) {
        RaiseScriptError(gRoot, kErrorCannotDoThis);
    }
    return target;
}

intptr_t RunPlayerCommand(Selector selector) {
    const intptr_t target = CommandTarget(selector);
    // The target's own answer becomes the command's return value. The result is not emptied here,
    // unlike in SeekCommand.
    return PluginCall(gRoot, kHostSendMessage, target, selector, 0, 0, 0, 0, 0, 0, 0, 0);
}

intptr_t StopCommand(intptr_t) { return RunPlayerCommand(msgStop); }
intptr_t AdvanceCommand(intptr_t) { return RunPlayerCommand(msgAdvance); }
intptr_t BackUpCommand(intptr_t) { return RunPlayerCommand(msgBackUp); }
intptr_t PrepareCommand(intptr_t) { return RunPlayerCommand(msgPrepare); }
intptr_t PauseCommand(intptr_t) { return RunPlayerCommand(msgPause); }

intptr_t SeekCommand(intptr_t) {
    // The target is resolved first because the words are read in script order: object, "to", then
    // the time. A missing object is therefore reported before a missing "to".
    const intptr_t target = CommandTarget(msgSeek);
    static constexpr const auto& kTo = "to"_pascal;
    if (!MatchScriptKeyword(gRoot, kTo)) RaiseScriptError(gRoot, kErrorToExpected);
    // A nonzero answer means the expression failed. On success its value is in the accumulator,
    // from which the integer is then read; both failures raise the same code.
    if (PluginCall(gRoot, kHostEvaluateExpression, 0) != 0) RaiseScriptError(gRoot, kErrorNotANumber);
    int32_t time = 0;
    const intptr_t accumulator = PluginCall(gRoot, kHostGetAccumulator);
    if (PluginCall(gRoot, kHostGetValueInteger, accumulator, Unit(&time)) == 0) {
        RaiseScriptError(gRoot, kErrorNotANumber);
    }
    // The number goes out unconverted. A movie takes it in MovieSeek as its own units from the
    // start of its play range, so 0 means the range's start, not the file's.
    PluginCall(gRoot, kHostSendMessage, target, msgSeek, time, 0, 0, 0, 0, 0, 0, 0);
    EmptyResult(gRoot);
    return 0;
}

bool ClassAnswers(uint32_t classCode, Selector probe) {
    // The probe goes to the class by its code, so no player object has to exist for the question
    // to be answered.
    return PluginCall(gRoot, kHostSendClassMessage, classCode, probe, 0, 0, 0, 0, 0, 0, 0, 0) != 0;
}

void AnswerText(const char* text) {
    uint8_t pascal[256] = {};
    const size_t length = std::strlen(text);
    // The length must fit one byte and leave room in the 256-byte buffer, so text may hold at most
    // 255 characters.
    pascal[0] = static_cast<uint8_t>(length);
    std::memcpy(pascal + 1, text, length);
    PluginCall(gRoot, kHostSetValuePascalText, Unit(pascal), PluginCall(gRoot, kHostGetAccumulator), 1);
    EmptyResult(gRoot);
}

intptr_t MovieTypesFunction(intptr_t) {
    AnswerText(ClassAnswers(kMvqtClassCode, msgIsPlayerAvailable) ? "QuickTime" : "");
    return 0;
}

intptr_t MoviePlayersFunction(intptr_t) {
    // With all three players the text is "QuickTime,Skirra,VFW", 20 characters and a terminator,
    // so 32 bytes hold it. A longer table needs a larger buffer.
    char text[32] = {};
    const struct {
        uint32_t classCode;
        Selector probe;
        const char* name;
    } players[] = {
        {kMvqtClassCode, msgIsPlayerAvailable, "QuickTime"},
        {kMvskClassCode, msgIsMvskAvailable, "Skirra"},
        {kMvvwClassCode, msgIsMvvwAvailable, "VFW"},
    };
    for (const auto& player : players) {
        if (!ClassAnswers(player.classCode, player.probe)) continue;
        // The comma depends on text already written, not on the table index: if the first class
        // does not answer, the list is "Skirra,VFW" with no leading comma.
        if (text[0] != 0) std::strcat(text, ",");
        std::strcat(text, player.name);
    }
    AnswerText(text);
    return 0;
}

// A movie is on a card in use when its owner is itself owned.
bool IsOnShownCard(intptr_t object) {
    const intptr_t owner = Send(object, msgGetOwner);
    // The test against 0 comes first, so a movie without an owner is answered false and no message
    // goes to object 0.
    return owner != 0 && PluginCall(object, kHostSendMessage, owner, msgGetOwner, 0, 0, 0, 0, 0, 0, 0, 0) != 0;
}

}  // namespace

void RaiseMovieStringError(intptr_t object, int16_t item) {
    uint8_t text[256] = {};
    PluginCall(object, kHostStringFromList, Unit(text), kMovieStringList, item);
    PluginCall(object, kHostRaiseFailureMessage, Unit(text));
    __builtin_unreachable();
}

void RegisterMovieScripting(intptr_t rootObject) {
    // Set before the words are registered, since each handler ignores its argument and works
    // through this root.
    gRoot = rootObject;
    const CommandEntry functions[] = {{"movietypes"_pascal, MovieTypesFunction},
                                      {"movieplayers"_pascal, MoviePlayersFunction}};
    const CommandEntry commands[] = {
        {"stop"_pascal, StopCommand},       {"advance"_pascal, AdvanceCommand}, {"backup"_pascal, BackUpCommand},
        {"prepare"_pascal, PrepareCommand}, {"pause"_pascal, PauseCommand},     {"seek"_pascal, SeekCommand},
    };
    RegisterFunctionWords(rootObject, functions);
    RegisterCommandWords(rootObject, commands);
}

QRV_PLUGIN_HANDLER(MoviePrepare) {
    const intptr_t object = Self(receiver);
    // Emptied before the checks, so a refused prepare has already cleared the old result.
    // MoviePlay empties it only after the player has answered, so a refused play leaves it alone.
    EmptyResult(object);
    if (Send(object, msgGetEditMode) != 0) RaiseMovieStringError(object, kEditModeItem);
    if (!IsOnShownCard(object)) RaiseMovieStringError(object, kNotOnShownCardItem);
    return SendToPlayer(object, msgPrepare);
}

QRV_PLUGIN_HANDLER(MoviePlay) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgGetEditMode) != 0) RaiseMovieStringError(object, kEditModeItem);
    // The blocking setting travels with the request; the player's answer is kept across
    // EmptyResult and returned.
    const intptr_t answer = SendToPlayer(object, msgPlay, FieldsOf(object)->settings.blocking);
    EmptyResult(object);
    return answer;
}

}  // namespace qrvmovie
