// tests/stack/navigation_fixture.h: tests of going between cards and of the
// card's events, in "GO.STA" (background 1001 with cards 2001 to 2003, 1002
// with 2004 to 2006) and "ONE.STA" (background 1003, cards 3001 to 3003).
// Script messages are recorded as "name ID", the ID of the part they were
// sent to; a test may give a message a handler, which runs once.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/stack/open_parts_fixture.h"

using MessageLog = std::vector<std::string>;

class NavigationTest : public OpenPartsTest {
public:
    void SetUp() override;
    void TearDown() override;

protected:
    static MessageLog& Sent();
    static std::map<std::string, std::function<void()>>& Handlers();
    // "The result" as last set; "unset" until then.
    static std::string& Result();
    static int32_t& Nesting();
    static std::string IdOf(ObjectHandle part);

    ObjectHandle Card(int32_t id) { return FindCard(Number(id >= 3000 ? one_ : go_), id); }
    // Goes there with the go command's mode and answers what was sent.
    MessageLog Go(int32_t id);
    std::string Current() { return IdOf(CurrentCardPart()); }
};
