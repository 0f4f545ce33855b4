#include "language/start/language_start.h"

#include <gtest/gtest.h>

#include <vector>

#include "language/tokens/token_structure_test_support.h"
#include "resources/pseudo/modules.h"

namespace {

class LanguageStartTest : public tokentest::TokenStructureTest {
 protected:
  void TearDown() override {
    RemoveLanguageServices();
    TokenStructureTest::TearDown();
  }
};

// The module manager of an opening lists the structure's procedures as its
// methods once the language is installed.
TEST_F(LanguageStartTest, TheModuleManagerSeesTheProceduresAsMethods) {
  InstallLanguageServices();
  PseudoSetCurResFile(ref_);
  ModuleMgr modules;
  ASSERT_EQ(modules.Load(false), 0);
  EXPECT_EQ(AccessibleMethodIds(), (std::vector<int16_t>{9, 10}));
  RemoveLanguageServices();
  ModuleMgr without;
  ASSERT_EQ(without.Load(false), 0);
  EXPECT_TRUE(AccessibleMethodIds().empty());
}

}  // namespace
