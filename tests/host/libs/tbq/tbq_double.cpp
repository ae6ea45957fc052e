// tests/host/libs/tbq/tbq_double.cpp: a stand-in for the network library:
// its 19 numbered entries record their calls and answer as the test set.
#include "tbq_double.h"

#include <cstring>

#include "platform/kernel/module.h"

namespace {

// One zeroed state serves all entries. A zero replyLength means an empty reply, so a test that
// wants no buffer must set -1.
TbqDouble gState{};

// Recording stops at 256 entries but the count goes on, so callCount can be larger than the number
// of valid elements in calls.
void Note(uint16_t ordinal) {
    if (gState.callCount < 256) gState.calls[gState.callCount] = ordinal;
    ++gState.callCount;
}

}  // namespace

// C linkage keeps the entry's name unmangled and default visibility exports it, so that it can be
// looked up in the built module.
#define QRV_DOUBLE_EXPORT extern "C" __attribute__((visibility("default")))

// Hands out the live state, not a copy: what a test changes takes effect at the next entry call.
QRV_DOUBLE_EXPORT TbqDouble* TbqDoubleState() { return &gState; }

QRV_DOUBLE_EXPORT int16_t QRV_ORDINAL_NAME(99)() {
    Note(99);
    return gState.initAnswer;
}
QRV_DOUBLE_EXPORT int16_t QRV_ORDINAL_NAME(100)() {
    Note(100);
    return 0;
}
QRV_DOUBLE_EXPORT int16_t QRV_ORDINAL_NAME(15)() {
    Note(15);
    return 12;
}
QRV_DOUBLE_EXPORT int16_t QRV_ORDINAL_NAME(6)() {
    Note(6);
    return 0;
}
// One entry serves both directions, told apart by the handle from entry 69. Handle 2 reads the
// next prepared value and answers 0 when they run out, leaving *value alone. Other handles store
// the value; past 32 it is dropped, but the answer is still 1.
QRV_DOUBLE_EXPORT uint8_t QRV_ORDINAL_NAME(77)(intptr_t handle, int32_t* value) {
    Note(77);
    if (handle == 2) {
        if (gState.decodeAt >= gState.decodeCount) return 0;
        *value = gState.decodeValues[gState.decodeAt++];
        return 1;
    }
    if (gState.encodedCount < 32) gState.encoded[gState.encodedCount++] = *value;
    return 1;
}
QRV_DOUBLE_EXPORT uint8_t QRV_ORDINAL_NAME(84)(intptr_t handle, uint8_t* bytes, int32_t count) {
    Note(84);
    // A decoder gets count bytes of 'r'; bytes given to an encoder are not kept.
    if (handle == 2) std::memset(bytes, 'r', static_cast<size_t>(count));
    return 1;
}
QRV_DOUBLE_EXPORT void QRV_ORDINAL_NAME(34)(void* (*allocate)(uint16_t), void (*release)(void*)) {
    Note(34);
    // Entry 38 needs this allocator for its reply, so without an earlier call of entry 34 it
    // leaves no buffer.
    gState.allocate = allocate;
    gState.release = release;
}
QRV_DOUBLE_EXPORT intptr_t QRV_ORDINAL_NAME(35)(const char* name, int16_t) {
    Note(35);
    // Copies at most 15 characters. The last byte is never written here and stays zero, and
    // strncpy pads a shorter name with zeros, which wipes the previous one.
    std::strncpy(gState.name, name, sizeof gState.name - 1);
    return 0x5E;
}
QRV_DOUBLE_EXPORT int16_t QRV_ORDINAL_NAME(38)(intptr_t service, const uint8_t* name, const char* procedure,
                                               const void* request, int16_t, void** reply) {
    Note(38);
    std::strncpy(gState.procedure, procedure, sizeof gState.procedure - 1);
    std::strncpy(gState.name, reinterpret_cast<const char*>(name), sizeof gState.name - 1);
    // The request is read in this layout only for a non-zero service; otherwise requestValue keeps
    // its earlier content.
    if (service != 0) {
        struct Request {
            int32_t value;
            const void* data;
        };
        gState.requestValue = static_cast<const Request*>(request)->value;
    }
    // *reply is written only when a buffer was made. The answer comes from callAnswer either way,
    // so a test can pair a failure code with a reply.
    if (gState.replyLength >= 0 && gState.allocate != nullptr) {
        void* buffer = gState.allocate(static_cast<uint16_t>(gState.replyLength));
        std::memcpy(buffer, gState.reply, static_cast<size_t>(gState.replyLength));
        *reply = buffer;
    }
    return gState.callAnswer;
}
QRV_DOUBLE_EXPORT void QRV_ORDINAL_NAME(37)(intptr_t) { Note(37); }
QRV_DOUBLE_EXPORT void QRV_ORDINAL_NAME(70)(intptr_t) { Note(70); }
// Mode 1 makes the encoder (handle 1), mode 2 the decoder (handle 2).
QRV_DOUBLE_EXPORT intptr_t QRV_ORDINAL_NAME(69)(int16_t mode) {
    Note(69);
    return mode;
}
QRV_DOUBLE_EXPORT void QRV_ORDINAL_NAME(92)() { Note(92); }
QRV_DOUBLE_EXPORT void QRV_ORDINAL_NAME(93)() { Note(93); }
QRV_DOUBLE_EXPORT void QRV_ORDINAL_NAME(91)() { Note(91); }
QRV_DOUBLE_EXPORT int16_t QRV_ORDINAL_NAME(39)(intptr_t) {
    Note(39);
    return 1;
}
QRV_DOUBLE_EXPORT void QRV_ORDINAL_NAME(40)(intptr_t) { Note(40); }
QRV_DOUBLE_EXPORT int16_t QRV_ORDINAL_NAME(43)(intptr_t) {
    Note(43);
    return gState.callResult;
}
QRV_DOUBLE_EXPORT int16_t QRV_ORDINAL_NAME(47)(int32_t milliseconds, int16_t flags) {
    Note(47);
    // Other arguments answer 0 without using up a wait or running onWait. With waitsBeforeDone at
    // 2, matching calls answer 0, 0, 1, and onWait already sees the lowered count.
    if (milliseconds != 1000 || flags != 1) return 0;
    if (gState.waitsBeforeDone > 0) {
        --gState.waitsBeforeDone;
        if (gState.onWait != nullptr) gState.onWait();
        return 0;
    }
    return 1;
}
