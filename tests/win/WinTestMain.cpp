// The test host's main: runs every test and ends with one "N passed, N failed" line, which the
// Wine runner reads (Wine's exit code alone does not show that the tests ran).
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const auto& unit = *::testing::UnitTest::GetInstance();
    std::printf("%d passed, %d failed\n", unit.successful_test_count(), unit.failed_test_count());
    std::fflush(stdout);
    return result;
}
