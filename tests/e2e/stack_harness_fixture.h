// tests/e2e/stack_harness_fixture.h: stacks built at test time from a
// description, with the shipped libraries their objects need, and
// qrvscript --stack runs on them (each on a copy, with every library of
// the objects folder loaded), optionally fed an input script. A run that
// has not ended after a minute is killed, so that a script that cannot be
// stopped fails its test instead of hanging it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

struct HarnessAnswer {
    int status = -1;     // qrvscript's exit status; 124 when the run was killed, -1 when it did not exit
    std::string output;  // stdout and stderr together
    // The last printed line: the run's answer or "error N".
    std::string LastLine() const;
};

// qrvscript with the arguments, on drive C = "/", with NAME=VALUE items
// added to its environment.
HarnessAnswer RunHarness(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

class StackHarness : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds NAME.STA in the test's folder from the description; libraries
    // are the plug-ins (QRVBTN_P ...) whose classes the description uses.
    std::filesystem::path Build(const std::string& name, const std::string& description,
                                const std::vector<std::string>& libraries = {});
    std::filesystem::path BuildStack(const std::string& description, const std::string& name = "TEST") {
        return Build(name, description);
    }
    // qrvscript --stack STACK [--to TARGET] -e TEXT; with input lines, they
    // are the run's input script on the virtual clock.
    HarnessAnswer Ask(const std::filesystem::path& stack, const std::string& text,
                      const std::vector<std::string>& inputLines = {}, const std::string& target = {});
    // The printed lines of qrvscript --stack STACK -e TEXT, with more
    // arguments before -e and items added to its environment.
    std::string Run(const std::filesystem::path& stack, const std::string& text,
                    const std::vector<std::string>& more = {}, const std::vector<std::string>& environment = {});
    std::filesystem::path folder_;
};
