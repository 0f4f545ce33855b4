// A laid-out list under scripted clicks and keys with their own tick counts.
#include "commands/lists/hlist_interaction.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "commands/lists/hlist_display.h"
#include "commands/lists/hlist_editor.h"
#include "commands/lists/list_test_support.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

using list_test::Node;

class HListInteractionTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ =
        TbxWindowNew(TbxRect{50, 50, 400, 400}, nullptr, true, 2, kTbxWindowInFront, false, 0);
    ASSERT_NE(window_, 0u);
    TbxPortSet(TbxWindowGetPort(window_));
    HListTypeBuffer[0] = 0;
    HListTypeTicks = 0;
  }
  void TearDown() override {
    for (HListRec* list : lists_) list_test::FreeList(list);
    HListCurrent = nullptr;
    tbx::ResetScript();
    tbx::ResetMenus();
    tbx::ResetControls();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
  }
  // A list of the roots laid out with `rows` rows of content.
  HListRec* Laid(const std::vector<Node>& roots, int rows) {
    HListRec* list = list_test::NewList(roots);
    lists_.push_back(list);
    list->dialogItemMode = 0;
    list->dirty = 1;
    list->boundsRect = TbxRect{10, 10, 10, 200};
    HListLayout(list, 0, 0, nullptr, -1, nullptr, false);
    list->boundsRect.bottom = int16_t(10 + 2 + rows * list->rowHeight);
    HListLayout(list, 0, list->scrollBar, nullptr, -1, nullptr, false);
    return list;
  }
  static std::vector<Node> Numbered(int n) {
    std::vector<Node> out;
    for (int i = 1; i <= n; ++i) out.push_back({"row " + std::to_string(i), i});
    return out;
  }
  // The point in the middle of a row's text (row shown on screen).
  static TbxPoint At(const HListRec* list, int32_t row) {
    TbxRect r;
    HListRowRect(list, row, &r, nullptr);
    return TbxPoint{int16_t((r.top + r.bottom) / 2), int16_t(r.left + 20)};
  }
  int16_t Click(HListRec* list, TbxPoint where, uint32_t when, uint16_t modifiers = 0) {
    TbxEvent e{1, 0, when, where, modifiers};
    int16_t hit = 0;
    return HListHandleEvent(list, e, &hit);
  }
  bool Key(HListRec* list, uint8_t c, uint32_t when = 0) {
    TbxEvent e{3, c, when, TbxPoint{}, 0};
    bool changed = false;
    return HListHandleKey(list, e, &changed);
  }
  TbxWindow window_ = 0;
  std::vector<HListRec*> lists_;
};

TEST_F(HListInteractionTest, DoubleClickExpandsAndASecondCollapsesTheSubtree) {
  HListRec* list = Laid({{"top", 1, {{"mid", 2, {{"leaf", 3}}}}}, {"next", 4}}, 10);
  HListItemOf(HListItemOf(list->rootItem)->firstChild)->expanded = 1;  // mid, inside collapsed top
  ASSERT_EQ(list->count, 2);
  const uint32_t dbl = TbxDoubleClickTicks();
  EXPECT_EQ(Click(list, At(list, 1), 100), 0);
  EXPECT_EQ(list->selected, 1);
  EXPECT_EQ(Click(list, At(list, 1), 100 + dbl - 1), 1);
  EXPECT_EQ(list->expandedByUser, 1);
  EXPECT_EQ(list->count, 4) << "top and its expanded child open";
  EXPECT_EQ(Click(list, At(list, 1), 1000), 0);
  EXPECT_EQ(Click(list, At(list, 1), 1001), 1);
  EXPECT_EQ(list->collapsedByUser, 1);
  EXPECT_EQ(list->count, 2);
  EXPECT_EQ(HListItemOf(HListItemOf(list->rootItem)->firstChild)->expanded, 0)
      << "the whole subtree collapsed";
  // Clicks further apart than the double-click time are two single clicks.
  EXPECT_EQ(Click(list, At(list, 1), 3000), 0);
  EXPECT_EQ(Click(list, At(list, 1), 3000 + dbl), 0);
  EXPECT_EQ(list->count, 2);
}

TEST_F(HListInteractionTest, AClickBelowTheRowsClearsTheSelection) {
  HListRec* list = Laid(Numbered(3), 10);
  Click(list, At(list, 2), 10);
  EXPECT_EQ(list->selected, 2);
  EXPECT_EQ(list->selectionChangedByUser, 1);
  const TbxPoint below{int16_t(list->contentRect.top + 6 * list->rowHeight), At(list, 1).h};
  Click(list, below, 500);
  EXPECT_EQ(list->selected, 0);
  EXPECT_EQ(list->selectionChangedByUser, 1);
  EXPECT_EQ(list->changedByUser, 1);
}

TEST_F(HListInteractionTest, TypeAheadWordsAreBrokenAtFortySixTicks) {
  HListRec* list = Laid({{"apple", 1}, {"banana", 2}, {"berry", 3}, {"cherry", 4}}, 10);
  EXPECT_TRUE(Key(list, 'b', 100));
  EXPECT_EQ(list->selected, 2);
  EXPECT_TRUE(Key(list, 'e', 145));
  EXPECT_EQ(list->selected, 3) << "45 ticks later: \"be\"";
  EXPECT_TRUE(Key(list, 'c', 191));
  EXPECT_EQ(list->selected, 4) << "46 ticks later: a new word \"c\"";
  HListTypeBuffer[0] = 0;
  for (int i = 0; i < 11; ++i) Key(list, i < 10 ? 'a' : 'z', 1000 + uint32_t(i));
  EXPECT_EQ(HListTypeBuffer[0], 10);
  EXPECT_EQ(HListTypeBuffer[10], 'a') << "the eleventh character is ignored";
}

TEST_F(HListInteractionTest, PageKeysArrowsAndTheirLimits) {
  HListRec* list = Laid(Numbered(100), 10);
  ASSERT_EQ(list->rowsShown, 10);
  list->selected = 95;
  EXPECT_TRUE(Key(list, 12));
  EXPECT_EQ(list->selected, 100);
  EXPECT_GE(list->firstRow, 90) << "scrolled into view";
  EXPECT_TRUE(Key(list, 11));
  EXPECT_EQ(list->selected, 91);
  list->selected = 0;
  EXPECT_TRUE(Key(list, 30));
  EXPECT_EQ(list->selected, 100) << "Up with no selection: the last row";
  list->selected = 1;
  EXPECT_FALSE(Key(list, 30)) << "Up on row 1 is not the list's";
  EXPECT_TRUE(Key(list, 31));
  EXPECT_EQ(list->selected, 2);
  EXPECT_TRUE(Key(list, 4));
  EXPECT_EQ(list->selected, 100);
  EXPECT_EQ(list->firstRow, 90);
  EXPECT_FALSE(Key(list, 31)) << "Down on the last row";
  EXPECT_TRUE(Key(list, 1));
  EXPECT_EQ(list->selected, 1);
  EXPECT_EQ(list->firstRow, 0);
  EXPECT_FALSE(Key(list, 13));
}

TEST_F(HListInteractionTest, TheThumbScrollsByWhatItMoved) {
  HListRec* list = Laid(Numbered(40), 10);
  ASSERT_NE(list->scrollBar, 0u);
  EXPECT_EQ(TbxControlGetMaximum(list->scrollBar), 30);
  HListCurrent = list;
  HListTrackStartValue = 0;
  TbxControlSetValue(list->scrollBar, 5);
  HListScrollAction(list->scrollBar, kTbxInThumb);
  EXPECT_EQ(list->firstRow, 5);
  EXPECT_EQ(HListTrackStartValue, 5);
  HListScrollAction(list->scrollBar, kTbxInPageDown);
  EXPECT_EQ(list->firstRow, 14);
  TbxControlSetValue(list->scrollBar, 29);
  HListScrollAction(list->scrollBar, kTbxInPageDown);
  EXPECT_EQ(list->firstRow, 30) << "limited to the maximum";
  HListScrollAction(list->scrollBar, kTbxInUpButton);
  EXPECT_EQ(list->firstRow, 29);
  EXPECT_EQ(TbxControlGetValue(list->scrollBar), 29);
}

// A thumb scroll redraws through an offscreen world: what reaches the
// window is what a direct drawing of the scrolled list gives, the port's
// colours as they were.
TEST_F(HListInteractionTest, AThumbScrollDrawsTheSameRowsThroughItsBuffer) {
  HListRec* list = Laid(Numbered(40), 10);
  list->selected = 8;
  HListItemOf(HListGetItem(list, 9))->color = 0xC00000;
  HListItemOf(HListGetItem(list, 10))->style = 1;
  const TbxPort port = TbxWindowGetPort(window_);
  TbxRGBForeColor(TbxColor48{0x1111, 0x2222, 0x3333});
  HListCurrent = list;
  HListTrackStartValue = 0;
  TbxControlSetValue(list->scrollBar, 6);
  HListScrollAction(list->scrollBar, kTbxInThumb);
  ASSERT_EQ(list->firstRow, 6);
  EXPECT_EQ(TbxPortForeColor().rgb.green, 0x2222);
  const TbxRaster& raster = *TbxPortRaster(port);
  const TbxRect c = list->contentRect;
  std::vector<uint32_t> buffered;
  for (int32_t y = c.top; y < c.bottom; ++y)
    for (int32_t x = c.left; x < c.right; ++x) buffered.push_back(raster.At(x, y));
  TbxRectErase(c);
  HListDraw(list);
  size_t i = 0, differing = 0, inked = 0;
  for (int32_t y = c.top; y < c.bottom; ++y)
    for (int32_t x = c.left; x < c.right; ++x, ++i) {
      if (raster.At(x, y) != buffered[i]) ++differing;
      if ((buffered[i] & 0xFFFFFF) != 0xFFFFFF) ++inked;
    }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(inked, 100u) << "rows were drawn";
}

// A one-row scroll up fills the band it uncovers in the list's own
// background, across the whole row (not only behind the text).
TEST_F(HListInteractionTest, AOneRowScrollUpFillsTheUncoveredBandInTheListsColour) {
  std::vector<Node> roots = Numbered(20);
  for (Node& n : roots) n.children.push_back({"child", n.reference * 10});
  HListRec* list = Laid(roots, 5);
  ASSERT_TRUE(list->hasHierarchy) << "a column of marks left of the texts";
  list->backColor = 0x00D0E0;
  list->firstRow = 3;
  HListDraw(list);
  HListScrollUpOne(list);
  ASSERT_EQ(list->firstRow, 2);
  const TbxRaster& raster = *TbxPortRaster(TbxWindowGetPort(window_));
  TbxRect row{};
  HListRowRect(list, 3, &row, nullptr);
  EXPECT_EQ(raster.At(list->contentRect.left + 1, row.top + 1) & 0xFFFFFF, 0x00D0E0u);
  EXPECT_EQ(raster.At(list->contentRect.right - 3, row.top + 1) & 0xFFFFFF, 0x00D0E0u);
}

TEST_F(HListInteractionTest, APopUpMenuSelectsTheRowOfTheChosenItem) {
  HListRec* list = list_test::NewList(
      {{"one", 1, {{"child", 11, {{"grandchild", 111}}}}}, {"two", 2}, {"three", 3}});
  lists_.push_back(list);
  list->boundsRect = TbxRect{20, 20, 40, 150};
  HListReset(list);
  ASSERT_EQ(list->count, 5) << "a pop-up list holds every item";
  list->selected = 1;
  // The menu opens with its first item over the box: item 3 ("three") is two
  // items further down.
  TbxPoint at{21, 21};
  TbxPointLocalToGlobal(&at);
  const int x = at.h + 10;
  const int y3 = at.v + 1 + 16 * 2 + 8;
  std::string error;
  ASSERT_TRUE(tbx::ScriptLoad("down " + std::to_string(x) + " " + std::to_string(at.v + 9) +
                                  "\nmove " + std::to_string(x) + " " + std::to_string(y3) +
                                  "\nup " + std::to_string(x) + " " + std::to_string(y3) + "\n",
                              &error))
      << error;
  TbxEvent e{};
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
  HListPopUpMenu(list);
  EXPECT_EQ(HListLastMenuItem, 3);
  EXPECT_EQ(list->selected, 5) << "the row of \"three\", past the deeper rows";
  EXPECT_EQ(int16_t(HListItemOf(list->rootItem)->shortcut), 1) << "its submenu's id";
  // Without a press the menu is cancelled: the selection stays.
  tbx::ResetScript();
  HListPopUpMenu(list);
  EXPECT_EQ(HListLastMenuItem, 0);
  EXPECT_EQ(list->selected, 5);
}

// The submenus take ids no other menu holds: the menu bar's menu 1 stays
// whole, the submenu tracked is the list's own and the child is chosen.
TEST_F(HListInteractionTest, APopUpMenusSubmenusLeaveTheMenuBarsMenusAlone) {
  const TbxMenu file = TbxMenuNew(1, reinterpret_cast<const unsigned char*>("\004File"));
  ASSERT_NE(file, 0u);
  TbxMenuAppend(file, reinterpret_cast<const unsigned char*>("\006Quit/Q"));
  TbxMenuInsert(file, kTbxMenuAtEnd);
  HListRec* list = list_test::NewList({{"one", 1, {{"child item", 11}}}, {"two", 2}});
  lists_.push_back(list);
  list->boundsRect = TbxRect{20, 20, 40, 150};
  HListReset(list);
  list->selected = 1;
  TbxPoint at{21, 21};
  TbxPointLocalToGlobal(&at);
  // The submenu opens beside "one" (held a tick), overlapping the root
  // menu's right edge.
  const int rootWidth = std::max(TbxTextWidthOf(kTbxSystemFont, 12, 0, "one", 3),
                                 TbxTextWidthOf(kTbxSystemFont, 12, 0, "two", 3)) +
                        14 + 36;
  const int x = at.h + 10;
  const int xSub = at.h + rootWidth - 2 + 6;
  const int y = at.v + 9;
  std::string error;
  ASSERT_TRUE(tbx::ScriptLoad("down " + std::to_string(x) + " " + std::to_string(y) +
                                  "\nwait 1\nmove " + std::to_string(xSub) + " " +
                                  std::to_string(y) + "\nup " + std::to_string(xSub) + " " +
                                  std::to_string(y) + "\n",
                              &error))
      << error;
  TbxEvent e{};
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
  HListPopUpMenu(list);
  EXPECT_EQ(HListLastMenuItem, 1);
  EXPECT_EQ(list->selected, 2) << "the row of \"child item\"";
  EXPECT_EQ(TbxMenuBarGet(), std::vector<int16_t>{1});
  EXPECT_EQ(TbxMenuGet(1), file);
  EXPECT_EQ(TbxMenuCountItems(file), 1);
  EXPECT_EQ(TbxMenuKey('q'), int32_t(1 << 16 | 1));
}

// The menus shown: the roots, a submenu of each root's direct children and
// nothing deeper; in font 109 a leading icon character becomes the icon.
TEST_F(HListInteractionTest, ThePopUpMenusHoldTheRootsAndTheirChildrenButNoGrandchildren) {
  HListRec* list =
      list_test::NewList({{"one", 1, {{"child", 11, {{"grandchild", 111}}}, {"second", 12}}},
                          {"\xA3two", 2},
                          {"three", 3, {{"\xA1kid", 31}}}});
  lists_.push_back(list);
  list->boundsRect = TbxRect{20, 20, 40, 150};
  list->fontNumber = 109;
  HListReset(list);
  const std::vector<TbxMenu> menus = HListMakePopUpMenus(list);
  ASSERT_EQ(menus.size(), 3u) << "the root menu and one submenu per root with children";
  const TbxMenu root = menus[0];
  EXPECT_EQ(TbxMenuId(root), 990);
  ASSERT_EQ(TbxMenuCountItems(root), 3);
  EXPECT_EQ(TbxMenuItemGetText(root, 1), "one");
  EXPECT_EQ(TbxMenuItemGetSubmenu(root, 1), 1);
  EXPECT_EQ(TbxMenuItemGetText(root, 2), "two");
  EXPECT_EQ(TbxMenuItemGetIcon(root, 2), 3);
  EXPECT_EQ(TbxMenuItemGetSmallIcon(root, 2), kHListSmallIcons) << "shown as a small icon";
  EXPECT_EQ(TbxMenuItemGetSmallIcon(root, 1), 0);
  EXPECT_EQ(TbxMenuItemGetSubmenu(root, 2), 0);
  EXPECT_EQ(TbxMenuItemGetSubmenu(root, 3), 2);
  const TbxMenu first = menus[1];
  ASSERT_EQ(TbxMenuCountItems(first), 2);
  EXPECT_EQ(TbxMenuItemGetText(first, 1), "child");
  EXPECT_EQ(TbxMenuItemGetSubmenu(first, 1), 0) << "no menu of grandchildren";
  EXPECT_EQ(TbxMenuItemGetText(first, 2), "second");
  EXPECT_EQ(TbxMenuItemGetText(menus[2], 1), "kid");
  EXPECT_EQ(TbxMenuItemGetIcon(menus[2], 1), 1);
  for (const TbxMenu m : menus) TbxMenuDispose(m);
}

// A fake editor standing for the windowing layer's text-edit frame: it
// keeps its rectangle and text and records what it is asked.
struct FakeEditor {
  TbxRect rect;
  unsigned char text[256];
  std::vector<std::string> calls;
};
std::vector<FakeEditor*> gEditors;
void* MakeEditor(const TbxRect& rect, int16_t, int16_t, uint8_t, const unsigned char* text, bool) {
  auto* e = new FakeEditor{rect, {}, {}};
  std::copy(text, text + text[0] + 1, e->text);
  gEditors.push_back(e);
  return e;
}
void DestroyEditor(void* editor) {
  auto* e = static_cast<FakeEditor*>(editor);
  gEditors.erase(std::find(gEditors.begin(), gEditors.end(), e));
  delete e;
}
void EditorText(void* editor, unsigned char out[256]) {
  const auto* e = static_cast<FakeEditor*>(editor);
  std::copy(e->text, e->text + e->text[0] + 1, out);
}
TbxRect EditorRectOf(void* editor) { return static_cast<FakeEditor*>(editor)->rect; }
void MoveEditor(void* editor, int16_t dh, int16_t dv) {
  auto* e = static_cast<FakeEditor*>(editor);
  e->rect = TbxRect{int16_t(e->rect.top + dv), int16_t(e->rect.left + dh),
                    int16_t(e->rect.bottom + dv), int16_t(e->rect.right + dh)};
}
void EditorKey(void* editor, uint8_t c, uint16_t) {
  auto* e = static_cast<FakeEditor*>(editor);
  if (c >= 32 && e->text[0] < 255) e->text[++e->text[0]] = c;
  if (c == 8 && e->text[0] > 0) --e->text[0];
  e->calls.push_back("key " + std::to_string(c));
}
void EditorClick(void* editor, TbxPoint, uint32_t, uint16_t) {
  static_cast<FakeEditor*>(editor)->calls.push_back("click");
}

class HListEditorTest : public HListInteractionTest {
 protected:
  void SetUp() override {
    HListInteractionTest::SetUp();
    HListEditorServices services;
    services.create = MakeEditor;
    services.destroy = DestroyEditor;
    services.get_text = EditorText;
    services.rect = EditorRectOf;
    services.move_by = MoveEditor;
    services.key = EditorKey;
    services.click = EditorClick;
    SetHListEditorServices(services);
    tbx::SetClock(&clock_);
  }
  void TearDown() override {
    HListInteractionTest::TearDown();
    EXPECT_TRUE(gEditors.empty()) << "every editor closed with its list";
    SetHListEditorServices(HListEditorServices{});
    tbx::SetClock(nullptr);
  }
  // An editable list of editable items.
  HListRec* Editable(int n, int rows) {
    HListRec* list = Laid(Numbered(n), rows);
    list->editable = 1;
    for (TbxHandle h = list->rootItem; h; h = HListItemOf(h)->next) HListItemOf(h)->editable = 1;
    return list;
  }
  tbx::FakeClock clock_;
};

TEST_F(HListEditorTest, AClickOnTheSelectedItemOpensTheEditorAfterTheDoubleClickTime) {
  HListRec* list = Editable(3, 10);
  const uint32_t dbl = TbxDoubleClickTicks();
  const uint32_t t0 = TbxTickCount();
  Click(list, At(list, 2), t0);
  EXPECT_EQ(list->selected, 2);
  Click(list, At(list, 2), t0 + dbl + 5);  // on the selected item: waits
  EXPECT_EQ(list->editClickPending, 1);
  EXPECT_FALSE(HListIdle(list)) << "not before the double-click time";
  clock_.AdvanceTicks(dbl + 1);
  EXPECT_TRUE(HListIdle(list));
  ASSERT_TRUE(HListIsEditing(list));
  FakeEditor* e = gEditors.back();
  TbxRect row;
  HListRowRect(list, 2, &row, nullptr);
  EXPECT_GE(e->rect.top, row.top);
  EXPECT_LE(e->rect.bottom, row.bottom);
  EXPECT_EQ(e->rect.right, list->contentRect.right - 2);
  // Typed characters go to the editor; Return writes them into the item.
  bool changed = false;
  TbxEvent key{3, 'x', 0, TbxPoint{}, 0};
  EXPECT_TRUE(HListHandleKey(list, key, &changed));
  EXPECT_TRUE(changed);
  EXPECT_TRUE(Key(list, 13));
  EXPECT_FALSE(HListIsEditing(list));
  EXPECT_EQ(list_test::Describe(list->rootItem), "row 1#1 row 2x#2 row 3#3");
  EXPECT_EQ(list->lastEditedRow, 2);
}

TEST_F(HListEditorTest, ASecondClickBeforeTheDelayIsADoubleClickAndOpensNothing) {
  HListRec* list = Editable(3, 10);
  const uint32_t t0 = TbxTickCount();
  Click(list, At(list, 1), t0);
  Click(list, At(list, 1), t0 + TbxDoubleClickTicks() + 5);
  EXPECT_EQ(list->editClickPending, 1);
  EXPECT_EQ(Click(list, At(list, 1), t0 + TbxDoubleClickTicks() + 6), 1) << "a double click";
  EXPECT_EQ(list->editClickPending, 0);
  clock_.AdvanceTicks(TbxDoubleClickTicks() * 3);
  EXPECT_FALSE(HListIdle(list));
  EXPECT_FALSE(HListIsEditing(list));
}

TEST_F(HListEditorTest, AThumbScrollOfFiveRowsMovesTheEditorFiveRows) {
  HListRec* list = Editable(40, 10);
  list->selected = 3;
  ASSERT_TRUE(HListBeginEdit(list));
  const TbxRect before = gEditors.back()->rect;
  HListCurrent = list;
  HListTrackStartValue = 0;
  TbxControlSetValue(list->scrollBar, 5);
  HListScrollAction(list->scrollBar, kTbxInThumb);
  EXPECT_EQ(gEditors.back()->rect.top, before.top - 5 * list->rowHeight);
  // Escape closes it without writing back; a click elsewhere commits.
  EXPECT_TRUE(Key(list, 27));
  EXPECT_FALSE(HListIsEditing(list));
  ASSERT_TRUE(HListBeginEdit(list));
  gEditors.back()->text[0] = 1;
  const TbxEvent elsewhere{1, 0, 9999, At(list, 9), 0};
  EXPECT_TRUE(HListCommitEditOnEvent(list, elsewhere));
  HListHandleEvent(list, elsewhere, nullptr);
  EXPECT_FALSE(HListIsEditing(list));
  EXPECT_EQ(HListItemOf(HListGetItem(list, 3))->text[0], 1) << "written back";
}

TEST_F(HListInteractionTest, ABoxStyleMarkIsAButtonThatActsWhenReleasedOnIt) {
  HListRec* list = Laid({{"top", 1, {{"leaf", 2}}}, {"next", 3}}, 10);
  list->boxStyle = 1;
  list->expandColumnWidth = 16;  // marks of 12 pixels
  list->dirty = 1;
  HListEnsureBuilt(list);
  ASSERT_EQ(list->count, 2);
  TbxRect r;
  HListRowRect(list, 1, &r, nullptr);
  const TbxPoint mark{int16_t((r.top + r.bottom) / 2), int16_t(list->contentRect.left + 6)};
  TbxPoint g = mark;
  TbxPointLocalToGlobal(&g);
  const std::string at = std::to_string(g.h) + " " + std::to_string(g.v);
  std::string error;
  TbxEvent e{};
  // Pressed and released on the mark: the item opens.
  ASSERT_TRUE(tbx::ScriptLoad("click " + at + "\n", &error)) << error;
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
  Click(list, mark, 10);
  EXPECT_EQ(list->count, 3);
  EXPECT_EQ(list->expandedByUser, 1);
  // Released away from it: nothing happens, not even a selection.
  list->selected = 0;
  ASSERT_TRUE(tbx::ScriptLoad(
      "drag " + at + " " + std::to_string(g.h + 150) + " " + std::to_string(g.v) + "\n", &error))
      << error;
  ASSERT_TRUE(TbxEventNext(1u << kTbxMouseDown, &e, 0));
  EXPECT_EQ(Click(list, mark, 500), 0);
  EXPECT_EQ(list->count, 3);
  EXPECT_EQ(list->selected, 0);
}

}  // namespace
