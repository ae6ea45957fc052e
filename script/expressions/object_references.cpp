// script/expressions/object_references.cpp: phrases that name stack parts ("me", "the
// target", "card field 2 of card 3", "deref of x") turned into objects. A
// phrase fills a go destination, which the document model resolves to a
// card; the object is then asked of that card. Every trial reading puts the
// scanner back when it gives up.
#include <algorithm>
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "script/expressions/expressions.h"
#include "script/script_internal.h"
#include "stack/navigation.h"

namespace {

// The words below are Pascal strings: the first byte is the length and must equal the count of
// letters after it.
const uint8_t kThe[] = {3, 't', 'h', 'e'};
const uint8_t kOf[] = {2, 'o', 'f'};
const uint8_t kMe[] = {2, 'm', 'e'};
const uint8_t kTarget[] = {6, 't', 'a', 'r', 'g', 'e', 't'};
const uint8_t kDeref[] = {5, 'd', 'e', 'r', 'e', 'f'};
const uint8_t kDereference[] = {11, 'd', 'e', 'r', 'e', 'f', 'e', 'r', 'e', 'n', 'c', 'e'};
const uint8_t kObject[] = {6, 'o', 'b', 'j', 'e', 'c', 't'};
const uint8_t kObj[] = {3, 'o', 'b', 'j'};
const uint8_t kRecent[] = {6, 'r', 'e', 'c', 'e', 'n', 't'};
const uint8_t kStack[] = {5, 's', 't', 'a', 'c', 'k'};
constexpr uint32_t kStackClassCode = 0x5354414B;  // 'STAK'
// With its length byte a name of this length fills exactly the 64-byte name buffers that the
// phrase parsers below declare.
constexpr int16_t kLongestSelectorName = 63;

// Clips instead of failing: an 80-character source with a maximum of 63 gives the first 63
// characters. The caller's buffer needs maximum + 1 bytes, one of them for the length.
void CopyNameLimited(const uint8_t* source, uint8_t* out, int16_t maximum) {
    const int16_t length = source[0] > maximum ? maximum : source[0];
    std::memcpy(out + 1, source + 1, static_cast<size_t>(length));
    out[0] = static_cast<uint8_t>(length);
}

// A reading of a text as a phrase: the text, with a carriage return after
// it, is scanned in place of the script and the script's position put back.
template <typename Reader>
auto ReadTextAsPhrase(const uint8_t* text, int32_t length, Reader&& reader) {
    // Clipped text takes up to 255 bytes and the carriage return one more.
    uint8_t copy[257];
    if (length > 255) length = 255;
    std::memcpy(copy, text, static_cast<size_t>(length));
    int32_t size = length;
    // The size test comes first so that an empty text does not read before the buffer; it becomes
    // a lone carriage return, which the reader meets as a line end.
    if (size == 0 || copy[size - 1] != '\r') copy[size++] = '\r';
    ScannerState saved;
    SaveScanner(&saved);
    // From here the scanner reads from a local buffer, so the reader must not hand back a pointer
    // into the text it scanned.
    ScanTextFrom(copy, size);
    decltype(reader()) answer{};
    // A failure is held until the scanner is back on the script. Raised directly, it would leave
    // the scanner pointing into a buffer that is gone once this function exits.
    const int16_t code = RunProtected([&] { answer = reader(); });
    RestoreScanner(saved);
    if (code != 0) ReraiseFailure();
    return answer;
}

// The Accumulator's text, at most 255 characters.
int32_t AccumulatorText(uint8_t* out) {
    // The characters go out without a length byte, and the count is returned instead, so callers
    // treat the buffer as plain text and not as a Pascal string.
    PascalString text;
    ValueToPascalLimited(GetAccumulatorValue(), text, 255);
    std::memcpy(out, text + 1, text[0]);
    return text[0];
}

// A reading aside answers its failure as false, except a too deep one and
// one a handler has reported already (the report emptied the evaluator
// stack): those end the statement.
void EndReadingAside(int32_t depth, int16_t code) {
    // The pop stands first in the test so that it runs after a success as well as after a failure.
    // Depth must be the stack depth taken just before the matching push.
    if (!PopSecondOperandPushedAt(depth) && code != 0) ReraiseFailure();
    PassOnTooDeep(code);
}

// The operand at the start of an object reference, evaluated aside once
// for all the readings of the reference (its text as a reference, as card
// phrases, as a stack's name), so that nested phrases ("the number of the
// number of ...") take time linear in the line. Readings nest with the
// references; only the innermost serves, and only at its own start.
class OperandReadings {
public:
    // The outer reading is saved by the initializer before the body replaces the head of the
    // chain, and the destructor puts it back. Instances must therefore end in the reverse order of
    // their creation, as local variables do.
    OperandReadings() : outer_(gInnermost), start_(GetTokenStart()), limit_(GetScanLimit()) { gInnermost = this; }
    ~OperandReadings() { gInnermost = outer_; }
    OperandReadings(const OperandReadings&) = delete;
    OperandReadings& operator=(const OperandReadings&) = delete;

    // The readings whose start the scanner is at, or null.
    static OperandReadings* Here() {
        // Position and limit are compared as raw pointers. A phrase scanned from a copied text
        // lies in another buffer, so it does not pick up the reading kept for the script's
        // operand.
        OperandReadings* readings = gInnermost;
        if (readings == nullptr || readings->start_ != GetTokenStart() || readings->limit_ != GetScanLimit()) {
            return nullptr;
        }
        return readings;
    }
    // True after any Keep, also one that recorded a failed reading, so an operand that could not
    // be read is not evaluated a second time.
    bool Known() const { return isKnown_; }
    // Repeats the effect of the first evaluation: the text is copied out and the scanner moved to
    // just after the operand. For a kept failure the scanner, length and buffer stay as they were.
    bool Answer(uint8_t* out, int32_t* length) const {
        if (!isRead_) return false;
        std::memcpy(out, text_, static_cast<size_t>(length_));
        *length = length_;
        RestoreScanner(after_);
        return true;
    }
    // Must be called while the scanner still stands just after the operand, because that position
    // is saved here for Answer to return to.
    void Keep(bool isRead, const uint8_t* text, int32_t length) {
        isKnown_ = true;
        isRead_ = isRead;
        if (!isRead) return;
        length_ = length < 0 ? 0 : std::min<int32_t>(length, sizeof text_);
        std::memcpy(text_, text, static_cast<size_t>(length_));
        SaveScanner(&after_);
    }

private:
    static inline OperandReadings* gInnermost = nullptr;
    OperandReadings* outer_;
    const uint8_t* start_;
    const uint8_t* limit_;
    bool isKnown_ = false;
    bool isRead_ = false;
    uint8_t text_[256] = {};
    int32_t length_ = 0;
    ScannerState after_{};
};

// One operand evaluated aside: the pending left operand kept, a failure
// answered as false.
bool OperandText(uint8_t* out, int32_t* length) {
    // Looked up before the parse, since parsing moves the scanner away from the start that Here
    // compares.
    OperandReadings* readings = OperandReadings::Here();
    if (readings != nullptr && readings->Known()) return readings->Answer(out, length);
    bool read = false;
    const int32_t depth = EvaluatorStackDepth();
    PushSecondOperand();
    // Declared outside the protected block so that a list built before a failure can still be
    // freed after it.
    Handle chunkList = nullptr;
    const int16_t code = RunProtected([&] {
        read = ParseOperandInto(chunkList);
        if (read) *length = AccumulatorText(out);
    });
    if (chunkList != nullptr) FreeHandle(chunkList);
    EndReadingAside(depth, code);
    // Reached with a nonzero code when the failure was an ordinary one, which is then kept as "not
    // read". The failures that end the statement leave through EndReadingAside and are not kept.
    if (readings != nullptr) readings->Keep(code == 0 && read, out, code == 0 && read ? *length : 0);
    return code == 0 && read;
}

// Operand mode goes through the kept readings. A whole expression is evaluated afresh on each
// call, because it may extend past the operand that was kept.
bool ExpressionText(bool expressionMode, uint8_t* out, int32_t* length) {
    if (!expressionMode) return OperandText(out, length);
    bool read = false;
    const int32_t depth = EvaluatorStackDepth();
    PushSecondOperand();
    Handle chunkList = nullptr;
    const int16_t code = RunProtected([&] {
        read = ParseExpressionInto(chunkList);
        if (read) *length = AccumulatorText(out);
    });
    if (chunkList != nullptr) FreeHandle(chunkList);
    EndReadingAside(depth, code);
    return code == 0 && read;
}

// A closing parenthesis ends the phrase in both modes, but "else" does so only outside operand
// mode.
bool AtLineEnd(bool operandMode) {
    const int16_t type = GetTokenType();
    return type == kTokenLineEnd || type == kTokenCloseParen || (!operandMode && type == kTokenElse);
}

// The stack phrase: "this stack", "stack" and a name, or a bare name.
bool ParseStackPhrase(GoDestination& destination, bool operandMode, bool needWord) {
    ScannerState before;
    SaveScanner(&before);
    // "this" counts only with "stack" after it. Otherwise it is put back, as it may open some
    // other phrase.
    if (GetTokenType() == kTokenThis) {
        NextToken();
        if (AcceptWord(kStack)) {
            destination.stackKind = kSelectThis;
            return true;
        }
        RestoreScanner(before);
        return false;
    }
    const bool hasWord = AcceptWord(kStack);
    // "stack" with nothing after it means the current stack, the same as "this stack".
    if (hasWord && AtLineEnd(operandMode)) {
        destination.stackKind = kSelectThis;
        return true;
    }
    if (!hasWord && needWord) return false;
    // Only a missing bare name gets here, since "stack" at a line end has returned above.
    if (AtLineEnd(operandMode)) {
        RestoreScanner(before);
        return false;
    }
    uint8_t name[256];
    int32_t length = 0;
    ScannerState nameStart;
    SaveScanner(&nameStart);
    // Outside operand mode the operand must reach the line end to count as the name. With more
    // words after it, as in an unquoted name of two words, the raw source is taken instead.
    const bool evaluated = OperandText(name, &length) && (operandMode || AtLineEnd(false));
    if (!evaluated) {
        // The raw source from the name's start to the line end (in operand
        // mode to the first space), trailing spaces removed.
        RestoreScanner(nameStart);
        const uint8_t* start = GetTokenStart();
        const uint8_t* end = start;
        while (end < GetScanLimit() && *end != '\r' && !(operandMode && *end == ' ')) ++end;
        while (end > start && end[-1] == ' ') --end;
        length = static_cast<int32_t>(end - start > 255 ? 255 : end - start);
        std::memcpy(name, start, static_cast<size_t>(length));
        // The scanner is set by hand behind the raw characters, and NextToken then loads the token
        // that follows, so the caller goes on as if the name had been parsed.
        SetScanPointer(start + length);
        NextToken();
    }
    int32_t first = 0;
    // Quotes are dropped by moving the offset, not the text: "Home" with its quotes has length 6
    // and becomes first 1, length 4. The length test keeps a single quote mark from serving as
    // both ends.
    if (length >= 2 && name[0] == '"' && name[length - 1] == '"') {
        first = 1;
        length -= 2;
    }
    // A value may carry the word itself: stack Home, 10 characters, becomes first 6, length 4. If
    // quotes were dropped before, the offsets add up to first 7. The match is on lower-case
    // letters and exactly one space is removed.
    if (!hasWord && length >= 6 && std::memcmp(name + first, "stack ", 6) == 0) {
        first += 6;
        length -= 6;
    }
    destination.stackKind = kSelectByName;
    destination.stackName[0] = static_cast<uint8_t>(length);
    std::memcpy(destination.stackName + 1, name + first, static_cast<size_t>(length));
    return true;
}

// A position word after an optional "the": its selector kind and value.
bool ReadPhrasePosition(bool afterThe, int16_t* kind, int32_t* value) {
    const int16_t type = GetTokenType();
    // The range test relies on the token codes from first to tenth being consecutive. In the other
    // branches the value keeps what the caller put there, so callers set it to 0 beforehand.
    if (type <= kTokenTenth && type >= kTokenFirst) {
        *kind = kSelectByNumber;
        *value = static_cast<int32_t>(GetTokenValue());
    } else if (type == kTokenLast) {
        *kind = kSelectLast;
    } else if (type == kTokenMiddle) {
        *kind = kSelectMiddle;
    } else if (type == kTokenAny && !afterThe) {
        *kind = kSelectAny;
    } else if (type == kTokenPrevious) {
        *kind = kSelectPrevious;
    } else if (type == kTokenNext) {
        *kind = kSelectNext;
    } else if (type == kTokenThis && !afterThe) {
        *kind = kSelectThis;
    } else {
        // Leaves before NextToken, so a word that is no position is not consumed. That includes
        // "any" and "this" after "the".
        return false;
    }
    NextToken();
    return true;
}

// Reads the text as a description of a part and looks that part up. Null covers both a text that
// is no such description and a part that is not found; the caller raises the error.
ObjectHandle ResolveDescribedText(const uint8_t* text, int32_t length) {
    return ReadTextAsPhrase(text, length, [] {
        ObjectDescription description;
        ClearObjectDescription(description);
        if (ParsePartDescription(description) != kDescriptionRead) return static_cast<ObjectHandle>(nullptr);
        return ResolvePartDescription(description);
    });
}

// The second level of reading: the operand's value, such as a variable holding "card field 2", is
// itself parsed as a reference.
ObjectHandle OperandObjectReference() {
    uint8_t text[256];
    int32_t length = 0;
    if (!OperandText(text, &length)) return nullptr;
    ObjectHandle object = nullptr;
    // A failure other than a too deep one leaves the object null, which tells the caller that this
    // reading did not fit.
    PassOnTooDeep(RunProtected([&] {
        object = ReadTextAsPhrase(text, length, [] { return ParseLiteralObjectReference(); });
    }));
    return object;
}

bool IsClass(ObjectHandle object, uint32_t classCode) { return object != nullptr && IsKindOf(object, classCode); }

}  // namespace

// Needed before each parse, because the parsers set just the fields whose words they meet; a
// leftover card or stack would otherwise take part in the lookup.
void ClearObjectDescription(ObjectDescription& description) {
    ClearGoDestination(description.go);
    description.part = PartDescription{};
}

ObjectHandle CurrentScriptTarget() {
    Handle frame = CurrentHandlerFrame();
    if (frame == nullptr) return nullptr;
    // The reference is copied out of the frame, so the lookup below works without a pointer into
    // the frame's data.
    ObjectRef target = static_cast<HandlerFrame*>(frame->data)->target;
    if (target.kind == kPartKindNone) return nullptr;
    return ResolveObjectRef(target);
}

namespace {

// "me": the owner of the script the running handler's search starts in.
ObjectHandle ScriptOwnerOfMe() {
    // Having no running handler, no script or no owner each ends in the same failure, so callers
    // can return the result without testing it.
    Handle frame = CurrentHandlerFrame();
    ObjectHandle script = frame != nullptr ? static_cast<HandlerFrame*>(frame->data)->currentScript : nullptr;
    ObjectHandle owner = script != nullptr ? reinterpret_cast<ObjectHandle>(Send(script, msgGetScriptOwner)) : nullptr;
    if (owner == nullptr) RaiseFailure(kScriptErrorNoSuchObject);
    return owner;
}

}  // namespace

// Null means that the words do not form a reference, with the scanner put back. Words that do form
// one but name nothing raise a failure instead, and ParseObjectReference relies on catching it.
ObjectHandle ParseLiteralObjectReference() {
    ScannerState before;
    SaveScanner(&before);
    if (AcceptWord(kMe)) return ScriptOwnerOfMe();
    const bool withThe = AcceptWord(kThe);
    if (AcceptWord(kTarget)) {
        ObjectHandle target = CurrentScriptTarget();
        if (target == nullptr) RaiseFailure(kScriptErrorNoSuchObject);
        return target;
    }
    // "the" may stand before "target" but not before these two words. Once one of them is accepted
    // there is no way back: a missing "of" or a bad operand is an error.
    if (!withThe && (AcceptWord(kDeref) || AcceptWord(kDereference))) {
        ExpectWord(kOf, kScriptErrorExpectedOf);
        uint8_t text[256];
        int32_t length = 0;
        const int32_t depth = EvaluatorStackDepth();
        PushSecondOperand();
        Handle chunkList = nullptr;
        const int16_t code = RunProtected([&] {
            RequireOperand(chunkList);
            length = AccumulatorText(text);
        });
        if (chunkList != nullptr) FreeHandle(chunkList);
        // The pending left operand is taken back before the failure goes on. Unlike OperandText,
        // this reading passes on each failure, since "deref of" cannot mean anything else.
        PopSecondOperandPushedAt(depth);
        if (code != 0) ReraiseFailure();
        ObjectHandle object = ResolveDescribedText(text, length);
        if (object == nullptr) RaiseFailure(kScriptErrorNoSuchObject);
        return object;
    }
    // Gives back a "the" consumed above, because ParsePartDescription reads its own and takes it
    // into account in its answer.
    RestoreScanner(before);
    ObjectDescription description;
    ClearObjectDescription(description);
    const int16_t answer = ParsePartDescription(description);
    if (answer != kDescriptionRead) {
        RestoreScanner(before);
        return nullptr;
    }
    ObjectHandle object = ResolvePartDescription(description);
    if (object == nullptr) RaiseFailure(kScriptErrorNoSuchObject);
    return object;
}

// Tries the words as a reference first and then the value of the operand they form. A failure of
// the first try is dropped unless it is the too deep one, so null comes back with the scanner
// where it began.
ObjectHandle ParseObjectReference() {
    ScannerState before;
    SaveScanner(&before);
    ObjectHandle object = nullptr;
    const int16_t code = RunProtected([&] { object = ParseLiteralObjectReference(); });
    PassOnTooDeep(code);
    if (code == 0 && object != nullptr) return object;
    // Both tries must start at the same token; that is also what lets a kept operand reading be
    // found.
    RestoreScanner(before);
    object = OperandObjectReference();
    if (object == nullptr) RestoreScanner(before);
    return object;
}

namespace {

// A card in resolve mode; otherwise the deepest part the phrases name: the
// stack or the background when no card follows it.
ObjectHandle ResolvePhrases(GoDestination& destination, int16_t resolveMode) {
    if (resolveMode == 0) return ResolveGoDestination(destination, false);
    ObjectDescription description;
    ClearObjectDescription(description);
    // The part is left cleared, so ResolvePartDescription stops at the card and returns it, even
    // if the phrases named just a background or stack.
    description.go = destination;
    return ResolvePartDescription(description);
}

}  // namespace

ObjectHandle ResolveObjectReference(bool cardOnly, int16_t resolveMode, bool operandMode) {
    ScannerState before;
    SaveScanner(&before);
    if (AcceptWord(kMe)) return ScriptOwnerOfMe();
    AcceptWord(kThe);
    if (AcceptWord(kTarget)) {
        ObjectHandle target = CurrentScriptTarget();
        if (target == nullptr) RaiseFailure(kScriptErrorNoSuchObject);
        if ((cardOnly || resolveMode != 0) && static_cast<RootHeader*>(target->data)->kind != kPartKindCard) {
            return nullptr;
        }
        return target;
    }
    RestoreScanner(before);
    GoDestination destination;
    ClearGoDestination(destination);
    // Stays 0 when the parse fails, which skips the lookup and leads on to the operand reading.
    int16_t phrases = 0;
    PassOnTooDeep(
        RunProtected([&] { phrases = ParseCardBackgroundPhrases(destination, cardOnly, operandMode, false); }));
    ObjectHandle object = nullptr;
    // A phrase that parses but resolves to nothing is no error yet. If x holds "card 3", the bare
    // x is first tried as the name of a stack, and when no such stack is found the value is read
    // as the phrase card 3.
    if (phrases > 0) PassOnTooDeep(RunProtected([&] { object = ResolvePhrases(destination, resolveMode); }));
    if (object != nullptr) return object;
    RestoreScanner(before);
    uint8_t text[256];
    int32_t length = 0;
    if (!OperandText(text, &length)) {
        RestoreScanner(before);
        return nullptr;
    }
    PassOnTooDeep(RunProtected([&] {
        object = ReadTextAsPhrase(text, length, [&] {
            GoDestination inner;
            ClearGoDestination(inner);
            // Stack mode is on here, so in a value such as "card 1 of Home" the word "stack" may
            // be left out.
            if (ParseCardBackgroundPhrases(inner, cardOnly, operandMode, true) == 0) {
                return static_cast<ObjectHandle>(nullptr);
            }
            return ResolvePhrases(inner, resolveMode);
        });
    }));
    return object;
}

ObjectHandle ParseRequiredObject(int16_t mode) {
    // Must exist before the first attempt: both attempts begin at this token and then share one
    // evaluation of the operand, which keeps nested references from doubling the work at each
    // level.
    OperandReadings readings;
    ObjectHandle object = ParseObjectReference();
    // Starts from the same token as the first attempt, since ParseObjectReference puts the scanner
    // back when it returns null.
    if (object == nullptr) object = ResolveObjectReference(false, 0, mode != 0);
    if (object == nullptr) RaiseFailure(kScriptErrorNoSuchObject);
    return object;
}

ObjectHandle ParseStackReference() {
    // Resolve mode 0 keeps a stack as the answer; mode 1 would turn it into a card and the class
    // test would fail.
    ObjectHandle object = ResolveObjectReference(false, 0, true);
    return IsClass(object, kStackClassCode) ? object : nullptr;
}

ObjectHandle ParseBackgroundReference() {
    // Mode 0 again, so that a background phrase without a card answers the background itself.
    ObjectHandle object = ResolveObjectReference(false, 0, true);
    return IsClass(object, kBackgroundClassCode) ? object : nullptr;
}

ObjectHandle ParseCardReference() {
    // Card-only keeps the phrase from opening with a background, and mode 1 asks for a card even
    // when just a stack is named.
    ObjectHandle object = ResolveObjectReference(true, 1, true);
    return object != nullptr && static_cast<RootHeader*>(object->data)->kind == kPartKindCard ? object : nullptr;
}

// Leaves the scanner wherever it stopped, so the caller must restore it on an answer other than
// kDescriptionRead. kDescriptionNone means that no opening word matched, kDescriptionOther that
// some did but the rest did not fit.
int16_t ParsePartDescription(ObjectDescription& description) {
    PartDescription& part = description.part;
    const bool withThe = AcceptWord(kThe);
    bool hasOrdinal = false;
    const int16_t type = GetTokenType();
    if ((type <= kTokenTenth && type >= kTokenFirst) || type == kTokenLast || type == kTokenMiddle ||
        type == kTokenAny) {
        hasOrdinal = true;
        part.objectKind = kSelectByNumber;
        // Last, middle and any are stored as the numbers -1, -2 and -3 and travel to the lookup in
        // the same field as a real position such as 2.
        part.objectValue = type == kTokenLast ? -1 : type == kTokenMiddle ? -2 : type == kTokenAny ? -3
                                                                                  : static_cast<int32_t>(GetTokenValue());
        NextToken();
    }
    // Here "card" or "background" tells the layer of the part, as in "card field 2". In "card 3"
    // no kind word follows, so the answer is kDescriptionOther and the phrase is left to the card
    // reading.
    const int16_t layerWord = CardOrBackgroundWord();
    ClassRecord* classRecord = nullptr;
    // No class record is looked up for these words, so the layer test below falls back to the
    // card.
    if (AcceptWord(kObject) || AcceptWord(kObj)) {
        part.classCode = 0;
    } else {
        int16_t kindIndex = 0;
        if (!ParseKindWord(&kindIndex, &classRecord)) {
            if (layerWord != 0 || withThe || hasOrdinal) return kDescriptionOther;
            return kDescriptionNone;
        }
        part.classCode = classRecord->classCode;
    }
    // Without a layer word a kind is on its class's default layer; "object"
    // is on the card.
    const PartClassData* classData = classRecord != nullptr ? PartClassDataOf(classRecord) : nullptr;
    // A layer word decides if there is one: "background field 2" gives 0 whatever the class says,
    // while a plain "field 2" follows the class's createdOnCard.
    const bool onCard = layerWord == 1 || (layerWord == 0 && (classData == nullptr || classData->createdOnCard != 0));
    part.cardLayer = onCard ? 1 : 0;
    if (!hasOrdinal) {
        int16_t kind = 0;
        int32_t value = 0;
        uint8_t name[64] = {0};
        if (!ParseSelectorValue(false, &kind, &value, name)) return kDescriptionOther;
        // Negative numbers are reserved for the ordinal codes above. Without this test a written
        // position of -1 would be taken for "last".
        if ((kind == kSelectByNumber || kind == kSelectById) && value <= 0) {
            RaiseFailure(kScriptErrorBadObjectReference);
        }
        part.objectKind = kind;
        part.objectValue = value;
        CopyNameLimited(name, part.objectName, kLongestSelectorName);
    }
    // Without "of" the cleared destination stands, which ResolvePartDescription takes as the
    // current card.
    if (!AcceptWord(kOf)) return kDescriptionRead;
    if (ParseCardBackgroundPhrases(description.go, false, true, true) != 0) return kDescriptionRead;
    uint8_t text[256];
    int32_t length = 0;
    if (!OperandText(text, &length)) return kDescriptionOther;
    GoDestination& go = description.go;
    ReadTextAsPhrase(text, length, [&] { return ParseCardBackgroundPhrases(go, false, true, true); });
    return kDescriptionRead;
}

// Reads phrases from the inside out, card, then background, then stack, and returns the outermost
// level found: 1, 2 or 3, or 0 for none. Fields of levels that were not named are left untouched.
int16_t ParseCardBackgroundPhrases(GoDestination& destination, bool cardFirst, bool operandMode, bool stackMode) {
    int16_t highest = 0;
    bool first = true;
    bool afterOf = false;
    do {
        ScannerState before;
        SaveScanner(&before);
        // "recent card" is complete in itself: the card is stored by ID and the function returns
        // without looking for "of". If another word follows, "recent" is put back and may still be
        // read as a stack's name.
        if (AcceptWord(kRecent)) {
            if (AcceptCardWord()) {
                RecentCard recent{};
                PreviousRecentCard(&recent);
                destination.cardKind = kSelectById;
                destination.cardValue = recent.cardId;
                // A negative stack number leaves the stack unset, so the card ID then stands alone
                // in the destination.
                if (recent.stackNumber >= 0) {
                    destination.stackKind = kSelectById;
                    destination.stackValue = recent.stackNumber;
                }
                return 1;
            }
            RestoreScanner(before);
        }
        const bool withThe = AcceptWord(kThe);
        int16_t kind = 0;
        int32_t value = 0;
        uint8_t name[64] = {0};
        int16_t layer = 0;
        if (ReadPhrasePosition(withThe, &kind, &value)) {
            layer = CardOrBackgroundWord();
            // A position alone at the end of the line means a card, so "next" reads as "next
            // card". This holds for the first phrase only.
            if (layer == 0 && highest == 0 && (GetTokenType() == kTokenLineEnd || GetTokenType() == kTokenElse)) {
                layer = 1;
            }
            // A position without a layer word is not ours: for "this stack" both words go back,
            // and ParseStackPhrase reads them below.
            if (layer == 0) {
                RestoreScanner(before);
                break;
            }
        } else {
            layer = CardOrBackgroundWord();
            if (layer == 0) {
                RestoreScanner(before);
                break;
            }
            // A bare "card" or "background" at the line end means the current one.
            if (GetTokenType() == kTokenLineEnd) {
                kind = kSelectThis;
            } else if (!ParseSelectorValue(!operandMode, &kind, &value, name)) {
                RestoreScanner(before);
                break;
            }
        }
        // A card can come only first, and a background first or after a card. With cardFirst set,
        // "card 1 of background 2" is accepted but an opening "background 2" is refused.
        const bool cardAllowed = layer == 1 && highest == 0;
        const bool backgroundAllowed = layer == 2 && highest < 2 && !(cardFirst && first);
        if (layer == 1 && cardAllowed) {
            destination.cardKind = kind;
            destination.cardValue = value;
            CopyNameLimited(name, destination.cardName, kLongestSelectorName);
            highest = 1;
        } else if (layer == 2 && backgroundAllowed) {
            destination.backgroundKind = kind;
            destination.backgroundValue = value;
            CopyNameLimited(name, destination.backgroundName, kLongestSelectorName);
            highest = 2;
        } else {
            RestoreScanner(before);
            break;
        }
        first = false;
        if (kind == kSelectThis && GetTokenType() == kTokenLineEnd) return highest;
    } while ((afterOf = AcceptWord(kOf)));
    // After a card or background phrase a stack phrase needs its "of":
    // "card 1 into x" names no stack "into".
    if (highest > 0 && !afterOf) return highest;
    // The word "stack" may be left out when no phrase came before or in stack mode. Otherwise
    // "card 1 of Home" does not take Home as a stack, while "card 1 of stack Home" does.
    if (ParseStackPhrase(destination, operandMode, !(stackMode || highest == 0))) return 3;
    return highest;
}

// Kind is set only on success, and a failure may leave words consumed, so the callers restore the
// scanner themselves. The name buffer must hold 64 bytes.
bool ParseSelectorValue(bool expressionMode, int16_t* kind, int32_t* value, uint8_t* name) {
    static const uint8_t kId[] = {2, 'i', 'd'};
    name[0] = 0;
    *value = 0;
    if (AcceptWord(kId)) {
        ScriptValue number;
        InitValue(&number);
        uint8_t text[256];
        int32_t length = 0;
        if (!ExpressionText(expressionMode, text, &length)) return false;
        // The text is wrapped as a slice so that GetValueInteger can convert it; "12" gives 12.
        // The slice points into the local buffer and is used only while that buffer lives. The
        // length is at most 255, so the narrowing cast loses nothing.
        number.type = kValueSlice;
        number.slice.characters = text;
        number.slice.length = static_cast<int16_t>(length);
        int32_t integer = 0;
        const bool isInteger = GetValueInteger(&number, &integer);
        DisposeValue(&number);
        if (!isInteger) return false;
        *kind = kSelectById;
        *value = integer;
        return true;
    }
    // A reserved word here is taken as a name by its spelling, in lower case, without being
    // evaluated. Strings and numbers go on to the evaluation below.
    if (TokenIsReservedWord() && GetTokenType() != kTokenString && !TokenIsNumber()) {
        const uint8_t* source = GetTokenSourceLower();
        CopyNameLimited(source, name, kLongestSelectorName);
        *kind = kSelectByName;
        NextToken();
        return true;
    }
    bool read = false;
    const int32_t depth = EvaluatorStackDepth();
    PushSecondOperand();
    Handle chunkList = nullptr;
    const int16_t code = RunProtected([&] {
        read = expressionMode ? ParseExpressionInto(chunkList) : ParseOperandInto(chunkList);
        if (!read) return;
        ScriptValue* result = GetAccumulatorValue();
        // The type of the result decides, not its look: an integer or a real, rounded, selects by
        // number, while a value held as text is a name even if it spells a number.
        if (result->type == kValueInteger) {
            *kind = kSelectByNumber;
            *value = result->integer;
        } else if (result->type == kValueReal) {
            *kind = kSelectByNumber;
            *value = RealToIntegerRounded(result->real);
        } else {
            *kind = kSelectByName;
            ValueToPascalLimited(result, name, kLongestSelectorName);
        }
    });
    if (chunkList != nullptr) FreeHandle(chunkList);
    EndReadingAside(depth, code);
    return code == 0 && read;
}

ObjectHandle ResolvePartDescription(ObjectDescription& description) {
    GoDestination go = description.go;
    // The current card needs no lookup; any other card is found or read by
    // the document model.
    const bool currentCard = (go.cardKind == kSelectNone || go.cardKind == kSelectThis) &&
                             go.backgroundKind == kSelectNone &&
                             (go.stackKind == kSelectNone || go.stackKind == kSelectThis);
    // The card comes first because each part lookup below is a message to a card, for parts of the
    // background layer too.
    ObjectHandle card = currentCard ? CurrentCard() : ResolveGoDestination(go, true);
    if (card == nullptr) return nullptr;
    const PartDescription& part = description.part;
    // A description without a part stands for the card itself; ResolvePhrases depends on this.
    if (part.objectKind == kSelectNone) return card;
    if (part.objectKind == kSelectById) {
        // Card-layer parts are addressed by negative IDs.
        const int32_t id = part.cardLayer != 0 ? -part.objectValue : part.objectValue;
        // The sign of the ID carries the layer, so no layer code is sent, unlike in the two
        // lookups below: ID 5 on the card is asked for as -5, on the background as 5.
        return reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByID, part.classCode, id));
    }
    // Layer code 2 asks the background layer; a number below 1 is the
    // ordinal code of last, middle or any.
    const intptr_t layer = part.cardLayer != 0 ? 1 : 2;
    if (part.objectKind == kSelectByNumber) {
        return reinterpret_cast<ObjectHandle>(
            Send(card, msgGetPartByNumber, layer, part.classCode, part.objectValue));
    }
    if (part.objectKind == kSelectByName) {
        // The name is passed as a pointer into the caller's description, which must stay in place
        // until the message returns.
        return reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByName, layer, part.classCode,
                                                   reinterpret_cast<intptr_t>(part.objectName)));
    }
    // Other selector kinds have no lookup for parts and answer null, which callers treat as not
    // found.
    return nullptr;
}

