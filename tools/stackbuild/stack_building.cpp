// tools/stackbuild/stack_building.cpp: a description made into a stack
// file, and a file listed back, through the stack classes and the record
// store: the parts are made, set and saved as the player makes, sets and
// saves them. Only the damage of a description (chunks added to a stored
// record, patched bytes) is written past the classes.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/host_interface.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/script_services.h"
#include "core/sjis/sjis_text.h"
#include "host/host_services.h"
#include "graphics/colors/color.h"
#include "graphics/fonts/fonts.h"
#include "graphics/graphics.h"
#include "graphics/worlds/world_compression.h"
#include "paint/paint.h"
#include "platform/backend/png_image.h"
#include "platform/backend/stack_argument.h"
#include "script/properties/properties.h"
#include "script/script.h"
#include "shell/views/frames.h"
#include "shell/views/views.h"
#include "stack/stack_internal.h"
#include "text/styled_field.h"
#include "text/text.h"
#include "tools/stackbuild/stack_description.h"

namespace stackbuild {
namespace {

// Holds the text of the latest save failure reported. StartRuntime hands NoteSaveFailure to the
// stack classes, and BuildInto adds this string to its own message when a msgSaveToStack send
// returns nonzero.
std::string gSaveFailure;
// Read by StartRuntime and InstallPluginLibraries. An empty list also decides that the text
// engine, the field classes and the root object are not set up.
std::vector<std::string> gPluginLibraries;

// The text is a Pascal string, so the first byte is the count and the characters follow: the bytes
// 3, 'a', 'b', 'c' give "abc". The bytes are copied, so the caller's buffer need not outlive the
// call.
void NoteSaveFailure(const uint8_t* text) { gSaveFailure.assign(reinterpret_cast<const char*>(text + 1), text[0]); }

// Errors leave the builder as exceptions. BuildStack relies on this: one catch there removes the
// half-made file, whichever step threw.
[[noreturn]] void Fail(const std::string& what) { throw DescriptionError(what); }

// A refusal of what the description's line asks.
[[noreturn]] void FailAt(int line, const std::string& what) {
    // A line of zero or less stands for no known line, and the message then goes out without the
    // "line n: " prefix.
    if (line <= 0) Fail(what);
    throw DescriptionError("line " + std::to_string(line) + ": " + what);
}

// Gives a class code as its four characters, most significant byte first, so 0x2B425554 reads
// "+BUT". One byte that is not a visible ASCII character turns the whole result to hexadecimal:
// 0x00001269 starts with a zero byte and comes out as "0x00001269".
std::string CodeText(uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        text[i] = static_cast<char>(code >> (24 - 8 * i));
        // A space counts as unreadable too. Where char is signed, bytes from 0x80 up are negative
        // and fall under the first test; where it is unsigned, the second test takes them.
        if (text[i] <= ' ' || text[i] >= 0x7F) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", code);
            return hex;
        }
    }
    return text;
}

// The length must fit in the one byte in front, so a text of 300 bytes keeps its first 255. The
// vector holds no closing zero; its readers must go by the length byte.
std::vector<uint8_t> Pascal(const std::string& text) {
    size_t length = text.size() > 255 ? 255 : text.size();
    std::vector<uint8_t> pascal(1 + length);
    pascal[0] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(pascal.data() + 1, text.data(), length);
    return pascal;
}

// The new handle belongs to the caller, who either frees it after use or stores it in an object.
// An empty string still gives a handle, of size zero, so null never has to be told apart from
// empty here.
Handle HandleOf(const std::string& bytes) {
    Handle handle = AllocateHandle(static_cast<int32_t>(bytes.size()));
    if (handle == nullptr) Fail("out of memory");
    if (!bytes.empty()) std::memcpy(HandleData(handle), bytes.data(), bytes.size());
    return handle;
}

// Makes a copy and leaves the handle with its owner. A null handle and an empty one both give an
// empty string.
std::string BytesOf(Handle handle) {
    if (handle == nullptr) return "";
    return std::string(static_cast<const char*>(HandleData(handle)), static_cast<size_t>(HandleSize(handle)));
}

// The fallback is used only when the description does not name the setting. A setting given as 0
// is found and returned as 0, even where the fallback is 1, as with "visible".
int64_t Setting(const PartDescription& part, const char* name, int64_t otherwise) {
    auto found = part.settings.find(name);
    return found != part.settings.end() ? found->second : otherwise;
}

// Stops at the first setting outside the known set, so a misspelt name is refused instead of being
// silently replaced by its default. The line is looked up under the key "set " followed by the
// name.
void CheckSettings(const PartDescription& part, std::set<std::string> known, const std::string& what) {
    for (const auto& [name, value] : part.settings) {
        if (known.count(name) == 0) FailAt(part.LineOf("set " + name), what + " has no setting " + name);
    }
}

// A name folded as the player compares names: double-byte characters and
// katakana as they are, every other byte through the fold table.
std::string FoldedName(const std::string& name) {
    std::string folded = name;
    for (size_t i = 0; i < folded.size(); ++i) {
        const auto byte = static_cast<uint8_t>(folded[i]);
        if (IsDbcsLeadByte(byte) && i + 1 < folded.size()) {
            // Steps over the trail byte as well. In Shift-JIS a trail byte can have the value of
            // an ASCII letter, such as 0x41, and folding it would turn the character into another
            // one.
            ++i;
        } else if (!IsHalfwidthKana(byte)) {
            folded[i] = static_cast<char>(FoldChar(byte));
        }
    }
    return folded;
}

// The folded names of the cards and of the backgrounds built so far.
std::set<std::string> gCardNames;
// Kept apart from the card names, so a card and a background may bear the same name. BuildInto
// empties both sets first, or a second build in one process would find the first one's names
// taken.
std::set<std::string> gBackgroundNames;

// Name, script and user properties, as the part base takes them. A card's
// or background's name is checked against the names given before, not by
// the part, which would compare it with every part open: all of them are.
void SetPartBasics(ObjectHandle part, const PartDescription& description) {
    // For the stack and for card objects this stays null, and the name goes down the second
    // branch, where the part's own answer to msgSetName decides whether it is taken.
    std::set<std::string>* taken = IsKindOf(part, kCardClassCode)         ? &gCardNames
                                   : IsKindOf(part, kBackgroundClassCode) ? &gBackgroundNames
                                                                          : nullptr;
    if (!description.name.empty() && taken != nullptr) {
        // The insert both tests and records: its second member is false when an equal folded name
        // is already in the set. The folded form serves only for this test; the part gets the name
        // as written.
        if (!taken->insert(FoldedName(description.name)).second) FailAt(description.LineOf("name"), "the name " + description.name + " is taken");
        const int16_t loadState = PartOf(part)->loadState;
        // The loading state holds only while the name is set. The former state is put back
        // straight after, so the script and properties below meet the part as it was.
        PartOf(part)->loadState = kPartLoading;
        Send(part, msgSetName, Pascal(description.name).data());
        PartOf(part)->loadState = loadState;
    } else if (!description.name.empty() && Send(part, msgSetName, Pascal(description.name).data()) != 0) {
        FailAt(description.LineOf("name"), "the name " + description.name + " is taken");
    }
    if (!description.script.empty()) {
        Handle text = HandleOf(description.script);
        Send(part, msgSetScript, text);
        FreeHandle(text);
    }
    for (const UserProperty& property : description.properties) {
        std::vector<uint8_t> name = Pascal(property.name);
        // PartAddUserProperty gives the position of the new property through this variable, and
        // PartSetUserProperty then takes it to store the value in that place.
        int16_t index = -1;
        PartAddUserProperty(part, name.data(), &index);
        ScriptValue value;
        InitValue(&value);
        // The value passes through a Pascal string, so a user property keeps at most 255 bytes.
        // SetClassProperties passes its values in a handle and has no such limit.
        std::vector<uint8_t> text = Pascal(property.value);
        SetValuePascalText(text.data(), &value, false);
        PartSetUserProperty(part, name.data(), index, &value);
        DisposeValue(&value);
    }
}

// Each as a script's set would.
void SetClassProperties(ObjectHandle object, const std::vector<UserProperty>& properties) {
    for (const UserProperty& property : properties) {
        std::vector<uint8_t> name = Pascal(property.name);
        // Starts at 1 because byte 0 is the length. For a name of 65 bytes that length equals the
        // code of 'A', and lowering it would turn the length into 97.
        for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<uint8_t>(std::tolower(name[i]));
        const int16_t atom = InternObjectPropertyName(name.data());
        ScriptValue value;
        InitValue(&value);
        Handle text = HandleOf(property.value);
        SetValueTextCopy(text, &value, false);
        FreeHandle(text);
        intptr_t handled = 0;
        // As the set command: the object's properties, then its elements'.
        const int16_t code = RunProtected([&] {
            handled = Send(object, msgSetProperty, atom, &value, -1);
            // Zero from the first send means the object does not know the property, and only then
            // are its elements asked. A script error in the first send leaves the protected run at
            // once, so the second is not tried.
            if (handled == 0) handled = Send(object, msgSetElementProperty, atom, &value, -1, 0);
        });
        // The value is disposed of before the two checks below, since each of them may throw and
        // would leave it allocated.
        DisposeValue(&value);
        if (code != 0) {
            FailAt(property.line, "the property " + property.name + " refuses " + property.value + " (script error " +
                                      std::to_string(code) + ")");
        }
        // Reached when no error was raised but neither send took the property. A property that
        // exists and dislikes its value ends in the refusal above, with the script error's number.
        if (handled == 0) FailAt(property.line, "the object has no property " + property.name);
    }
}

// Writes the text straight into the base's contents handle and runs no code of the object's class.
// An empty text shrinks the handle to zero bytes but keeps it, so contents is non-null afterwards.
void SetContents(ObjectHandle object, const std::string& text) {
    Handle contents = CardObjectOf(object)->contents;
    if (contents == nullptr) {
        contents = AllocateHandle(0);
        if (contents == nullptr) Fail("out of memory");
        CardObjectOf(object)->contents = contents;
    }
    if (ResizeHandle(contents, static_cast<int32_t>(text.size())) != 0) Fail("out of memory");
    // The data pointer is asked for after the resize, so that it is the address of the block in
    // its new size.
    if (!text.empty()) std::memcpy(HandleData(contents), text.data(), text.size());
}

// An object of a class the builder has takes its text as a script's put
// into it would: a class may keep its text elsewhere than the base's.
void PutText(ObjectHandle object, const std::string& text, int line) {
    // A placeholder stands in for a class whose code does not run here, so there is nobody to
    // answer msgPutContents, and the text goes to the base's field.
    if (IsKindOf(object, kPlaceholderObjectClassCode)) {
        SetContents(object, text);
        return;
    }
    ScriptValue value;
    InitValue(&value);
    Handle bytes = HandleOf(text);
    SetValueTextCopy(bytes, &value, false);
    FreeHandle(bytes);
    intptr_t handled = 0;
    const int16_t code = RunProtected([&] { handled = Send(object, msgPutContents, 0, 0, &value); });
    DisposeValue(&value);
    // Both ways of failing end here: a script error gives its number, while an object that simply
    // ignores the message is reported with script error 0.
    if (code != 0 || handled == 0) FailAt(line, "the object refuses its text (script error " + std::to_string(code) + ")");
}

// The object takes ownership of the new handle, and the one it held before is freed. Empty bytes
// leave the stream null. The placeholder test comes first because classStream is a field of that
// class alone.
void SetStream(ObjectHandle object, const std::string& bytes, int line) {
    if (!IsKindOf(object, kPlaceholderObjectClassCode)) FailAt(line, "a stream goes with the object's info");
    Handle& stream = PlaceholderOf(object)->classStream;
    if (stream != nullptr) FreeHandle(stream);
    stream = bytes.empty() ? nullptr : HandleOf(bytes);
}

// A card object made by its class, or kept by '+DEF' with the bytes given:
// a class the run lacks, or an object given its INFO.
ObjectHandle MakeObject(const ObjectDescription& description, ObjectHandle owner, bool onCard) {
    CheckSettings(description, {"visible", "dontprint", "cantmodify", "shared"}, "an object");
    const std::string code = CodeText(description.classCode);
    ClassRecord* known = LookUpClass(description.classCode);
    // An object is kept when its class is unknown, and also when info is given although the class
    // is loaded. So '+BUT' with its library loaded is made by its class, but with info added it
    // becomes a placeholder.
    const bool kept = known == nullptr || description.hasInfo;
    // Properties need the class's own code to interpret them, so neither kind of kept object can
    // take any. When the class is merely absent, LibraryOfClass lets the message name the library
    // to load.
    if (!description.classProperties.empty()) {
        const int line = description.classProperties.front().line;
        if (description.hasInfo) FailAt(line, "object " + code + " is given its info and takes no property");
        if (known == nullptr) {
            const char* library = LibraryOfClass(description.classCode);
            FailAt(line, "object " + code + " takes properties from its class, which " +
                             (library != nullptr ? std::string(library) + " adds; it is not loaded"
                                                 : std::string("no loaded library adds")));
        }
    }
    if (!kept && (!description.stream.empty() || !description.chunks.empty())) {
        FailAt(description.LineOf(description.stream.empty() ? "chunk" : "stream"),
               "object " + code + ": a stream and chunks go with the object's info");
    }
    ObjectHandle object = NewObject(kept ? kPlaceholderObjectClassCode : description.classCode);
    // The kind test matters when the class is known but is something else: the code of a card or a
    // background can yield an object, yet one without the CardObject fields filled in below.
    if (object == nullptr || !IsKindOf(object, kCardObjectClassCode)) FailAt(description.line, code + " is not a card object class");
    if (kept) PlaceholderOf(object)->keptClassCode = description.classCode;
    // Tested before the ID is narrowed to 16 bits in the next step, so the object number and its
    // negative both fit.
    if (description.id < 1 || description.id > kMaximumObjectId) FailAt(description.line, "an object ID runs from 1 to 32700");
    // The sign tells the layer: object 7 on a card gets the number -7, and object 7 on a
    // background gets 7. An ID may therefore be used on both without the numbers meeting.
    HeaderOf(object)->objectNumber = static_cast<int16_t>(onCard ? -description.id : description.id);
    HeaderOf(object)->stackNumber = HeaderOf(owner)->stackNumber;
    HeaderOf(object)->id = onCard ? HeaderOf(owner)->id : 0;
    // A background's object gets neither an owner nor a card ID here, since it serves every card
    // of its background; a card's object belongs to one card and points to it.
    EventHandlerOf(object)->owner = onCard ? owner : nullptr;
    RectViewOf(object)->bounds = CoordRect{description.rect[0], description.rect[1], description.rect[2], description.rect[3]};
    CardObject* fields = CardObjectOf(object);
    fields->visible = static_cast<uint8_t>(Setting(description, "visible", 1) != 0);
    fields->dontPrint = static_cast<uint8_t>(Setting(description, "dontprint", 0) != 0);
    fields->part.cantModify = static_cast<uint8_t>(Setting(description, "cantmodify", 0) != 0);
    // A card's object is marked shared whatever the description says. A background's object is
    // shared by default, and only "shared" set to 0 lets cards have data of their own for it,
    // which BuildInto checks.
    fields->sharedData = static_cast<uint8_t>(onCard || Setting(description, "shared", 1) != 0);
    SetPartBasics(object, description);
    if (!description.classProperties.empty()) SetClassProperties(object, description.classProperties);
    if (description.hasText) PutText(object, description.text, description.LineOf("text"));
    if (!description.stream.empty()) SetStream(object, description.stream, description.LineOf("stream"));
    if (kept) {
        // INFO: the base's settings, then the class's own.
        Handle info = AllocateHandle(0);
        // Done after the name, the flags and the text are set, because the object writes its
        // present settings into info. Only the first kCardObjectSettingsBytes bytes are kept, and
        // the description's bytes follow them.
        Send(object, msgWriteObjectData, 0, info, 0);
        std::string whole = BytesOf(info).substr(0, kCardObjectSettingsBytes) + description.info;
        FreeHandle(info);
        Handle& data = PlaceholderOf(object)->objectData;
        if (data != nullptr) FreeHandle(data);
        data = HandleOf(whole);
        // Kept beside the handle as the count of its bytes, base settings included, so the two
        // must be changed together.
        PlaceholderOf(object)->objectDataLength = static_cast<uint32_t>(whole.size());
        for (const RawChunk& chunk : description.chunks) {
            Handle block = HandleOf(chunk.bytes);
            Send(object, msgSetChunk, chunk.tag, block, 0, static_cast<int32_t>(chunk.bytes.size()), chunk.version);
            FreeHandle(block);
        }
    }
    return object;
}

void AddObjects(Handle layers, int16_t* count, const std::vector<ObjectDescription>& objects, ObjectHandle owner,
                bool onCard) {
    // One slot more than there are objects: three objects need four slots and go into 1 to 3. Slot
    // 0 is left as the part made it, and the count stored at the end does not include it.
    if (ResizeHandle(layers, static_cast<int32_t>((objects.size() + 1) * sizeof(ObjectHandle))) != 0) Fail("out of memory");
    for (size_t i = 0; i < objects.size(); ++i) {
        ObjectHandle object = MakeObject(objects[i], owner, onCard);
        // The address is taken anew in each turn, after MakeObject, because making an object
        // allocates memory and a pointer held from before might no longer be the list's.
        static_cast<ObjectHandle*>(HandleData(layers))[i + 1] = object;
    }
    *count = static_cast<int16_t>(objects.size());
}

void SetIds(Handle ids, int32_t* count, const std::vector<int32_t>& list) {
    // The handle is a bare array of 32-bit IDs, so three cards make 12 bytes. The count is stored
    // only after the IDs are in place.
    if (ResizeHandle(ids, static_cast<int32_t>(list.size() * sizeof(int32_t))) != 0) Fail("out of memory");
    if (!list.empty()) std::memcpy(HandleData(ids), list.data(), list.size() * sizeof(int32_t));
    *count = static_cast<int32_t>(list.size());
}

// Chunks added to a stored record go in front of its TAIL.
void AddRecordChunks(ObjectHandle stack, uint32_t type, int32_t id, const std::vector<RawChunk>& chunks, int line) {
    // Without chunks the record is neither read nor written, so it stays exactly as its class
    // saved it.
    if (chunks.empty()) return;
    RecordDescriptor descriptor;
    InitRecordDescriptor(&descriptor);
    descriptor.kind = kFindById;
    descriptor.type = type;
    descriptor.id = static_cast<uint32_t>(id);
    RecordRefHandle ref = nullptr;
    Handle buffer = nullptr;
    // The record must already be in the store under its type and ID, so this runs after the batch
    // of saved parts has ended.
    if (RecordFind(StackOf(stack)->store, descriptor, &ref, &buffer) != kNoError || buffer == nullptr) {
        FailAt(line, "no stored record to add chunks to");
    }
    int32_t capacity = 0;
    int32_t start = 0;
    uint32_t kind = 0;
    RecordBufferInfo(buffer, &capacity, &start, &kind);
    // The buffer begins with start bytes that belong to the record store. Only what follows is
    // taken as content, and offsets in content are counted from there.
    std::string content = BytesOf(buffer).substr(static_cast<size_t>(start));
    size_t at = 0;
    while (at + kChunkHeaderSize <= content.size()) {
        uint32_t tag = ReadBe32(reinterpret_cast<const uint8_t*>(content.data()) + at);
        if (tag == kTagTail) break;
        // The length at offset 4 does not count the header, so a chunk of 20 bytes moves the walk
        // on by kChunkHeaderSize + 20.
        at += kChunkHeaderSize + ReadBe32(reinterpret_cast<const uint8_t*>(content.data()) + at + 4);
    }
    // A chunk whose length runs past the record carries the walk beyond the content. The place is
    // then drawn back to the end, since an insert past the end would throw.
    if (at > content.size()) at = content.size();
    std::string added;
    for (const RawChunk& chunk : chunks) {
        uint8_t header[kChunkHeaderSize];
        WriteBe32(header, chunk.tag);
        WriteBe32(header + 4, static_cast<uint32_t>(chunk.bytes.size()));
        WriteBe32(header + 8, chunk.version);
        added.append(reinterpret_cast<const char*>(header), sizeof header);
        added += chunk.bytes;
    }
    content.insert(at, added);
    // The buffer takes its new size before the bytes go in, and only the part after start is
    // overwritten, so the store's own leading bytes survive.
    if (ResizeRecordBuffer(buffer, static_cast<uint32_t>(content.size()), 0) != kNoError) Fail("out of memory");
    std::memcpy(static_cast<uint8_t*>(HandleData(buffer)) + start, content.data(), content.size());
    ErrorCode code = RecordWrite(ref, buffer);
    RecordRefDispose(ref);
    if (code != kNoError) Fail("the record store refused the added chunks");
}

// A PNG as a paint layer's stored form: one block of millions of colours,
// its rows compressed as the player compresses a world's, and no mask.
std::string StoredFormOf(const backend::RgbImage& image) {
    // The bounds go into a rectangle of 16-bit numbers. 32000 is itself a multiple of 4, so
    // rounding the width up cannot take it over the limit.
    if (image.width <= 0 || image.height <= 0 || image.width > 32000 || image.height > 32000) Fail("a picture's size");
    // A world's rows of millions of colours are whole units of 4 pixels,
    // white past the picture's right edge.
    constexpr int kRowUnit = 4;
    // A width of 5 becomes 8, which makes rows of 32 bytes; a width of 4 stays 4.
    const int32_t alignedWidth = (image.width + kRowUnit - 1) / kRowUnit * kRowUnit;
    const int32_t rowBytes = alignedWidth * 4;
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * static_cast<size_t>(image.height));
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < alignedWidth; ++x) {
            uint8_t* pixel = rows.data() + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 4;
            const uint8_t* rgb = image.rgb.data() + (static_cast<size_t>(y) * image.width + x) * 3;
            // Each pixel is four bytes, a zero and then red, green and blue, against three in the
            // image. For a width of 5 the columns 5 to 7 take the constant, because the image has
            // no bytes for them in that row.
            pixel[0] = 0;
            pixel[1] = x < image.width ? rgb[0] : 255;
            pixel[2] = x < image.width ? rgb[1] : 255;
            pixel[3] = x < image.width ? rgb[2] : 255;
        }
    }
    // The order is top, left, bottom, right. The right edge is the aligned width, 8 for a picture
    // of 5, because the rows handed to the compressor are that wide.
    CoordRect rect{0, 0, static_cast<int16_t>(image.height), static_cast<int16_t>(alignedWidth)};
    // CompressPixelRows is not told the size of this buffer, so the room must be enough
    // beforehand: twice the raw size plus 4096, which for one row of 32 bytes is 4160.
    std::vector<uint8_t> stream(rows.size() * 2 + 4096);
    const int32_t length = CompressPixelRows(rows.data(), stream.data(), rowBytes, 24, &rect);
    if (length < 0) Fail("out of memory");
    uint8_t header[2 + kPaintBitmapHeaderBytes] = {kStoredNoMask, 0, kDepthMillions, 0};
    WriteBe16(header + 4, static_cast<uint16_t>(rect.top));
    WriteBe16(header + 6, static_cast<uint16_t>(rect.left));
    WriteBe16(header + 8, static_cast<uint16_t>(rect.bottom));
    WriteBe16(header + 10, static_cast<uint16_t>(rect.right));
    // The length of the compressed rows closes the header, and the rows follow directly. All
    // numbers of more than one byte are big-endian whatever the machine, as the WriteBe calls
    // ensure.
    WriteBe32(header + 12, static_cast<uint32_t>(length));
    return std::string(reinterpret_cast<const char*>(header), sizeof header) +
           std::string(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(length));
}

// The picture of a background or card, from its stored form as given or
// from a PNG file, read by the paint layer as it reads a stack's record.
void SetPicture(ObjectHandle layer, const PartDescription& part) {
    if (part.picture.empty() && part.pictureFile.empty()) return;
    const int line = part.LineOf("picture");
    if (layer == nullptr || !IsKindOf(layer, kPaintLayerClassCode)) FailAt(line, "the part has no paint layer");
    std::string form = part.picture;
    // The stored form goes first: when a part has both, the PNG file is not read.
    if (form.empty()) {
        backend::RgbImage image;
        std::string error;
        if (!backend::ReadPng(part.pictureFile, image, error)) FailAt(line, "picture " + part.pictureFile + ": " + error);
        // StoredFormOf knows neither the file nor the line, so its refusal is caught and thrown
        // again with both.
        try {
            form = StoredFormOf(image);
        } catch (const DescriptionError& error) {
            FailAt(line, std::string("picture ") + part.pictureFile + ": " + error.what());
        }
    }
    Handle block = HandleOf(form);
    // The reading is also the check of a form given as bytes: nothing before this looks at its
    // structure. The block is freed before the result is tested, so a refusal does not leak it.
    const ErrorCode code = ReadPaintLayer(layer, block, 0, static_cast<int32_t>(form.size()));
    FreeHandle(block);
    if (code != kNoError) FailAt(line, "picturedata is not a picture layer's stored form");
    Send(layer, msgSetDataChanged, 1);
}

// The system's own spelling of a Linux path, as the player converts its
// argument.
std::string DosPath(const std::string& path) {
    const backend::StackArgument argument = backend::ConvertStackArgument(path);
    if (!argument.problem.empty()) Fail(argument.problem);
    return argument.dosPath;
}

// A name of the output's folder that no stack there has, for the file being
// built.
std::filesystem::path BuildingPath(const std::filesystem::path& target) {
    // Starting from the process ID makes two builds running side by side unlikely to pick the same
    // name. The number is held to six digits, so process 4321 tries QB004321.TMP, then
    // QB004322.TMP, and each name fits the 8.3 form.
    for (unsigned n = static_cast<unsigned>(getpid()) % 1000000;; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "QB%06u.TMP", n % 1000000);
        // The file sits in the target's own folder, so the final rename stays within one file
        // system and needs no copying.
        std::filesystem::path candidate = target.parent_path() / name;
        std::error_code error;
        if (!std::filesystem::exists(candidate, error) && !error) return candidate;
    }
}

// The libraries' install entries run over the root object, as at the
// player's start-up, with the script tables their properties enter.
void InstallPluginLibraries() {
    // The order matters: the script tables must exist before the libraries enter their properties,
    // and the root object before the install entries run over it.
    InitScriptTables();
    RegisterBuiltins();
    SetRootObject(NewObject(kRootClassCode));
    if (RootObject() == nullptr) Fail("out of memory");
    Handle entries = NewRecordList(sizeof(InstallEntryRecord));
    if (entries == nullptr) Fail("out of memory");
    for (const std::string& library : gPluginLibraries) {
        const std::string absolute = std::filesystem::absolute(library).string();
        if (!std::filesystem::exists(absolute)) Fail("no plug-in library " + library);
        // Drive C is mapped to the root folder in StartRuntime, so an absolute path only needs the
        // drive and turned slashes: /lib/A.KBX becomes C:\lib\A.KBX.
        std::string dos = "C:";
        for (char c : absolute) dos += c == '/' ? '\\' : c;
        LoadObjectLibrary(dos.c_str(), reinterpret_cast<intptr_t>(entries));
    }
    // Runs once all libraries are loaded and have put their entries in the list. The list is
    // needed only for these passes and is disposed of after them.
    RunInstallPasses(entries);
    DisposeRecordList(entries);
}

}  // namespace

// Sets up the player's services and classes once in a process. The folder and the libraries of the
// first call hold from then on; a later call returns at once, even with another folder.
void StartRuntime(const std::string& folder) {
    static bool started = false;
    if (started) return;
    started = true;
    // Set before any service starts, so that the drives are defined by the time a path is looked
    // up: C is the root folder and Q the folder of the output. A value already in the environment
    // is replaced.
    setenv("QRV_DRIVES", ("C=/;Q=" + folder).c_str(), 1);
    InitMemoryServices();
    InitObjectRuntime();
    InitKindTables();
    if (!gPluginLibraries.empty()) {
        InitNameAliases();
        InstallHostLayerServices();
    }
    BuildHostInterface();
    CreateRootClass();
    GraphicsStartup();
    GraphicsObjectsStartup();
    // The general classes are registered before those that build on them: a part is an event
    // handler and a rectangle view, stacks, backgrounds, cards and card objects are parts, and the
    // placeholder is a card object.
    RegisterEventHandlerClass();
    RegisterRectViewClass();
    RegisterPartClass();
    RegisterStackClass();
    RegisterBackgroundClass();
    RegisterCardClass();
    RegisterCardObjectClass();
    RegisterPlaceholderObjectClass();
    RegisterPaintLayerClass();
    for (uint32_t code : {kMpegClassCode, kDyuvClassCode}) RegisterPictureLayerClass(code);
    InstallScriptEngine();
    InstallStackClassServices();
    SetSaveFailureReporter(NoteSaveFailure);
    if (!gPluginLibraries.empty()) {
        // A field keeps its text in the player's styled text object.
        ColorStartup();
        FontStartup();
        InstallTextEngine();
        RegisterScrollBarClass();
        RegisterStyledFieldClass();
        // Comes last, when the classes and the engines that the libraries' install entries may
        // call upon are in place.
        InstallPluginLibraries();
    }
}

// Must be called before the first StartRuntime or BuildStack. Afterwards the list changes but no
// library is loaded, since the start-up does not run again.
void UsePluginLibraries(const std::vector<std::string>& paths) { gPluginLibraries = paths; }

namespace {

// The stack record's chunk of the tag holds bytes, or is dropped when they
// are null; a chunk the record lacks goes after its patterns.
void SetStackRecordChunk(ObjectHandle stack, uint32_t tag, const std::string* bytes) {
    RecordStoreHandle store = StackOf(stack)->store;
    // The stack record cannot be looked up by type and ID as in AddRecordChunks, so a reference to
    // it is made by hand from the store's root block and file.
    RecordRefHandle ref = AllocateHandle(sizeof(RecordRef));
    if (ref == nullptr) Fail("out of memory");
    const auto* fields = static_cast<const RecordStore*>(HandleData(store));
    *static_cast<RecordRef*>(HandleData(ref)) = RecordRef{fields->rootBlock, fields->stackFile};
    Handle buffer = nullptr;
    if (RecordRead(ref, &buffer) != kNoError || buffer == nullptr) {
        RecordRefDispose(ref);
        Fail("the stack record cannot be read back");
    }
    int32_t capacity = 0;
    int32_t start = 0;
    uint32_t kind = 0;
    RecordBufferInfo(buffer, &capacity, &start, &kind);
    std::string content = BytesOf(buffer).substr(static_cast<size_t>(start));
    const auto* at = reinterpret_cast<const uint8_t*>(content.data());
    size_t found = std::string::npos;
    size_t foundLength = 0;
    size_t afterPatterns = std::string::npos;
    for (size_t offset = 0; offset + kChunkHeaderSize <= content.size();) {
        const uint32_t chunkTag = ReadBe32(at + offset);
        const size_t length = kChunkHeaderSize + ReadBe32(at + offset + 4);
        // The walk ends at the TAIL, or at a chunk that claims more bytes than are left. What was
        // found up to there is still used.
        if (chunkTag == kTagTail || offset + length > content.size()) break;
        if (chunkTag == tag) {
            found = offset;
            foundLength = length;
        }
        if (chunkTag == kTagPatterns) afterPatterns = offset + length;
        offset += length;
    }
    // Stays empty when bytes is null. This one value then serves the comparison and the
    // replacement below, where putting an empty string over the old chunk removes it.
    std::string chunk;
    if (bytes != nullptr) {
        uint8_t header[kChunkHeaderSize];
        WriteBe32(header, tag);
        WriteBe32(header + 4, static_cast<uint32_t>(bytes->size()));
        WriteBe32(header + 8, kChunkVersion);
        chunk = std::string(reinterpret_cast<const char*>(header), sizeof header) + *bytes;
    }
    // Nothing is to be done in two cases: the chunk is there with the same header and bytes, or it
    // is not there and none is wanted. Any difference, in the version too, leads to a rewrite.
    if (found != std::string::npos ? content.compare(found, foundLength, chunk) == 0 : chunk.empty()) {
        // The class stored it so: the record stays where it is.
        RecordRelease(ref, buffer);
        RecordRefDispose(ref);
        return;
    }
    if (found != std::string::npos) {
        content.replace(found, foundLength, chunk);
    } else if (!chunk.empty()) {
        content.insert(afterPatterns != std::string::npos ? afterPatterns : content.size(), chunk);
    }
    ErrorCode code = ResizeRecordBuffer(buffer, static_cast<uint32_t>(content.size()), 0);
    if (code == kNoError) {
        std::memcpy(static_cast<uint8_t*>(HandleData(buffer)) + start, content.data(), content.size());
        code = RecordWrite(ref, buffer);
    } else {
        // The buffer is given up once on each path: to RecordWrite when the resize worked, to
        // RecordRelease when it did not. The reference is disposed of in both cases, before the
        // error is thrown.
        RecordRelease(ref, buffer);
    }
    RecordRefDispose(ref);
    if (code != kNoError) Fail("the record store refused the stack record");
}

// The font table the stack stores: the one read from the bytes given, or
// one with no entries, which stores no FONT chunk.
void SetFontTable(ObjectHandle stack, const std::string& bytes) {
    FontMap map = nullptr;
    if (bytes.empty()) {
        map = AllocateClearedHandle(sizeof(FontMapRecord));
        if (map != nullptr) {
            // Cleared memory holds zeros, and zero would be a valid index into the entries. A slot
            // of -1 says that no entry hashes there.
            for (int16_t& slot : static_cast<FontMapRecord*>(HandleData(map))->hashSlots) slot = -1;
        }
    } else {
        Handle block = HandleOf(bytes);
        map = NewFontMap(block, 0, static_cast<int32_t>(bytes.size()));
        FreeHandle(block);
    }
    if (map == nullptr) Fail("out of memory");
    // The old table goes only after the new one exists, so a failure above leaves the stack with
    // the table it had.
    if (StackOf(stack)->fontTable != nullptr) DisposeFontMap(StackOf(stack)->fontTable);
    StackOf(stack)->fontTable = map;
}

// Works in a fixed order: make an empty store and open it as a stack, fill in the stack, the
// backgrounds and the cards, save them in one batch, alter the stored records, compact, close, and
// patch the closed file.
void BuildInto(const StackDescription& description, const std::string& path) {
    gCardNames.clear();
    gBackgroundNames.clear();
    const std::string dos = DosPath(path);
    RecordStoreHandle store = nullptr;
    // The store is made and closed at once, because the stack object then opens the file by its
    // name, as it would any existing stack.
    if (StoreCreate(dos.c_str(), &store, nullptr) != kNoError || StoreClose(store) != kNoError) Fail("cannot make " + path);
    ObjectHandle stack = NewStackObject(dos.c_str(), false);
    if (stack == nullptr || Send(stack, msgOpen) != 0) Fail("cannot open " + path);
    CheckSettings(description,
                  {"cantmodify", "cantdelete", "fullscreen", "hidemenubar", "userlevel", "protection", "colorplatform",
                   "nextid", "reserveda", "reservedb"},
                  "the stack");
    std::vector<int32_t> cardIds;
    std::vector<int32_t> backgroundIds;
    std::set<int32_t> ids;
    // Cards and backgrounds are found by ID alone: one ID names one part.
    auto takeId = [&ids](int32_t id, int line) {
        // Cards and backgrounds go through the same set, so a card 5 and a background 5 in one
        // description are refused at the line of the card, which is checked second.
        if (!ids.insert(id).second) FailAt(line, "ID " + std::to_string(id) + " is given twice");
    };
    for (const BackgroundDescription& background : description.backgrounds) takeId(background.id, background.line);
    for (const CardDescription& card : description.cards) takeId(card.id, card.line);
    int32_t highest = 0;
    for (const CardDescription& card : description.cards) {
        cardIds.push_back(card.id);
        highest = std::max(highest, card.id);
    }
    for (const BackgroundDescription& background : description.backgrounds) {
        backgroundIds.push_back(background.id);
        highest = std::max(highest, background.id);
    }
    StackObject* fields = StackOf(stack);
    SetIds(fields->cardIDs, &StackOf(stack)->cardCount, cardIds);
    SetIds(StackOf(stack)->backgroundIDs, &StackOf(stack)->backgroundCount, backgroundIds);
    // Taken again because SetIds resizes handles in between, and the pointer from before might not
    // be the stack's address any more.
    fields = StackOf(stack);
    // The default is one above the highest ID of cards and backgrounds together: with 3, 10 and 7
    // it is 11, so parts added later do not meet a used ID. A stack with neither gets 1.
    fields->nextObjectID = static_cast<int32_t>(Setting(description, "nextid", highest + 1));
    fields->part.cantModify = static_cast<uint8_t>(Setting(description, "cantmodify", 0) != 0);
    fields->cantDelete = static_cast<uint8_t>(Setting(description, "cantdelete", 0) != 0);
    fields->fullScreen = static_cast<uint8_t>(Setting(description, "fullscreen", 0) != 0);
    fields->hideMenuBar = static_cast<uint8_t>(Setting(description, "hidemenubar", 0) != 0);
    // This setting and the next two fall back on what the new stack already holds, while the flags
    // above fall back on 0.
    fields->userLevelCeiling = static_cast<uint8_t>(Setting(description, "userlevel", fields->userLevelCeiling));
    fields->protectionValue = static_cast<int32_t>(Setting(description, "protection", fields->protectionValue));
    fields->colorPlatform = static_cast<uint8_t>(Setting(description, "colorplatform", fields->colorPlatform));
    fields->reservedA = static_cast<int16_t>(Setting(description, "reserveda", 0));
    fields->reservedB = static_cast<int16_t>(Setting(description, "reservedb", 0));
    // Copies the whole fixed table whatever the string's length, so a non-empty patterns string
    // must hold at least kStackPatternBytes bytes.
    if (!description.patterns.empty()) std::memcpy(fields->patterns, description.patterns.data(), kStackPatternBytes);
    if (description.hasFonts) SetFontTable(stack, description.fonts);
    SetPartBasics(stack, description);

    std::vector<ObjectHandle> backgrounds;
    for (const BackgroundDescription& part : description.backgrounds) {
        CheckSettings(part,
                      {"width", "height", "style", "showpict", "dontprint", "cantdelete", "cantmodify", "lastobjectid"},
                      "a background");
        ObjectHandle background = NewBackgroundObject(stack, part.id);
        if (background == nullptr) Fail("out of memory");
        // A background without a size is 512 wide and 342 high. The rectangle lists top, left,
        // bottom, right, which is why the height comes before the width.
        CoordRect rect{0, 0, static_cast<int16_t>(Setting(part, "height", 342)), static_cast<int16_t>(Setting(part, "width", 512))};
        Send(background, msgSetRect, &rect);
        BackgroundObject* into = BackgroundOf(background);
        into->style = static_cast<uint8_t>(Setting(part, "style", 0));
        // The setting and the field have opposite senses: showpict 1 stores 0 here. The same goes
        // for cantdelete and canDelete, where cantdelete 1 stores 0.
        into->hidePicture = static_cast<uint8_t>(Setting(part, "showpict", 1) == 0);
        into->dontPrint = static_cast<uint8_t>(Setting(part, "dontprint", 0) != 0);
        into->canDelete = static_cast<uint8_t>(Setting(part, "cantdelete", 0) == 0);
        into->part.cantModify = static_cast<uint8_t>(Setting(part, "cantmodify", 0) != 0);
        std::vector<int32_t> ids;
        for (const CardDescription& card : description.cards) {
            // The background's cards are gathered from the cards' own backgroundId, in the
            // description's order. The list is complete before any card object is made, and the
            // background is asked for each card's number later.
            if (card.backgroundId == part.id) ids.push_back(card.id);
        }
        SetIds(into->cardIDs, &BackgroundOf(background)->cardCount, ids);
        AddObjects(BackgroundOf(background)->layers, &BackgroundOf(background)->objectCount, part.objects, background, false);
        int16_t lastId = 0;
        for (const ObjectDescription& object : part.objects) lastId = std::max<int16_t>(lastId, static_cast<int16_t>(object.id));
        // Without the setting this is the highest object ID of the background, or 0 when it has no
        // objects. With objects 4, 9 and 2 it is 9.
        BackgroundOf(background)->lastObjectID = static_cast<int16_t>(Setting(part, "lastobjectid", lastId));
        SetPartBasics(background, part);
        SetPicture(BackgroundPictureLayer(background), part);
        Send(background, msgMarkModified);
        backgrounds.push_back(background);
    }

    std::vector<ObjectHandle> cards;
    for (const CardDescription& part : description.cards) {
        CheckSettings(part, {"showpict", "dontprint", "cantdelete", "cantmodify", "lastobjectid"}, "a card");
        ObjectHandle background = nullptr;
        for (ObjectHandle candidate : backgrounds) {
            if (HeaderOf(candidate)->id == part.backgroundId) background = candidate;
        }
        if (background == nullptr) {
            FailAt(part.line, "card " + std::to_string(part.id) + " names no background of the stack: " +
                                  std::to_string(part.backgroundId));
        }
        ObjectHandle card = NewCard(stack, part.id);
        if (card == nullptr) Fail("out of memory");
        CardOf(card)->background = background;
        CardOf(card)->backgroundID = static_cast<uint32_t>(part.backgroundId);
        CardOf(card)->numberInBackground = static_cast<int32_t>(Send(background, msgGetNumberOf, card));
        // A card takes its size from its background, so width and height are not among the
        // settings a card may have.
        RectViewOf(card)->bounds = RectViewOf(background)->bounds;
        CardPartObject* into = CardOf(card);
        into->hidePicture = static_cast<uint8_t>(Setting(part, "showpict", 1) == 0);
        into->dontPrint = static_cast<uint8_t>(Setting(part, "dontprint", 0) != 0);
        into->canDelete = static_cast<uint8_t>(Setting(part, "cantdelete", 0) == 0);
        into->part.cantModify = static_cast<uint8_t>(Setting(part, "cantmodify", 0) != 0);
        AddObjects(CardOf(card)->layers, &CardOf(card)->objectCount, part.objects, card, true);
        // Starts from the value the new card already has, not from 0 as for a background, so the
        // default can only raise it.
        int16_t lastId = CardOf(card)->lastObjectID;
        for (const ObjectDescription& object : part.objects) lastId = std::max<int16_t>(lastId, static_cast<int16_t>(object.id));
        CardOf(card)->lastObjectID = static_cast<int16_t>(Setting(part, "lastobjectid", lastId));
        SetPartBasics(card, part);
        if (!part.picture.empty() || !part.pictureFile.empty()) SetPicture(CardPictureLayer(card), part);
        // The card's own data of the background objects, set while they
        // are bound to it.
        for (const CardData& data : part.backgroundData) {
            ObjectHandle object = FindPart(card, false, 0, kFindPartById, data.id, nullptr);
            if (object == nullptr) {
                FailAt(data.line, "card " + std::to_string(part.id) + ": no background object " + std::to_string(data.id));
            }
            // A shared object has one set of data for every card of its background, so data for a
            // single card would have nowhere of its own to go. Only an object made with shared 0
            // passes.
            if (CardObjectOf(object)->sharedData != 0) {
                FailAt(data.line, "background object " + std::to_string(data.id) + " is shared");
            }
            if (data.hasText) PutText(object, data.text, data.line);
            if (!data.stream.empty()) SetStream(object, data.stream, data.line);
            Send(object, msgSetDataChanged, 1);
        }
        RebindBackgroundParts(card);
        Send(card, msgMarkModified);
        cards.push_back(card);
    }
    // Every part goes into one commit: a commit a part would cost time in
    // the number of parts already written.
    RecordStoreHandle partStore = StackOf(stack)->store;
    // The store is remembered in partStore so that the batch is ended on the same store it was
    // begun on. A throw in between leaves the batch open, and BuildStack then removes the whole
    // file.
    StoreBeginBatch(partStore);
    // The last card bound gives its data back to its own record.
    for (ObjectHandle background : backgrounds) {
        if (Send(background, msgSaveToStack) != 0) Fail("saving a background: " + gSaveFailure);
    }
    for (ObjectHandle card : cards) {
        if (Send(card, msgSaveToStack) != 0) Fail("saving a card: " + gSaveFailure);
    }
    // The stack is saved last, after the records of its backgrounds and cards, and in the same
    // batch.
    Send(stack, msgMarkModified);
    if (Send(stack, msgSaveToStack) != 0) Fail("saving the stack: " + gSaveFailure);
    ErrorCode failedInside = kNoError;
    // Two errors are looked at: that of ending the batch, and one met by a write while the batch
    // was open, which comes back through failedInside.
    if (StoreEndBatch(partStore, &failedInside) != kNoError || failedInside != kNoError) {
        Fail("the record store refused the parts");
    }
    // The stack's record is the store's root, found by no ID.
    if (!description.chunks.empty()) FailAt(description.LineOf("chunk"), "chunks are added to backgrounds, cards and objects");
    // Reads the root record back from the store, so the stack must have been saved first. Fonts
    // given but empty pass null, which removes a FONT chunk if one was stored.
    if (description.hasFonts) SetStackRecordChunk(stack, kTagFonts, description.fonts.empty() ? nullptr : &description.fonts);
    for (const BackgroundDescription& part : description.backgrounds) {
        AddRecordChunks(stack, kBackgroundClassCode, part.id, part.chunks, part.LineOf("chunk"));
    }
    for (const CardDescription& part : description.cards) {
        AddRecordChunks(stack, kCardClassCode, part.id, part.chunks, part.LineOf("chunk"));
    }
    for (ObjectHandle card : cards) {
        // The added chunks are in the store only; the open card knows nothing of them. With its
        // modified mark cleared it has nothing to save when disposed of, and the record keeps
        // them.
        Send(card, msgSetModified, 0);
        Send(card, msgDispose);
    }
    for (ObjectHandle background : backgrounds) {
        Send(background, msgSetModified, 0);
        Send(background, msgDispose);
    }
    // Without free space, as the player's saved copy is.
    if (StoreCompact(StackOf(stack)->store) != kNoError) Fail("compacting " + path);
    if (CloseStackFile(stack, true) != 0) Fail("closing " + path);
    Send(stack, msgDispose);

    // Patches wait until the file is closed, so their offsets count in the finished, compacted
    // file and no later save overwrites them.
    if (description.patches.empty()) return;
    // Opening for both input and output keeps the existing bytes; output alone would empty the
    // file. A patch of two bytes at offset 16 then changes bytes 16 and 17 and nothing else.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const Patch& patch : description.patches) {
        file.seekp(patch.offset);
        file.write(patch.bytes.data(), static_cast<std::streamsize>(patch.bytes.size()));
    }
    // One test covers the opening, the seeks and the writes, since a stream that has failed stays
    // failed until it is cleared.
    if (!file.good()) Fail("cannot patch " + path);
}

}  // namespace

// Builds under a temporary name and renames at the end, so a refused description leaves a stack
// already at the path as it was.
void BuildStack(const StackDescription& description, const std::string& path) {
    const std::filesystem::path target = std::filesystem::absolute(path);
    StartRuntime(target.parent_path().string());
    // The player must be able to open what is made.
    DosPath(target.string());
    const std::filesystem::path building = BuildingPath(target);
    try {
        BuildInto(description, building.string());
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(building, ignored);
        throw;
    }
    std::error_code error;
    // On Linux a rename replaces an existing file in one step, so the path shows either the old
    // stack or the complete new one.
    std::filesystem::rename(building, target, error);
    if (error) {
        std::filesystem::remove(building, error);
        Fail("cannot put the stack in place of " + path);
    }
}

}  // namespace stackbuild
