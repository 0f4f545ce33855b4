// Module resources: the stored forms read back as written, foreign order,
// damage, and the manager's version, visibility and key answers.
#include "resources/pseudo/modules.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/pseudo/structure_resources_int.h"

namespace {

using namespace pseudo_test;

constexpr TbxResType kMethod = TbxFourCC("CCQz");

ModuleString Str(const std::string& s) {
  ModuleString m;
  for (char c : s) m.units.push_back(uint8_t(c));
  return m;
}

Module Sample(int16_t version) {
  Module m(TbxHandle{}, TbxHandle{});
  m.version = version;
  m.strings[0] = Str("Invoices");
  m.strings[4] = Str(std::string(200, 'p'));
  m.strings[5].encoding = 2;
  m.strings[5].units = {0x263A, 'x'};
  m.value = -7;
  m.lists[0] = {ObjetQz{5, 2, 1234}, ObjetQz{6, 1, 0}};
  m.lists[2] = {ObjetQz{1, 3, -1}};
  m.lists[9] = {ObjetQz{9, 0, 77}};
  return m;
}

class ModuleTest : public PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ref_ = Create("S.QzB");
    ASSERT_GT(ref_, 0);
    ASSERT_TRUE(CreateStructureDefaults(ref_));
  }
  void TearDown() override {
    SetModuleMgrHooks(ModuleMgrHooks{});
    PseudoTest::TearDown();
  }
  TbxHandle Written(const Module& m) {
    TbxHandle h = TbxHandleNew(0);
    m.WriteToHandle(&h);
    return h;
  }
  void Install(const Module& m, int16_t id) {
    ASSERT_EQ(PseudoAddResource(Written(m), kModuleType, id), kNoErr);
    // Loading releases the modules' data: they are read from the file.
    ASSERT_EQ(PseudoUpdateResFile(ref_), kNoErr);
  }
  int16_t ref_ = 0;
};

TEST_F(ModuleTest, WrittenModulesReadBackTheSame) {
  for (int16_t version : {int16_t(769), int16_t(767)}) {
    const Module m = Sample(version);
    TbxHandle h = Written(m);
    const Module back(h, TbxHandle{});
    EXPECT_TRUE(back.readOk) << version;
    EXPECT_EQ(back.version, version);
    EXPECT_EQ(back.strings, m.strings);
    EXPECT_EQ(back.value, -7);
    EXPECT_EQ(back.lists, m.lists) << version;
    EXPECT_EQ(back.idMap, nullptr);
    // Stored in the clear below 768: the first list's count follows the strings.
    const std::vector<uint8_t> b = structure_int::BytesOf(h);
    const std::vector<uint8_t> clearCount{2, 0, 0, 0};
    const bool clear =
        std::search(b.begin(), b.end(), clearCount.begin(), clearCount.end()) != b.end();
    if (version == 767) {
      EXPECT_TRUE(clear);
    }
    TbxHandleDispose(h);
  }
  Module keyed = Sample(769);
  keyed.lists[1] = {ObjetQz{3, 1, 999}};
  TbxHandle h = Written(keyed);
  const Module back(h, TbxHandle{});
  EXPECT_EQ(back.lists[1], (std::vector<ObjetQz>{ObjetQz{3, 1, 0}})) << "state 1 carries no key";
  TbxHandleDispose(h);
  Module nothing(TbxHandle{}, TbxHandle{});
  TbxHandle none{};
  nothing.WriteToHandle(&none);
  EXPECT_FALSE(none);
}

TEST_F(ModuleTest, ForeignOrderAndDamage) {
  // A version-600 module written most significant byte first, by hand.
  std::vector<uint8_t> b{1, 0x02, 0x58};
  for (int s = 0; s < 4; ++s) b.insert(b.end(), {0, 0, 0, 0});
  b.insert(b.end(), {0, 0, 0, 9});                           // value
  b.insert(b.end(), {0, 0, 0, 2, 0, 0, 0, 0, 'M', 'e', 0});  // string 5 "Me"
  b.insert(b.end(), {0, 0, 0, 0});
  b.insert(b.end(), {0, 0, 0, 1, 0, 4, 0, 2, 0, 0, 0, 5});  // one method 4, state 2, key 5
  for (int l = 1; l < 10; ++l) b.insert(b.end(), {0, 0, 0, 0});
  TbxHandle h = structure_int::NewHandleWith(b);
  const std::vector<uint8_t> map{1, 0, 0, 0, 0, 0, 1, 'P', 'I', 'C', 'T', 0, 3, 0, 4};
  TbxHandle mh = structure_int::NewHandleWith(map);
  const Module m(h, mh);
  EXPECT_TRUE(m.readOk);
  EXPECT_EQ(m.version, 600);
  EXPECT_EQ(m.value, 9);
  EXPECT_EQ(m.strings[4], Str("Me"));
  EXPECT_EQ(m.lists[0], (std::vector<ObjetQz>{ObjetQz{4, 2, 5}}));
  ASSERT_NE(m.idMap, nullptr);
  EXPECT_EQ(*m.idMap, (std::vector<ResIDMap>{ResIDMap{TbxFourCC("PICT"), 3, 4}}));

  // Every cut of the data, and a count larger than the data, is refused.
  for (size_t cut = 0; cut < b.size(); ++cut) {
    TbxHandle part = structure_int::NewHandleWith(std::vector<uint8_t>(b.begin(), b.begin() + cut));
    EXPECT_FALSE(Module(part, TbxHandle{}).readOk) << cut;
    TbxHandleDispose(part);
  }
  b[b.size() - 36 - 12 + 3] = 0xFF;
  TbxHandle big = structure_int::NewHandleWith(b);
  const Module damaged(big, TbxHandle{});
  EXPECT_FALSE(damaged.readOk);
  EXPECT_EQ(damaged.version, 769) << "the defaults stay";
  for (TbxHandle x : {h, mh, big}) TbxHandleDispose(x);
}

TEST_F(ModuleTest, LoadWithoutModules) {
  ModuleMgr mgr;
  EXPECT_EQ(mgr.Load(false), 0);
  EXPECT_TRUE(mgr.modules().empty());
  PseudoAddResource(NewData("m"), kMethod, 1);
  EXPECT_EQ(ModuleMgr().Load(false), 0);
  TbxHandle method = PseudoGetResource(kMethod, 1, true);
  ASSERT_EQ(PseudoSetResourceHidden(method, false), kNoErr);
  EXPECT_EQ(ModuleMgr().Load(false), 3) << "a hidden method no module owns";
  EXPECT_EQ(ModuleMgr().Load(true), 3);
}

TEST_F(ModuleTest, LoadChecksSwitchVersionsAndVisibility) {
  {
    PseudoAddResource(NewData("x"), TbxFourCC("xmd@"), 1);
    Install(Sample(1024), 1);
    ModuleMgr mgr;
    EXPECT_EQ(mgr.Load(false), 3) << "switched off";
    EXPECT_TRUE(mgr.modules().empty()) << "before any module is read";
    PseudoRemoveResourceByID(TbxFourCC("xmd@"), 1, true);
  }
  EXPECT_EQ(ModuleMgr().Load(false), 2);
  PseudoRemoveResourceByID(kModuleType, 1, true);
  Install(Sample(511), 1);
  EXPECT_EQ(ModuleMgr().Load(false), 1);
  PseudoRemoveResourceByID(kModuleType, 1, true);

  // Method 5 has state 2 (hidden), method 6 state 1 (visible).
  Install(Sample(769), 1);
  PseudoAddResource(NewData("five"), kMethod, 5);
  PseudoAddResource(NewData("six"), kMethod, 6);
  EXPECT_EQ(ModuleMgr().Load(false), 3) << "method 5 should be hidden";
  PseudoSetResourceHidden(PseudoGetResource(kMethod, 5, true), false);
  ModuleMgr mgr;
  EXPECT_EQ(mgr.Load(false), 0);
  ASSERT_EQ(mgr.modules().size(), 1u);
  EXPECT_EQ(mgr.modules()[0]->id, 1);
  EXPECT_EQ(mgr.GetKey(kMethod, 5), 1234);
  EXPECT_EQ(mgr.GetKey(kMethod, 6), 0);
  EXPECT_EQ(mgr.GetKey(kMethod, 99), 0);
  EXPECT_TRUE(mgr.GetKeyCached(kMethod, 5));
}

TEST_F(ModuleTest, KeysOfVersion768AndTablesByPosition) {
  unsigned char name[] = "\1T";
  int16_t t = 0;
  ASSERT_EQ(AddStructureTable(ref_, name, false, true, 0, 0, &t), kNoErr);
  const std::vector<uint8_t> dir =
      structure_int::BytesOf(PseudoGetResource(kTableDirectoryType, 0, true));
  const int16_t tableId = structure_int::TableDescriptorId(dir, 1);

  Module old = Sample(768);
  Install(old, 1);
  {
    ModuleMgr mgr;
    EXPECT_EQ(mgr.Load(false), 0);
    EXPECT_EQ(mgr.GetKey(kMethod, 5), 0) << "version 768 has no keys";
  }
  PseudoRemoveResourceByID(kModuleType, 1, true);
  Install(Sample(769), 1);
  ModuleMgr mgr;
  ASSERT_EQ(mgr.Load(false), 0);
  // Table 1 (state 3, key -1) is found by its descriptor's id.
  EXPECT_EQ(mgr.GetKey(kTableDescriptorType, tableId), -1);
  EXPECT_FALSE(mgr.GetKeyCached(kTableDescriptorType, tableId)) << "state 3 is inaccessible";
  mgr.overrideFlag = 1;
  EXPECT_TRUE(mgr.GetKeyCached(kTableDescriptorType, tableId));
  EXPECT_EQ(mgr.GetKey(TbxFourCC("Styl"), 9), 77) << "'Styl' uses the 'Stlx' list";
}

// A loaded manager answers the keys of its file's hidden resources, and only
// while it lives.
TEST_F(ModuleTest, TheLoadedManagerIsTheFilesKeySource) {
  Install(Sample(769), 1);
  TbxHandle five = NewData("method five");
  PseudoAddResource(five, kMethod, 5);
  PseudoSetResourceHidden(five, false);
  CPseudoResFile* file = CPseudoResManager::Get()->current();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->moduleManager(), nullptr);
  {
    ModuleMgr mgr;
    ASSERT_EQ(mgr.Load(false), 0);
    ASSERT_NE(file->moduleManager(), nullptr);
    EXPECT_EQ(file->moduleManager()->GetKey(kMethod, uint32_t(5) << 16 | 3), 1234u);
    // Stored under the module's key, read back under it.
    ASSERT_EQ(PseudoUpdateResFile(ref_), kNoErr);
    PseudoReleaseResource(five);
    TbxHandleDispose(five);
    EXPECT_EQ(DataOf(PseudoGetResource(kMethod, 5, true)), "method five");
  }
  EXPECT_EQ(file->moduleManager(), nullptr) << "no key source outlives its manager";
}

}  // namespace
