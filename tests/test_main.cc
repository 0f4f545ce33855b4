// The main of every test executable.  After each test the platform layer's test
// controls (injected faults, memory limit, fake clock, open files) are reset, so
// that one test's settings never leak into the next.  The user's and the common
// configuration folders point into a folder of the run's own, so that no test
// writes preferences or dialog positions into the real ones (the common one is
// /etc/xdg when the variable is unset, writable when the tests run as root).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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

// Makes <tmp>/qztest-XXXXXX with config/ and common/ below it and points
// XDG_CONFIG_HOME and XDG_CONFIG_DIRS there; answers the folder, empty when
// none could be made (the variables are then left as they are).
std::string IsolateConfigFolders() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qztest-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  std::error_code ec;
  std::filesystem::create_directory(pattern + "/config", ec);
  std::filesystem::create_directory(pattern + "/common", ec);
  ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", (pattern + "/common").c_str(), 1);
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new PlatformReset);
  const std::string configRoot = IsolateConfigFolders();
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  if (!configRoot.empty()) std::filesystem::remove_all(configRoot, ec);
  return result;
}
