// plugins/common/plugin_support.cpp: the install checks, the plug-in's own
// failure frame and the handlers that several libraries share.
#include "plugins/common/plugin_support.h"

#include <cstring>

namespace {

constexpr intptr_t kCardObjectClass = 0x434F424A;  // 'COBJ'
constexpr uint16_t kWildcardHalf = 0x2A2A;  // "**"
constexpr int32_t kLowestHostVersion = 2;

// The host's send takes eight message arguments, so the six not used here are filled with zeros.
intptr_t Send(intptr_t object, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0) {
    return PluginCall(object, kHostSendMessage, object, selector, a1, a2, 0, 0, 0, 0, 0, 0);
}

}  // namespace

bool PluginHostVersionAccepted(intptr_t rootObject) {
    // Read as signed, a version with its top bit set is negative and is refused.
    return static_cast<int32_t>(HostInterfaceOf(rootObject)->version) >= kLowestHostVersion;
}

bool AcceptsHostEnvironment(const HostEnvironmentInfo& record) {
    uint16_t halves[2];
    std::memcpy(halves, &record.kind, sizeof halves);
    // Both halves of the wildcard are the same two equal bytes, so the comparison holds in either
    // byte order. A wildcard record is settled here and never reaches the kind 1 rule.
    if (halves[0] == kWildcardHalf && halves[1] == kWildcardHalf) return record.flags == 2 && record.variant == 1;
    // Flags of 0x10 pass; 0x30 fails the masked test and 0x11 fails on bit 0.
    return record.kind == 1 && (record.flags & 0x30) == 0x10 && (record.flags & 0x01) == 0;
}

uint8_t PluginCheckHostEnvironment(intptr_t rootObject, HostEnvironmentInfo* record) {
    HostEnvironmentInfo own{};
    if (record == nullptr) {
        // The level is filled in before the host is called, and only for the local record; a
        // caller's record goes out as it came.
        own.level = 2;
        record = &own;
    }
    PluginSuiteCall(rootObject, kHostMiscSuite, kMiscGetEnvironment, Unit(record));
    return AcceptsHostEnvironment(*record) ? 1 : 0;
}

bool PluginHostAccepted(intptr_t rootObject) {
    // The order matters: the environment is asked for through a host suite only once the version
    // has passed.
    return PluginHostVersionAccepted(rootObject) && CheckHostEnvironment(rootObject, nullptr);
}

void FinishInstall(intptr_t) {}

int16_t PluginRunProtected(intptr_t object, void (*body)(void* context), void* context) {
    HostFailureFrame frame;
    // The host now links to a frame on this stack, so every way out must leave it unlinked.
    PluginCall(object, kHostPushFailureFrame, Unit(&frame));
    try {
        body(context);
    } catch (...) {
        // A raise has unlinked the frame and left its code; anything else
        // is not the host's to report here.
        if (frame.code != 0) return frame.code;
        // With a code of 0 the frame is still linked, so it is popped before the exception travels
        // on; otherwise the host would keep a pointer into a dead stack frame.
        PluginCall(object, kHostPopFailureFrame);
        throw;
    }
    PluginCall(object, kHostPopFailureFrame);
    return 0;
}

QRV_PLUGIN_HANDLER(AnswerZero) { return 0; }
QRV_PLUGIN_HANDLER(ElementContentsNoOp) { return 0; }

QRV_PLUGIN_HANDLER(GetShowNameProperty) {
    const intptr_t object = Unit(receiver);
    const intptr_t showName = Send(object, msgGetShowName) != 0 ? 1 : 0;
    const intptr_t accumulator = PluginCall(object, kHostGetAccumulator);
    PluginCall(object, kHostSetValueBoolean, showName, accumulator, 1);
    return 0;
}

QRV_PLUGIN_HANDLER(PassCommitToCardObject) {
    const intptr_t object = Unit(receiver);
    // The selector is passed on as received. The message goes to the object at its base class, so
    // this handler is not entered again for it.
    return PluginCall(object, kHostSendToClass, object, kCardObjectClass, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

QRV_PLUGIN_HANDLER(ContainsPointWhenVisible) {
    const intptr_t object = Unit(receiver);
    // A hidden part answers at once and the base class is not asked.
    if (Send(object, msgGetVisible) == 0) return 0;
    return PluginCall(object, kHostSendToClass, object, kCardObjectClass, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

QRV_PLUGIN_HANDLER(GetChunkOwnerText) {
    const intptr_t object = Unit(receiver);
    auto* out = reinterpret_cast<uint8_t*>(a2);
    if (out == nullptr) return 0;
    uint8_t text[256] = {0};
    Send(object, msgGetReferenceText, 1, Unit(text));
    // The maximum counts characters without the length byte, so out needs room for one byte more.
    // With a maximum of 10, a text of 10 copies 11 bytes, and one of 11 gives an empty string.
    if (text[0] > a1) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, text, static_cast<size_t>(text[0]) + 1);
    return 1;
}

QRV_PLUGIN_HANDLER(AnswerSearchable) { return 1; }

bool MatchScriptKeyword(intptr_t object, const uint8_t* word) {
    auto matches = [&](int textSlot) {
        const auto* text = reinterpret_cast<const uint8_t*>(PluginCall(object, textSlot));
        // Comparing the length bytes first spares a host call for words of different length.
        return text != nullptr && text[0] == word[0] &&
               PluginCall(object, kHostEqualPascal, Unit(text), Unit(word)) != 0;
    };
    // Only the low byte of the host's yes or no is tested.
    bool found = (PluginCall(object, kHostTokenIsWord) & 0xFF) != 0 && matches(kHostGetTokenText);
    if (!found) found = (PluginCall(object, kHostTokenIsReservedWord) & 0xFF) != 0 && matches(kHostGetTokenSource);
    // The scanner moves only on a match, so a caller can try several words in turn on the same
    // token.
    if (found) PluginCall(object, kHostNextToken);
    return found;
}
