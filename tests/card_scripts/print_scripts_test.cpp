// tests/card_scripts/print_scripts_test.cpp: the print command on a real
// stack puts one card a page into the print folder: "print 1 card" one page,
// "print all cards" a page for every card of the stack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/profile.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

class PrintScripts : public CardScripts {
protected:
    void SetUp() override {
        CardScripts::SetUp();
        pages_ = folder_ + "/pages";
        std::filesystem::create_directory(pages_);
        Keep("QRV_PRINT_DIR", pages_);
        // The printer is the one WIN.INI names, in a Windows folder of the test's own.
        Keep("QRV_WINDIR", folder_);
        ASSERT_TRUE(WriteProfileString("windows", "device", "Quorvel Printer,QRVPRN,FILE:"));
    }
    void TearDown() override {
        for (const auto& [name, value] : kept_) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        CardScripts::TearDown();
    }
    void Keep(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        kept_.emplace_back(name, old != nullptr ? old : "");
        setenv(name.c_str(), value.c_str(), 1);
    }
    int PageCount() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(pages_)) {
            if (entry.path().extension() == ".png") ++count;
        }
        return count;
    }
    std::string pages_;
    std::vector<std::pair<std::string, std::string>> kept_;
};

TEST_F(PrintScripts, EachPrintedCardTakesOnePage) {
    struct Row {
        const char* body;
        int pages;
    };
    // The stack has two cards.
    const Row rows[] = {
        {"print 1 card\rreturn \"done\"", 1},
        {"print card\rreturn \"done\"", 1},
        {"print all cards\rreturn \"done\"", 2},
        {"print 2 cards\rreturn \"done\"", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        for (const auto& entry : std::filesystem::directory_iterator(pages_)) std::filesystem::remove(entry.path());
        EXPECT_EQ(Run(row.body), "done");
        EXPECT_EQ(PageCount(), row.pages);
        EXPECT_EQ(CardId(), 2001);
    }
}

}  // namespace
