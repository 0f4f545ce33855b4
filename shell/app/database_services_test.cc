// Opening a database with the shell's security layer behind the opening
// hooks: a Designer with a password is logged in, unattended, only with the
// password of QZTOOLS_PASSWORD.
#include "shell/app/database_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "maintenance/database/database_test_support.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/text_compare_tables.h"
#include "shell/app/cache_settings.h"
#include "processes/schd_resource.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_test_support.h"

namespace {

using database_test::Field;
using database_test::Table;

class DatabaseServicesTest : public database_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    SecurityLoadKeySettings();
    fixtures::DataBuildOptions o;
    o.records = 2;
    BuildDatabase({Table("T", {Field("a", kFieldAlpha)})}, o);
    // The Designer (user 1) has the password "secret"; one more user.
    const auto users = security_test::Scrambled(security_test::AccountsBytes(
        {{"Designer", "secret", 0, 0}, {"Clerk", "", 0, 0}}, {}, false));
    const auto groups = security_test::Scrambled(security_test::AccountsBytes({}, {}, false));
    const int16_t ref = Open("Base.QzB");
    ASSERT_GT(ref, 0);
    for (int16_t id : {0, 1}) {
      const auto& bytes = id == 0 ? users : groups;
      TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
      std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
      if (TbxHandle old = PseudoGet1Resource(TbxFourCC("PAQz"), id); old.id) {
        PseudoRemoveResource(old);
      }
      ASSERT_EQ(PseudoAddResource(h, TbxFourCC("PAQz"), id), kNoErr);
    }
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
    InstallDatabaseServices();
    gCommandLine.unattended = 1;
  }
  void TearDown() override {
    if (DatabaseOpen || gDatabaseFiles.structureRef) CloseDatabaseAfterFailure();
    RemoveDatabaseServices();
    SecurityManagerExit();
    DatabaseTest::TearDown();
  }
};

TEST_F(DatabaseServicesTest, UnattendedDesignerLoginNeedsTheGivenPassword) {
  EXPECT_NE(OpenDatabase(0, Structure()), 0) << "no password given";
  EXPECT_EQ(DatabaseOpen, 0);
  ASSERT_FALSE(Alerts().empty());
  EXPECT_EQ(Alerts().back().find("secret"), std::string::npos) << "the password is never shown";

  ::setenv(kPasswordEnvironmentVariable, "wrong", 1);
  EXPECT_NE(OpenDatabase(0, Structure()), 0);
  EXPECT_EQ(DatabaseOpen, 0);

  ::setenv(kPasswordEnvironmentVariable, "secret", 1);
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  EXPECT_EQ(DatabaseOpen, 1);
  EXPECT_NE(SecurityCurrentToken(), nullptr);
  EXPECT_EQ(SecurityCurrentUserId(), 1);
  EXPECT_TRUE(SecurityCurrentUserIsDesigner());
}

// An opened structure without a scheduler preset or fonts gets the defaults
// written into it; one that has them keeps them.
TEST_F(DatabaseServicesTest, TheStructureGetsItsSchedulerPresetAndFontsWhenMissing) {
  ::setenv(kPasswordEnvironmentVariable, "secret", 1);
  {
    const int16_t ref = Open("Base.QzB");
    ASSERT_GT(ref, 0);
    for (TbxResType type : {TbxFourCC("schd"), TbxFourCC("xfon")}) {
      for (int16_t id : {int16_t(-1), int16_t(0)}) {
        if (TbxHandle old = PseudoGet1Resource(type, id); old.id) PseudoRemoveResource(old);
      }
    }
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  }
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  PseudoSetCurResFile(gDatabaseFiles.structureRef);
  const TbxHandle schd = PseudoGet1Resource(TbxFourCC("schd"), -1);
  ASSERT_TRUE(schd);
  ASSERT_EQ(TbxHandleGetSize(schd), kSchdResourceSize);
  SchdValues values;
  ASSERT_TRUE(
      SchdDecode(static_cast<const uint8_t*>(TbxHandleDeref(schd)), kSchdResourceSize, &values));
  EXPECT_EQ(SchdPresetOf(values), 1);
  EXPECT_TRUE(PseudoGet1Resource(TbxFourCC("xfon"), 0));
}

// The structure's comparison setting limits the search wildcard to the ends
// of a value from its opening on.
TEST_F(DatabaseServicesTest, TheComparisonSettingLimitsTheWildcardToTheEnds) {
  ::setenv(kPasswordEnvironmentVariable, "secret", 1);
  for (int32_t setting : {0, 1}) {
    {
      const int16_t ref = Open("Base.QzB");
      ASSERT_GT(ref, 0);
      for (int16_t id : {int16_t(-1), int16_t(-2)})
        ASSERT_EQ(ResPutLong(TbxFourCC("cmps"), id, setting), 0);
      ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
    }
    CurrentTextCompareSettings().wildcardAtEndsOnly = setting == 0;
    ASSERT_EQ(OpenDatabase(0, Structure()), 0) << setting;
    EXPECT_EQ(CurrentTextCompareSettings().wildcardAtEndsOnly, setting != 0);
    CloseDatabaseAfterFailure();
  }
  ResetTextCompareSettings();
}

// The cache is started again at opening, so the structure's own 'mem!'
// settings size it: a fixed 160 MB is had, where the program started with
// the default.
TEST_F(DatabaseServicesTest, AStructureThatAsksForALargerCacheGetsItAtOpening) {
  ::setenv(kPasswordEnvironmentVariable, "secret", 1);
  ASSERT_TRUE(CacheStart());  // the start-up's cache, without a structure
  const int32_t atStart = CacheObtainedBytes();
  constexpr int32_t kWanted = 160 * 0x100000;
  ASSERT_GT(kWanted, atStart);
  {
    const int16_t ref = Open("Base.QzB");
    ASSERT_GT(ref, 0);
    for (const auto& [id, value] :
         std::vector<std::pair<int16_t, int32_t>>{{-8, 0}, {-7, kWanted}}) {
      TbxHandle h = TbxHandleNew(4);
      std::memcpy(TbxHandleDeref(h), &value, 4);
      ASSERT_EQ(PseudoAddResource(h, TbxFourCC("mem!"), id), kNoErr);
    }
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  }
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  EXPECT_GE(CacheObtainedBytes(), kWanted);
  CloseDatabase();
  ReleaseCacheMemory();
}

}  // namespace
