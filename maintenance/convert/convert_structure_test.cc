// The settings of older structures moved out of the companion resource
// file into the structure, and the 'INQz' move of the version check.
#include "maintenance/convert/convert_structure.h"

#include <gtest/gtest.h>

#include <cstring>

#include "maintenance/database/database_test_support.h"
#include "maintenance/registers/companion_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/resource_access.h"
#include "resources/pseudo/structure_resources.h"

namespace {

class ConvertStructureTest : public database_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    fixtures::DataBuildOptions o;
    o.records = 1;
    BuildDatabase(fixtures::EveryTypeTables(), o);
    ASSERT_EQ(CreateStructureResourceFile(Structure(), TbxFourCC("BAS5")), kNoErr);
    ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(questions_.asked);
    ASSERT_GT(gDatabaseFiles.structureCompanionRef, 0);
  }

  void AddToCompanion(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    const int16_t current = TbxResourceFileCurrent();
    TbxResourceFileUse(gDatabaseFiles.structureCompanionRef);
    if (TbxHandle old = TbxResourceGetLocal(type, id); old) {
      TbxResourceRemove(old);
      TbxHandleDispose(old);
    }
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    const unsigned char noName[1] = {0};
    TbxResourceAdd(h, type, id, noName);
    ASSERT_EQ(TbxResourceError(), 0);
    TbxResourceFileUse(current);
  }
  bool InCompanion(TbxResType type, int16_t id, std::vector<uint8_t>* out = nullptr) {
    const int16_t current = TbxResourceFileCurrent();
    TbxResourceFileUse(gDatabaseFiles.structureCompanionRef);
    TbxHandle h = TbxResourceGetLocal(type, id);
    if (h && out) {
      const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
      out->assign(p, p + TbxHandleGetSize(h));
    }
    TbxResourceFileUse(current);
    return bool(h);
  }
  static void Put16(std::vector<uint8_t>& b, size_t at, int16_t v) { std::memcpy(&b[at], &v, 2); }
};

std::vector<uint8_t> Custom(bool defaultPageSetup) {
  std::vector<uint8_t> c(80, 0);
  auto put = [&c](size_t at, int16_t v) { std::memcpy(&c[at], &v, 2); };
  for (int i = 0; i < 6; ++i) put(size_t(6 + 2 * i), int16_t(11 + i));
  put(26, 2);
  put(28, -1);
  put(30, -1);
  put(32, 1);
  put(34, defaultPageSetup ? 1 : 2);
  put(54, 3);
  put(62, 4);
  c[70] = 7;
  return c;
}

TEST_F(ConvertStructureTest, CompanionSettingsMoveIntoTheStructure) {
  for (const bool defaults : {true, false}) {
    SCOPED_TRACE(defaults);
    AddToCompanion(TbxFourCC("CUST"), 0, Custom(defaults));
    AddToCompanion(TbxFourCC("WEDD"), 0, {4, 'p', 'a', 'i', 'r'});
    AddToCompanion(TbxFourCC("BBOX"), 0, {0, 0, 1, 0});
    AddToCompanion(TbxFourCC("INT4"), 0, {1, 2});
    ASSERT_EQ(ResPutLong(TbxFourCC("mem!"), -2, 0x100), 0);
    ASSERT_EQ(ResPutLong(TbxFourCC("mem!"), -3, 0x7fffffff), 0);
    const size_t alerts = Alerts().size();
    EXPECT_EQ(ConvertStructureSettings(), 0);
    EXPECT_EQ(ResGetByte(TbxFourCC("PRPG"), -1, 0), 7);
    EXPECT_EQ(ResGetShort(TbxFourCC("SHCW"), -1, -5), defaults ? 0 : 1);
    EXPECT_EQ(ResGetShort(TbxFourCC("DICS"), -1, 0), 3);
    int16_t dates = 0;
    EXPECT_EQ(ResReadInto(TbxFourCC("SHDT"), 1, &dates, 2, true), 0);
    EXPECT_EQ(dates, 4);
    int16_t keys[6] = {};
    EXPECT_EQ(ResReadInto(TbxFourCC("KEYS"), -1, keys, 12, true), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(keys[i], 11 + i);
    unsigned char pairing[256] = {};
    EXPECT_EQ(ResGetPString(TbxFourCC("WEDD"), -1, pairing), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pairing + 1), pairing[0]), "pair");
    EXPECT_EQ(ResGetShort(TbxFourCC("TBar"), -128, 0), 1);
    EXPECT_EQ(ResGetShort(TbxFourCC("TBa2"), -128, 0), 1);
    EXPECT_EQ(ResGetShort(TbxFourCC("wsla"), -101, 0), 1);
    EXPECT_EQ(ResGetShort(TbxFourCC("FEc3"), -1, 0), 1);
    EXPECT_EQ(ResGetLong(TbxFourCC("mem!"), -2, 0), 0x1000000);
    EXPECT_EQ(ResGetLong(TbxFourCC("mem!"), -3, 0), 0x40000000);
    EXPECT_EQ(ResGetLong(TbxFourCC("mem!"), -5, 0), 0x8000000);
    EXPECT_EQ(ResGetLong(TbxFourCC("mem!"), -6, 0), 50);
    EXPECT_EQ(ResGetLong(TbxFourCC("mem!"), -8, 0), 1);
    // The moved and old settings leave the companion; a box that held
    // something was shown.
    for (const TbxResType type :
         {TbxFourCC("CUST"), TbxFourCC("WEDD"), TbxFourCC("BBOX"), TbxFourCC("INT4")}) {
      EXPECT_FALSE(InCompanion(type, 0)) << type;
    }
    EXPECT_EQ(Alerts().size(), alerts + 1);
  }
}

TEST_F(ConvertStructureTest, InqzOneReplacesZeroOnlyForTheOldPair) {
  struct Case {
    const char* name;
    int16_t one, zero;
    bool haveZero, moved;
  };
  const Case cases[] = {
      {"6 over 5", 6, 5, true, true},
      {"7 over 5", 7, 5, true, false},
      {"6 over 4", 6, 4, true, false},
      {"no 0", 6, 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> one(6, 9), zero(4, 1);
    Put16(one, 0, c.one);
    Put16(zero, 0, c.zero);
    AddToCompanion(TbxFourCC("INQz"), 1, one);
    if (c.haveZero) AddToCompanion(TbxFourCC("INQz"), 0, zero);
    EXPECT_EQ(MoveINQzOneToZero(), c.moved);
    std::vector<uint8_t> now;
    EXPECT_EQ(InCompanion(TbxFourCC("INQz"), 0, &now), c.haveZero);
    if (c.haveZero) {
      EXPECT_EQ(now, c.moved ? one : zero);
    }
    const int16_t current = TbxResourceFileCurrent();
    TbxResourceFileUse(gDatabaseFiles.structureCompanionRef);
    if (TbxHandle h = TbxResourceGetLocal(TbxFourCC("INQz"), 0); h) {
      TbxResourceRemove(h);
      TbxHandleDispose(h);
    }
    TbxResourceFileUse(current);
  }
}

}  // namespace

namespace {

// The menus' item texts of font 131 at size 19 or more grow by one size up to
// 24 and by two above; a negative word at 74 becomes 0; other items stay.
TEST_F(ConvertStructureTest, MenuItemSizesAreBroughtToThisVersion) {
  struct Case {
    const char* text;
    const char* want;
    int16_t word;
    int16_t wantWord;
  };
  const Case cases[] = {
      {":131,19", ":131,20", 0, 0}, {":131,24", ":131,25", 5, 5}, {":131,25", ":131,27", -3, 0},
      {":131,18", ":131,18", 0, 0}, {":130,20", ":130,20", 0, 0}, {"Open", "Open", -1, 0},
  };
  constexpr size_t kItems = sizeof cases / sizeof cases[0];
  std::vector<uint8_t> menu(110 + 86 * kItems, 0);
  for (size_t k = 0; k < kItems; ++k) {
    uint8_t* item = menu.data() + 24 + 86 * k;
    item[0] = uint8_t(std::strlen(cases[k].text));
    std::memcpy(item + 1, cases[k].text, item[0]);
    std::memcpy(item + 74, &cases[k].word, 2);
  }
  ASSERT_EQ(ResWrite(TbxFourCC("MEN4"), 300, menu.data(), int32_t(menu.size()), true), 0);
  EXPECT_EQ(ConvertStructureSettings(), 0);
  TbxHandle h;
  ASSERT_EQ(ResGetCopy(TbxFourCC("MEN4"), 300, &h, true), 0);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(h));
  for (size_t k = 0; k < kItems; ++k) {
    const uint8_t* item = bytes + 24 + 86 * k;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item + 1), item[0]), cases[k].want);
    int16_t word;
    std::memcpy(&word, item + 74, 2);
    EXPECT_EQ(word, cases[k].wantWord) << cases[k].text;
  }
  TbxHandleDispose(h);
}

// Words 14 and 15 of the program's 'INT4' 0 become the structure's 'ZRNT' 1;
// a record too short to hold them, or none, writes nothing.
TEST_F(ConvertStructureTest, TheProgramsTextSettingsBecomeTheStructures) {
  TbxFileSpec app;
  TbxPathToFileSpec(PathOf("App.rsrc"), &app);
  TbxResourceFileCreateSpec(app, kQzCreator, TbxFourCC("rsrc"), -1);
  ASSERT_EQ(TbxResourceError(), kNoErr);
  SetAppResourceFileSpec(app);
  struct Case {
    const char* name;
    int32_t size;  // of 'INT4' 0; 0 none
    bool written;
  };
  const Case kCases[] = {{"none", 0, false}, {"too short", 31, false}, {"full", 40, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PseudoRemoveResourceByID(TbxFourCC("ZRNT"), 1, true);
    ASSERT_TRUE(ResOpenAppFile(kTbxReadWritePerm));
    if (TbxHandle old = TbxResourceGetLocal(TbxFourCC("INT4"), 0); old) {
      TbxResourceRemove(old);
      TbxHandleDispose(old);
    }
    if (c.size > 0) {
      std::vector<uint8_t> record(40, 0);
      Put16(record, 28, 48);
      Put16(record, 30, -7);
      record.resize(size_t(c.size));
      TbxHandle h = TbxHandleNew(c.size);
      std::memcpy(TbxHandleDeref(h), record.data(), record.size());
      TbxResourceAdd(h, TbxFourCC("INT4"), 0, reinterpret_cast<const unsigned char*>(""));
      ASSERT_EQ(TbxResourceError(), kNoErr);
    }
    TbxResourceFileUpdate(AppResFileRef);
    ResCloseAppFile();

    EXPECT_EQ(ConvertStructureSettings(), 0);
    int16_t pair[2] = {0, 0};
    EXPECT_EQ(ResReadInto(TbxFourCC("ZRNT"), 1, pair, 4, true), c.written ? 0 : -2);
    if (c.written) {
      EXPECT_EQ(pair[0], 48);
      EXPECT_EQ(pair[1], -7);
    }
  }
  while (AppResOpenCount > 0) ResCloseAppFile();
  SetAppResourceFileSpec(TbxFileSpec{});
}

// Users and groups longer than 32767 bytes, which older versions stored
// unscrambled, are scrambled and stored so; shorter ones stay as they were.
TEST_F(ConvertStructureTest, LargeUsersAndGroupsAreScrambledAsThisVersionReadsThem) {
  std::vector<uint8_t> users(40000), groups(200);
  for (size_t i = 0; i < users.size(); ++i) users[i] = uint8_t(i * 7);
  for (size_t i = 0; i < groups.size(); ++i) groups[i] = uint8_t(i * 3);
  ASSERT_EQ(ResWrite(TbxFourCC("PAQz"), 0, users.data(), int32_t(users.size()), true), 0);
  ASSERT_EQ(ResWrite(TbxFourCC("PAQz"), 1, groups.data(), int32_t(groups.size()), true), 0);
  EXPECT_EQ(ConvertStructureSettings(), 0);
  CloseDatabase();

  const int16_t ref = Open("Base.QzB");
  ASSERT_GT(ref, 0);
  auto stored = [](int16_t id) {
    const TbxHandle h = PseudoGet1Resource(TbxFourCC("PAQz"), id);
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    return h ? std::vector<uint8_t>(p, p + TbxHandleGetSize(h)) : std::vector<uint8_t>{};
  };
  std::vector<uint8_t> now = stored(0);
  ASSERT_EQ(now.size(), users.size());
  EXPECT_NE(now, users);
  ScrambleUsersAndGroups(now.data(), int32_t(now.size()));
  EXPECT_EQ(now, users) << "scrambled with the account scrambler";
  EXPECT_EQ(stored(1), groups);
  PseudoCloseResFile(ref, false);
}

}  // namespace
