// tests/core/objects/object_fixture.h: fresh memory, an empty class table with the
// root class, and a log of the messages that test handlers receive.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "core/host_interface.h"
#include "core/objects/object.h"
#include "tests/core/memory/memory_fixture.h"

struct LoggedMessage {
    void* receiver;
    Selector selector;
    intptr_t a1;
    intptr_t a2;
    intptr_t a3;
    bool operator==(const LoggedMessage&) const = default;
};

inline std::vector<LoggedMessage>& MessageLog() {
    static std::vector<LoggedMessage> log;
    return log;
}

// Logs the message and answers 0.
inline QRV_METHOD(LogMessage) {
    MessageLog().push_back(LoggedMessage{receiver, selector, a1, a2, a3});
    return 0;
}

class ObjectRuntime : public FreshMemory {
protected:
    void SetUp() override {
        FreshMemory::SetUp();
        InitObjectRuntime();
        BuildHostInterface();
        ASSERT_NE(CreateRootClass(), nullptr);
        MessageLog().clear();
    }

    // A class under superclass whose instances have extraBytes after the root header.
    static ClassRecord* MakeClass(const char (&code)[5], const char (&superclass)[5], uint16_t hint = 4,
                                  uint16_t extraBytes = 0) {
        return CreateClass(FourCharCode(code), FourCharCode(superclass), sizeof(ClassRecord), hint,
                           static_cast<uint16_t>(sizeof(RootHeader) + extraBytes));
    }

    static std::vector<Selector> LoggedSelectors() {
        std::vector<Selector> selectors;
        for (const LoggedMessage& message : MessageLog()) selectors.push_back(message.selector);
        return selectors;
    }
};
