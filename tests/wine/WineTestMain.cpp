// The Wine tests under a time limit for each test.

#include "tests/wine/TestTimeLimit.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

// The longest test, a whole game with Wine's first start in a fresh prefix, takes well under a
// minute.
constexpr std::chrono::seconds perTest{180};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The listeners own what is appended to them.
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit(perTest));
    return RUN_ALL_TESTS();
}
