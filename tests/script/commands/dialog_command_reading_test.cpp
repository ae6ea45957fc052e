// tests/script/commands/dialog_command_reading_test.cpp: how answer, ask and pick
// read their clauses; a clause they cannot read stops the statement before
// any dialog opens.
#include <gtest/gtest.h>

#include "tests/script/card_world_fixture.h"

using DialogCommandReading = CardWorld;

TEST_F(DialogCommandReading, AClauseWithoutItsOperandOrAnUnknownWordIsError53) {
    const struct {
        const char* body;
        const char* answer;
    } rows[] = {
        {"answer \"Save?\" with", "error 53"},
        {"answer \"Save?\" with \"Yes\" or", "error 53"},
        {"answer \"Save?\" with \"Yes\" and \"No\"", "error 53"},
        {"answer \"Save?\" maybe \"No\"", "error 53"},
        {"answer \"Save?\" with \"A\" or \"B\" or \"C\" or \"D\"", "error 53"},
        {"pick \"Which?\" from \"a\" with", "error 53"},
        {"pick \"Which?\" from \"a\" with \"Go\" but \"Stay\"", "error 53"},
        {"pick \"Which?\" \"a\"", "error 32"},
        {"pick multiple \"Which?\" to \"a\"", "error 32"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(std::string(row.body) + "\rreturn \"done\""), row.answer);
    }
}
