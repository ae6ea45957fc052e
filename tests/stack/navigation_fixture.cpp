/*
 * Sets up navigation tests in which no scripts run: the script services are replaced by recorders
 * that log each message with its target and run a handler the test registered under the message's
 * name. SetUp resets the navigation state and installs the recorders, Go makes one trip and
 * returns its log.
 */
#include "tests/stack/navigation_fixture.h"

#include <gtest/gtest.h>

namespace {

std::string Name(const uint8_t* message) { return std::string(reinterpret_cast<const char*>(message + 1), message[0]); }

bool Deliver(ObjectHandle target, const uint8_t* message);

bool RecordToObject(ObjectHandle object, const uint8_t* message, const uint8_t*) { return Deliver(object, message); }
bool RecordToCard(const uint8_t* message, const uint8_t*) { return Deliver(CurrentCard(), message); }
bool RecordNavigation(const uint8_t* message) { return Deliver(CurrentCard(), message); }

}  // namespace

// Static, as are the three below, because the services are plain functions without a fixture to
// reach. The values outlive a test, so SetUp has to reset them.
MessageLog& NavigationTest::Sent() {
    static MessageLog log;
    return log;
}

std::map<std::string, std::function<void()>>& NavigationTest::Handlers() {
    static std::map<std::string, std::function<void()>> handlers;
    return handlers;
}

std::string& NavigationTest::Result() {
    static std::string result;
    return result;
}

int32_t& NavigationTest::Nesting() {
    static int32_t nesting = 0;
    return nesting;
}

std::string NavigationTest::IdOf(ObjectHandle part) {
    if (!IsLiveObject(part)) return "none";
    if (IsKindOf(part, kCardObjectClassCode)) return "object " + std::to_string(HeaderOf(part)->objectNumber);
    return std::to_string(HeaderOf(part)->id);
}

namespace {

// A handler runs once, as a script's would for one message.
bool Deliver(ObjectHandle target, const uint8_t* message) {
    struct Access : NavigationTest {
        using NavigationTest::Handlers;
        using NavigationTest::IdOf;
        using NavigationTest::Sent;
    };
    const std::string name = Name(message);
    Access::Sent().push_back(name + " " + Access::IdOf(target));
    auto handler = Access::Handlers().find(name);
    if (handler == Access::Handlers().end()) return false;
    // The body is copied out because erasing destroys the stored function. Erasing before the call
    // means the same message sent from inside the body finds no handler and cannot recurse.
    std::function<void()> body = handler->second;
    Access::Handlers().erase(handler);
    body();
    return true;
}

}  // namespace

void NavigationTest::SetUp() {
    OpenPartsTest::SetUp();
    ResetCardGoing();
    ResetRecentCardList();
    ResetCardWindows();
    Sent().clear();
    Handlers().clear();
    // Tells a result that was not set from one set to empty, which a null text also gives.
    Result() = "unset";
    Nesting() = 0;
    InstallScriptServices(ScriptServices{
        .sendMessageToObject = RecordToObject,
        .sendMessageToCard = RecordToCard,
        .sendNavigationMessage = RecordNavigation,
        .messageNestingCount = [] { return Nesting(); },
        .setMessageNestingCount = [](int32_t count) { Nesting() = count; },
        .setResultText = [](const uint8_t* text) { Result() = text != nullptr ? Name(text) : ""; }});
}

void NavigationTest::TearDown() {
    Handlers().clear();
    ResetCardGoing();
    ResetRecentCardList();
    ResetCardWindows();
    OpenPartsTest::TearDown();
}

MessageLog NavigationTest::Go(int32_t id) {
    Sent().clear();
    EXPECT_EQ(GoToCardWithMessages(Card(id), kGoModeCommand), 0);
    return Sent();
}
