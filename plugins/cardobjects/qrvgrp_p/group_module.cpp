// plugins/cardobjects/qrvgrp_p/group_module.cpp: the library's install entry,
// which makes the group class ("group", synonym "grp"), its chunk word
// "member" and its ten properties, and the handlers that carry showing,
// hiding and moving to the members.
#include <array>
#include <cstring>
#include <utility>

#include "plugins/cardobjects/qrvgrp_p/group_object.h"
#include "plugins/common/chunk_link.h"
#include "plugins/common/pascal_literal.h"

namespace qrvgrp {
namespace {

constexpr const auto& kScriptName = "group"_pascal;
constexpr const auto& kDisplayName = "Group"_pascal;
constexpr const auto& kShortName = "grp"_pascal;
constexpr const auto& kMemberWord = "member"_pascal;
constexpr intptr_t kChunkOfNumbers = 1;

constexpr int16_t kNewTextSize = 12;
constexpr int16_t kNewTextHeight = 16;
constexpr int16_t kBlack = 255;

// Set once by KLVOINSTALL; ClassData finds the class record through it.
intptr_t gGroupClass = 0;

intptr_t OwnerOf(intptr_t object) { return Send(object, msgGetOwner); }

QRV_PLUGIN_HANDLER(GroupGetClassNumber) { return kGroupClassNumber; }

QRV_PLUGIN_HANDLER(GroupInit) {
    const intptr_t object = Self(receiver);
    // The card object sets itself up first, then the group's own fields are filled in.
    SendToCardObject(object, msgInit, a1, a2, a3, a4, a5, a6, a7, a8);
    const auto font = static_cast<int16_t>(PluginCall(object, kHostApplicationFontNumber, 0));
    *FieldsOf(object) = GroupFields{kTransparent, 1, 0, kAlignLeft, 0, font, kNewTextSize, 0, kNewTextHeight, kBlack,
                                    0, 0, 0};
    GroupRect bounds{0, 0, 100, 100};
    // This goes through GroupSetRect, which reads memberCount once there is an owner, so the
    // fields must be filled before it.
    Send(object, msgSetRect, Unit(&bounds));
    Send(object, msgSetSharedData, 1);
    return 0;
}

QRV_PLUGIN_HANDLER(GroupDispose) {
    const intptr_t object = Self(receiver);
    // The member block is reached through the object's fields, so it is freed before the card
    // object disposes of the object.
    FreeMembers(object);
    return SendToCardObject(object, msgDispose, a1, a2, a3, a4, a5, a6, a7, a8);
}

// Members follow the group's flag, drawn as one batch with it.
QRV_PLUGIN_HANDLER(GroupSetVisible) {
    const intptr_t object = Self(receiver);
    const intptr_t owner = OwnerOf(object);
    // Members are looked up through the owner; without one only the group's own flag changes.
    if (owner == 0) return SendToCardObject(object, msgSetVisible, a1, a2);
    Send(owner, msgDrawingBatch, 1);
    // A member that is itself a group gets the same message and so passes it on to its own
    // members. An id for which no part is found is skipped.
    for (int32_t k = 0; k < FieldsOf(object)->memberCount; ++k) {
        const intptr_t member = FindMember(object, owner, MemberId(object, k));
        if (member != 0) Send(member, msgSetVisible, a1, a2);
    }
    const intptr_t answer = SendToCardObject(object, msgSetVisible, a1, a2);
    // Ends the batch begun above. A return added between the two would leave the owner's batch
    // open.
    Send(owner, msgDrawingBatch, 0);
    return answer;
}

// Members move with the top-left corner; a nested group keeps its place.
QRV_PLUGIN_HANDLER(GroupSetRect) {
    const intptr_t object = Self(receiver);
    const GroupRect wanted = *reinterpret_cast<const GroupRect*>(a1);
    const GroupRect old = RectOf(object);
    // An unchanged rectangle ends here: the card object gets no message and nothing moves.
    if (std::memcmp(&wanted, &old, sizeof wanted) == 0) return 0;
    // Only the top-left corner counts. Going from 0, 0, 100, 100 to 0, 0, 100, 150 gives dh and dv
    // of 0, so a plain resize leaves the members where they are.
    const auto dh = static_cast<int16_t>(wanted.left - old.left);
    const auto dv = static_cast<int16_t>(wanted.top - old.top);
    const intptr_t owner = OwnerOf(object);
    if (owner == 0) return SendToCardObject(object, msgSetRect, a1);
    Send(owner, msgDrawingBatch, 1);
    if (dh != 0 || dv != 0) {
        for (int32_t k = 0; k < FieldsOf(object)->memberCount; ++k) {
            const intptr_t member = FindMember(object, owner, MemberId(object, k));
            if (member == 0 || IsGroup(object, member)) continue;
            GroupRect rect = RectOf(member);
            // Both edges of each pair shift by the same amount, so the member keeps its size: left
            // 10 and right 60 with dh 5 become 15 and 65.
            rect.left = static_cast<int16_t>(rect.left + dh);
            rect.right = static_cast<int16_t>(rect.right + dh);
            rect.top = static_cast<int16_t>(rect.top + dv);
            rect.bottom = static_cast<int16_t>(rect.bottom + dv);
            Send(member, msgSetRect, Unit(&rect));
        }
    }
    // The group's own rectangle changes last; the offsets were taken from the old one above.
    const intptr_t answer = SendToCardObject(object, msgSetRect, a1);
    Send(owner, msgDrawingBatch, 0);
    return answer;
}

QRV_PLUGIN_HANDLER(GroupMouseDown) {
    SendScriptMessage(Self(receiver), "mousedown");
    return 0;
}
QRV_PLUGIN_HANDLER(GroupMouseStillDown) {
    SendScriptMessage(Self(receiver), "mousestilldown");
    return 0;
}
QRV_PLUGIN_HANDLER(GroupMouseUp) {
    const intptr_t object = Self(receiver);
    // The script hears of the release only when the point is still in the group, while the two
    // handlers above send their messages without a test.
    if (Send(object, msgContainsPoint, a1) != 0) SendScriptMessage(object, "mouseup");
    return 0;
}

QRV_PLUGIN_HANDLER(PassToCardObject) {
    // Forwards whichever message arrived, by its selector, so one function can stand for several
    // entries in kHandlers.
    return SendToCardObject(Self(receiver), selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// (chunk list, out value): "member n" answers that member's reference.
QRV_PLUGIN_HANDLER(GroupGetContents) {
    const intptr_t object = Self(receiver);
    const intptr_t chunks = a1 == 0 ? 0 : PluginCall(object, kHostCountChunks, a1);
    // Exactly one chunk is accepted; a request for the whole contents, where a1 is 0, counts as
    // none and raises the error.
    if (chunks != 1) RaiseScriptError(object, kErrorNoData);
    ChunkLink link{};
    if (!GetChunkLink(object, a1, 0, &link)) {
        return 0;
    }
    // A different chunk word, or a range such as members 2 to 4, answers 0 and leaves the out
    // value untouched.
    if (link.name != ClassData()->memberChunk || link.first != link.last) return 0;
    uint8_t text[256] = {0};
    // Scripts count members from 1 and MemberId counts from 0, so "member 1" reads index 0. A
    // number out of range, or a member that is not found, still answers 1, with an empty text.
    if (link.first >= 1 && link.first <= FieldsOf(object)->memberCount) {
        const intptr_t member = FindMember(object, OwnerOf(object), MemberId(object, link.first - 1));
        if (member != 0) Send(member, msgGetReferenceText, 1, Unit(text));
    }
    PluginCall(object, kHostSetValuePascalText, Unit(text), a2, 1);
    return 1;
}

// The field is a template argument, so one body serves both the fore and the back colour.
template <auto Member>
QRV_PLUGIN_HANDLER(ColorSetter) {
    const intptr_t object = Self(receiver);
    int16_t& field = FieldsOf(object)->*Member;
    const auto index = static_cast<int16_t>(a1);
    // Setting the colour it already has neither redraws the group nor marks the part as changed.
    if (field == index) return 0;
    field = index;
    PluginCall(object, kHostPostRedraw, object);
    Send(object, msgSetPartChanged, 1);
    return 0;
}
template <auto Member>
QRV_PLUGIN_HANDLER(ColorGetter) {
    return FieldsOf(Self(receiver))->*Member;
}

// KLVOINSTALL hands this table to AddHandlers. Another int16_t colour field would need only its
// own ColorSetter and ColorGetter entries here.
constexpr HandlerEntry kHandlers[] = {
    {msgGetClassNumber, GroupGetClassNumber},
    {msgInit, GroupInit},
    {msgDispose, GroupDispose},
    {msgSetVisible, GroupSetVisible},
    {msgContainsPoint, ContainsPointWhenVisible},
    {msgMouseUp, GroupMouseUp},
    {msgMouseDown, GroupMouseDown},
    {msgMouseStillDown, GroupMouseStillDown},
    {msgDraw, GroupDraw},
    {msgCommitChanges, PassCommitToCardObject},
    {msgChangeNotice, PassToCardObject},
    {msgGetRect, PassToCardObject},
    {msgSetRect, GroupSetRect},
    {msgGetContents, GroupGetContents},
    {msgReadObjectData, GroupReadObjectData},
    {msgReadObjectStream, GroupReadObjectStream},
    {msgSetForeColor, ColorSetter<&GroupFields::foreColor>},
    {msgSetBackColor, ColorSetter<&GroupFields::backColor>},
    {msgGetForeColor, ColorGetter<&GroupFields::foreColor>},
    {msgGetBackColor, ColorGetter<&GroupFields::backColor>},
    {msgGetContentsHandle, AnswerZero},
    {msgWriteObjectStream, GroupWriteObjectStream},
    {msgWriteObjectData, GroupWriteObjectData},
};

// The order is binding: a name's position is the property number that SetGroupProperty and
// GetGroupProperty receive, from 0 for "showname" to 9 for "style". Moving a name means changing
// those functions to match.
constexpr const uint8_t* kPropertyNames[kPropertyCount] = {
    "showname"_pascal,  "textfont"_pascal,  "textstyle"_pascal, "textsize"_pascal, "textheight"_pascal,
    "textalign"_pascal, "forecolor"_pascal, "backcolor"_pascal, "members"_pascal,  "style"_pascal};

// The host's property procedures, one pair per property.
template <int Property>
void SetProcedure(intptr_t object, intptr_t value, intptr_t /*modifier*/, intptr_t /*chunks*/) {
    // The host passes the value as an integer; it goes on as a pointer, and SetGroupProperty has
    // to read it by the property's type.
    SetGroupProperty(object, Property, reinterpret_cast<const void*>(value));
}
template <int Property>
void GetProcedure(intptr_t object, intptr_t /*modifier*/, intptr_t /*chunks*/) {
    GetGroupProperty(object, Property);
}
// A plain function pointer cannot carry a property number, so each number from 0 to kPropertyCount
// - 1 gets its own pair of functions, built at compile time.
template <int... K>
constexpr auto ProceduresFor(std::integer_sequence<int, K...>) {
    return std::array<PropertyProcedures, sizeof...(K)>{PropertyProcedures{SetProcedure<K>, GetProcedure<K>}...};
}
constexpr auto kProcedures = ProceduresFor(std::make_integer_sequence<int, kPropertyCount>{});

}  // namespace

// Valid only after KLVOINSTALL has set gGroupClass.
GroupClassData* ClassData() { return OwnClassData<GroupClassData>(gGroupClass); }

void RaiseScriptError(intptr_t object, int16_t error) { PluginCall(object, kHostRaiseFailure, error); }

bool IsGroup(intptr_t object, intptr_t other) { return Obut(object, kObutIsKindOf, other, kGroupClassCode) != 0; }

intptr_t FindMember(intptr_t group, intptr_t owner, int32_t id) {
    if (owner == 0) return 0;
    // Parts on a card are asked for by negative id and background parts by positive: id 7 becomes
    // -7 when the group is on a card. Members are thus looked for on the group's own layer.
    const bool onCard = Send(group, msgIsBackgroundPart) == 0;
    return Send(owner, msgGetPartByID, 0, onCard ? -static_cast<intptr_t>(id) : id);
}

int32_t MemberId(intptr_t group, int32_t index) {
    const GroupFields* fields = FieldsOf(group);
    // 0 stands for no member, both when there is no block and when the index is out of range.
    if (fields->members == 0 || index < 0 || index >= fields->memberCount) return 0;
    int32_t id = 0;
    // The block is a handle, a pointer to the pointer to its bytes, holding 4-byte ids in the
    // machine's own order; index 2 starts at byte 8. Copying the bytes avoids any need for
    // alignment.
    std::memcpy(&id, *reinterpret_cast<uint8_t**>(fields->members) + 4 * index, 4);
    return id;
}

void FreeMembers(intptr_t group) {
    GroupFields* fields = FieldsOf(group);
    const intptr_t members = fields->members;
    // The fields are cleared before the block is freed, so they do not point at a freed block, and
    // a second call does nothing.
    fields->members = 0;
    fields->memberCount = 0;
    if (members != 0) PluginCall(group, kHostFreeHandle, members);
}

}  // namespace qrvgrp

using namespace qrvgrp;

QRV_EXPORT int32_t KLVOINSTALL(intptr_t rootObject) {
    // Checked first, so a refused host is left without a class or properties.
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    const intptr_t group = CreateClassFromDescription(rootObject, {.classCode = kGroupClassCode,
                                                                   .classRecordSize = kGroupClassRecordSize,
                                                                   .methodCountHint = kMethodCountHint,
                                                                   .instanceSize = kGroupInstanceSize,
                                                                   .scriptName = kScriptName,
                                                                   .displayName = kDisplayName,
                                                                   .holdsText = 1,
                                                                   .holdsContentData = 1});
    if (group == 0) return kInstallRefused;
    // Must come before the use of ClassData below, which depends on it.
    gGroupClass = group;
    AddClassSynonym(rootObject, kShortName, kScriptName);
    // GroupGetContents compares a chunk's name with this number to recognise "member".
    ClassData()->memberChunk =
        static_cast<int16_t>(PluginCall(rootObject, kHostRegisterChunkName, Unit(kMemberWord), kChunkOfNumbers));
    RegisterPropertyProcedures(rootObject, kPropertyNames, kProcedures, nullptr);
    AddHandlers(rootObject, group, kHandlers);
    FinishInstall(rootObject);
    return kInstallDone;
}

// The library's exit entry: nothing to release.
QRV_EXPORT int32_t WEP(int32_t /*exitType*/) { return 1; }
