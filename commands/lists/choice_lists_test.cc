#include "commands/lists/choice_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/lists/list_test_support.h"
#include "platform/tbx_files.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

using list_test::Describe;
using list_test::FreeList;
using list_test::NewList;
using list_test::Node;
using value_test::P;

std::vector<uint8_t> Bytes(TbxHandle h) {
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return std::vector<uint8_t>(p, p + TbxHandleGetSize(h));
}

class ChoiceListTest : public list_test::StructureListTest {
 protected:
  // A new choice list of the name holding the list; its number.
  int16_t Save(const char* name, HListRec* list) {
    int16_t number = 0, index = 0;
    EXPECT_EQ(ChoiceListCreate(P(name).data(), &number, &index), 0);
    EXPECT_EQ(SaveChoiceList(number, list), 0);
    return number;
  }
  // 'List' number replaced by the bytes.
  void PutList(int16_t number, const std::vector<uint8_t>& bytes) {
    if (TbxHandle old = PseudoGet1Resource(kChoiceListType, number)) PseudoRemoveResource(old);
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    ASSERT_EQ(PseudoAddResource(h, kChoiceListType, number), 0);
  }
};

TEST_F(ChoiceListTest, ThreeLevelsRoundTripWithTheirPropertiesAndTheHeader) {
  HListRec* list = NewList(
      {{"Fruit", 1, {{"Apple", 11, {{"Cox", 111}, {"Gala", 112}}}, {"Pear", 12}}}, {"Veg", 2}});
  HListItemOf(list->rootItem)->style = 5;
  HListItemOf(list->rootItem)->editable = 1;
  HListItemOf(list->rootItem)->key = 77;
  list->expandPicture = 140;
  list->minRowHeight = 20;
  list->editable = 1;
  const int16_t number = Save("Food", list);

  HListRec* back = NewList({{"stale", 9}});
  EXPECT_EQ(LoadChoiceList(number, back, false), 0);
  EXPECT_EQ(Describe(back->rootItem), Describe(list->rootItem));
  EXPECT_EQ(Describe(back->rootItem), "Fruit#1(Apple#11(Cox#111 Gala#112) Pear#12) Veg#2");
  const HListItem* first = HListItemOf(back->rootItem);
  EXPECT_EQ(first->style, 5);
  EXPECT_EQ(first->editable, 1);
  EXPECT_EQ(int32_t(first->key), 77);
  EXPECT_EQ(HListItemOf(first->next)->editable, 0);
  EXPECT_EQ(back->lastRootItem, first->next);
  EXPECT_EQ(back->expandPicture, 140);
  EXPECT_EQ(back->minRowHeight, 20);
  EXPECT_EQ(back->editable, 0) << "the list's flag only with apply";
  EXPECT_EQ(back->selected, 1);
  EXPECT_EQ(HListItemOf(HListGetItem(back, 1))->selected, 1);

  EXPECT_EQ(LoadChoiceList(number, back, true), 0);
  EXPECT_EQ(back->editable, 1);
  FreeList(back);
  FreeList(list);
}

TEST_F(ChoiceListTest, StoredBigEndianWithALongNameAfterItsRecord) {
  const std::string forty(40, 'x');
  HListRec* list = NewList({{forty, 0x01020304}, {"Short", 7}});
  const int16_t number = Save("Long", list);
  const std::vector<uint8_t> b = Bytes(PseudoGet1Resource(kChoiceListType, number));
  ASSERT_GE(b.size(), size_t(44 + 2 + 50 + 41));
  EXPECT_EQ(b[36], 255);
  EXPECT_EQ(b[32 + 2], 0);  // expandPicture 0, big-endian
  // First item: marker 1, the record, then the 40 characters.
  EXPECT_EQ(b[44], 0);
  EXPECT_EQ(b[45], 1);
  const uint8_t* rec = b.data() + 46;
  EXPECT_EQ(std::vector<uint8_t>(rec + 4, rec + 8), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(rec[10], 0) << "the name field of a long name is empty";
  EXPECT_EQ(rec[47], 1) << "long-name flag";
  EXPECT_EQ(rec[46], 0);
  EXPECT_EQ(rec[50], 40);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec + 51), 40), forty);
  // Second item: short name in its record; then the top level's 0.
  const uint8_t* second = rec + 50 + 41;
  EXPECT_EQ(second[1], 1);
  EXPECT_EQ(second[2 + 47], 0);
  EXPECT_EQ(second[2 + 10], 5);
  EXPECT_EQ(b.size(), size_t(44 + 2 + 50 + 41 + 2 + 50 + 2));

  HListRec* back = NewList({});
  EXPECT_EQ(LoadChoiceList(number, back, true), 0);
  EXPECT_EQ(Describe(back->rootItem), forty + "#16909060 Short#7");
  FreeList(back);
  FreeList(list);
}

// A save whose new bytes find no room in the file (the file's space cannot
// be read) fails and leaves the old list whole, in memory and on disk.
TEST_F(ChoiceListTest, AFailedSaveKeepsTheOldList) {
  HListRec* old = NewList({{"Old", 1, {{"Kept", 2}}}});
  const int16_t number = Save("Keep", old);
  FreeList(old);
  // Reopened, the file reads its space only when an allocation needs it.
  PseudoCloseResFile(ref_, true);
  ref_ = files_.Open("Base.QzB");
  ASSERT_GT(ref_, 0);
  gDatabaseFiles.structureRef = ref_;
  ASSERT_TRUE(PseudoGet1Resource(kChoiceListType, number)) << "the old list's bytes in memory";

  HListRec* fresh = NewList({{"New", 3}});
  tbx::FailFileRead(1, kIOErr, true);
  EXPECT_NE(SaveChoiceList(number, fresh), 0);
  tbx::ResetFileControls();
  HListRec* back = NewList({});
  EXPECT_EQ(LoadChoiceList(number, back, false), 0);
  EXPECT_EQ(Describe(back->rootItem), "Old#1(Kept#2)");
  ASSERT_EQ(PseudoUpdateResFile(ref_), 0);
  PseudoCloseResFile(ref_, false);
  ref_ = files_.Open("Base.QzB");
  gDatabaseFiles.structureRef = ref_;
  EXPECT_EQ(LoadChoiceList(number, back, false), 0);
  EXPECT_EQ(Describe(back->rootItem), "Old#1(Kept#2)") << "and on disk";
  // Once the file reads again the save goes through.
  EXPECT_EQ(SaveChoiceList(number, fresh), 0);
  EXPECT_EQ(LoadChoiceList(number, back, false), 0);
  EXPECT_EQ(Describe(back->rootItem), "New#3");
  FreeList(fresh);
  FreeList(back);
}

// A save whose update cannot write fails and puts the old bytes back: a
// later update of the structure writes the old list, not the one the user
// was told is not saved.
TEST_F(ChoiceListTest, AFailedUpdateLeavesNoNewListForALaterUpdate) {
  HListRec* old = NewList({{"Old", 1, {{"Kept", 2}}}});
  const int16_t number = Save("Keep", old);
  FreeList(old);
  HListRec* fresh = NewList({{"New", 3}});
  tbx::FailFileWrite(1, kIOErr, true);
  EXPECT_NE(SaveChoiceList(number, fresh), 0);
  tbx::ResetFileControls();
  HListRec* back = NewList({});
  EXPECT_EQ(LoadChoiceList(number, back, false), 0);
  EXPECT_EQ(Describe(back->rootItem), "Old#1(Kept#2)");
  // Another resource's change, written by a later update.
  const TbxHandle other = TbxHandleNew(4);
  ASSERT_EQ(PseudoAddResource(other, TbxFourCC("Othr"), 1), 0);
  ASSERT_EQ(PseudoUpdateResFile(ref_), 0);
  PseudoCloseResFile(ref_, false);
  ref_ = files_.Open("Base.QzB");
  ASSERT_GT(ref_, 0);
  gDatabaseFiles.structureRef = ref_;
  EXPECT_EQ(LoadChoiceList(number, back, false), 0);
  EXPECT_EQ(Describe(back->rootItem), "Old#1(Kept#2)") << "on disk after the later update";
  EXPECT_TRUE(PseudoGet1Resource(TbxFourCC("Othr"), 1)) << "the later update was written";
  FreeList(fresh);
  FreeList(back);
}

// A new choice list whose update fails is taken back: neither its name nor
// its list is left for a later update to write.
TEST_F(ChoiceListTest, ANewListWhoseUpdateFailsIsTakenBack) {
  tbx::FailFileWrite(1, kIOErr, true);
  int16_t number = 0, index = 0;
  EXPECT_NE(ChoiceListCreate(P("Fresh").data(), &number, &index), 0);
  tbx::ResetFileControls();
  EXPECT_EQ(FindChoiceListIndex(P("Fresh").data()), 0);
  EXPECT_FALSE(PseudoGet1Resource(kChoiceListType, number));
  const TbxHandle other = TbxHandleNew(4);
  ASSERT_EQ(PseudoAddResource(other, TbxFourCC("Othr"), 1), 0);
  ASSERT_EQ(PseudoUpdateResFile(ref_), 0);
  PseudoCloseResFile(ref_, false);
  ref_ = files_.Open("Base.QzB");
  ASSERT_GT(ref_, 0);
  gDatabaseFiles.structureRef = ref_;
  EXPECT_EQ(FindChoiceListIndex(P("Fresh").data()), 0) << "on disk after the later update";
  EXPECT_FALSE(PseudoGet1Resource(kChoiceListType, number));
  HListRec* later = NewList({{"Later", 1}});
  EXPECT_NE(Save("Later", later), 0) << "the directory still takes names";
  FreeList(later);
}

TEST_F(ChoiceListTest, DirectoryLookupsAndAddingUnderATakenNumber) {
  const TbxHandle five = TbxHandleNew(4);
  ASSERT_EQ(PseudoAddResource(five, kChoiceListType, 5), 0);
  const std::string longName = "A name of more than thirty-one characters";
  const TbxHandle data = TbxHandleNew(46);
  int16_t number = 5, index = 0;
  ASSERT_EQ(AddChoiceList(data, P(longName).data(), &number, &index), 0);
  EXPECT_NE(number, 5) << "'List' 5 exists: a new number";
  EXPECT_EQ(PseudoGet1Resource(kChoiceListType, number), data);
  EXPECT_EQ(index, 1);
  const TbxHandle dir = PseudoGet1Resource(kChoiceListDirectoryType, 0);
  const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(dir));
  int16_t count;
  int32_t stamp;
  std::memcpy(&count, d, 2);
  std::memcpy(&stamp, d + 2, 4);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(stamp, 1);
  EXPECT_GE(TbxHandleGetSize(dir), 6 + 34 + 4);

  // The first 31 characters decide, whatever follows them.
  EXPECT_EQ(FindChoiceListId(P(longName.substr(0, 31) + " and more").data()), number);
  EXPECT_EQ(FindChoiceListId(P(longName.substr(0, 30)).data()), -1);
  EXPECT_EQ(FindChoiceListIndex(P(longName).data()), 1);
  EXPECT_EQ(FindChoiceListIndexById(number), 1);
  EXPECT_EQ(FindChoiceListIndexById(5), 0);

  unsigned char name[81] = {0};
  int16_t asked = number;
  bool locked = true;
  EXPECT_EQ(GetChoiceListResource(name, &asked, &locked), data);
  EXPECT_FALSE(locked);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), longName.substr(0, 31));
  std::memcpy(name, P("Nothing").data(), 8);
  EXPECT_EQ(GetChoiceListResource(name, &asked, &locked), TbxHandle{});
  EXPECT_EQ(asked, 0);
}

TEST_F(ChoiceListTest, ADirectoryCountItsSizeCannotHoldIsDamage) {
  int16_t number = 0, index = 0;
  ASSERT_EQ(ChoiceListCreate(P("Only").data(), &number, &index), 0);
  const TbxHandle dir = PseudoGet1Resource(kChoiceListDirectoryType, 0);
  const int16_t lie = 1000;
  std::memcpy(TbxHandleDeref(dir), &lie, 2);
  EXPECT_EQ(FindChoiceListId(P("Only").data()), -1);
  EXPECT_EQ(FindChoiceListIndexById(number), 0);
  const TbxHandle data = TbxHandleNew(4);
  int16_t another = 0;
  EXPECT_EQ(AddChoiceList(data, P("More").data(), &another, &index), kChoiceListDamaged);
  TbxHandleDispose(data);
}

// A 'List' header, then the given bytes.
std::vector<uint8_t> ListBytes(const std::vector<uint8_t>& items) {
  std::vector<uint8_t> b(44, 0);
  b[36] = 255;
  b.insert(b.end(), items.begin(), items.end());
  return b;
}
// One item's marker and record (big-endian), named "n", with a sublist flag.
std::vector<uint8_t> ItemBytes(int32_t reference, bool sublist) {
  std::vector<uint8_t> b = {0, 1};
  uint8_t rec[50] = {};
  rec[4] = uint8_t(reference >> 24);
  rec[5] = uint8_t(reference >> 16);
  rec[6] = uint8_t(reference >> 8);
  rec[7] = uint8_t(reference);
  rec[10] = 1;
  rec[11] = 'n';
  rec[46] = sublist ? 1 : 0;
  b.insert(b.end(), rec, rec + 50);
  return b;
}

TEST_F(ChoiceListTest, DamagedListsAreReadDefensively) {
  HListRec* list = NewList({});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int16_t error;
    const char* tree;
  };
  std::vector<uint8_t> deep;
  for (int i = 0; i < kChoiceListMaxDepth + 2; ++i) {
    const auto item = ItemBytes(i, true);
    deep.insert(deep.end(), item.begin(), item.end());
  }
  std::vector<uint8_t> cut = ItemBytes(1, false);
  cut.resize(30);
  std::vector<uint8_t> longCut = ItemBytes(2, false);
  longCut[2 + 47] = 1;
  longCut.push_back(200);
  longCut.push_back('x');
  const std::vector<uint8_t> one = ItemBytes(1, false);
  std::vector<uint8_t> badMarker = one;
  badMarker.insert(badMarker.end(), {0, 7});
  const Case cases[] = {
      {"header only", std::vector<uint8_t>(10, 0), kBlobReadPastEnd, ""},
      {"no end mark", ListBytes(one), kBlobReadPastEnd, "n#1"},
      {"a cut record", ListBytes(cut), kBlobReadPastEnd, ""},
      {"a long name past the end", ListBytes(longCut), kBlobReadPastEnd, ""},
      {"a marker neither 0 nor 1", ListBytes(badMarker), kChoiceListDamaged, "n#1"},
      {"sublists nested too deep", ListBytes(deep), kChoiceListDamaged, nullptr},
  };
  for (const Case& c : cases) {
    PutList(300, c.bytes);
    EXPECT_EQ(LoadChoiceList(300, list, true), c.error) << c.what;
    if (c.tree != nullptr) {
      EXPECT_EQ(Describe(list->rootItem), c.tree) << c.what;
    } else {
      EXPECT_EQ(HListCountAllItems(list), kChoiceListMaxDepth + 1)
          << c.what << ": what was read stays";
    }
  }
  EXPECT_EQ(LoadChoiceList(301, list, true), kPseudoErrNotFound) << "a missing resource";
  EXPECT_EQ(list->rootItem, TbxHandle{});
  FreeList(list);
}

}  // namespace
