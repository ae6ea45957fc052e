// tests/tools/sanitizer_reports_test.cpp: in a sanitized build, a fault found
// while a test captures stderr still shows its report in the test's log.
#include <gtest/gtest.h>

#include <climits>

#include "tests/sanitized_build.h"

namespace {

// The sum is stored where the compiler cannot drop it, else the overflow
// is optimised away with the unused result.
volatile int overflowSink = 0;

[[maybe_unused]] void OverflowWhileStderrIsCaptured(int value) {
    testing::internal::CaptureStderr();
    volatile int base = value;
    overflowSink = base + 1;
}

}  // namespace

TEST(SanitizerReports, AReportMadeWhileStderrIsCapturedReachesTheLog) {
#ifndef QRV_SANITIZED_BUILD
    GTEST_SKIP() << "not a sanitized build";
#elif !defined(__clang__)
    // g++'s undefined-behaviour runtime writes its report to the stderr of
    // the moment, whatever report file is set: a captured stderr keeps it.
    // The clang build, which CI runs, shows the report.
    GTEST_SKIP() << "g++'s runtime keeps its report with the captured stderr";
#else
    // The child starts afresh, so that its report goes where the program's
    // start-up sent reports, not to a copy made before gtest took its stderr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(OverflowWhileStderrIsCaptured(INT_MAX), "signed integer overflow");
#endif
}
