// Test support of the checks: the program's own resource file (the check's
// texts) opened for the test, and the check log's state put back after.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "maintenance/check/check_log.h"
#include "maintenance/progress/thermo.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/string_lists.h"

namespace check_test {

// Opens the compiled resource file of the program (read only); closes it.
class AppTexts {
 public:
  void Open() {
    TbxFileSpec fileSpec;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &fileSpec), kNoErr)
        << "the compiled resource file is missing";
    ref_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm);
    ASSERT_GT(ref_, 0);
    StringListCacheReset();
  }
  void Close() {
    if (ref_ > 0) TbxResourceFileClose(ref_);
    ref_ = 0;
    StringListCacheReset();
  }

 private:
  int16_t ref_ = 0;
};

inline std::string Item(int16_t list, int16_t item) {
  unsigned char text[256] = {0};
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

inline void ResetCheckLog() {
  CloseCheckLog();
  CheckLogEndList();
  gToolPreferences = ToolPreferences{};
  CheckLogStartRun();
  OperationInterrupted = 0;
}

}  // namespace check_test
