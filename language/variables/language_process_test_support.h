// Tests that run language code in processes: the language's task records
// come with each process the test starts.
#pragma once

#include "language/variables/language_task.h"
#include "processes/process_test_support.h"

namespace language_test {

class LanguageProcessTest : public process_test::ProcessTest {
 protected:
  void SetUp() override {
    InstallLanguageTaskHooks();
    ProcessTest::SetUp();
  }
  void TearDown() override {
    ProcessTest::TearDown();
    RemoveLanguageTaskHooks();
  }
};

}  // namespace language_test
