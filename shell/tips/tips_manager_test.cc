// Tips from the structure's and the utility's 'LiHe' lists, long help texts,
// string-list references, and which manager answers inside a dialog form.
#include "shell/tips/tips_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/runtime/string_lists.h"

namespace {

struct PStr {
  unsigned char b[256];
  explicit PStr(const std::string& s) {
    b[0] = uint8_t(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
  operator const unsigned char*() const { return b; }
};

std::string S(TbxConstPString p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

int16_t gDialogFile = -1;
bool gInDialog = false;
bool InDialog(int16_t* file) {
  *file = gDialogFile;
  return gInDialog;
}
void Bracket(TbxPString text, void*) {
  const std::string s = "[" + S(text) + "]";
  text[0] = uint8_t(s.size());
  std::memcpy(text + 1, s.data(), s.size());
}

class TipsTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    structure_ = Create("S.QzB");
    ASSERT_GT(structure_, 0);
    TbxFileSpec fileSpec = FileSpecOf("app.rsrc");
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    app_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    ASSERT_GT(app_, 0);
    AddStringList(12, {"One", "Two", "Third"});
    AddStringList(20, {"First", "Dialog tip"});
    gInDialog = false;
    gDialogFile = app_;
  }
  void TearDown() override {
    DisposeTipsManagers();
    SetTipsHooks(TipsHooks{});
    StringListCacheReset();
    tbx::CloseAllResourceFiles();
    PseudoTest::TearDown();
  }
  // 'STR#' of the platform file: a big-endian count, then the strings.
  static void AddStringList(int16_t id, const std::vector<std::string>& items) {
    std::vector<uint8_t> data = {0, uint8_t(items.size())};
    for (const std::string& item : items) {
      data.push_back(uint8_t(item.size()));
      data.insert(data.end(), item.begin(), item.end());
    }
    TbxHandle h = TbxHandleNew(int32_t(data.size()));
    std::memcpy(TbxHandleDeref(h), data.data(), data.size());
    TbxResourceAdd(h, TbxFourCC("STR#"), id, nullptr);
  }
  static void AddPseudo(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    {
      const HandleStateSaver locked(h);
      std::memcpy(locked.data(), bytes.data(), bytes.size());
    }
    ASSERT_EQ(PseudoAddResource(h, type, id), kNoErr);
  }
  static std::vector<uint8_t> Entries(const std::vector<std::pair<std::string, int16_t>>& tips) {
    std::vector<uint8_t> b;
    for (const auto& [text, number] : tips) {
      std::vector<uint8_t> e(kTipEntrySize, 0);
      e[0] = uint8_t(text.size());
      std::memcpy(e.data() + 1, text.data(), text.size());
      std::memcpy(e.data() + 16, &number, 2);
      b.insert(b.end(), e.begin(), e.end());
    }
    return b;
  }

  int16_t structure_ = 0;
  int16_t app_ = 0;
};

TEST_F(TipsTest, AStructureWithoutTipsGetsAnEmptyList) {
  DesignTipsManager design(structure_);
  unsigned char out[256];
  EXPECT_FALSE(FindTipText(&design, 1, out, 255));
  const TbxHandle added = PseudoGet1Resource(kTipsResType, 0);
  ASSERT_TRUE(added);
  EXPECT_EQ(TbxHandleGetSize(added), 1);
  EXPECT_FALSE(design.loaded()) << "read for the call only";
  EXPECT_TRUE(design.LoadTips());
  EXPECT_FALSE(design.LoadTips()) << "already loaded";
  EXPECT_EQ(design.count(), 0);
}

TEST_F(TipsTest, DesignTipsExpandReferencesAndFallBackToLongHelp) {
  std::vector<uint8_t> entries = Entries({{":12,3", 5}, {"Plain", 6}, {"Later", 5}});
  entries.push_back(0xAB);  // a part entry is no entry
  AddPseudo(kTipsResType, 0, entries);
  const std::string help = "Long help";
  AddPseudo(kLongHelpResType, 6, std::vector<uint8_t>(help.begin(), help.end()));
  DesignTipsManager design(structure_);
  unsigned char out[256];
  ASSERT_TRUE(design.GetTipText(5, 0, 0, out, 255, true));
  EXPECT_EQ(S(out), "Third") << "the first entry of the number, as a list reference";
  ASSERT_TRUE(design.GetTipText(6, 0, 0, out, 5, true));
  EXPECT_EQ(S(out), "Long") << "not a reference: the long help, cut to capacity - 1";
  EXPECT_FALSE(design.GetTipText(7, 0, 0, out, 255, true));
  int16_t list = -1, item = -1;
  EXPECT_TRUE(FindTipReference(&design, 5, &list, &item));
  EXPECT_EQ(list, 12);
  EXPECT_EQ(item, 3);
  EXPECT_FALSE(FindTipReference(&design, 6, &list, &item));
  EXPECT_EQ(list, 0);
  EXPECT_EQ(item, 0);
}

TEST_F(TipsTest, TheDialogFormAsksTheModuleManagerAndOtherFormsTheDesignOne) {
  AddPseudo(kTipsResType, 0, Entries({{":12,3", 5}}));
  SetDesignTipsManager(new DesignTipsManager(structure_));
  SetModuleTipsManager(new ModuleTipsManager(-1));
  TipsHooks hooks;
  hooks.in_dialog_form = InDialog;
  SetTipsHooks(hooks);
  unsigned char out[256];
  ASSERT_TRUE(GetTipForObject(5, 20, 2, nullptr, 0, out, 255));
  EXPECT_EQ(S(out), "Third");
  gInDialog = true;
  ASSERT_TRUE(GetTipForObject(5, 20, 2, nullptr, 0, out, 255));
  EXPECT_EQ(S(out), "Dialog tip") << "the utility's list item, the number unused";
  EXPECT_EQ(GetModuleTipsManager()->ref(), app_);
  gInDialog = false;
  ASSERT_TRUE(GetTipForObject(0, 12, 1, nullptr, 0, out, 255));
  EXPECT_EQ(S(out), "One") << "no tip number: the list item";
  hooks.expand_text_references = Bracket;
  SetTipsHooks(hooks);
  ASSERT_TRUE(GetTipForObject(0, 12, 2, nullptr, 0, out, 4));
  EXPECT_EQ(S(out), "[Tw");
  EXPECT_FALSE(GetTipForObject(9, 0, 0, nullptr, 0, out, 255));
}

TEST_F(TipsTest, ShownTipsAreRememberedOnce) {
  ModuleTipsManager module(app_);
  EXPECT_TRUE(module.MarkShown(4));
  EXPECT_FALSE(module.MarkShown(4));
  EXPECT_TRUE(module.MarkShown(9));
  EXPECT_TRUE(module.WasShown(9));
  EXPECT_EQ(module.Forget(4), 1);
  EXPECT_EQ(module.Forget(4), 0);
  EXPECT_FALSE(module.WasShown(4));
}

TEST(ParseColonNumberPairTest, Forms) {
  struct Case {
    const char* text;
    bool ok;
    int16_t a, b;
  } cases[] = {{":12,3", true, 12, 3},
               {":7,", true, 7, 0},
               {"12,3", false, 0, 0},
               {":12", false, 0, 0},
               {"", false, 0, 0}};
  for (const Case& c : cases) {
    int16_t a = -1, b = -1;
    EXPECT_EQ(ParseColonNumberPair(PStr(c.text), &a, &b), c.ok) << c.text;
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
  }
}

}  // namespace
