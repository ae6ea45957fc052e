// tests/e2e/stack_harness_fixture.h: a stack built from a description in a
// folder of the test's own, and qrvscript run on it with the whole player
// headless. A run that has not ended after a minute is killed, so that a
// script that cannot be stopped fails its test instead of hanging it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

struct HarnessRun {
    int status = -1;  // the exit status; 124 when the run was killed
    std::string output;  // stdout and stderr
};

// qrvscript with the arguments, on drive C = "/", with NAME=VALUE items
// added to its environment.
HarnessRun RunHarness(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

class StackHarness : public testing::Test {
protected:
    void TearDown() override;
    // Builds the description into NAME.STA of the test's folder; fails the
    // test when the builder refuses it.
    std::filesystem::path BuildStack(const std::string& description, const std::string& name = "TEST");
    // The printed lines of qrvscript --stack STACK -e TEXT, with more
    // arguments before -e and items added to its environment.
    std::string Run(const std::filesystem::path& stack, const std::string& text,
                    const std::vector<std::string>& more = {}, const std::vector<std::string>& environment = {});
    std::filesystem::path folder_;
};
