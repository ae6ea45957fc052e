// host/card_server_client.cpp: connections to the card server, the
// "dispatch" call with the reply buffers the library asks for, the call of
// a named server with its wait, and the idle step.
#include <cstring>

#include "core/bytes/byte_order.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/numbers/ticks.h"
#include "host/card_server.h"
#include "platform/user/user.h"
#include "platform/user/virtual_keys.h"
#include "shell/events/cursors.h"

namespace {

// Keeps a count of open connections, which starts the library's use at the first opening and ends
// it at the last closing, and makes two kinds of call over them. CallCardServerDispatch sends one
// request and takes its reply from the buffers the library allocated through the procedures here.
// CallCardServer finds or opens a connection by server name, encodes a parameter list, waits for
// the call and decodes the reply into a new list. CardServerIdle has to be called regularly for
// the periodic step and the completion procedure to run.
constexpr char kServiceName[] = "cardsrv";
constexpr int32_t kServiceNameLength = 7;
constexpr char kRemoteProcedure[] = "dispatch";
constexpr int32_t kWaitStepMilliseconds = 1000;
// Two big-endian 32-bit values, at 0 and 4.
constexpr int32_t kReplyHeaderBytes = 8;
constexpr int kPeriodKey = 0xBE;
constexpr int kCommaKey = 0xBC;
constexpr int16_t kEncodeMode = 1;
constexpr int16_t kDecodeMode = 2;

// A buffer the library asked for, kept locked until it is taken or freed.
struct ReplyBuffer {
    ReplyBuffer* next;
    Handle data;
    // The address the library was given, and the key by which TakeReplyBuffer finds the record; it
    // holds only while data stays locked.
    void* locked;
};

ReplyBuffer* gReplyBuffers = nullptr;
// Holds the connections CallCardServer uses, latest first. One opened directly with
// OpenCardServerConnection is counted but not linked here, so its caller must close it.
CardServerConnection* gConnections = nullptr;
int16_t gOpenCount = 0;
uint32_t gNextStepDue = 0;
void (*gCompletion)() = nullptr;

void* AllocateReplyBuffer(uint16_t size) {
    Handle data = AllocateHandle(size);
    if (data == nullptr) return nullptr;
    auto* record = static_cast<ReplyBuffer*>(AllocatePointer(sizeof(ReplyBuffer)));
    if (record == nullptr) {
        FreeHandle(data);
        return nullptr;
    }
    // Locked before its address is read, because the library keeps using that address after this
    // returns.
    LockHandle(data);
    *record = ReplyBuffer{gReplyBuffers, data, HandleData(data)};
    gReplyBuffers = record;
    return record->locked;
}

// Unlinks the record whose data starts at the pointer; null when none.
ReplyBuffer* TakeReplyBuffer(const void* data) {
    // link points at the pointer leading to the record, so the first record is unlinked like the
    // others.
    for (ReplyBuffer** link = &gReplyBuffers; *link != nullptr; link = &(*link)->next) {
        if ((*link)->locked == data) {
            ReplyBuffer* record = *link;
            *link = record->next;
            // The caller now owns both the record and its handle, which is still locked.
            return record;
        }
    }
    return nullptr;
}

void FreeReplyBuffer(void* data) {
    ReplyBuffer* record = TakeReplyBuffer(data);
    // A pointer not in the list is ignored, for example a buffer that CallCardServerDispatch has
    // already taken.
    if (record == nullptr) return;
    UnlockHandle(record->data);
    FreeHandle(record->data);
    FreePointer(record);
}

Handle CopyOfBytes(const void* bytes, int32_t length) {
    Handle copy = AllocateHandle(length);
    if (copy != nullptr && length > 0) std::memcpy(HandleData(copy), bytes, static_cast<size_t>(length));
    return copy;
}

void CountClosed() {
    // Going from 2 to 1 only counts down; going from 1 to 0 also ends the library's use. A count
    // of 0 stays 0.
    if (gOpenCount > 0 && --gOpenCount == 0) TbqEndUse();
}

bool AbortKeysHeld() {
    // A negative value means the top bit is set: the key is down now.
    return GetAsyncKeyState(VK_CONTROL) < 0 && (GetAsyncKeyState(kPeriodKey) < 0 || GetAsyncKeyState(kCommaKey) < 0);
}

// text starts with its length byte, while the handle holds the bare characters: 3, 'a', 'b', 'c'
// matches a handle of 3 bytes "abc". Case counts.
bool SameName(Handle name, const uint8_t* text) {
    return name != nullptr && HandleSize(name) == text[0] && std::memcmp(HandleData(name), text + 1, text[0]) == 0;
}

// The name passed to the library: its bytes, zero-ended.
int16_t CallRemote(CardServerConnection* connection, const void* request, void** reply) {
    const int32_t length = HandleSize(connection->name);
    // Room for 256 bytes and the ending zero; a name of 300 bytes is cut to its first 256.
    uint8_t name[257] = {0};
    std::memcpy(name, HandleData(connection->name), static_cast<size_t>(length < 256 ? length : 256));
    return TbqCall(connection->service, name, kRemoteProcedure, request, 1, reply);
}

// The records as (type, size, bytes) in the library's encoding.
bool EncodeParameters(intptr_t encoder, const CardServerParameter* request) {
    for (const CardServerParameter* record = request; record != nullptr; record = record->next) {
        int32_t type = record->type;
        // A record without data goes out with size 0, whatever its size field says. Otherwise size
        // must not exceed the handle's bytes, as that many are read from it.
        int32_t size = record->data != nullptr ? record->size : 0;
        if (!TbqPutValue(encoder, &type) || !TbqPutValue(encoder, &size)) return false;
        if (size > 0 && !TbqPutBytes(encoder, static_cast<uint8_t*>(HandleData(record->data)), size)) return false;
    }
    return true;
}

// The decoder gives (type, size, bytes) until its first false.
CardServerParameter* DecodeParameters(intptr_t decoder) {
    CardServerParameter* first = nullptr;
    CardServerParameter** tail = &first;
    int32_t type = 0;
    int32_t size = 0;
    // The same entry that stores values into an encoder fills these variables when the handle was
    // made with kDecodeMode.
    while (TbqPutValue(decoder, &type) && TbqPutValue(decoder, &size)) {
        if (size < 0) break;
        auto* record = static_cast<CardServerParameter*>(AllocatePointer(sizeof(CardServerParameter)));
        if (record == nullptr) break;
        *record = CardServerParameter{nullptr, type, size, AllocateHandle(size)};
        *tail = record;
        // The record is linked before its bytes are read, so a break below still leaves it in the
        // list for FreeCardServerParameters to release. Following the tail keeps the order of
        // arrival.
        tail = &record->next;
        if (record->data == nullptr) break;
        if (size > 0 && !TbqPutBytes(decoder, static_cast<uint8_t*>(HandleData(record->data)), size)) break;
    }
    return first;
}

int32_t StepLimit() {
    ObjectHandle application = ApplicationObject();
    return application != nullptr ? static_cast<int32_t>(Send(application, msgGetNetCallTimeout)) : 0;
}

// Waits for the call in steps; -2 on the abort keys, -1004 at the limit.
int16_t AwaitCall(intptr_t call) {
    const int32_t limit = StepLimit();
    int32_t steps = 0;
    while (TbqCallWait(kWaitStepMilliseconds, 1) != 1) {
        AdvanceBusyCursor();
        // Looked at only between waits, so the keys must still be down when a step ends. This test
        // precedes the limit, so an abort on the last step answers kCardServerUserAbort.
        if (AbortKeysHeld()) {
            TbqCallCancel(call);
            return kCardServerUserAbort;
        }
        // With a limit of 3 the call is cancelled after the third wait that ends without
        // completion, about 3 seconds. A limit of 0, as without an application object, cancels
        // after the first.
        if (++steps >= limit) {
            TbqCallCancel(call);
            return kCardServerTimedOut;
        }
    }
    return TbqCallResult(call);
}

}  // namespace

void FreeCardServerParameters(CardServerParameter* list) {
    while (list != nullptr) {
        // Read before the record that holds it is freed.
        CardServerParameter* next = list->next;
        if (list->data != nullptr) FreeHandle(list->data);
        FreePointer(list);
        list = next;
    }
}

int16_t OpenCardServerConnection(int32_t kind, Handle name, CardServerConnection** connection) {
    *connection = nullptr;
    // Tested before the use is started or counted, so nothing has to be undone.
    if (kind != kCardServerNamedService && kind != kCardServerNamedServer) return kCardServerUnservedKind;
    if (gOpenCount == 0) {
        const int16_t started = TbqStartUse();
        if (started != 0) return started;
        // The first idle step of a use comes at once.
        gNextStepDue = CurrentTicks();
    }
    // Counted before the record is made, so that each failure below can call CountClosed, which
    // ends the use again if this was its first connection.
    ++gOpenCount;
    auto* record = static_cast<CardServerConnection*>(AllocatePointer(sizeof(CardServerConnection)));
    if (record == nullptr) {
        CountClosed();
        return kCardServerNoHandle;
    }
    *record = CardServerConnection{nullptr, kind, 0, nullptr};
    if (kind == kCardServerNamedService) {
        record->service = TbqOpenService(kServiceName, 0);
        if (record->service == 0) {
            // Asked for before CountClosed, which may end the library's use.
            const int16_t failure = TbqLastFailure();
            FreePointer(record);
            CountClosed();
            // A failure code of 0 would read as success with no connection, so it is replaced.
            return failure != 0 ? failure : kCardServerUnavailable;
        }
        record->name = CopyOfBytes(kServiceName, kServiceNameLength);
    } else {
        // A named server opens no service, so service stays 0. The name is copied, and the caller
        // keeps its own handle.
        record->name = name != nullptr ? CopyOfBytes(HandleData(name), HandleSize(name)) : CopyOfBytes("", 0);
    }
    if (record->name == nullptr) {
        if (record->service != 0) TbqCloseService(record->service);
        FreePointer(record);
        CountClosed();
        return kCardServerNoHandle;
    }
    *connection = record;
    return 0;
}

int16_t CloseCardServerConnection(CardServerConnection* connection) {
    if (connection == nullptr) return 0;
    // A connection that is not in the list passes through this loop unchanged and is still
    // released below.
    for (CardServerConnection** link = &gConnections; *link != nullptr; link = &(*link)->next) {
        if (*link == connection) {
            *link = connection->next;
            break;
        }
    }
    if (connection->kind == kCardServerNamedService) TbqCloseService(connection->service);
    if (connection->name != nullptr) FreeHandle(connection->name);
    FreePointer(connection);
    CountClosed();
    return 0;
}

void CloseAllCardServerConnections() {
    while (gConnections != nullptr) CloseCardServerConnection(gConnections);
}

int16_t OpenCardServerConnectionCount() { return gOpenCount; }

// The reply's two values come from the remote side: a buffer shorter than
// both is no reply, and nothing past its end is read.
int32_t CallCardServerDispatch(CardServerConnection* connection, int16_t value, Handle data, int32_t* result,
                               Handle* reply) {
    if (connection == nullptr || connection->kind != kCardServerNamedService) return kCardServerUnservedKind;
    // Set before the call so that the reply comes from AllocateReplyBuffer; TakeReplyBuffer finds
    // no other memory.
    TbqSetReplyProcedures(AllocateReplyBuffer, FreeReplyBuffer);
    // The request carries the raw address of the data, which must not move until the call returns.
    if (data != nullptr) LockHandle(data);
    const CardServerRequest request{value, data != nullptr ? HandleData(data) : nullptr};
    void* replyData = nullptr;
    const int16_t called = CallRemote(connection, &request, &replyData);
    if (data != nullptr) UnlockHandle(data);
    // On this and the other failures *result and *reply are left as the caller had them.
    if (called != 0) return called;
    ReplyBuffer* buffer = replyData != nullptr ? TakeReplyBuffer(replyData) : nullptr;
    if (buffer == nullptr) return kCardServerNoReply;
    Handle bytes = buffer->data;
    // Only the record is freed; the handle lives on in bytes.
    FreePointer(buffer);
    UnlockHandle(bytes);
    if (HandleSize(bytes) < kReplyHeaderBytes) {
        FreeHandle(bytes);
        return kCardServerNoReply;
    }
    const auto* header = static_cast<const uint8_t*>(HandleData(bytes));
    const auto status = static_cast<int32_t>(ReadBe32(header + 4));
    // With 00 00 00 05 at offset 4, *result becomes 5 and the caller receives the whole buffer,
    // these 8 bytes included, to free. With FF FF FF FF there, which is -1, the buffer is freed
    // here and the value at 0 is the answer.
    if (status < 0) {
        const auto code = static_cast<int32_t>(ReadBe32(header));
        FreeHandle(bytes);
        return code;
    }
    *result = status;
    *reply = bytes;
    return 0;
}

int16_t CallCardServer(const uint8_t* serverName, const CardServerParameter* request, CardServerParameter** reply) {
    *reply = nullptr;
    CardServerConnection* connection = nullptr;
    for (CardServerConnection** link = &gConnections; *link != nullptr; link = &(*link)->next) {
        // A match is unlinked here and put back at the front below.
        if (SameName((*link)->name, serverName)) {
            connection = *link;
            *link = connection->next;
            break;
        }
    }
    if (connection == nullptr) {
        Handle name = CopyOfBytes(serverName + 1, serverName[0]);
        if (name == nullptr) return kCardServerNoHandle;
        const int16_t opened = OpenCardServerConnection(kCardServerNamedServer, name, &connection);
        // The connection holds its own copy of the name by now.
        FreeHandle(name);
        if (opened != 0) return opened;
    }
    // Linked before the call is made, so the connection stays open for the next call to this
    // server even if this one fails.
    connection->next = gConnections;
    gConnections = connection;

    const intptr_t encoder = TbqNewHandle(kEncodeMode);
    if (encoder == 0) return kCardServerNoHandle;
    if (!EncodeParameters(encoder, request)) {
        TbqDisposeHandle(encoder);
        return kCardServerNoHandle;
    }
    void* replyData = nullptr;
    // The encoder handle serves both as the request and as the identity of the call for the
    // waiting, cancelling and result entries.
    int16_t code = CallRemote(connection, reinterpret_cast<const void*>(encoder), &replyData);
    if (code == 0 && TbqCallBegun(encoder) == 0) code = kCardServerUnavailable;
    if (code == 0) code = AwaitCall(encoder);
    // Disposed of only now, since AwaitCall still needs it.
    TbqDisposeHandle(encoder);
    if (code != 0) return code;
    const intptr_t decoder = TbqNewHandle(kDecodeMode);
    if (decoder == 0) return kCardServerNoHandle;
    *reply = DecodeParameters(decoder);
    TbqDisposeHandle(decoder);
    return 0;
}

// Replaces a procedure that is still pending; null cancels it.
void SetCardServerCompletion(void (*completion)()) { gCompletion = completion; }

void CardServerIdle() {
    if (gOpenCount > 0) {
        const uint32_t now = CurrentTicks();
        // The signed difference stays right when the tick counter wraps: due at 0xFFFFFFF0 and now
        // at 0x10 gives 32, so the step is due.
        if (static_cast<int32_t>(now - gNextStepDue) >= 0) {
            TbqPeriodicStep();
            // Counted from now rather than from the old deadline, so a long gap between idle calls
            // brings one step, not a burst.
            gNextStepDue = now + kCardServerIdleTicks;
        }
    }
    if (gCompletion != nullptr) {
        void (*completion)() = gCompletion;
        // Cleared before the call, so the procedure can set a new completion without losing it.
        gCompletion = nullptr;
        completion();
    }
}
