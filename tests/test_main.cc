// The main of every test executable.  After each test the platform layer's test
// controls (injected faults, memory limit, fake clock, open files) are reset, so
// that one test's settings never leak into the next.
#include <gtest/gtest.h>

#include "platform/tbx.h"

namespace {

class PlatformReset : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    tbx::ResetMemoryControls();
    tbx::ResetFileControls();
    tbx::CloseAllResourceFiles();
    tbx::CloseAllFiles();
    tbx::SetClock(nullptr);
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new PlatformReset);
  return RUN_ALL_TESTS();
}
