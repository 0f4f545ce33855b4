#include "commands/lists/hlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/builtin/commands_start.h"
#include "language/dialogs/dialog_accessors.h"
#include "platform/tbx_memory.h"

namespace {

std::vector<unsigned char> P(const std::string& s) {
  std::vector<unsigned char> p(s.size() + 1);
  p[0] = uint8_t(s.size());
  std::copy(s.begin(), s.end(), p.begin() + 1);
  return p;
}

std::string Text(TbxHandle item) {
  if (!item) return "-";
  const unsigned char* t = HListItemOf(item)->text;
  return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
}

class HListTest : public testing::Test {
 protected:
  void SetUp() override { handles_ = tbx::LiveHandleCount(); }
  void TearDown() override {
    for (HListRec* l : lists_) {
      HListDispose(l);
      TbxPtrDispose(l);
    }
    EXPECT_EQ(HListChainHead, nullptr);
    EXPECT_EQ(tbx::LiveHandleCount(), handles_) << "handles leaked";
  }
  // A list as the commands make one: a fixed block, 255 characters.
  HListRec* NewList(int16_t maxText = 255) {
    auto* l = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
    HListInit(l, false, maxText);
    lists_.push_back(l);
    return l;
  }
  // Appends to the root chain, or to the child chain of parent.
  TbxHandle Add(HListRec* l, const std::string& text, int32_t reference = 0,
                TbxHandle parent = {}) {
    TbxHandle* head = &l->rootItem;
    TbxHandle* tail = &l->lastRootItem;
    TbxHandle last{};
    if (parent) {
      head = &HListItemOf(parent)->firstChild;
      for (TbxHandle h = *head; h; h = HListItemOf(h)->next) last = h;
      tail = &last;
    }
    const auto p = P(text);
    const TbxHandle h = HListAppendItem(l, p.data(), 0, 0, 0, 0, false, false, 0, head, tail);
    if (h) HListItemOf(h)->reference = reference;
    return h;
  }
  // The visible rows' texts, each indented by its level.
  std::string Rows(HListRec* l) {
    HListEnsureBuilt(l);
    std::string out;
    for (int32_t i = 1; i <= l->count; ++i) {
      const TbxHandle h = HListGetItem(l, i);
      if (!out.empty()) out += " ";
      out += std::string(size_t(HListGetItemLevel(h)), '.') + Text(h);
    }
    return out;
  }
  // a (b (c), d), e, with b and a collapsed.
  HListRec* Tree() {
    HListRec* l = NewList();
    a_ = Add(l, "a", 1);
    b_ = Add(l, "b", 2, a_);
    c_ = Add(l, "c", 3, b_);
    d_ = Add(l, "d", 4, a_);
    e_ = Add(l, "e", 5);
    return l;
  }
  std::vector<HListRec*> lists_;
  int64_t handles_ = 0;
  TbxHandle a_, b_, c_, d_, e_;
};

// The dialogs reach a list through the lookup the program installs with the
// commands: by the id their variable holds, never by a stale one.
TEST_F(HListTest, ADialogReadsTheSelectedItemOfTheListItsVariableNames) {
  InstallCommands();
  HListRec* l = Tree();
  HListItemOf(c_)->id = 7;
  DialogContext* dialog = NewDialogContext(true);
  ASSERT_NE(dialog, nullptr);
  DialogSetLongVariable(dialog, "vList", int32_t(l->id));
  TbxHandle item;
  int16_t number = -1;
  unsigned char text[81];
  auto read = [&] { return DialogGetSelectedListItem(dialog, "vList", &item, &number, text); };
  auto cleared = [&] { return !item && number == 0 && text[0] == 0; };

  EXPECT_FALSE(read()) << "nothing selected";
  EXPECT_TRUE(cleared());
  // Selecting c expands its way; the rows are rebuilt before the lookup.
  ASSERT_TRUE(HListSelectItem(l, c_, false, 0));
  ASSERT_TRUE(read());
  EXPECT_EQ(item, c_);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "c");
  // A text longer than 80 characters is cut to 80.
  const auto longText = P(std::string(120, 'x'));
  HListSetItemText(l, c_, longText.data());
  ASSERT_TRUE(read());
  EXPECT_EQ(text[0], 80);

  l->selected = int16_t(l->count + 1);
  EXPECT_FALSE(read()) << "a selection beyond the rows";
  EXPECT_TRUE(cleared());
  l->selected = 1;
  DialogSetLongVariable(dialog, "vList", 0);
  EXPECT_FALSE(read());
  DialogSetLongVariable(dialog, "vList", int32_t(l->id));
  EXPECT_TRUE(read());
  RemoveCommands();
  EXPECT_FALSE(read()) << "no lookup installed";
  InstallCommands();
  const uint32_t id = l->id;
  HListDispose(l);
  DialogSetLongVariable(dialog, "vList", int32_t(id));
  EXPECT_FALSE(read()) << "a disposed list";
  HListInit(l, false, 255);  // the fixture disposes it again
  CloseDialogContext(dialog, false);
  RemoveCommands();
}

TEST_F(HListTest, ListsAreFoundByTheirIdsOnlyWhileLive) {
  HListRec* first = NewList();
  HListRec* second = NewList();
  EXPECT_EQ(HListChainHead, second);
  EXPECT_TRUE(HListIsValid(first));
  const uint32_t id = first->id;
  EXPECT_NE(id, second->id);
  EXPECT_EQ(HListFromId(id), first);
  EXPECT_EQ(HListFromId(0), nullptr);
  EXPECT_EQ(HListDispose(first), first);
  EXPECT_FALSE(HListIsValid(first));
  EXPECT_EQ(HListFromId(id), nullptr);
  EXPECT_EQ(HListDispose(first), nullptr) << "a dead list is not touched again";
  lists_.erase(lists_.begin());
  // A new list never takes a dead list's id.
  HListRec* third = NewList();
  EXPECT_NE(third->id, id);
  // One form object at a time.
  int formA = 0, formB = 0;
  EXPECT_TRUE(HListAttachFormObject(second, &formA));
  EXPECT_FALSE(HListAttachFormObject(second, &formB));
  EXPECT_EQ(HListTakeFormObject(second, &formB), &formA);  // not the owner's: kept
  EXPECT_EQ(HListTakeFormObject(second, &formA), &formA);
  EXPECT_EQ(second->formObject, nullptr);
  EXPECT_FALSE(HListAttachFormObject(first, &formA));
  TbxPtrDispose(first);
}

TEST_F(HListTest, ItemsAreCutToTheListsLengthAndSizedByTheirText) {
  HListRec* l = NewList();
  struct Case {
    size_t length;
    int32_t size;
  } const cases[] = {{0, 86}, {35, 86}, {36, 87}, {255, 306}};
  for (const Case& c : cases) {
    const TbxHandle h = Add(l, std::string(c.length, 'x'));
    EXPECT_EQ(TbxHandleGetSize(h), c.size) << c.length;
    EXPECT_EQ(Text(h).size(), c.length);
    EXPECT_EQ(int32_t(HListItemOf(h)->color), -1);
  }
  HListRec* shortList = NewList(31);
  const TbxHandle cut = Add(shortList, std::string(40, 'y'));
  EXPECT_EQ(Text(cut), std::string(31, 'y'));
  // A new text resizes the item.
  const auto longer = P(std::string(100, 'z'));
  HListSetItemText(l, l->rootItem, longer.data());
  EXPECT_EQ(TbxHandleGetSize(l->rootItem), 151);
  EXPECT_EQ(Text(l->rootItem), std::string(100, 'z'));
  // An item that cannot be had links nothing.
  const TbxHandle last = l->lastRootItem;
  tbx::FailAllocation(1);
  EXPECT_FALSE(Add(l, "lost"));
  tbx::FailAllocation(0);
  EXPECT_EQ(l->lastRootItem, last);
  EXPECT_EQ(TbxHandle(HListItemOf(last)->next), TbxHandle{});
}

TEST_F(HListTest, TheVisibleArrayHoldsTheExpandedRows) {
  HListRec* empty = NewList();
  EXPECT_EQ(Rows(empty), "");
  for (const int32_t position : {-1, 0, 1}) EXPECT_FALSE(HListGetItem(empty, position));

  HListRec* l = Tree();
  EXPECT_EQ(Rows(l), "a e");
  EXPECT_TRUE(l->hasHierarchy);
  EXPECT_TRUE(HListItemOf(e_)->siblingsHaveChildren);
  HListSetExpanded(a_, true);
  EXPECT_EQ(Rows(l), "a e") << "only a change of the tree marks it dirty";
  HListMarkDirty(l);
  EXPECT_EQ(Rows(l), "a .b .d e");
  EXPECT_EQ(TbxHandle(HListItemOf(d_)->parent), a_);
  EXPECT_TRUE(HListItemOf(d_)->siblingsHaveChildren);
  EXPECT_EQ(HListIndexOfItem(d_, l), 3);
  EXPECT_EQ(HListIndexOfItem(c_, l), 0);
  EXPECT_EQ(HListCountAllItems(l), 5);
  // A pop-up collects every item, expanded or not.
  l->listBoxMode = 0;
  HListMarkDirty(l);
  EXPECT_EQ(Rows(l), "a .b ..c .d e");
  HListCollapseItem(a_);
  l->listBoxMode = 1;
  HListMarkDirty(l);
  EXPECT_EQ(Rows(l), "a e");
}

// The array grows as rows are collected; when it cannot, the rebuild stops
// with the rows it stored.
TEST_F(HListTest, ARebuildThatCannotGrowKeepsTheRowsStored) {
  HListRec* l = NewList();
  for (int i = 0; i < 100; ++i) Add(l, "r", i + 1);
  tbx::FailAllocation(3);  // the array, its first 64 rows, then more
  HListBuildVisibleArray(l);
  tbx::FailAllocation(0);
  EXPECT_EQ(l->count, 64);
  EXPECT_EQ(HListArrayRows(l), 64);
  EXPECT_EQ(int32_t(HListItemOf(HListGetItem(l, 64))->reference), 64);
  EXPECT_FALSE(HListGetItem(l, 65));
  HListMarkDirty(l);
  HListEnsureBuilt(l);
  EXPECT_EQ(l->count, 100);
}

// An attached list's root chain is the item's child chain; a transparent
// item shows its attached list's items in its place and hides the siblings
// that follow it.  The rebuild overwrites the attached list's count, but
// its own positions never read past its array.
TEST_F(HListTest, AttachedListsStandUnderOrInPlaceOfTheirItems) {
  HListRec* sub = NewList();
  const TbxHandle x = Add(sub, "x", 7);
  Add(sub, "y", 8);
  HListRec* l = NewList();
  l->sublistsIndependent = 1;  // the attached lists are the test's
  const TbxHandle a = Add(l, "a");
  const TbxHandle t = Add(l, "t");
  Add(l, "after");
  HListAttachSublist(l, a, sub);
  EXPECT_EQ(HListGetItem(sub, 1), TbxHandle{}) << "never built";
  EXPECT_EQ(Rows(sub), "x y");
  HListSetExpanded(a, true);
  EXPECT_EQ(Rows(l), "a .x .y t after");
  EXPECT_EQ(HListFindByRef(l->rootItem, 8), sub->lastRootItem);
  HListItemOf(t)->transparent = 1;
  HListRec* inPlace = NewList();
  Add(inPlace, "p");
  Add(inPlace, "q");
  HListAttachSublist(l, t, inPlace);
  HListMarkDirty(l);
  EXPECT_EQ(Rows(l), "a .x .y p q");
  // Collapsed: the attached list adds no rows; its count says so, and
  // positions beyond its own array stay empty whatever the count.
  HListSetExpanded(a, false);
  HListMarkDirty(l);
  EXPECT_EQ(Rows(l), "a p q");
  EXPECT_EQ(sub->count, 0);
  sub->count = 50;
  EXPECT_EQ(HListGetItem(sub, 2), sub->lastRootItem);
  EXPECT_FALSE(HListGetItem(sub, 3));
  // Inserting in front of the attached list's first item makes the new one
  // that list's first root item.
  const auto w = P("w");
  const TbxHandle item = HListNewItem(l, w.data(), 0, 0, 0, 0, false, false, 0);
  HListInsertBefore(l, x, item);
  EXPECT_EQ(sub->rootItem, item);
  EXPECT_EQ(Rows(sub), "w x y");
  // Deleting through the parent list keeps the attached list's root links.
  HListDeleteItem(l, item, true);
  EXPECT_EQ(sub->rootItem, x);
  HListDeleteItem(l, sub->lastRootItem, true);
  EXPECT_EQ(sub->lastRootItem, x) << "never the freed item";
  EXPECT_EQ(Rows(sub), "x");
  // Disposing an attached list leaves a stale id, met and unlinked by the
  // next walk.
  HListDispose(sub);
  EXPECT_FALSE(HListIsValid(sub));
  HListMarkDirty(l);
  EXPECT_EQ(Rows(l), "a p q");
  EXPECT_EQ(uint32_t(HListItemOf(a)->sublistList), 0u);
  EXPECT_FALSE(TbxHandle(HListItemOf(a)->firstChild));
}

TEST_F(HListTest, SearchesWalkTheWholeTreeInPreOrder) {
  HListRec* l = Tree();
  HListItemOf(d_)->reference = 3;  // after c in pre-order
  EXPECT_EQ(HListFindByRef(l->rootItem, 3), c_) << "inside collapsed sublists, first match";
  EXPECT_EQ(HListFindByRef(l->rootItem, 99), TbxHandle{});
  HListItemOf(b_)->reference = 0;
  EXPECT_EQ(HListFindItem(l, 0, false), e_) << "reference 0: the last root item";
  EXPECT_EQ(HListFindItem(l, 0, true), b_);
  HListItemOf(c_)->key = 40;
  HListItemOf(c_)->id = 6;
  EXPECT_EQ(HListFindByKey(l->rootItem, 40, 5), TbxHandle{});
  EXPECT_EQ(HListFindByKey(l->rootItem, 40, kHListAnyId), c_);
  TbxHandle parent{};
  bool found = false;
  EXPECT_EQ(HListFindPredecessor(l->rootItem, d_, &parent, &found), b_);
  EXPECT_TRUE(found);
  EXPECT_EQ(parent, a_);
}

TEST_F(HListTest, DeletingKeepsTheRootLinks) {
  HListRec* l = Tree();
  HListDeleteItem(l, e_, true);
  EXPECT_EQ(l->lastRootItem, a_);
  HListDeleteItem(l, b_, true);  // with c beneath it
  HListSetExpanded(a_, true);
  EXPECT_EQ(Rows(l), "a .d");
  HListDeleteItem(l, d_, true);
  EXPECT_FALSE(TbxHandle(HListItemOf(a_)->firstChild));
  HListDeleteItem(l, a_, true);
  EXPECT_FALSE(l->rootItem);
  EXPECT_FALSE(l->lastRootItem);
  EXPECT_EQ(Rows(l), "");
  // Clearing disposes owned attached lists, not independent ones.
  const TbxHandle owner = Add(l, "owner");
  HListRec* owned = NewList();
  Add(owned, "o");
  lists_.pop_back();  // disposed with l
  HListAttachSublist(l, owner, owned);
  HListClear(l);
  EXPECT_FALSE(HListIsValid(owned));
  EXPECT_EQ(l->count, 0);
}

TEST_F(HListTest, AListIsNeverAttachedUnderItselfOrAListItHolds) {
  HListRec* l = NewList();
  const TbxHandle own = Add(l, "own");
  HListAttachSublist(l, own, l);
  EXPECT_EQ(HListItemOf(own)->sublistList, 0u) << "under itself";
  HListRec* middle = NewList();
  const TbxHandle m = Add(middle, "m");
  HListRec* bottom = NewList();
  const TbxHandle b = Add(bottom, "b");
  lists_.pop_back();  // disposed with middle
  HListAttachSublist(middle, m, bottom);
  HListAttachSublist(bottom, b, l);
  EXPECT_EQ(HListItemOf(b)->sublistList, l->id) << "no cycle yet";
  lists_.erase(std::find(lists_.begin(), lists_.end(), middle));  // disposed with l
  HListAttachSublist(l, own, middle);
  EXPECT_EQ(HListItemOf(own)->sublistList, 0u) << "l holds middle through bottom";
  // Without the cycle the lists clear and copy as any others.
  HListAttachSublist(bottom, b, nullptr);
  HListAttachSublist(l, own, middle);
  EXPECT_EQ(HListItemOf(own)->sublistList, middle->id);
  HListRec* copy = NewList();
  HListCopy(l, copy);
  HListClear(l);
  EXPECT_FALSE(HListIsValid(middle));
}

TEST_F(HListTest, SelectingExpandsTheWayToTheItem) {
  HListRec* l = Tree();
  EXPECT_EQ(Rows(l), "a e");
  EXPECT_TRUE(HListSelectItem(l, c_, false, 0));
  EXPECT_EQ(Rows(l), "a .b ..c .d e");
  EXPECT_EQ(l->selected, 3);
  EXPECT_EQ(HListSelectedItem(l), c_);
  EXPECT_FALSE(HListSelectItem(l, TbxHandle{}, false, 0));
  // Expanding the item itself; selecting by key with a hint that differs.
  HListCollapseItem(a_);
  HListItemOf(e_)->key = 9;
  EXPECT_TRUE(HListSelectItemByKey(l, 9, 0, b_, true));
  EXPECT_EQ(HListSelectedItem(l), e_);
  EXPECT_TRUE(HListIsExpanded(b_));
  // Multiple selection: the marks, and leaving the mode keeps one row.
  l->multipleAllowed = 1;
  HListSetMultiSelection(l, true);
  HListSelectAll(l);
  EXPECT_TRUE(HListIsRowSelected(1, l));
  EXPECT_FALSE(HListIsRowSelected(int32_t(l->selected), l)) << "the current row is not marked";
  EXPECT_EQ(HListFirstSelectedIndex(l), 1);
  HListSelectItem(l, a_, false, 0);
  EXPECT_FALSE(HListInMultiSelection(l));
  EXPECT_EQ(l->selected, 1);
  EXPECT_TRUE(HListIsRowSelected(1, l));
}

TEST_F(HListTest, SortingOrdersEveryChainAndKeepsTheSelection) {
  HListRec* l = NewList();
  for (const char* t : {"pear", "Apple", "fig", "banana"}) Add(l, t);
  const TbxHandle fig = HListItemOf(HListItemOf(l->rootItem)->next)->next;
  const TbxHandle zed = Add(l, "zed", 0, fig);
  Add(l, "ant", 0, fig);
  HListSelectItem(l, zed, false, 0);
  HListSort(l, true);
  EXPECT_EQ(Rows(l), "Apple banana fig .ant .zed pear");
  EXPECT_EQ(HListSelectedItem(l), zed);
  EXPECT_EQ(Text(l->lastRootItem), "pear");
  HListSort(l, true);
  EXPECT_EQ(Rows(l), "Apple banana fig .ant .zed pear") << "sorted already";
  HListSort(l, false);
  EXPECT_EQ(Rows(l), "pear fig .zed .ant banana Apple");
  EXPECT_EQ(HListSelectedItem(l), zed);
}

TEST_F(HListTest, ACopyIsDeepAndIndependent) {
  HListRec* l = Tree();
  HListRec* sub = NewList();
  Add(sub, "s");
  HListAttachSublist(l, e_, sub);
  HListRec* copy = NewList();
  Add(copy, "old");
  HListCopy(l, copy);
  l->listBoxMode = copy->listBoxMode = 0;
  HListMarkDirty(l);
  EXPECT_EQ(Rows(copy), Rows(l));
  EXPECT_EQ(Rows(copy), "a .b ..c .d e .s");
  EXPECT_EQ(uint32_t(HListItemOf(copy->lastRootItem)->sublistList), 0u)
      << "attached items copied plainly";
  EXPECT_NE(HListFindByRef(copy->rootItem, 3), c_);
  HListClear(l);
  EXPECT_EQ(Rows(copy), "a .b ..c .d e .s");
  EXPECT_TRUE(HListIsValid(sub) == false) << "owned by l, disposed with it";
  lists_.erase(std::find(lists_.begin(), lists_.end(), sub));
  HListRec* dead = NewList();
  HListDispose(dead);
  HListCopy(l, dead);
  EXPECT_FALSE(dead->rootItem);
}

// A list nested far deeper than any stack frame per level would allow: the
// walks keep their own stacks.
TEST_F(HListTest, DeeplyNestedListsAreWalkedWithoutRecursion) {
  HListRec* l = NewList();
  TbxHandle parent = Add(l, "0");
  TbxHandle deepest = parent;
  for (int i = 1; i < 200000; ++i) deepest = parent = Add(l, "n", i, parent);
  l->listBoxMode = 0;
  EXPECT_EQ(HListCountAllItems(l), 200000);
  EXPECT_EQ(HListFindByRef(l->rootItem, 199999), deepest);
  HListRec* copy = NewList();
  HListCopy(l, copy);
  HListSort(l, true);
  HListEnsureBuilt(l);
  EXPECT_GT(l->count, 0);
  HListClear(l);
  HListClear(copy);
}

}  // namespace
