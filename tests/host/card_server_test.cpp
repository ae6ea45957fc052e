// tests/host/card_server_test.cpp: the card-server client without the
// network library (every call says it is absent) and against a stand-in
// library: the binding's look-ups, its refusals and its release, the
// "dispatch" call and its reply, the idle step on the virtual clock and the
// user's abort during a call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/memory/memory.h"
#include "tests/fake_backend.h"
#include "host/card_server.h"
#include "platform/backend/clock.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/module.h"
#include "platform/user/virtual_keys.h"
#include "tests/host/libs/tbq/tbq_double.h"
#include "tools/qrvscript/script_harness.h"

namespace {

// Runs the card-server client with its network library absent and with a double in its place. The
// current DOS folder decides which, because the library is found by its bare name. The double's
// state block is shared with the tests: they set its answers before a call and afterwards read the
// log of ordinals, the names and the encoded values. Binding comes first, then opening
// connections, and closing or shutting down undoes both. Time and key presses are simulated, so
// waits and idle steps run without real delay.
const std::string kDoubleFolder = std::string(QRV_BINARY_DIR) + "/tests/cardserver";
const std::string kEmptyFolder = std::string(QRV_BINARY_DIR) + "/tests";

// The look-up hook is a plain function with no context argument, so the ordinals it sees are kept
// here; a test clears the list before binding.
std::vector<uint16_t> gAsked;
FARPROC RecordingLookup(HINSTANCE module, LPCSTR ordinal) {
    // The ordinal arrives as a small number inside the pointer, so it is converted and must not be
    // read as a string.
    gAsked.push_back(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(ordinal)));
    return GetProcAddress(module, ordinal);
}
// Hides one entry and passes every other look-up on, which makes the library look incomplete.
FARPROC LookupWithout40(HINSTANCE module, LPCSTR ordinal) {
    return reinterpret_cast<uintptr_t>(ordinal) == 40 ? nullptr : GetProcAddress(module, ordinal);
}

class CardServer : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        std::string dos;
        ASSERT_TRUE(LinuxPathToDos(kEmptyFolder, dos));
        ASSERT_EQ(DosChangeDirectory(dos.c_str()), 0);
    }
    void TearDown() override {
        // Connections are closed before the library is shut down, and the test's own hold on the
        // double is released last, so the double is still loaded while the client calls into it.
        // state_ is set only by UseDouble, so tests without the double free nothing.
        CloseAllCardServerConnections();
        TbqShutdown();
        SetCardServerEntryLookup(nullptr);
        if (state_ != nullptr) FreeLibrary(double_);
        std::string dos;
        if (LinuxPathToDos(kEmptyFolder, dos)) DosChangeDirectory(dos.c_str());
    }
    // Makes the stand-in's folder current, so the bare name finds it, and
    // holds the stand-in loaded to reach its state.
    void UseDouble() {
        std::string dos;
        ASSERT_TRUE(LinuxPathToDos(kDoubleFolder, dos));
        ASSERT_EQ(DosChangeDirectory(dos.c_str()), 0);
        double_ = LoadLibrary("tbq.dll");
        // LoadLibrary reports failure as a small number, so the handle must lie above the last
        // error code.
        ASSERT_GT(reinterpret_cast<uintptr_t>(double_), kLoadLastError);
        auto entry = reinterpret_cast<TbqDoubleStateEntry>(GetProcAddress(double_, "TbqDoubleState"));
        ASSERT_NE(entry, nullptr);
        state_ = entry();
        *state_ = TbqDouble{};
        // A length of -1 makes the double hand back no reply buffer until a test sets one.
        state_->replyLength = -1;
    }
    std::vector<uint16_t> Calls() const {
        // The count may run past the 256 entries copied from the log, so it is clamped before it
        // is used as an end.
        return std::vector<uint16_t>(state_->calls, state_->calls + std::min(state_->callCount, 256));
    }
    // A reply of two big-endian values.
    void SetReply(uint32_t first, uint32_t second, int32_t length = 8) {
        // The client takes its answer from bytes 0 to 3 of the reply and its result from bytes 4
        // to 7.
        WriteBe32(state_->reply, first);
        WriteBe32(state_->reply + 4, second);
        state_->replyLength = length;
    }

    HINSTANCE double_ = nullptr;
    TbqDouble* state_ = nullptr;
};

TEST_F(CardServer, WithoutTheLibraryEveryCallSaysItIsAbsent) {
    EXPECT_EQ(BindNetworkLibrary(), kCardServerUnavailable);
    EXPECT_FALSE(IsNetworkLibraryBound());
    int32_t value = 5;
    uint8_t bytes[2] = {1, 2};
    void* reply = nullptr;
    // The calls run while the array is being built, before the loop checks their answers. The
    // first six answer 666, the last five 0.
    const struct {
        const char* entry;
        intptr_t answer;
        intptr_t expected;
    } rows[] = {
        {"100", TbqStartUse(), 666},
        {"15", TbqLastFailure(), 666},
        {"6", TbqPeriodicStep(), 666},
        {"38", TbqCall(1, bytes, "dispatch", nullptr, 1, &reply), 666},
        {"43", TbqCallResult(1), 666},
        {"47", TbqCallWait(1000, 1), 666},
        {"77", TbqPutValue(1, &value), 0},
        {"84", TbqPutBytes(1, bytes, 2), 0},
        {"35", TbqOpenService("cardsrv", 0), 0},
        {"69", TbqNewHandle(1), 0},
        {"39", TbqCallBegun(1), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(row.answer, row.expected);
    }
    EXPECT_EQ(reply, nullptr);
    // The client goes on with the same answer.
    CardServerConnection* connection = nullptr;
    EXPECT_EQ(OpenCardServerConnection(kCardServerNamedService, nullptr, &connection), kCardServerUnavailable);
    EXPECT_EQ(connection, nullptr);
    EXPECT_EQ(OpenCardServerConnectionCount(), 0);
    CardServerParameter* answer = nullptr;
    // The server name starts with its length, 4. The escape ends there because h is not a
    // hexadecimal digit.
    EXPECT_EQ(CallCardServer(reinterpret_cast<const uint8_t*>("\x04host"), nullptr, &answer), kCardServerUnavailable);
    EXPECT_EQ(answer, nullptr);
    // The idle step must also return quietly when nothing is bound or open.
    CardServerIdle();
}

TEST_F(CardServer, AModuleExportsItsNumberedEntriesByTheirOrdinalNames) {
    UseDouble();
    const FARPROC byNumber = GetProcAddress(double_, MAKEINTRESOURCE(99));
    ASSERT_NE(byNumber, nullptr);
    // A numbered entry is an export named QRV_ORDINAL_ followed by the number, so both look-ups
    // give the same address. The numbers 98 and 0 have none and give null.
    EXPECT_EQ(byNumber, GetProcAddress(double_, "QRV_ORDINAL_99"));
    EXPECT_NE(GetProcAddress(double_, MAKEINTRESOURCE(47)), byNumber);
    EXPECT_EQ(GetProcAddress(double_, MAKEINTRESOURCE(98)), nullptr);
    EXPECT_EQ(GetProcAddress(double_, MAKEINTRESOURCE(0)), nullptr);
}

TEST_F(CardServer, TheBindingAsksForTheEntriesInOrderAndTheFirstOneStartsIt) {
    UseDouble();
    // The count already includes the double's own load, so the checks below look for one more and
    // then for the same again.
    const int usage = GetModuleUsage(double_);
    SetCardServerEntryLookup(RecordingLookup);
    gAsked.clear();
    ASSERT_EQ(BindNetworkLibrary(), 0);
    EXPECT_TRUE(IsNetworkLibraryBound());
    EXPECT_EQ(gAsked, std::vector<uint16_t>(kCardServerOrdinals, kCardServerOrdinals + kCardServerEntryCount));
    // The literal list fixes the order itself, which the comparison with the client's own table
    // could not do if that table changed.
    EXPECT_EQ(gAsked, (std::vector<uint16_t>{99, 100, 15, 6, 77, 84, 34, 35, 38, 37, 70, 69, 92, 93, 91, 39, 40, 43, 47}));
    EXPECT_EQ(Calls(), std::vector<uint16_t>{99});
    EXPECT_EQ(GetModuleUsage(double_), usage + 1);
    // Entry 91 ends the use and frees the library.
    TbqShutdown();
    EXPECT_FALSE(IsNetworkLibraryBound());
    EXPECT_EQ(GetModuleUsage(double_), usage);
    EXPECT_EQ(Calls(), (std::vector<uint16_t>{99, 91}));
    // Once unbound, calls answer as they do when the library was never found.
    EXPECT_EQ(TbqStartUse(), kCardServerUnavailable);
}

TEST_F(CardServer, AMissingEntryOrARefusingStartLeavesItUnboundAndFreed) {
    UseDouble();
    const int usage = GetModuleUsage(double_);
    // One missing entry is enough to refuse the binding, and the library is freed before its start
    // entry runs.
    SetCardServerEntryLookup(LookupWithout40);
    EXPECT_EQ(BindNetworkLibrary(), kCardServerUnavailable);
    EXPECT_FALSE(IsNetworkLibraryBound());
    EXPECT_EQ(GetModuleUsage(double_), usage);
    EXPECT_TRUE(Calls().empty()) << "entry 99 is not called";

    SetCardServerEntryLookup(nullptr);
    // A refusal by entry 99 is returned as its own number, 5, and not as the general unavailable
    // answer.
    state_->initAnswer = 5;
    EXPECT_EQ(BindNetworkLibrary(), 5);
    EXPECT_FALSE(IsNetworkLibraryBound());
    EXPECT_EQ(GetModuleUsage(double_), usage);
    EXPECT_EQ(TbqPeriodicStep(), kCardServerUnavailable);
}

TEST_F(CardServer, TheDispatchCallReadsItsReplyOnlyWithinTheBuffer) {
    UseDouble();
    ASSERT_EQ(BindNetworkLibrary(), 0);
    CardServerConnection* connection = nullptr;
    ASSERT_EQ(OpenCardServerConnection(kCardServerNamedService, nullptr, &connection), 0);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(std::string(state_->name), "cardsrv");
    EXPECT_EQ(OpenCardServerConnectionCount(), 1);

    struct Row {
        const char* name;
        uint32_t first;
        uint32_t second;
        int32_t length;
        int32_t answer;
        int32_t result;
    };
    // A first value of 0 or 7 counts as success and the second value becomes the result.
    // 0xFFFFFFF0 is -16 as a signed number: it becomes the answer, result keeps its -1 and no
    // reply is handed over. Fewer than 8 bytes cannot hold both values, so 6 bytes count as no
    // reply.
    const Row rows[] = {
        {"a reply", 0, 42, 8, 0, 42},
        {"a longer reply", 7, 0, 20, 0, 0},
        {"a negative value at 4", 0xFFFFFFF0u, 0x80000000u, 8, -16, -1},
        {"a 6-byte reply", 0, 42, 6, kCardServerNoReply, -1},
        {"no buffer", 0, 42, -1, kCardServerNoReply, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetReply(row.first, row.second, row.length);
        int32_t result = -1;
        Handle reply = nullptr;
        EXPECT_EQ(CallCardServerDispatch(connection, 9, nullptr, &result, &reply), row.answer);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(std::string(state_->procedure), "dispatch");
        EXPECT_EQ(state_->requestValue, 9);
        if (row.answer == 0) {
            ASSERT_NE(reply, nullptr);
            EXPECT_EQ(HandleSize(reply), row.length);
            // On success the reply handle belongs to the caller, who frees it.
            FreeHandle(reply);
        } else {
            EXPECT_EQ(reply, nullptr);
        }
    }
    // The call's own error comes back as it is.
    state_->callAnswer = 31;
    int32_t result = -1;
    Handle reply = nullptr;
    EXPECT_EQ(CallCardServerDispatch(connection, 1, nullptr, &result, &reply), 31);

    // Only named-service connections dispatch.
    CardServerConnection* server = nullptr;
    Handle name = AllocateHandle(4);
    std::memcpy(HandleData(name), "host", 4);
    // Here the name is a handle of four bare bytes, with neither a length in front nor a zero at
    // the end. It can be freed as soon as the connection is open.
    ASSERT_EQ(OpenCardServerConnection(kCardServerNamedServer, name, &server), 0);
    FreeHandle(name);
    EXPECT_EQ(CallCardServerDispatch(server, 1, nullptr, &result, &reply), kCardServerUnservedKind);
    // Starts out non-null to show that a failed open clears the caller's pointer.
    CardServerConnection* other = connection;
    EXPECT_EQ(OpenCardServerConnection(2, nullptr, &other), kCardServerUnservedKind);
    EXPECT_EQ(other, nullptr);

    // The last close ends the use.
    state_->callCount = 0;
    ASSERT_EQ(OpenCardServerConnectionCount(), 2);
    CloseCardServerConnection(connection);
    // Closing the named service calls entry 37 alone. Closing the named server, the last one open,
    // adds 93 and nothing else.
    EXPECT_EQ(Calls(), std::vector<uint16_t>{37});
    CloseCardServerConnection(server);
    EXPECT_EQ(Calls(), (std::vector<uint16_t>{37, 93}));
    EXPECT_EQ(OpenCardServerConnectionCount(), 0);
}

int Count(const std::vector<uint16_t>& calls, uint16_t ordinal) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), ordinal));
}

TEST_F(CardServer, TheIdleStepCallsThePeriodicEntryEvery360Ticks) {
    UseDouble();
    ASSERT_EQ(BindNetworkLibrary(), 0);
    CardServerIdle();
    EXPECT_EQ(Count(Calls(), 6), 0) << "no connection is open";
    CardServerConnection* connection = nullptr;
    ASSERT_EQ(OpenCardServerConnection(kCardServerNamedService, nullptr, &connection), 0);
    // The first idle step after opening calls the periodic entry at once, without waiting for a
    // full period.
    CardServerIdle();
    EXPECT_EQ(Count(Calls(), 6), 1);
    // 360 ticks are 6000 ms; the steps keep clear of a tick's rounding.
    const struct {
        uint32_t ms;
        int total;
    } steps[] = {{5900, 1}, {200, 2}, {5950, 2}, {100, 3}, {12000, 4}};
    // 5900 ms is too early; 200 more make 6100 and the second call. The count starts again there:
    // 5950 is too early, 100 more bring the third. A jump of 12000 ms covers two periods but adds
    // one call, so missed periods are not made up.
    for (const auto& step : steps) {
        AdvanceVirtualClock(step.ms);
        CardServerIdle();
        EXPECT_EQ(Count(Calls(), 6), step.total) << "after " << step.ms;
    }
    static int completions = 0;
    // The lambda captures nothing, so its counter is static and has to be reset for repeated runs.
    completions = 0;
    SetCardServerCompletion([] { ++completions; });
    CardServerIdle();
    CardServerIdle();
    // The completion runs on one idle step and is then forgotten, so the second step does not call
    // it again.
    EXPECT_EQ(completions, 1);
    CloseCardServerConnection(connection);
    EXPECT_EQ(OpenCardServerConnectionCount(), 0);
    AdvanceVirtualClock(12000);
    CardServerIdle();
    EXPECT_EQ(Count(Calls(), 6), 4) << "no step once the last connection is closed";
}

// The double's wait hook takes no arguments, so the backend whose input queue it fills is reached
// through this pointer.
test_backend::FakeBackend* gKeys = nullptr;
void PressControlPeriod() {
    backend::InputEvent control;
    control.kind = backend::InputKind::KeyDown;
    control.virtualKey = VK_CONTROL;
    // Control goes into the queue before the period, so it is already down when the period
    // arrives.
    gKeys->input.push_back(control);
    backend::InputEvent period = control;
    period.virtualKey = 0xBE;
    gKeys->input.push_back(period);
}

TEST_F(CardServer, ANamedServerIsCalledWithItsRecordsAndWaitedForUntilDoneAbortedOrOutOfSteps) {
    test_backend::FakeBackend keys(64, 64, 8);
    backend::UseBackend(keys);
    gKeys = &keys;
    UseDouble();
    ASSERT_EQ(BindNetworkLibrary(), 0);
    Handle data = AllocateHandle(3);
    std::memcpy(HandleData(data), "abc", 3);
    CardServerParameter request{nullptr, 7, 3, data};
    // Two waits find the call unfinished and the third finds it done, which gives the three calls
    // of entry 47 checked below.
    state_->waitsBeforeDone = 2;
    // The values are decoded in order, type 11 and then size 2, matching the request, which is
    // encoded as type 7 and size 3.
    state_->decodeValues[0] = 11;
    state_->decodeValues[1] = 2;
    state_->decodeCount = 2;
    CardServerParameter* reply = nullptr;
    const auto* server = reinterpret_cast<const uint8_t*>("\x04host");
    ASSERT_EQ(CallCardServer(server, &request, &reply), 0);
    EXPECT_EQ(std::string(state_->name), "host");
    EXPECT_EQ(std::vector<int32_t>(state_->encoded, state_->encoded + state_->encodedCount),
              (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(Count(Calls(), 47), 3);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->type, 11);
    ASSERT_EQ(reply->size, 2);
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(reply->data)), 2), "rr");
    EXPECT_EQ(reply->next, nullptr);
    FreeCardServerParameters(reply);
    EXPECT_EQ(OpenCardServerConnectionCount(), 1) << "the connection stays open for the next call";

    // Control with period during the wait.
    state_->waitsBeforeDone = 100;
    // The keys are pressed during the first wait. The client notices them straight after it, so
    // there is one wait and one cancel although the call would need a hundred more.
    state_->onWait = PressControlPeriod;
    state_->callCount = 0;
    EXPECT_EQ(CallCardServer(server, &request, &reply), kCardServerUserAbort);
    EXPECT_EQ(reply, nullptr);
    EXPECT_EQ(Count(Calls(), 47), 1);
    EXPECT_EQ(Count(Calls(), 40), 1) << "the call is cancelled";
    EXPECT_EQ(OpenCardServerConnectionCount(), 1) << "the same connection was used";

    // The application's step limit (180 by default).
    backend::InputEvent release;
    // Both keys are released again; while they still counted as held, the next call could end as
    // an abort instead of running out of steps.
    release.kind = backend::InputKind::KeyUp;
    release.virtualKey = VK_CONTROL;
    keys.input.push_back(release);
    release.virtualKey = 0xBE;
    keys.input.push_back(release);
    state_->onWait = nullptr;
    // More waits than the limit allows, so the call ends after exactly 180 of them.
    state_->waitsBeforeDone = 1000;
    state_->callCount = 0;
    EXPECT_EQ(CallCardServer(server, &request, &reply), kCardServerTimedOut);
    EXPECT_EQ(Count(Calls(), 47), 180);
    // The request's data stays the caller's through all three calls and is freed once here.
    FreeHandle(data);
    // The key backend is a local object, so the shared one is put back before it goes out of
    // scope, and the pointer to it is cleared.
    backend::UseBackend(backend::TheBackend());
    gKeys = nullptr;
}

}  // namespace
