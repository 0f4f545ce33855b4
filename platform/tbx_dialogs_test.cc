// Dialogs and alerts from their resources: the stored forms read
// defensively, the items drawn against a golden, the modal step run from
// scripted input, alert stages and the list dialog.
#include "platform/tbx_dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tbx_controls.h"
#include "platform/tbx_dialog_templates.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_files.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_script.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "tests/golden.h"

namespace fs = std::filesystem;

namespace {

// Big-endian resource bytes.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(int v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  Bytes& i16(int v) { return u8(v >> 8).u8(v); }
  Bytes& i32(int32_t v) { return i16(v >> 16).i16(v & 0xFFFF); }
  Bytes& rect(int t, int l, int bo, int r) { return i16(t).i16(l).i16(bo).i16(r); }
  Bytes& text(const std::string& s) {
    u8(int(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
};

// An item of a 'DITL': placeholder, box, kind, then its text or id padded.
struct Item {
  uint8_t kind;
  TbxRect box;
  std::string text;
  int16_t id = 0;
};
std::vector<uint8_t> ItemList(const std::vector<Item>& items) {
  Bytes out;
  out.i16(int(items.size()) - 1);
  for (const Item& it : items) {
    out.i32(0).rect(it.box.top, it.box.left, it.box.bottom, it.box.right).u8(it.kind);
    const uint8_t kind = uint8_t(it.kind & ~kTbxItemDisabled);
    if (kind == kTbxIconItem || kind == kTbxPictureItem || kind == kTbxResourceControlItem) {
      out.u8(2).i16(it.id);
    } else {
      out.text(it.text);
      if (it.text.size() % 2) out.u8(0);
    }
  }
  return out.b;
}
std::vector<uint8_t> DialogTemplate(TbxRect bounds, int16_t procId, int16_t items,
                                    const std::string& title) {
  Bytes out;
  out.rect(bounds.top, bounds.left, bounds.bottom, bounds.right).i16(procId);
  out.u8(1).u8(0).u8(0).u8(0).i32(7).i16(items).text(title);
  return out.b;
}

const std::vector<Item> kItems = {
    {kTbxButtonItem, {120, 230, 140, 300}, "OK"},
    {kTbxButtonItem, {120, 140, 140, 210}, "Cancel"},
    {kTbxCheckBoxItem, {86, 70, 102, 250}, "Keep a copy"},
    {kTbxStaticTextItem | kTbxItemDisabled,
     {10, 70, 46, 300},
     "Compact ^0 now? Its old file stays beside it."},
    {kTbxEditTextItem, {58, 73, 74, 297}, "Copy"},
    {kTbxIconItem | kTbxItemDisabled, {10, 20, 42, 52}, "", 128},
};

class Dialogs : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    tbx::SetClock(&clock);
    dir = (fs::temp_directory_path() / "qz_dialogs_XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir + "/dialogs.rsrc", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    ASSERT_GT(ref, 0);
    Add(kDialogTemplateType, 200, DialogTemplate({100, 100, 250, 420}, 1, 200, ""));
    Add(kItemListType, 200, ItemList(kItems));
    std::vector<uint8_t> icon(128, 0);
    for (int row = 4; row < 28; ++row) icon[size_t(row * 4 + 1)] = icon[size_t(row * 4 + 2)] = 0xFF;
    Add(TbxFourCC("ICON"), 128, icon);
  }
  void TearDown() override {
    Reset();
    tbx::SetClock(nullptr);
    TbxResourceFileClose(ref);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void Reset() {
    tbx::ResetDialogs();
    tbx::ResetScript();
    tbx::ResetInput();
    tbx::ResetControls();
    tbx::ResetTextEdit();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetSound();
  }
  static void Add(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, type, id, nullptr);
  }
  // The dialog of 'DLOG' 200 shown in front, with "the data file" as ^0.
  TbxNativeWindow Open() {
    const unsigned char t0[] = "\015the data file";
    TbxDialogParamText(t0, nullptr, nullptr, nullptr);
    const TbxNativeWindow dialog = TbxDialogNew(200, nullptr, 0);
    TbxWindowShow(dialog);
    TbxWindowSelect(dialog);
    return dialog;
  }
  static void Script(const std::string& script) {
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(script, &error)) << error;
  }
  // The script point (global) of local point (h, v) in the dialog.
  static std::string At(TbxNativeWindow dialog, int h, int v) {
    const TbxRect c = TbxWindowContentRect(dialog);
    return std::to_string(c.left + h) + " " + std::to_string(c.top + v);
  }
  static int16_t Step() {
    int16_t item = 0;
    TbxModalDialog(nullptr, &item);
    return item;
  }
  tbx::FakeClock clock;
  std::string dir;
  int16_t ref = 0;
};

TEST(DialogTemplates, StoredFormsAreReadWithinTheirBytes) {
  TbxDialogTemplate d;
  const std::vector<uint8_t> full = DialogTemplate({1, 2, 3, 4}, 5, 300, "Title");
  ASSERT_TRUE(TbxDialogTemplateDecode(full.data(), full.size(), &d));
  EXPECT_EQ(d.bounds.right, 4);
  EXPECT_EQ(d.procId, 5);
  EXPECT_EQ(d.refCon, 7);
  EXPECT_EQ(d.itemsId, 300);
  EXPECT_EQ(d.title, "Title");
  // Only the bounds: the rest takes the defaults; a title past the end is none.
  ASSERT_TRUE(TbxDialogTemplateDecode(full.data(), 8, &d));
  EXPECT_EQ(d.procId, 1);
  EXPECT_EQ(d.itemsId, 0);
  ASSERT_TRUE(TbxDialogTemplateDecode(full.data(), full.size() - 1, &d));
  EXPECT_EQ(d.title, "");
  EXPECT_FALSE(TbxDialogTemplateDecode(full.data(), 7, &d));

  std::vector<TbxDialogItemTemplate> items;
  const std::vector<uint8_t> list = ItemList(kItems);
  ASSERT_TRUE(TbxItemListDecode(list.data(), list.size(), &items));
  ASSERT_EQ(items.size(), kItems.size());
  EXPECT_EQ(items[1].text, "Cancel");  // after "OK", even: no pad
  EXPECT_EQ(items[4].text, "Copy");
  EXPECT_FALSE(items[3].enabled);
  EXPECT_EQ(items[3].kind, kTbxStaticTextItem);
  EXPECT_EQ(items[5].resourceId, 128);
  // The last pad byte may be missing; an item cut short or a count past the
  // items is refused, as is a negative count.
  std::vector<uint8_t> odd = ItemList({{kTbxButtonItem, {0, 0, 1, 1}, "Yes"}});
  EXPECT_TRUE(TbxItemListDecode(odd.data(), odd.size() - 1, &items));
  EXPECT_FALSE(TbxItemListDecode(odd.data(), odd.size() - 2, &items));
  odd[1] = 1;  // two items
  EXPECT_FALSE(TbxItemListDecode(odd.data(), odd.size(), &items));
  odd[0] = 0x80;
  EXPECT_FALSE(TbxItemListDecode(odd.data(), odd.size(), &items));
  EXPECT_TRUE(TbxItemListDecode(nullptr, 0, &items));
  EXPECT_TRUE(items.empty());

  // 'CNTL': the fixed fields, then a title that must lie within the bytes.
  TbxControlTemplate c;
  const std::vector<uint8_t> cntl =
      Bytes().rect(1, 2, 3, 4).i16(5).u8(1).u8(0).i16(10).i16(-2).i16(16).i32(9).text("Zoom").b;
  ASSERT_TRUE(TbxControlTemplateDecode(cntl.data(), cntl.size(), &c));
  EXPECT_EQ(c.rect.right, 4);
  EXPECT_EQ(c.value, 5);
  EXPECT_TRUE(c.visible);
  EXPECT_EQ(c.maximum, 10);
  EXPECT_EQ(c.minimum, -2);
  EXPECT_EQ(c.procId, 16);
  EXPECT_EQ(c.refCon, 9);
  EXPECT_EQ(c.title, "Zoom");
  ASSERT_TRUE(TbxControlTemplateDecode(cntl.data(), 22, &c));
  EXPECT_EQ(c.title, "");
  EXPECT_FALSE(TbxControlTemplateDecode(cntl.data(), cntl.size() - 1, &c));
  EXPECT_FALSE(TbxControlTemplateDecode(cntl.data(), 21, &c));

  // Alert stages: stage 1 in the low four bits.
  struct Case {
    uint16_t stages;
    int16_t stage, defaultItem;
    bool shown;
    int16_t beeps;
  };
  const Case cases[] = {{0x0004, 1, 1, true, 0},
                        {0x00C0, 2, 2, true, 0},
                        {0x0000, 1, 1, false, 0},
                        {0x7000, 4, 1, true, 3},
                        {0x7000, 9, 1, true, 3}};
  for (const Case& c : cases) {
    const TbxAlertStage s = TbxAlertStageOf(c.stages, c.stage);
    EXPECT_EQ(s.defaultItem, c.defaultItem) << c.stages;
    EXPECT_EQ(s.shown, c.shown) << c.stages;
    EXPECT_EQ(s.beeps, c.beeps) << c.stages;
  }
}

TEST_F(Dialogs, GoldenItemsDrawn) {
  const TbxNativeWindow dialog = Open();
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(TbxWindowGetKind(dialog), kDialogWindowKind);
  EXPECT_EQ(TbxDialogTemplateId(dialog), 200);
  EXPECT_EQ(TbxDialogItemCount(dialog), 6);
  TbxControlSetValue(TbxDialogItemControl(dialog, 3), 1);
  TbxDialogDraw(dialog);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(TbxWindowGetPort(dialog)), "dialog_items"));
}

TEST_F(Dialogs, TheModalStepRunsFromTheInput) {
  const TbxNativeWindow dialog = Open();
  // The check box is hit; a press on the disabled text and one outside the
  // dialog are not; typed text goes to the edit text, whose item is hit.
  Script("click " + At(dialog, 100, 20) + "\nclick 20 20\nclick " + At(dialog, 80, 94) + "\n");
  EXPECT_EQ(Step(), 3);
  Script("key backspace\ntext ab\n");
  EXPECT_EQ(Step(), 5);
  EXPECT_EQ(Step(), 5);
  EXPECT_EQ(Step(), 5);
  EXPECT_EQ(TbxDialogGetItemText(dialog, 5), "ab");
  struct Case {
    const char* script;
    int16_t item;
  };
  const Case cases[] = {
      {"key return\n", 1},
      {"key enter\n", 1},
      {"key escape\n", 2},
      {"key 0xbe control\n", 2},
      {"", 1},  // the input has run out: the default item
  };
  for (const Case& c : cases) {
    Script(c.script);
    EXPECT_EQ(Step(), c.item) << c.script;
  }
  // Return with an inactive default button is the edit text's key.
  TbxControlHilite(TbxDialogItemControl(dialog, 1), kTbxInactiveHilite);
  Script("key return\nkey escape\n");
  EXPECT_EQ(Step(), 5);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(TbxDialogGetItemText(dialog, 5), "ab\r");
  // Queued answers come first.
  tbx::QueueDialogItems({4});
  EXPECT_EQ(Step(), 4);
  TbxDialogDispose(dialog);
  EXPECT_FALSE(TbxWindowIsToolbox(dialog));
  EXPECT_EQ(Step(), 1);  // no dialog
}

// A window in front that never takes the activation (the program's main
// window) is passed over: the dialog behind it runs and its item is hit,
// instead of the step answering the default item at once.
TEST_F(Dialogs, TheModalStepPassesOverAWindowThatNeverTakesTheActivation) {
  const TbxWindow main = TbxWindowNew(TbxRect{-10200, -10200, -10000, -10000}, nullptr, true, 0,
                                      kTbxWindowInFront, false, 0);
  TbxWindowSetTakesActivation(main, false);
  const TbxNativeWindow dialog = Open();
  TbxWindowSelect(main);
  ASSERT_EQ(TbxWindowListFirst(), main);
  ASSERT_EQ(TbxWindowActive(), dialog);
  Script("click " + At(dialog, 80, 94) + "\n");
  EXPECT_EQ(Step(), 3);
  Script("key escape\n");
  EXPECT_EQ(Step(), 2);
}

TEST_F(Dialogs, UserItemsAreDrawnByTheirRoutine) {
  static int drawn = 0;
  drawn = 0;
  const TbxNativeWindow dialog = Open();
  TbxDialogSetItem(dialog, 6, kTbxUserItem,
                   reinterpret_cast<void*>(+[](TbxNativeWindow, int16_t item) { drawn += item; }),
                   TbxRect{10, 20, 42, 52});
  TbxDialogDraw(dialog);
  EXPECT_EQ(drawn, 6);
  int16_t kind = -1;
  TbxRect box{};
  ASSERT_TRUE(TbxDialogGetItem(dialog, 6, &kind, &box));
  EXPECT_EQ(kind, kTbxUserItem);
  EXPECT_FALSE(TbxDialogGetItem(dialog, 7, &kind, &box));
}

TEST_F(Dialogs, AlertsGoThroughTheirStages) {
  // Stage 1 shown with item 1 default, stage 2 with item 2, stage 3 not shown.
  // Their beeps: one, two, then three though stage 3 shows nothing.
  Add(kAlertTemplateType, 300, Bytes().rect(80, 80, 180, 400).i16(301).i16(0x03E5).b);
  Add(kItemListType, 301,
      ItemList({{kTbxButtonItem, {70, 230, 90, 300}, "OK"},
                {kTbxButtonItem, {70, 140, 90, 210}, "Cancel"},
                {kTbxStaticTextItem, {10, 70, 60, 300}, "The file is damaged."}}));
  Script("key return\n");
  EXPECT_EQ(TbxAlertStop(300, nullptr), 1);
  EXPECT_EQ(tbx::BeepCount(), 1);
  Script("key return\n");
  EXPECT_EQ(TbxAlertCaution(300, nullptr), 2);
  EXPECT_EQ(tbx::BeepCount(), 3);
  EXPECT_EQ(TbxAlertNote(300, nullptr), -1);
  EXPECT_EQ(tbx::BeepCount(), 6);
  TbxBeep(0);  // no duration: no sound
  EXPECT_EQ(tbx::BeepCount(), 6);
  EXPECT_EQ(TbxWindowListFirst(), 0u);    // every alert disposed
  EXPECT_EQ(TbxAlert(301, nullptr), -1);  // no such alert
  Add(kAlertTemplateType, 302, std::vector<uint8_t>(10, 0));
  EXPECT_EQ(TbxAlert(302, nullptr), -1);  // too short
}

TEST_F(Dialogs, ResourceControlItemsAreMadeFromTheirControlAndTracked) {
  // A vertical scroll bar of value 5 in 0..10 from 'CNTL' 400; item 3's
  // 'CNTL' is missing, so it has no control and draws nothing.
  Add(kControlTemplateType, 400,
      Bytes().rect(0, 0, 0, 0).i16(5).u8(1).u8(0).i16(10).i16(0).i16(kTbxScrollBarProc).i32(0).b);
  Add(kDialogTemplateType, 210, DialogTemplate({100, 100, 250, 420}, 1, 210, ""));
  Add(kItemListType, 210,
      ItemList({{kTbxButtonItem, {120, 230, 140, 300}, "OK"},
                {kTbxResourceControlItem, {10, 290, 110, 306}, "", 400},
                {kTbxResourceControlItem, {10, 250, 110, 266}, "", 401}}));
  const TbxNativeWindow dialog = TbxDialogNew(210, nullptr, 0);
  ASSERT_NE(dialog, 0u);
  TbxWindowShow(dialog);
  TbxWindowSelect(dialog);
  const TbxControl bar = TbxDialogItemControl(dialog, 2);
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(TbxControlGetValue(bar), 5);
  EXPECT_EQ(TbxControlGetMaximum(bar), 10);
  EXPECT_EQ(TbxControlRect(bar).top, 10);  // in the item's box
  EXPECT_EQ(TbxDialogItemControl(dialog, 3), 0u);
  TbxDialogDraw(dialog);
  // The down arrow is the item's hit; the thumb dragged to the bottom sets
  // the maximum.
  EXPECT_EQ(TbxControlTestPart(bar, TbxPoint{100, 298}), kTbxInDownButton);
  Script("click " + At(dialog, 298, 100) + "\n");
  EXPECT_EQ(Step(), 2);
  ASSERT_EQ(TbxControlTestPart(bar, TbxPoint{60, 298}), kTbxInThumb);
  Script("drag " + At(dialog, 298, 60) + " " + At(dialog, 298, 140) + "\n");
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(TbxControlGetValue(bar), 10);
  TbxDialogDispose(dialog);
}

TEST_F(Dialogs, GoldenStopAlert) {
  Add(kAlertTemplateType, 300, Bytes().rect(80, 80, 180, 400).i16(301).i16(0x4444).b);
  Add(kItemListType, 301,
      ItemList({{kTbxButtonItem, {70, 230, 90, 300}, "OK"},
                {kTbxStaticTextItem, {10, 70, 60, 300}, "The data file could not be opened."}}));
  static TbxRaster shown;
  const auto filter = +[](TbxNativeWindow dialog, TbxEvent*, int16_t* item) {
    shown = *TbxPortRaster(TbxWindowGetPort(dialog));
    *item = 1;
    return true;
  };
  EXPECT_EQ(TbxAlertStop(300, reinterpret_cast<void*>(filter)), 1);
  EXPECT_TRUE(MatchesGolden(shown, "alert_stop"));
}

TEST_F(Dialogs, TheListDialogChoosesALine) {
  const std::vector<std::string> lines = {"Customers", "Invoices", "Lines", "Products"};
  // The layer's own list dialog (no 'DLOG' 103): a click on the second line
  // and OK choose it; a double click on the third chooses it; Cancel, the
  // input running out with nothing chosen, or down twice and Escape cancel.
  struct Case {
    const char* name;
    std::string script;
    int32_t line;
  };
  const TbxRect screen = TbxNativeScreenRect();
  const int left = (screen.left + screen.right - 302) / 2;
  const int top = screen.top + (screen.bottom - screen.top - 254) / 3;
  auto at = [&](int h, int v) { return std::to_string(left + h) + " " + std::to_string(top + v); };
  const Case cases[] = {
      {"click and OK", "click " + at(40, 13 + 16 + 8) + "\nclick " + at(250, 232) + "\n", 1},
      {"double click", "dclick " + at(40, 13 + 32 + 8) + "\n", 2},
      {"keys and Return", "key down\nkey down\nkey return\n", 1},
      {"cancel", "click " + at(40, 20) + "\nclick " + at(160, 232) + "\n", -1},
      {"nothing chosen", "", -1},
      {"escape", "key down\nkey escape\n", -1},
  };
  for (const Case& c : cases) {
    Script(c.script);
    EXPECT_EQ(TbxNativeListDialog(103, 1006, lines), c.line) << c.name;
    EXPECT_EQ(TbxWindowListFirst(), 0u) << c.name;
  }
  ASSERT_FALSE(tbx::ListDialogs().empty());
  EXPECT_EQ(tbx::ListDialogs().back().lines, lines);
}

TEST_F(Dialogs, AQuitRequestCancelsTheDialogStillUp) {
  const std::vector<std::string> lines = {"Customers", "Invoices"};
  // The keys choose the first line (0); after a quit signal the dialog
  // answers Cancel instead, and goes on doing so until the input is reset.
  tbx::NoteQuitRequested();
  for (int run = 0; run < 2; ++run) {
    Script("key down\nkey return\n");
    EXPECT_EQ(TbxNativeListDialog(103, 1006, lines), -1) << run;
    EXPECT_EQ(TbxWindowListFirst(), 0u) << run;
  }
  tbx::ResetInput();
  Script("key down\nkey return\n");
  EXPECT_EQ(TbxNativeListDialog(103, 1006, lines), 0);
}

TEST_F(Dialogs, TheDrawnFileChooserWalksFoldersAndAnswersAPath) {
  fs::create_directory(dir + "/sub");
  for (const char* name : {"/a.txt", "/sub/b.txt"}) std::ofstream(dir + name) << "x";
  const TbxRect screen = TbxNativeScreenRect();
  const int left = (screen.left + screen.right - 422) / 2;
  const int top = screen.top + (screen.bottom - screen.top - 300) / 3;
  auto at = [&](int h, int v) { return std::to_string(left + h) + " " + std::to_string(top + v); };
  auto line = [&](int k) { return at(60, 44 + 1 + 16 * k + 8); };
  const std::string ok = at(370, 278), cancel = at(280, 278);
  // The question over an existing file, 360 by 100, centred the same way.
  const int qLeft = (screen.left + screen.right - 360) / 2;
  const int qTop = screen.top + (screen.bottom - screen.top - 100) / 3;
  auto question = [&](int h) {
    return std::to_string(qLeft + h) + " " + std::to_string(qTop + 78);
  };
  const std::string keep = question(308), replace = question(216);
  const std::string real = fs::canonical(dir).string();
  struct Case {
    const char* name;
    bool save;
    std::string script;
    bool chosen;
    std::string path;
  };
  // Lines: "../", "sub/", "a.txt"; in sub: "../", "b.txt".
  const Case cases[] = {
      {"into a folder and a file", false,
       "dclick " + line(1) + "\nclick " + line(1) + "\nclick " + ok + "\n", true,
       real + "/sub/b.txt"},
      {"a file chosen", false, "click " + line(2) + "\nclick " + ok + "\n", true, real + "/a.txt"},
      {"a folder by OK, then up", false,
       "click " + line(1) + "\nclick " + ok + "\nclick " + line(0) + "\nclick " + ok + "\nclick " +
           line(2) + "\nclick " + ok + "\n",
       true, real + "/a.txt"},
      {"the proposed name saved", true, "click " + ok + "\n", true, real + "/new.txt"},
      {"a name typed", true, "key backspace\ntext c.txt\nkey return\n", true, real + "/c.txt"},
      {"no such file to open", false, "text none.txt\nclick " + ok + "\n", false, ""},
      {"a typed name over the chosen parent", true, "click " + line(0) + "\nclick " + ok + "\n",
       true, real + "/new.txt"},
      {"cancelled", true, "click " + cancel + "\n", false, ""},
      // A save over a file that exists asks first: Replace answers it,
      // Cancel (or Return, or the input running out) goes back to the
      // chooser, whose Cancel then ends it.
      {"an existing file replaced", true,
       "click " + line(2) + "\nclick " + ok + "\nclick " + replace + "\n", true, real + "/a.txt"},
      {"an existing file kept", true,
       "click " + line(2) + "\nclick " + ok + "\nclick " + keep + "\nclick " + cancel + "\n", false,
       ""},
      {"kept by Return", true,
       "click " + line(2) + "\nkey return\nkey return\nclick " + cancel + "\n", false, ""},
      {"the input runs out at the question", true, "click " + line(2) + "\nclick " + ok + "\n",
       false, ""},
  };
  for (const Case& c : cases) {
    TbxFileDialogRequest request;
    request.save = c.save;
    request.prompt = "Choose a file";
    request.startFolder = dir;
    request.name = c.save ? "new.txt" : "";
    Script(c.script);
    std::string path;
    EXPECT_EQ(tbx::RunFileChooser(request, &path), c.chosen) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
    EXPECT_EQ(TbxWindowListFirst(), 0u) << c.name;
  }
  // Headless, no answer queued: cancelled without a dialog.
  std::string path;
  EXPECT_FALSE(TbxFileDialogRun(TbxFileDialogRequest{}, &path));
  EXPECT_EQ(TbxWindowListFirst(), 0u);
}

// With several kinds of file the chooser shows the one chosen on its Kind
// button; each click takes the next (after the last, the first again), and
// the answer says which kind it was chosen under.
TEST_F(Dialogs, TheDrawnChoosersKindButtonChoosesTheKindOfTheAnswer) {
  const TbxRect screen = TbxNativeScreenRect();
  const int left = (screen.left + screen.right - 422) / 2;
  const int top = screen.top + (screen.bottom - screen.top - 300) / 3;
  auto at = [&](int h, int v) { return std::to_string(left + h) + " " + std::to_string(top + v); };
  const std::string ok = at(370, 278), kind = at(140, 278);
  const std::string real = fs::canonical(dir).string();
  struct Case {
    int clicks;
    int32_t kind;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 0}}) {
    TbxFileDialogRequest request;
    request.save = true;
    request.startFolder = dir;
    request.name = "new.QzD";
    request.filters = {"Data file (*.QzD)", "Segment file (*.QzS)"};
    std::string script;
    for (int i = 0; i < c.clicks; ++i) script += "click " + kind + "\n";
    Script(script + "click " + ok + "\n");
    std::string path;
    int32_t chosen = -1;
    EXPECT_TRUE(tbx::RunFileChooser(request, &path, &chosen)) << c.clicks;
    EXPECT_EQ(path, real + "/new.QzD") << c.clicks;
    EXPECT_EQ(chosen, c.kind) << c.clicks;
  }
}

// A folder of 40 files: the list shows 11 rows and a scroll bar; the wheel
// and the bar's thumb each reach the last file, which a click then chooses.
TEST_F(Dialogs, EveryRowOfTheChooserCanBeReachedByTheWheelAndTheScrollBar) {
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "/f%02d.txt", i);
    std::ofstream(dir + name) << "x";
  }
  const TbxRect screen = TbxNativeScreenRect();
  const int left = (screen.left + screen.right - 422) / 2;
  const int top = screen.top + (screen.bottom - screen.top - 300) / 3;
  auto at = [&](int h, int v) { return std::to_string(left + h) + " " + std::to_string(top + v); };
  const std::string lastRow = at(60, 44 + 1 + 16 * 10 + 8), ok = at(370, 278);
  const std::string real = fs::canonical(dir).string();
  struct Case {
    const char* name;
    std::string scroll;
  };
  const Case cases[] = {
      {"wheel", "wheel " + at(100, 120) + " -6\nwheel " + at(100, 120) + " -6\n"},
      {"thumb", "drag " + at(402, 64) + " " + at(402, 221) + " 8\n"},
      {"down arrow",
       [&] {
         std::string clicks;
         // 30 steps reach the end; the ones after it change nothing.
         for (int i = 0; i < 36; ++i) clicks += "click " + at(402, 214) + "\n";
         return clicks;
       }()},
  };
  for (const Case& c : cases) {
    TbxFileDialogRequest request;
    request.prompt = "Choose a file";
    request.startFolder = dir;
    Script(c.scroll + "click " + lastRow + "\nclick " + ok + "\n");
    std::string path;
    EXPECT_TRUE(tbx::RunFileChooser(request, &path)) << c.name;
    EXPECT_EQ(path, real + "/f39.txt") << c.name;
  }
}

}  // namespace
