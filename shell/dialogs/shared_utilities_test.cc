// The dialogs' shared routines: bit strings, sizes in bytes or kilobytes,
// the walks from a descriptor to its table, moving list items and finding
// the row under a point, the order-by dialog's event classes.
#include "shell/dialogs/shared_utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/lists/list_test_support.h"
#include "engine/context/engine_test_support.h"
#include "engine/datafile/table_list.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/values/array_elements.h"
#include "platform/tbx_files.h"
#include "resources/pseudo/resource_access.h"
#include "shell/dialogs/app_dialog.h"
#include "shell/dialogs/list_moves.h"
#include "shell/dialogs/structure_lists.h"

namespace {

using list_test::Describe;
using list_test::FreeList;
using list_test::NewList;

std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

TEST(BitStrings, BitsCountFromTheLeastSignificantBitOfTheFirstByte) {
  uint8_t bytes[2] = {0, 0x02};
  EXPECT_TRUE(BitTestFwd(bytes, 9)) << "bit 9 is bit 1 of the second byte";
  EXPECT_FALSE(BitTestFwd(bytes, 8));
  EXPECT_FALSE(BitTestFwd(bytes, 1));
  BitSetFwd(bytes, 3);
  EXPECT_EQ(bytes[0], 0x08);
  BitClearFwd(bytes, 9);
  EXPECT_EQ(bytes[1], 0);
}

class SizeTexts : public testing::Test {
 protected:
  void SetUp() override {
    TbxFileSpec app;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
    SetAppResourceFileSpec(app);
    ASSERT_TRUE(ResOpenAppFile(kTbxReadPerm));
  }
  void TearDown() override {
    ResCloseAppFile();
    SetAppResourceFileSpec(TbxFileSpec{});
  }
};

TEST_F(SizeTexts, SizesFrom10240AreShownInKilobytes) {
  struct Case {
    int32_t size;
    const char* want;
  };
  const Case kCases[] = {
      {10239, "10,239 bytes"}, {10240, "10 KB"}, {0, "0 bytes"}, {5 * 1024 * 1024, "5,120 KB"}};
  for (const Case& c : kCases) {
    unsigned char out[256];
    FormatSizeKB(c.size, out);
    EXPECT_EQ(Text(out), c.want) << c.size;
  }
}

TEST(SmallUtilities, ComparatorsCountersAndKeyedArrays) {
  EXPECT_EQ(CompareUnsigned(0x80000000u, 1), 1) << "unsigned order";
  EXPECT_EQ(CompareUnsigned(1, 2), -1);
  EXPECT_EQ(CompareUnsigned(7, 7), 0);
  EXPECT_EQ(ShortMin(-3, 2), -3);

  std::vector<KeyedEntry> keyed;
  KeyedArrayAddUnique(&keyed, 5, 100);
  KeyedArrayAddUnique(&keyed, 6, 100);  // the object has an entry already
  EXPECT_EQ(keyed.size(), 1u);
  EXPECT_EQ(KeyedArrayTake(&keyed, 0), 0);
  EXPECT_EQ(KeyedArrayTake(&keyed, 100), 5);
  EXPECT_EQ(KeyedArrayTake(&keyed, 100), 0) << "taken once";

  std::vector<uint32_t> halves;
  ArrayAddSwapped(&halves, 0x00010002u);
  int16_t low = 0;
  EXPECT_EQ(ArrayGetHalves(halves, 1, &low), 2);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(ArrayGetHalves(halves, 2, &low), 0);
}

TEST(SmallUtilities, KeyedTablesAreSearchedOnlyAsFarAsTheHandleHolds) {
  // Two entries held, but a count of 5.
  const TbxHandle table = TbxHandleNew(2 + 2 * kKeyedEntrySize);
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(table));
  std::memset(p, 0, size_t(TbxHandleGetSize(table)));
  const int16_t count = 5, k1 = 7, k2 = 9;
  std::memcpy(p, &count, 2);
  std::memcpy(p + 2, &k1, 2);
  std::memcpy(p + 2 + kKeyedEntrySize, &k2, 2);
  uint8_t* entry = nullptr;
  EXPECT_EQ(FindEntryByKey(table, 9, &entry), 2);
  EXPECT_EQ(entry, p + 2 + kKeyedEntrySize);
  EXPECT_EQ(FindEntryByKey(table, 0, &entry), -1) << "the missing entries are not read";
  EXPECT_EQ(entry, nullptr);
  TbxHandleDispose(table);
}

class TableWalks : public testing::Test {
 protected:
  void TearDown() override { EngineClearTables(); }
};

TEST_F(TableWalks, ASubtableTwoLevelsDownBelongsToItsTopLevelTable) {
  EXPECT_FALSE(OwnerTableOfHandle(TbxHandleNew(4))) << "no structure open";
  EngineSetTableCount(2);
  EngineTable(1)->descriptor = engine_test::MakeDescriptor(1, {{"a", kFieldAlpha}});
  EngineTable(2)->descriptor =
      engine_test::MakeDescriptor(2, {{"n", kFieldInteger}, {"s", kFieldSubtable, 20, 12}});
  EngineAddSubtableDescriptor(
      12, engine_test::MakeDescriptor(0, {{"m", kFieldInteger}, {"t", kFieldSubtable, 20, 13}}));
  EngineAddSubtableDescriptor(13, engine_test::MakeDescriptor(0, {{"x", kFieldReal}}));
  const TbxHandle table2 = EngineTableDescriptor(2);
  EXPECT_EQ(OwnerTableOfHandle(EngineSubtableDescriptor(13)), table2);
  EXPECT_EQ(OwnerTableOfHandle(table2), table2);
  EXPECT_EQ(OwnerTableOfHandle(EngineTableDescriptor(1)), EngineTableDescriptor(1));
  EXPECT_TRUE(SubtableContains(table2, EngineSubtableDescriptor(13)));
  EXPECT_FALSE(SubtableContains(EngineTableDescriptor(1), EngineSubtableDescriptor(13)));

  // The fields as a list: the subtable wrapped, with its own fields beneath.
  SetHierListWrapTexts("[", "]");
  const TbxHandle chain = BuildFieldHierList(table2, 0, nullptr);
  EXPECT_EQ(Describe(chain), "n#0 [s]#0(m#0 [t]#0(x#0))");
  const int16_t id = HListItemOf(chain)->id;
  const int32_t icon = HListItemOf(chain)->icon;
  const uint8_t style = HListItemOf(HListItemOf(chain)->next)->style;
  EXPECT_EQ(id, 1) << "the field number";
  EXPECT_EQ(icon, kFieldIconBase + kFieldInteger);
  EXPECT_EQ(style, 2) << "subtables show bold";
  HListRec* list = NewList({});
  list->rootItem = chain;
  list->lastRootItem = HListItemOf(chain)->next;
  EXPECT_EQ(BuildStructureHierList(table2, 1, kHierNoSubtables, list), 1);
  EXPECT_EQ(Describe(list->rootItem), "n#0");
  FreeList(list);
}

class ListMoves : public testing::Test {
 protected:
  void SetUp() override { list_ = NewList({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}); }
  void TearDown() override { FreeList(list_); }
  HListRec* list_ = nullptr;
};

TEST_F(ListMoves, ItemsMoveBeforeATargetToTheEndOrOut) {
  struct Case {
    const char* name;
    int32_t position, target;
    bool moved;
    const char* after;
  };
  const Case kCases[] = {
      {"onto itself", 2, 2, false, "a#1 b#2 c#3 d#4"},
      {"position 0", 0, 2, false, "a#1 b#2 c#3 d#4"},
      {"position past the count", 5, 1, false, "a#1 b#2 c#3 d#4"},
      {"before another", 4, 2, true, "a#1 d#4 b#2 c#3"},
      {"before the first", 3, 1, true, "c#3 a#1 b#2 d#4"},
      {"past the end", 1, 9, true, "b#2 c#3 d#4 a#1"},
      {"to the end", 2, kHListMoveToEnd, true, "a#1 c#3 d#4 b#2"},
      {"the last to the end", 4, kHListMoveToEnd, true, "a#1 b#2 c#3 d#4"},
  };
  for (const Case& c : kCases) {
    FreeList(list_);
    list_ = NewList({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
    bool removed = true;
    const TbxHandle item = HListMoveItem(list_, c.position, c.target, &removed);
    EXPECT_EQ(bool(item), c.moved) << c.name;
    EXPECT_FALSE(removed) << c.name;
    EXPECT_EQ(Describe(list_->rootItem), c.after) << c.name;
    if (!c.moved) continue;
    EXPECT_EQ(HListSelectedItem(list_), item) << c.name << ": the moved item is selected";
    TbxHandle last;
    for (TbxHandle h = list_->rootItem; h; h = HListItemOf(h)->next) last = h;
    EXPECT_EQ(list_->lastRootItem, last) << c.name;
  }
}

TEST_F(ListMoves, AnItemTakenOutBelongsToTheCaller) {
  bool removed = false;
  const TbxHandle item = HListMoveItem(list_, 4, kHListMoveOut, &removed);
  ASSERT_TRUE(item);
  EXPECT_TRUE(removed);
  EXPECT_EQ(Describe(list_->rootItem), "a#1 b#2 c#3");
  const int32_t lastReference = HListItemOf(list_->lastRootItem)->reference;
  EXPECT_EQ(lastReference, 3);
  TbxHandleDispose(item);
}

TEST_F(ListMoves, TheRowUnderAPointAndTheEmptyPartBelowTheRows) {
  HListEnsureBuilt(list_);
  list_->frameRect = TbxRect{100, 10, 300, 200};
  list_->contentRect = TbxRect{101, 11, 299, 185};
  list_->rowHeight = 20;
  list_->firstRow = 1;  // one row scrolled away
  TbxRect r{};
  EXPECT_EQ(HListRowAt(list_, 100, &r), 2);
  EXPECT_EQ(r.top, 101);
  EXPECT_EQ(r.bottom, 121);
  EXPECT_EQ(r.left, 11);
  EXPECT_EQ(HListRowAt(list_, 145, &r), 4);
  EXPECT_EQ(r.top, 141);
  // Below the rows: -1 and the part of the list under the last one.
  EXPECT_EQ(HListRowAt(list_, 170, &r), -1);
  EXPECT_EQ(r.top, 100 + (4 - 1) * 20 + 1);
  EXPECT_EQ(r.left, 11);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 299);
  EXPECT_EQ(HListRowAt(list_, 170, nullptr), -1);
}

TEST(OrderByEvents, KeysDoubleClicksAndDropsAreClassified) {
  struct Case {
    const char* name;
    int16_t kind;  // the platform event
    uint8_t character;
    const char* hit;
    int16_t code;  // the form event
    OrderByDrop drop;
    bool want, flag;
    int16_t position;
  };
  const Case kCases[] = {
      {"delete on the order list", kEventKeyDown, 127, "aOrder", 4, {}, true, true, -2},
      {"backspace, auto key", kEventAutoKey, 8, "aOrder", 17, {}, true, true, -2},
      {"delete on the field list", kEventKeyDown, 127, "aFields", 4, {}, false, false, 0},
      {"another key", kEventKeyDown, 'a', "aOrder", 4, {}, false, false, 0},
      {"double click in the fields", kEventMouseDown, 0, "aFields", 13, {}, true, false, -1},
      {"double click elsewhere", kEventMouseDown, 0, "aOrder", 13, {}, false, false, 0},
      {"a field dropped", 0, 0, "aOrder", 16, {3, true, "aFields"}, true, false, 3},
      {"an order line moved", 0, 0, "aOrder", 16, {2, true, "aOrder"}, true, true, 2},
      {"a drop from elsewhere", 0, 0, "aOrder", 16, {2, false, "aFields"}, false, false, 2},
      {"another code", 0, 0, "aOrder", 1, {}, false, false, 0},
  };
  for (const Case& c : kCases) {
    ProcessEventRecord e;
    e.kind = uint16_t(c.kind);
    e.message = c.character;
    int16_t position = 0;
    bool flag = true;
    EXPECT_EQ(ADialOrderBy::ClassifyListEvent(e, c.hit, c.code, "aFields", "aOrder", c.drop,
                                              &position, &flag),
              c.want)
        << c.name;
    EXPECT_EQ(flag, c.flag) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
  }
}

// The three-way choice of a dialog: its variable holds 'STR#' 868's three
// texts with the element given current.
TEST_F(SizeTexts, TheThreeChoicesFillTheDialogsVariable) {
  DialogContext* dialog = NewDialogContext(true);
  ASSERT_NE(dialog, nullptr);
  DialogSetChoiceFromList868(dialog, "vScope", 2);
  ValueCell array;
  ASSERT_TRUE(DialogGetVariable(dialog, "vScope", &array));
  EXPECT_EQ(array.type, kValTextArray);
  ASSERT_EQ(ArrayCount(&array), 3);
  unsigned char item[256];
  GetTextArrayElement(&array, 1, item, 255);
  EXPECT_EQ(Text(item), "All");
  GetTextArrayElement(&array, 3, item, 255);
  EXPECT_EQ(Text(item), "None");
  EXPECT_EQ(DialogGetLongVariable(dialog, "vScope"), 2) << "the current element";
  CloseDialogContext(dialog, false);
}

}  // namespace
