#include "language/dialogs/dialog_open.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_positions.h"
#include "language/dialogs/dialog_step.h"
#include "language/dialogs/dialog_test_support.h"
#include "language/variables/language_task.h"
#include "language/runtime/runtime_files.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_files.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/resource_access.h"
#include "shell/app/special_folders.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

namespace fs = std::filesystem;
using dialog_test::FakeFormEngine;

const unsigned char* PName(const char* s) {
  static unsigned char buffers[4][256];
  static int next = 0;
  unsigned char* b = buffers[next++ % 4];
  b[0] = uint8_t(std::strlen(s));
  std::memcpy(b + 1, s, b[0]);
  return b;
}

bool SameRect(const TbxRect& a, const TbxRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

void AddResource(TbxResType type, int16_t id, const char* name, const std::vector<uint8_t>& bytes) {
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  TbxResourceAdd(h, type, id, PName(name));
}

// A program resource file (which names the preferences file) and a
// preferences folder of the test's own.
class DialogFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qz_dialog_files_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "config");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    savedConfig_ = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ForgetPreferencesFolder();
    ResetPreferencesFileState();
    TbxPathToFileSpec((dir_ / "App.rsrc").string(), &app_);
    TbxResourceFileCreateSpec(app_, 0, 0, -1);
    appRef_ = TbxResourceFileOpenSpec(app_, kTbxReadWritePerm);
    ASSERT_GT(appRef_, 0);
    // 'STR#' 2 item 1 names the preferences file.
    AddResource(TbxFourCC("STR#"), 2, "", {0, 1, 8, 'Q', 'z', ' ', 'P', 'r', 'e', 'f', 's'});
    SetAppResourceFileSpec(app_);
  }
  void TearDown() override {
    SetDialogFormEngine(nullptr);
    TbxResourceFileClose(appRef_);
    SetAppResourceFileSpec(TbxFileSpec{});
    ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    ForgetPreferencesFolder();
    ResetPreferencesFileState();
    fs::remove_all(dir_);
  }
  std::string AppBytes() {
    std::ifstream in(dir_ / "App.rsrc", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  std::string savedConfig_;
  TbxFileSpec app_;
  int16_t appRef_ = -1;
};

TbxNativeWindow NoWindow(void*, const TbxRect*, TbxConstPString, int16_t, int16_t, TbxNativeWindow,
                         int16_t, int32_t) {
  return 0;
}

// A dialog whose window cannot be made is not open: a step answers it closed
// and cancelled at once instead of waiting on a dialog nobody can see.
TEST_F(DialogFilesTest, ADialogWithoutItsWindowAnswersClosed) {
  FakeFormEngine engine;
  SetDialogFormEngine(&engine);
  const uint16_t trap = kTbxTrapNewWindow;
  ASSERT_EQ(TbxDispatchEntrySet(1, trap, reinterpret_cast<TbxDispatchRoutine>(&NoWindow)), 0);
  DialogContext* d =
      OpenDialogForm(PName("T"), PName("T"), 1, 0, TbxRect{}, 1, 0, false, nullptr, false);
  TbxDispatchEntrySet(1, trap, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->closed, 1);
  unsigned char hit[32];
  bool cancelled = false;
  EXPECT_TRUE(DialogStep(d, hit, &cancelled, nullptr));
  EXPECT_TRUE(cancelled);
  CloseDialogContext(d, false);
}

// The opening's state: a window prepared for the next dialog is taken (once)
// instead of a new one; the current form window is the dialog's while its
// form loads and the outer one again after; the form records the language
// windows' setting of the moment.
TEST_F(DialogFilesTest, OpeningTakesAPreparedWindowAndSetsTheCurrentFormWindowForTheLoad) {
  FakeFormEngine engine;
  SetDialogFormEngine(&engine);
  TbxNativeWindow duringLoad = 0;
  engine.prepare = [&](DialogForm* form) {
    form->info.width = 100;
    form->info.height = 50;
    form->onEvent = [&](DialogForm*, ProcessEventRecord* e) {
      if (e->kind == kFormEventLoad) duringLoad = CurrentFormWindow();
    };
  };
  const TbxNativeWindow outer = 4242;
  SetCurrentFormWindow(outer);
  SetLanguageWindowSetting(7);
  DialogContext* d =
      OpenDialogForm(PName("T"), PName("T"), 1, 0, TbxRect{}, 1, 0, false, nullptr, true);
  ASSERT_NE(d, nullptr);
  const TbxNativeWindow opened = DialogFields(d)->window;
  ASSERT_NE(opened, 0u);
  EXPECT_EQ(duringLoad, opened);
  EXPECT_EQ(CurrentFormWindow(), outer);
  EXPECT_EQ(DialogFields(d)->windowSetting, 7);
  EXPECT_EQ(d->form->windowObject, opened);

  // The next dialog takes the prepared window, the one after opens its own.
  const TbxNativeWindow prepared =
      TbxWindowNew(TbxRect{10, 10, 60, 110}, PName("Ready"), false, 0, kTbxWindowInFront, false, 0);
  ASSERT_NE(prepared, 0u);
  CurrentLanguageTask()->nextDialogWindow = prepared;
  DialogContext* again =
      OpenDialogForm(PName("U"), PName("U"), 1, 0, TbxRect{}, 1, 0, false, nullptr, true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(DialogFields(again)->window, prepared);
  EXPECT_EQ(again->form->windowObject, prepared);
  EXPECT_EQ(CurrentLanguageTask()->nextDialogWindow, 0u);
  DialogContext* third =
      OpenDialogForm(PName("V"), PName("V"), 1, 0, TbxRect{}, 1, 0, false, nullptr, true);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(DialogFields(third)->window, prepared);
  // A prepared window closed before the dialog opens is not taken.
  const TbxNativeWindow gone =
      TbxWindowNew(TbxRect{10, 10, 60, 110}, PName("Gone"), false, 0, kTbxWindowInFront, false, 0);
  CurrentLanguageTask()->nextDialogWindow = gone;
  TbxWindowDispose(gone);
  DialogContext* fourth =
      OpenDialogForm(PName("W"), PName("W"), 1, 0, TbxRect{}, 1, 0, false, nullptr, true);
  ASSERT_NE(fourth, nullptr);
  EXPECT_NE(DialogFields(fourth)->window, gone);
  EXPECT_NE(DialogFields(fourth)->window, 0u);
  EXPECT_EQ(CurrentLanguageTask()->nextDialogWindow, 0u);
  CloseDialogContext(fourth, false);
  // The window table keeps the document a window shows; the forms give its value.
  EXPECT_EQ(WindowDocumentValue(opened), 0) << "no document";
  WindowSetDocument(&engine.boundsObject, opened);
  EXPECT_EQ(WindowDocumentValue(opened), 31);
  EXPECT_EQ(WindowDocumentValue(4243), 0) << "not registered";
  SetDialogFormEngine(nullptr);
  EXPECT_EQ(WindowDocumentValue(opened), 0) << "no forms layer";
  SetDialogFormEngine(&engine);
  WindowSetDocument(nullptr, opened);
  for (DialogContext* c : {d, again, third}) CloseDialogContext(c, false);
  SetCurrentFormWindow(0);
  SetLanguageWindowSetting(0);
}

TEST_F(DialogFilesTest, PositionsAreKeptPerUserAndTheProgramFileIsNeverWritten) {
  // The program's file holds a position of "Kept" and a short one of "Short".
  AddResource(kDialogPositionType, 1, "Kept", {0, 10, 0, 20, 0, 110, 0, 220});
  AddResource(kDialogPositionType, 2, "Short", {0, 10, 0, 20});
  TbxResourceFileUpdate(appRef_);
  const std::string before = AppBytes();

  TbxRect r{};
  ASSERT_TRUE(ReadDialogPosition(PName("Kept"), &r));
  EXPECT_TRUE(SameRect(r, TbxRect{10, 20, 110, 220}));
  EXPECT_FALSE(ReadDialogPosition(PName("Short"), &r)) << "too short to hold a rectangle";
  EXPECT_FALSE(ReadDialogPosition(PName("Never"), &r));
  // Reading makes no preferences file.
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "config"))
    EXPECT_FALSE(e.is_regular_file()) << e.path();

  // Written positions go to the preferences file and are read first.
  ASSERT_TRUE(WriteDialogPosition(PName("Kept"), TbxRect{-5, 300, 95, 500}));
  ASSERT_TRUE(WriteDialogPosition(PName("Fresh"), TbxRect{1, 2, 3, 4}));
  ASSERT_TRUE(WriteDialogPosition(PName("Fresh"), TbxRect{5, 6, 7, 8}));
  ASSERT_TRUE(ReadDialogPosition(PName("Kept"), &r));
  EXPECT_TRUE(SameRect(r, TbxRect{-5, 300, 95, 500}));
  ASSERT_TRUE(ReadDialogPosition(PName("Fresh"), &r));
  EXPECT_TRUE(SameRect(r, TbxRect{5, 6, 7, 8}));
  EXPECT_EQ(TbxResourceFileCurrent(), appRef_);
  EXPECT_EQ(AppBytes(), before) << "the program's file is unchanged";
  // The per-user file lies in the test's own configuration folder.
  TbxFileSpec prefs;
  ASSERT_TRUE(UserPreferencesFileSpec(&prefs));
  std::string path;
  ASSERT_EQ(TbxFileSpecToPath(prefs, &path), kNoErr);
  EXPECT_EQ(path.rfind((dir_ / "config").string(), 0), 0u) << path;
}

TEST_F(DialogFilesTest, FontsAreAdaptedOnlyByAResourceThatHoldsThreeEntries) {
  FakeFormEngine engine;
  SetDialogFormEngine(&engine);
  const std::string designedName = TbxFontGetName(kTbxSystemFont);
  const std::string chosenName = TbxFontGetName(kTbxApplFont);
  const int16_t designed = TbxFontGetNumber(designedName);
  const int16_t chosen = TbxFontGetNumber(chosenName);
  ASSERT_NE(designed, chosen);
  // Entry k: the name at 36 + 68k, the size at 102 + 68k, the style at 103 + 68k.
  std::vector<uint8_t> styl(36 + 68 * 3, 0);
  auto entry = [&](int k, const std::string& name, uint8_t size, uint8_t style) {
    styl[size_t(36 + 68 * k)] = uint8_t(name.size());
    std::memcpy(&styl[size_t(37 + 68 * k)], name.data(), name.size());
    styl[size_t(102 + 68 * k)] = size;
    styl[size_t(103 + 68 * k)] = style;
  };
  entry(0, designedName, 12, 0);
  entry(1, chosenName, 10, 2);
  entry(2, chosenName, 9, 0);

  engine.prepare = [&](DialogForm* form) {
    auto object = [&](uint8_t type, int16_t font, int16_t size) {
      DialogFormObject o;
      o.type = type;
      o.fontNumber = font;
      o.fontSize = size;
      o.style = 1;
      form->objects.push_back(o);
    };
    object(5, designed, 12);  // adapted
    object(9, designed, 12);  // adapted
    object(1, designed, 12);  // a field: kept
    object(5, designed, 14);  // another size: kept
  };
  struct Case {
    const char* name;
    size_t size;
    bool adapted;
  };
  for (const Case c :
       {Case{"whole", styl.size(), true}, Case{"two entries only", 36 + 68 * 2, false}}) {
    AddResource(kDialogFontsType, kDialogFontsId, "",
                std::vector<uint8_t>(styl.begin(), styl.begin() + long(c.size)));
    DialogContext* d =
        OpenDialogForm(PName("T"), PName("T"), 1, 0, TbxRect{}, 1, 0, false, nullptr, true);
    ASSERT_NE(d, nullptr);
    const auto& o = d->form->objects;
    EXPECT_EQ(o[0].fontNumber, c.adapted ? chosen : designed) << c.name;
    EXPECT_EQ(o[0].fontSize, c.adapted ? 10 : 12) << c.name;
    EXPECT_EQ(o[0].style, c.adapted ? 3 : 1) << c.name;
    EXPECT_EQ(o[1].fontNumber, c.adapted ? chosen : designed) << c.name;
    EXPECT_EQ(o[2].fontNumber, designed) << c.name;
    EXPECT_EQ(o[3].fontSize, 14) << c.name;
    CloseDialogContext(d, false);
    TbxResourceRemove(TbxResourceGet(kDialogFontsType, kDialogFontsId));
  }
  // A damaged name length (255) reads no further than the name's field.
  styl[36 + 68] = 255;
  AddResource(kDialogFontsType, kDialogFontsId, "", styl);
  DialogContext* d =
      OpenDialogForm(PName("T"), PName("T"), 1, 0, TbxRect{}, 1, 0, false, nullptr, true);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->form->objects[3].fontSize, 14);
  CloseDialogContext(d, false);
  TbxResourceRemove(TbxResourceGet(kDialogFontsType, kDialogFontsId));
}

}  // namespace
