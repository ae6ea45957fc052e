// tools/stackbuild/stack_listing.cpp: a stack file read through the stack
// classes and told as a description that builds the same file again.
// Chunks of a stored record that no class of the part takes are listed as
// added chunks.
#include <cstring>
#include <filesystem>
#include <set>

#include "paint/paint.h"
#include "platform/backend/stack_argument.h"
#include "stack/stack_internal.h"
#include "tools/stackbuild/stack_description.h"

namespace stackbuild {
namespace {

// Loads a stack through the runtime, copies what it holds into plain strings and numbers, then
// disposes of it, so the description outlives the loaded objects. ListStack drives the rest: stack
// settings first, then the loading of the cards, then backgrounds and cards in turn, with the
// shared helpers filling in names, scripts, properties, objects and added chunks. Some facts come
// from the live objects, others from the stored records read again, because the live form does not
// show what a record held. A failure to load leaves as a DescriptionError.
[[noreturn]] void Fail(const std::string& what) { throw DescriptionError(what); }

// The first byte is the length, 0 to 255, so a text may hold zero bytes and needs no terminator.
std::string FromPascal(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// Copies the whole block and leaves the handle with the caller, who still has to free it. A null
// handle reads as an empty text, which lets callers pass optional fields unchecked.
std::string BytesOf(Handle handle) {
    if (handle == nullptr) return "";
    return std::string(static_cast<const char*>(HandleData(handle)), static_cast<size_t>(HandleSize(handle)));
}

// The stored form of a paint layer that holds pixels; an empty layer is
// listed only when the record stores it (a card the player made does), as
// a part gets none otherwise.
std::string PictureOf(ObjectHandle layer, bool stored) {
    if (!IsLiveObject(layer) || !IsKindOf(layer, kPaintLayerClassCode)) return "";
    const int32_t size = MeasurePaintLayer(layer);
    Handle block = AllocateHandle(size);
    if (block == nullptr) Fail("out of memory");
    // The write starts at offset 0, so the end offset it answers is also the count of bytes
    // written. Zero or less is taken as nothing written and gives an empty text.
    const int32_t end = WritePaintLayer(layer, block, 0);
    std::string bytes(static_cast<const char*>(HandleData(block)), static_cast<size_t>(end > 0 ? end : 0));
    FreeHandle(block);
    // Offset in the written layer of a big-endian 32-bit length. A form shorter than 16 bytes
    // cannot hold that field and is listed as no picture. A length of zero marks a layer without
    // pixels, kept only when the caller found a picture in the stored record.
    constexpr size_t kPictureLengthAt = 12;
    if (bytes.size() < kPictureLengthAt + 4) return "";
    if (!stored && ReadBe32(reinterpret_cast<const uint8_t*>(bytes.data()) + kPictureLengthAt) == 0) return "";
    return bytes;
}

// Fills in what every kind of part has. The name buffer has room for the longest Pascal string, a
// length byte and 255 characters. The script is fetched into an empty handle made here, which is
// freed once its bytes are copied.
void ListBasics(ObjectHandle part, PartDescription* into) {
    uint8_t name[256];
    GetPartName(part, name);
    into->name = FromPascal(name);
    Handle script = AllocateHandle(0);
    if (script != nullptr) {
        Send(part, msgGetScript, script);
        into->script = BytesOf(script);
        FreeHandle(script);
    }
    // The properties lie end to end as name length, name, value length, value. The bytes 01 'a' 02
    // 'h' 'i' give nameLength 1, valueAt 2 and valueLength 2, so the property a with the value hi,
    // and at moves to 5, the end of the list.
    std::string list = BytesOf(PartOf(part)->userProperties);
    size_t at = 0;
    while (at < list.size()) {
        size_t nameLength = static_cast<uint8_t>(list[at]);
        // The value's length byte has to lie inside the list, hence >= here. The value itself may
        // end exactly at the list's end, hence > in the test below. A cut-off entry ends the walk
        // and keeps the properties read before it.
        if (at + 1 + nameLength >= list.size()) break;
        size_t valueAt = at + 1 + nameLength;
        size_t valueLength = static_cast<uint8_t>(list[valueAt]);
        if (valueAt + 1 + valueLength > list.size()) break;
        into->properties.push_back(
            UserProperty{list.substr(at + 1, nameLength), list.substr(valueAt + 1, valueLength)});
        at = valueAt + 1 + valueLength;
    }
}

// The stored record's chunks that the part does not list; answers whether
// the record stores a picture layer.
bool ListAddedChunks(ObjectHandle stack, ObjectHandle part, uint32_t type, PartDescription* into) {
    // The record is looked up by the part's type and id together. When it cannot be found or has
    // no buffer, the part gets no added chunks and counts as storing no picture.
    RecordDescriptor descriptor;
    InitRecordDescriptor(&descriptor);
    descriptor.kind = kFindById;
    descriptor.type = type;
    descriptor.id = static_cast<uint32_t>(HeaderOf(part)->id);
    RecordRefHandle ref = nullptr;
    Handle buffer = nullptr;
    if (RecordFind(StackOf(stack)->store, descriptor, &ref, &buffer) != kNoError || buffer == nullptr) {
        if (ref != nullptr) RecordRefDispose(ref);
        return false;
    }
    uint32_t tags[kChunkTagListSize] = {};
    Send(part, msgGetChunkTags, tags, 0, 0);
    // The part itself names the chunk tags it handles. Those reach the description through its
    // settings and other fields, so listing them as added chunks too would give them twice.
    std::set<uint32_t> known(std::begin(tags), std::end(tags));
    int32_t capacity = 0;
    int32_t start = 0;
    uint32_t kind = 0;
    RecordBufferInfo(buffer, &capacity, &start, &kind);
    // The record's content begins at start, not at the front of the buffer. It is copied out
    // before the buffer is released, and the walk below reads only the copy.
    std::string content = BytesOf(buffer).substr(static_cast<size_t>(start));
    RecordRelease(ref, buffer);
    RecordRefDispose(ref);
    const auto* bytes = reinterpret_cast<const uint8_t*>(content.data());
    size_t at = 0;
    bool picture = false;
    while (at + kChunkHeaderSize <= content.size()) {
        uint32_t tag = ReadBe32(bytes + at);
        uint32_t length = ReadBe32(bytes + at + 4);
        // The walk ends at the tail chunk, or at a chunk whose length runs past the content, so
        // substr never gets a partial chunk.
        if (tag == kTagTail || at + kChunkHeaderSize + length > content.size()) break;
        // Noted before the known-tag test, since a picture chunk counts as stored even when the
        // part handles that tag itself.
        picture = picture || tag == kPaintLayerClassCode;
        if (known.count(tag) == 0) {
            into->chunks.push_back(RawChunk{tag, ReadBe32(bytes + at + 8), content.substr(at + kChunkHeaderSize, length)});
        }
        // Chunks in a record follow each other without padding, unlike the kept chunks of a
        // placeholder in ListObject.
        at += kChunkHeaderSize + length;
    }
    return picture;
}

ObjectDescription ListObject(ObjectHandle object, bool onBackground) {
    ObjectDescription into;
    // A placeholder stands in for an object of another class and carries that class's code, so the
    // kept code is listed. When it is zero, the object's own class code is used.
    bool kept = IsKindOf(object, kPlaceholderObjectClassCode);
    into.classCode = kept && PlaceholderOf(object)->keptClassCode != 0 ? PlaceholderOf(object)->keptClassCode : ClassIdOf(object);
    int16_t number = HeaderOf(object)->objectNumber;
    // The sign of the object number is dropped: -7 and 7 both give id 7. ListStack does the same
    // for card data, so the two ids match.
    into.id = number < 0 ? -number : number;
    const CoordRect& rect = RectViewOf(object)->bounds;
    // The order is top, left, bottom, right.
    into.rect[0] = rect.top;
    into.rect[1] = rect.left;
    into.rect[2] = rect.bottom;
    into.rect[3] = rect.right;
    const CardObject* fields = CardObjectOf(object);
    into.settings["visible"] = fields->visible != 0;
    into.settings["dontprint"] = fields->dontPrint != 0;
    into.settings["cantmodify"] = fields->part.cantModify != 0;
    if (onBackground) into.settings["shared"] = fields->sharedData != 0;
    ListBasics(object, &into);
    std::string text = BytesOf(reinterpret_cast<Handle>(Send(object, msgGetContentsHandle)));
    // An unshared background object has different contents on each card. Its text is left out here
    // and listed with the cards as background data.
    if (!text.empty() && (!onBackground || fields->sharedData != 0)) {
        into.hasText = true;
        into.text = text;
    }
    if (kept) {
        const PlaceholderObject* placeholder = PlaceholderOf(object);
        // The handle may be larger than the data in use, so the recorded length cuts it. The
        // leading kCardObjectSettingsBytes are the base's settings, already listed by name above,
        // and only what follows them is info. hasInfo is set even when nothing follows.
        std::string info = BytesOf(placeholder->objectData).substr(0, placeholder->objectDataLength);
        into.hasInfo = true;
        if (info.size() > static_cast<size_t>(kCardObjectSettingsBytes)) into.info = info.substr(kCardObjectSettingsBytes);
        if (!onBackground || fields->sharedData != 0) into.stream = BytesOf(placeholder->classStream);
        std::string chunks = BytesOf(placeholder->keptChunks).substr(0, placeholder->keptChunksLength);
        size_t at = 0;
        while (at + sizeof(UnknownChunkEntry) <= chunks.size()) {
            UnknownChunkEntry entry;
            // Copied out rather than read in place, as an entry may start at an address that does
            // not suit its type.
            std::memcpy(&entry, chunks.data() + at, sizeof entry);
            at += sizeof entry;
            if (at + entry.length > chunks.size()) break;
            into.chunks.push_back(RawChunk{entry.tag, entry.version, chunks.substr(at, entry.length)});
            // Each chunk's bytes are padded to a multiple of four: a length of 5 moves on by 8, a
            // length of 8 by 8. Only the true length is listed.
            at += (entry.length + 3) & ~3u;
        }
    }
    return into;
}

std::string DosPath(const std::string& path) {
    const backend::StackArgument argument = backend::ConvertStackArgument(path);
    if (!argument.problem.empty()) Fail(argument.problem);
    return argument.dosPath;
}

// The stack record's FONT chunk as it stands: the table read into the
// stack is merged with the fonts of the run, which would change it.
void ListFonts(ObjectHandle stack, StackDescription* into) {
    RecordRefHandle ref = AllocateHandle(sizeof(RecordRef));
    if (ref == nullptr) Fail("out of memory");
    const auto* store = static_cast<const RecordStore*>(HandleData(StackOf(stack)->store));
    *static_cast<RecordRef*>(HandleData(ref)) = RecordRef{store->rootBlock, store->stackFile};
    Handle buffer = nullptr;
    // Set before the read, so a stack without a font chunk is listed as having an empty table.
    // Left false, it would mean that the build should store the run's own fonts.
    into->hasFonts = true;
    if (RecordRead(ref, &buffer) == kNoError && buffer != nullptr) {
        int32_t capacity = 0;
        int32_t start = 0;
        uint32_t kind = 0;
        RecordBufferInfo(buffer, &capacity, &start, &kind);
        const std::string content = BytesOf(buffer).substr(static_cast<size_t>(start));
        RecordRelease(ref, buffer);
        const auto* bytes = reinterpret_cast<const uint8_t*>(content.data());
        for (size_t at = 0; at + kChunkHeaderSize <= content.size();) {
            const uint32_t tag = ReadBe32(bytes + at);
            const uint32_t length = ReadBe32(bytes + at + 4);
            if (tag == kTagTail || at + kChunkHeaderSize + length > content.size()) break;
            if (tag == kTagFonts) into->fonts = content.substr(at + kChunkHeaderSize, length);
            at += kChunkHeaderSize + length;
        }
    }
    RecordRefDispose(ref);
}

}  // namespace

StackDescription ListStack(const std::string& path) {
    const std::string absolute = std::filesystem::absolute(path).string();
    // The runtime has to be up before any stack object is made.
    StartRuntime(std::filesystem::path(absolute).parent_path().string());
    const std::string dos = DosPath(absolute);
    ObjectHandle stack = NewStackObject(dos.c_str(), true);
    if (stack == nullptr || Send(stack, msgLoad) != 0) Fail("cannot read " + path);
    StackDescription into;
    const StackObject* fields = StackOf(stack);
    into.settings["cantmodify"] = fields->part.cantModify != 0;
    into.settings["cantdelete"] = fields->cantDelete != 0;
    into.settings["fullscreen"] = fields->fullScreen != 0;
    into.settings["hidemenubar"] = fields->hideMenuBar != 0;
    into.settings["userlevel"] = fields->userLevelCeiling;
    into.settings["protection"] = fields->protectionValue;
    into.settings["colorplatform"] = fields->colorPlatform;
    into.settings["nextid"] = fields->nextObjectID;
    into.settings["reserveda"] = fields->reservedA;
    into.settings["reservedb"] = fields->reservedB;
    // Patterns are listed only when they differ from the default ones. An empty text therefore
    // stands for a new stack's patterns.
    if (std::memcmp(fields->patterns, kDefaultStackPatterns, kStackPatternBytes) != 0) {
        into.patterns.assign(reinterpret_cast<const char*>(fields->patterns), kStackPatternBytes);
    }
    ListBasics(stack, &into);
    ListFonts(stack, &into);
    std::vector<int32_t> backgroundIds(static_cast<const int32_t*>(HandleData(fields->backgroundIDs)),
                                       static_cast<const int32_t*>(HandleData(fields->backgroundIDs)) + fields->backgroundCount);
    std::vector<int32_t> cardIds(static_cast<const int32_t*>(HandleData(fields->cardIDs)),
                                 static_cast<const int32_t*>(HandleData(fields->cardIDs)) + fields->cardCount);
    std::vector<ObjectHandle> cards;
    // All cards are loaded first and kept until the end, with their objects loaded too, because
    // the background and card loops below read the live objects.
    for (int32_t id : cardIds) {
        ObjectHandle card = NewCard(stack, id);
        if (card == nullptr || Send(card, msgLoad, StackOf(stack)->store, nullptr) != 0) {
            Fail("cannot read card " + std::to_string(id));
        }
        LoadAllPartObjects(card);
        cards.push_back(card);
    }
    for (int32_t id : backgroundIds) {
        // No load is sent to a background here. It is looked up by stack number and id after the
        // cards are in, so this loop has to stay behind the card loop.
        ObjectHandle background = FindBackground(HeaderOf(stack)->stackNumber, id);
        if (background == nullptr) Fail("cannot read background " + std::to_string(id));
        BackgroundDescription part;
        part.id = id;
        const BackgroundObject* from = BackgroundOf(background);
        // The right and bottom edges serve as width and height, which holds for bounds that start
        // at 0, 0.
        part.settings["width"] = RectViewOf(background)->bounds.right;
        part.settings["height"] = RectViewOf(background)->bounds.bottom;
        part.settings["style"] = from->style;
        // Stored as hidden but listed as shown, so the value is turned round. The same goes for
        // canDelete and cantdelete below.
        part.settings["showpict"] = from->hidePicture == 0;
        part.settings["dontprint"] = from->dontPrint != 0;
        part.settings["cantdelete"] = from->canDelete == 0;
        part.settings["cantmodify"] = from->part.cantModify != 0;
        part.settings["lastobjectid"] = from->lastObjectID;
        ListBasics(background, &part);
        if (from->rawObjectData == nullptr) {
            // Layer 0 is the picture and the objects sit at 1 to objectCount, so the count itself
            // is a valid index.
            for (int32_t i = 1; i <= from->objectCount; ++i) {
                ObjectHandle object = BackgroundLayers(background)[i];
                if (object != nullptr) part.objects.push_back(ListObject(object, true));
            }
        }
        // Has to run before PictureOf, which needs the answer to tell a stored empty picture from
        // none.
        const bool stored = ListAddedChunks(stack, background, kBackgroundClassCode, &part);
        part.picture = PictureOf(BackgroundLayers(background)[0], stored);
        into.backgrounds.push_back(part);
    }
    for (ObjectHandle card : cards) {
        CardDescription part;
        part.id = HeaderOf(card)->id;
        part.backgroundId = static_cast<int32_t>(CardOf(card)->backgroundID);
        const CardPartObject* from = CardOf(card);
        part.settings["showpict"] = from->hidePicture == 0;
        part.settings["dontprint"] = from->dontPrint != 0;
        part.settings["cantdelete"] = from->canDelete == 0;
        part.settings["cantmodify"] = from->part.cantModify != 0;
        part.settings["lastobjectid"] = from->lastObjectID;
        ListBasics(card, &part);
        for (int32_t i = 1; i <= from->objectCount; ++i) part.objects.push_back(ListObject(CardLayers(card)[i], false));
        ObjectHandle background = CardOf(card)->background;
        if (background != nullptr) {
            for (int32_t i = 1; i <= BackgroundOf(background)->objectCount; ++i) {
                // Asks for the background's object as this card has it, so its contents are the
                // card's own. Shared objects are passed over, as their text is listed with the
                // background.
                ObjectHandle object = GetBackgroundPart(card, i);
                if (object == nullptr || CardObjectOf(object)->sharedData != 0) continue;
                CardData data;
                int16_t number = HeaderOf(object)->objectNumber;
                data.id = number < 0 ? -number : number;
                data.text = BytesOf(reinterpret_cast<Handle>(Send(object, msgGetContentsHandle)));
                data.hasText = !data.text.empty();
                if (IsKindOf(object, kPlaceholderObjectClassCode)) data.stream = BytesOf(PlaceholderOf(object)->classStream);
                // An object with neither text nor stream on this card gets no entry.
                if (data.hasText || !data.stream.empty()) part.backgroundData.push_back(data);
            }
        }
        const bool stored = ListAddedChunks(stack, card, kCardClassCode, &part);
        part.picture = PictureOf(CardLayers(card)[0], stored);
        into.cards.push_back(part);
    }
    // The cards go before the stack they belong to. Each has its modified mark cleared first, so
    // that listing leaves no change pending. Then the file is closed and the stack object disposed
    // of last.
    for (ObjectHandle card : cards) {
        Send(card, msgSetModified, 0);
        Send(card, msgDispose);
    }
    CloseStackFile(stack, true);
    Send(stack, msgDispose);
    return into;
}

}  // namespace stackbuild
