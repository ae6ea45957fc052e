// host/card_server.h: the client of a remote card server, reached through
// the outside network library tbq.dll bound by its numbered entries. The
// player itself binds nothing and calls nothing here: without the library
// every call answers kCardServerUnavailable and the player goes on.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "platform/win_types.h"

constexpr int16_t kCardServerUnavailable = 666;    // the library is absent or not bound
constexpr int16_t kCardServerUnservedKind = 1;     // a connection kind the client does not serve
constexpr int16_t kCardServerNoReply = 2;          // no reply buffer came back, or one too short
constexpr int16_t kCardServerNoHandle = 4;         // the library made no request or reply handle
constexpr int16_t kCardServerUserAbort = -2;       // Control with period or comma during a call
constexpr int16_t kCardServerTimedOut = -1004;     // the application's step limit was reached

constexpr int32_t kCardServerNamedService = 1;
constexpr int32_t kCardServerNamedServer = 3;
constexpr uint32_t kCardServerIdleTicks = 360;

// The entries by number, in the order the binding looks them up.
constexpr int kCardServerEntryCount = 19;
extern const uint16_t kCardServerOrdinals[kCardServerEntryCount];

// The binding: 0 once bound, otherwise the code (666 when the file, the
// load or an entry is missing; entry 99's non-zero answer as it came).
int16_t BindNetworkLibrary();
bool IsNetworkLibraryBound();
// How the binding finds an entry; GetProcAddress unless a test says.
using CardServerEntryLookup = FARPROC (*)(HINSTANCE module, LPCSTR ordinal);
void SetCardServerEntryLookup(CardServerEntryLookup lookup);

// The reply-buffer procedures the library is given through entry 34.
using CardServerAllocate = void* (*)(uint16_t size);
using CardServerFree = void (*)(void* data);

// The entry wrappers. Unbound, 100, 15, 6, 38, 43 and 47 answer 666; 77,
// 84, 35, 69 and 39 answer 0; the others do nothing.
int16_t TbqStartUse();                 // 100
int16_t TbqLastFailure();              // 15
int16_t TbqPeriodicStep();             // 6
uint8_t TbqPutValue(intptr_t handle, int32_t* value);                // 77
uint8_t TbqPutBytes(intptr_t handle, uint8_t* bytes, int32_t count);  // 84
void TbqSetReplyProcedures(CardServerAllocate allocate, CardServerFree release);  // 34
intptr_t TbqOpenService(const char* name, int16_t flags);            // 35
int16_t TbqCall(intptr_t service, const uint8_t* name, const char* procedure, const void* request,
                int16_t count, void** reply);                        // 38
void TbqCloseService(intptr_t service);  // 37
void TbqDisposeHandle(intptr_t handle);  // 70
intptr_t TbqNewHandle(int16_t mode);     // 69
void TbqReserved();                      // 92
void TbqEndUse();                        // 93
void TbqShutdown();                      // 91: also frees the library and unbinds
int16_t TbqCallBegun(intptr_t call);     // 39
void TbqCallCancel(intptr_t call);       // 40
int16_t TbqCallResult(intptr_t call);    // 43
int16_t TbqCallWait(int32_t milliseconds, int16_t flags);  // 47: 1 once the call has completed

// A request dispatched to a named-service connection.
struct CardServerRequest {
    int32_t value;
    const void* data;
};

struct CardServerConnection {
    CardServerConnection* next;
    int32_t kind;       // kCardServerNamedService or kCardServerNamedServer
    intptr_t service;   // from entry 35, kind 1
    Handle name;        // "cardsrv", or the server's name
};

// Parameter records of CallCardServer, in a list.
struct CardServerParameter {
    CardServerParameter* next;
    int32_t type;
    int32_t size;
    Handle data;
};
void FreeCardServerParameters(CardServerParameter* list);

// Connections. Open answers 0 and the record, or the code.
int16_t OpenCardServerConnection(int32_t kind, Handle name, CardServerConnection** connection);
int16_t CloseCardServerConnection(CardServerConnection* connection);
void CloseAllCardServerConnections();
int16_t OpenCardServerConnectionCount();

// Kind-1 connections: sends {value, data} to "dispatch" and takes the reply
// buffer. Its big-endian 32-bit value at 4 is the result, with the buffer
// as the reply; a negative one makes the answer the value at 0.
int32_t CallCardServerDispatch(CardServerConnection* connection, int16_t value, Handle data, int32_t* result,
                               Handle* reply);
// A server named by text: its connection found or opened (kind 3) at the
// front of the list; the request records are encoded, the call waited for
// in steps of 1000 ms and the reply decoded into a new list.
int16_t CallCardServer(const uint8_t* serverName, const CardServerParameter* request, CardServerParameter** reply);

// While a connection is open: entry 6 once the ticks pass the deadline, then
// the deadline 360 ticks on; then a pending completion procedure, once.
void CardServerIdle();
void SetCardServerCompletion(void (*completion)());
