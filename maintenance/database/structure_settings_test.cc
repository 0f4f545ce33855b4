// The structure's own settings at opening: menu bars, the one-time change of
// the menus' style flags, table properties, and the properties completed to
// their least sizes.
#include "maintenance/database/structure_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/context/engine_errors.h"
#include "maintenance/database/database_test_support.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

using database_test::DatabaseTest;

class StructureSettingsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    const int16_t ref = fixtures::BuildStructure(Structure(), fixtures::EveryTypeTables());
    ASSERT_GT(ref, 0);
    gDatabaseFiles.structureRef = ref;
  }
  void TearDown() override {
    ForgetStructureSettings();
    PseudoCloseResFile(gDatabaseFiles.structureRef, false);
    gDatabaseFiles.structureRef = 0;
    DatabaseTest::TearDown();
  }
  static void Put(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    if (const TbxHandle old = PseudoGet1Resource(type, id)) PseudoRemoveResource(old);
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    ASSERT_EQ(PseudoAddResource(h, type, id), 0);
  }
  static std::vector<uint8_t> Get(TbxResType type, int16_t id) {
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    const TbxHandle h = PseudoGet1Resource(type, id);
    if (!h) return {};
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    return std::vector<uint8_t>(p, p + TbxHandleGetSize(h));
  }
  static void Remove(TbxResType type, int16_t id) {
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    if (const TbxHandle h = PseudoGet1Resource(type, id)) PseudoRemoveResource(h);
  }
  static std::vector<uint8_t> Words(std::initializer_list<int16_t> words) {
    std::vector<uint8_t> out;
    for (int16_t w : words) {
      out.push_back(uint8_t(w & 0xFF));
      out.push_back(uint8_t((w >> 8) & 0xFF));
    }
    return out;
  }
  // A menu of two items, each with the style word given.
  static std::vector<uint8_t> Menu(uint16_t style) {
    std::vector<uint8_t> m(110 + 2 * 86, 0);
    for (int k = 0; k < 2; ++k) std::memcpy(m.data() + 24 + k * 86 + 64, &style, 2);
    return m;
  }
  static uint16_t StyleOf(const std::vector<uint8_t>& m, int item) {
    uint16_t style;
    std::memcpy(&style, m.data() + 24 + item * 86 + 64, 2);
    return style;
  }
};

TEST_F(StructureSettingsTest, MenuStyleFlagsAreClearedOnceAndMarked) {
  Put(TbxFourCC("MEN4"), 300, Menu(0x40 | 0x20 | 0x1E | 0x01));
  ASSERT_EQ(UpdateMenuStyleFlags(), 0);
  const std::vector<uint8_t> m = Get(TbxFourCC("MEN4"), 300);
  EXPECT_EQ(StyleOf(m, 0), 0x01);
  EXPECT_EQ(StyleOf(m, 1), 0x01);
  EXPECT_EQ(Get(TbxFourCC("VLFG"), -2), std::vector<uint8_t>{1});
  EXPECT_EQ(Get(TbxFourCC("MNFG"), -2), std::vector<uint8_t>{1});
  // Marked: a later opening leaves the menus alone.
  Put(TbxFourCC("MEN4"), 300, Menu(0x40));
  ASSERT_EQ(UpdateMenuStyleFlags(), 0);
  EXPECT_EQ(StyleOf(Get(TbxFourCC("MEN4"), 300), 0), 0x40);
}

TEST_F(StructureSettingsTest, MenuBarsAreLoadedFromTheBarList) {
  Put(TbxFourCC("BAQz"), 5, std::vector<uint8_t>(24, 0));
  Put(TbxFourCC("LIBA"), 0, Words({2, 5, -1}));
  ASSERT_EQ(LoadMenuBars(), 0);
  ASSERT_EQ(MenuBars().size(), 2u);
  EXPECT_TRUE(MenuBars()[0]);
  EXPECT_FALSE(MenuBars()[1]);
}

TEST_F(StructureSettingsTest, BadMenuBarsAreRefusedAndReported) {
  struct Case {
    const char* what;
    std::vector<uint8_t> list;  // empty: no 'LIBA' 0
  };
  const Case cases[] = {
      {"a bar that is missing", Words({1, 77})},
      {"a count beyond the list", Words({100, 5})},
      {"a negative count", Words({-3})},
      {"no bar list", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.list.empty()) Remove(TbxFourCC("LIBA"), 0);
    else Put(TbxFourCC("LIBA"), 0, c.list);
    questions_.asked.clear();
    EngineClearError();
    EXPECT_NE(LoadMenuBars(), 0);
    EXPECT_TRUE(MenuBars().empty());
    EXPECT_TRUE(EngineFailed);
    ASSERT_EQ(questions_.asked.size(), 1u);
    EXPECT_NE(questions_.asked[0].find("menu bars"), std::string::npos);
  }
}

TEST_F(StructureSettingsTest, OlderMenusAreNotTakenForBars) {
  Put(TbxFourCC("MEQz"), 0, Words({-1001}));
  EXPECT_NE(LoadMenuBars(), 0);
}

TEST_F(StructureSettingsTest, TablePropertiesAreCountedAndAMissingListReported) {
  Put(TbxFourCC("TPQz"), 0, std::vector<uint8_t>(88, 0));
  ASSERT_EQ(LoadTableProperties(), 0);
  EXPECT_EQ(TablePropertyCount(), 2);
  Remove(TbxFourCC("TPQz"), 0);
  EngineClearError();
  EXPECT_NE(LoadTableProperties(), 0);
  EXPECT_TRUE(EngineFailed);
  EXPECT_EQ(TablePropertyCount(), 0);
}

TEST_F(StructureSettingsTest, PropertiesAreCompletedToTheirLeastSizes) {
  Put(TbxFourCC("DBPR"), 0, std::vector<uint8_t>(6, 0x11));
  Remove(TbxFourCC("LEQz"), 0);
  ASSERT_EQ(EnsureDatabaseProperties(), 0);
  std::vector<uint8_t> dbpr(6, 0x11);
  dbpr.resize(20, 0xFF);
  EXPECT_EQ(Get(TbxFourCC("DBPR"), 0), dbpr);
  EXPECT_EQ(Get(TbxFourCC("LEQz"), 0), std::vector<uint8_t>(50, 0));
  // Long enough already: unchanged.
  Put(TbxFourCC("LEQz"), 0, std::vector<uint8_t>(12, 7));
  ASSERT_EQ(EnsureDatabaseProperties(), 0);
  EXPECT_EQ(Get(TbxFourCC("LEQz"), 0), std::vector<uint8_t>(12, 7));
}

}  // namespace
