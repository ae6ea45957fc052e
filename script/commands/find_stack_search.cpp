// script/commands/find_stack_search.cpp: a find's walk through the current stack.
// Each card's searchable objects are tested card layer first; a repeated
// find resumes just after the match left highlighted on the current card,
// so the same find steps on through the stack and round it.
#include <cstring>

#include "core/objects/class_registration.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/sjis/sjis_text.h"
#include "core/services/stack_services.h"
#include "script/commands/find_engine.h"
#include "shell/events/cursors.h"
#include "stack/parts.h"

namespace {

// Walks the stack card by card from the current one and returns at the first object whose text
// satisfies the request. For each card that passes the restriction, FindInStack asks the card for
// its parts, layer by layer, and hands them to SearchObject, which fetches the text and chunk
// delimiters and leaves the matching to FindInText. Nothing is kept here between finds: the place
// to resume comes from a card's highlight, and once that highlight has been used the walk must
// visit the starting card again to cover what was skipped.
bool HasDoubleByte(const uint8_t* text) {
    for (int32_t k = 1; k <= text[0]; ++k) {
        if (IsDbcsLeadByte(text[k])) return true;
    }
    return false;
}

ObjectHandle CardByNumber(int32_t number) {
    GoDestination destination;
    ClearGoDestination(destination);
    destination.cardKind = kSelectByNumber;
    destination.cardValue = number;
    return ResolveGoDestination(destination, true);
}

// The card (or background) the request restricts the find to.
ObjectHandle RestrictingPart(const FindRequest& request) {
    GoDestination destination;
    ClearGoDestination(destination);
    const bool card = request.cardRestriction == kFindOneCard;
    // The references let one set of assignments fill either the card or the background half of the
    // destination; the other half stays cleared.
    int16_t& kind = card ? destination.cardKind : destination.backgroundKind;
    int32_t& value = card ? destination.cardValue : destination.backgroundValue;
    uint8_t* name = card ? destination.cardName : destination.backgroundName;
    kind = request.cardSelector;
    value = request.cardValue;
    std::memcpy(name, request.cardName, sizeof request.cardName);
    return ResolveGoDestination(destination, card);
}

int32_t IdOf(ObjectHandle part) { return part != nullptr ? HeaderOf(part)->id : 0; }

// The object the request names in the layer (layer code 1 card, 2
// background).
ObjectHandle NamedObject(ObjectHandle card, const FindRequest& request, intptr_t layer) {
    // An object ID of 5 is sent as 5 for the background layer and as -5 for the card layer.
    if (request.objectSelector == kSelectById) {
        // Card-layer parts go by their negated IDs.
        const intptr_t id = layer == kFindBackgroundLayer ? request.objectValue : -request.objectValue;
        return reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByID, request.classCode, id));
    }
    if (request.objectSelector == kSelectByName) {
        return reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByName, layer, request.classCode,
                                                   reinterpret_cast<intptr_t>(request.objectName)));
    }
    // The by-number message takes -1 for last, -2 for middle and -3 for any. A number typed as -1
    // does not mean last, because ParseSelector has already raised it to 1.
    intptr_t n = request.objectValue;
    if (request.objectSelector == kSelectLast) n = -1;
    if (request.objectSelector == kSelectMiddle) n = -2;
    if (request.objectSelector == kSelectAny) n = -3;
    return reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByNumber, layer, request.classCode, n));
}

// A resume offset that falls on the second byte of a double-byte character
// moves past it.
int32_t SettleResumeOffset(const uint8_t* text, int32_t length, const uint8_t* delimiters, int16_t levels,
                           const int32_t* counters, int32_t offset) {
    // Counts delimiters as FindWord does until the counters agree, which puts chunkStart at the
    // highlighted chunk. The offset is relative to that chunk, so its characters have to be
    // stepped through from there.
    int32_t seen[kMaximumChunkLevels] = {0, 0, 0};
    int32_t at = 0;
    int32_t chunkStart = 0;
    while (at < length && std::memcmp(seen, counters, sizeof seen) != 0) {
        int16_t level;
        if (!IsDbcsLeadByte(text[at]) && IsChunkDelimiter(text[at], delimiters, levels, &level)) {
            ++seen[level];
            for (int16_t deeper = level + 1; deeper < kMaximumChunkLevels; ++deeper) seen[deeper] = 0;
            chunkStart = at + 1;
        }
        at += IsDbcsLeadByte(text[at]) && at + 1 < length ? 2 : 1;
    }
    at = chunkStart;
    while (at < length && at - chunkStart < offset) {
        const int32_t size = IsDbcsLeadByte(text[at]) && at + 1 < length ? 2 : 1;
        // When the last match began with a double-byte character at offset 0, the resume offset
        // arrives as 1, the middle of that character, and becomes 2.
        if (at - chunkStart + 1 == offset && size == 2) return offset + 1;
        at += size;
    }
    return offset;
}

// SearchObject uses the position's counters and start offset; the rest of it plays no part in
// resuming.
struct Resume {
    ObjectHandle object = nullptr;
    FindPosition position;
};

// One object's text against the request; resume is null when the search
// starts at its beginning.
bool SearchObject(FindRequest& request, ObjectHandle object, const Resume* resume, int16_t* levels,
                  FindPosition* position) {
    // NamedObject can answer null when the card has no such object, so null counts as no match.
    if (object == nullptr || Send(object, msgIsSearchable) == 0) return false;
    // This handle remains the object's own; the copy made below is what gets freed here.
    auto contents = reinterpret_cast<Handle>(Send(object, msgGetContentsHandle));
    if (contents == nullptr || HandleSize(contents) <= 0) return false;
    uint8_t delimiters[kMaximumChunkLevels] = {0, 0, 0};
    int32_t count = 0;
    // An object that does not answer this message has no chunk levels: its whole text is one chunk
    // and the counters stay 0.
    if (RespondsTo(object, msgGetChunkLevels)) {
        Send(object, msgGetChunkLevels, kMaximumChunkLevels, reinterpret_cast<intptr_t>(delimiters),
             reinterpret_cast<intptr_t>(&count));
    }
    // The count is held to 0 to 3 because it bounds the loops over the three delimiters and
    // counters.
    const auto found = static_cast<int16_t>(count < 0 ? 0 : (count > kMaximumChunkLevels ? kMaximumChunkLevels : count));
    // Search text with double-byte characters is matched as one string, spaces included, and may
    // begin anywhere. The request itself is changed, so this holds for the objects searched
    // afterwards too.
    if (HasDoubleByte(request.searchText)) request.kind = kFindString;
    // The text may move while the object answers; copy it first.
    const int32_t length = HandleSize(contents);
    Handle copy = AllocateHandle(length);
    if (copy == nullptr) return false;
    std::memcpy(HandleData(copy), HandleData(contents), static_cast<size_t>(length));
    const auto* text = static_cast<const uint8_t*>(HandleData(copy));
    FindPosition at;
    // Without a resume the position stays zero, and no character comes before that, so the search
    // covers the text from its start.
    if (resume != nullptr) {
        std::memcpy(at.counters, resume->position.counters, sizeof at.counters);
        at.startOffset = SettleResumeOffset(text, length, delimiters, found, at.counters, resume->position.startOffset);
    }
    const bool matched =
        FindInText(request.searchText, request.kind, text, length, delimiters, found, request.matchCase != 0, &at);
    // Freed ahead of both returns. The position holds its own copy of the found bytes and does not
    // point into this text.
    FreeHandle(copy);
    if (!matched) return false;
    *levels = found;
    *position = at;
    return true;
}

}  // namespace

int32_t FindInStack(FindRequest& request, ObjectHandle* object, int16_t* levels, FindPosition* position) {
    ObjectHandle stack = CurrentStack();
    ObjectHandle current = CurrentCard();
    if (stack == nullptr || current == nullptr || request.searchText[0] == 0) return 0;
    const auto startCard = static_cast<int32_t>(Send(stack, msgGetNumberOf, current));
    const auto cardCount = static_cast<int32_t>(Send(stack, msgGetCardCount));
    if (startCard < 1 || cardCount < 1) return 0;
    // Extra visits owed to the starting card once a highlight has been used. Starting on card 3 of
    // 5 with a highlight there, it is set to 2, drops to 1 after that first visit and to 0 after
    // the second, and the walk ends on the next return to 3. Without a highlight it stays 0 and
    // one round is enough.
    int32_t resumeCount = 0;
    // The highlight resumes one card's search once; taken again on a later
    // round it would keep a fruitless find going round for ever.
    bool resumeTaken = false;
    int32_t number = startCard;
    do {
        AdvanceBusyCursor();
        ObjectHandle card = CardByNumber(number);
        // A card number that resolves to nothing is passed over and the walk goes on.
        bool searched = card != nullptr;
        if (searched && request.cardRestriction != kFindAnyCard) {
            ObjectHandle restricting = RestrictingPart(request);
            // If the named card or background does not exist, no card can qualify, so the find
            // ends at once.
            if (restricting == nullptr) return 0;
            // One comparison serves both restrictions: a card is known by its own ID, or by the ID
            // of the background it belongs to.
            const int32_t id = request.cardRestriction == kFindOneCard
                                   ? IdOf(card)
                                   : static_cast<int32_t>(CardOf(card)->backgroundID);
            searched = id == IdOf(restricting);
        }
        if (searched) {
            Resume resume;
            bool resuming = false;
            int16_t resumeLayer = kFindCardLayer;
            // Searched cards are asked for a highlight until one has a live object, so the resume
            // may also be taken on a card after the starting one.
            if (resumeCount == 0 && !resumeTaken) {
                int32_t hiliteLevels = 0;
                int32_t start = 0;
                int32_t end = 0;
                resume.object = reinterpret_cast<ObjectHandle>(
                    Send(card, msgGetHilitedChunk, reinterpret_cast<intptr_t>(&hiliteLevels),
                         reinterpret_cast<intptr_t>(resume.position.counters), reinterpret_cast<intptr_t>(&start),
                         reinterpret_cast<intptr_t>(&end)));
                if (resume.object != nullptr && IsLiveObject(resume.object)) {
                    // Resuming one byte past the old start keeps the same match from being found
                    // again, yet allows one that overlaps it. A highlight from 3 to 6 resumes at
                    // 4; an empty one from 3 to 3 stays at 3.
                    resume.position.startOffset = start + 1 > end ? end : start + 1;
                    resumeLayer = Send(resume.object, msgIsBackgroundPart) != 0 ? kFindBackgroundLayer : kFindCardLayer;
                    resuming = true;
                    resumeTaken = true;
                    resumeCount = 2;
                }
            }
            for (int16_t layer = kFindCardLayer; layer <= kFindBackgroundLayer; ++layer) {
                // Layers before the highlighted object's were searched before it, so they wait for
                // a later visit.
                if (resuming && layer < resumeLayer) continue;
                if (request.scope != kFindScopeAll && request.layer != kFindBothLayers && request.layer != layer) {
                    continue;
                }
                // The count and the lookup below must use the same layer and the same class code
                // of 0, since n runs over what was counted.
                const auto count = static_cast<int32_t>(Send(card, msgCountByClass, 0, static_cast<intptr_t>(layer)));
                for (int32_t n = 1; n <= count; ++n) {
                    auto part = reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByNumber, layer, 0, n));
                    if (request.scope == kFindScopeObject) {
                        // Only the named object; the resume holds while it is the one resumed in.
                        part = NamedObject(card, request, layer);
                        // If the named object is not the highlighted one, its text is searched
                        // from the start.
                        if (part != resume.object) resuming = false;
                        if (SearchObject(request, part, resuming ? &resume : nullptr, levels, position)) {
                            *object = part;
                            return number;
                        }
                        // The named object does not depend on n, so one pass of this loop is
                        // enough for the layer.
                        break;
                    }
                    if (part == nullptr) continue;
                    // Parts ahead of the highlighted object are skipped on this visit.
                    if (resuming && part != resume.object) continue;
                    if (request.scope == kFindScopeClass && !IsKindOf(part, request.classCode)) {
                        // Reached while resuming if the highlighted object is of another class.
                        // Ending the resume here lets the parts after it be searched in full.
                        resuming = false;
                        continue;
                    }
                    if (SearchObject(request, part, resuming ? &resume : nullptr, levels, position)) {
                        *object = part;
                        return number;
                    }
                    // The resume point belongs to the highlighted object alone; the parts that
                    // follow it start at their beginning.
                    resuming = false;
                }
                // A resume object that is gone leaves the rest of the card to search.
                resuming = false;
            }
        }
        // Counted down even if the restriction kept the starting card from being searched;
        // otherwise the loop's end condition would not be met.
        if (number == startCard && resumeCount > 0) --resumeCount;
        // After the last card comes card 1, so cards before the starting one are reached too.
        number = number >= cardCount ? 1 : number + 1;
    } while (!(number == startCard && resumeCount == 0));
    return 0;
}
