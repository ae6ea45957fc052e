// tests/shell/shell_fixture.h: a fresh player below the shell for each test:
// new heaps, the root class, the test program's resources as file 1, a USER
// with no windows, classes or cursors left from another test, and the
// graphics layer started.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "platform/backend/backend.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A class under 'OBJC' whose handlers for the selectors log the
    // messages they get (SendLog) and answer 0.
    static ClassRecord* MakeLoggingClass(const char (&code)[5], const std::vector<Selector>& selectors);

    // A PascalString of the text.
    static const uint8_t* Pascal(const std::string& text);

    // The screen and input the test runs on, when set before SetUp: a
    // quiet screen of 8 bits otherwise.
    backend::Backend* screenBackend = nullptr;
};

struct LoggedSend {
    void* receiver;
    Selector selector;
    intptr_t a1;
    intptr_t a2;
    intptr_t a3;
};
std::vector<LoggedSend>& SendLog();
