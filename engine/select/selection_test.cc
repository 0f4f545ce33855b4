// Selections in their three forms, their switching, the spill file and the
// bit operations.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/select/select_test_support.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/sort_table.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/records/sort_criteria.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

using select_test::SelectTest;

class SelectionTest : public SelectTest {};

std::vector<int32_t> FileWords(const std::string& path, size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::vector<int32_t> out(count, -7);
  in.read(reinterpret_cast<char*>(out.data()), std::streamsize(count * 4));
  return out;
}

TEST_F(SelectionTest, ArrayEntriesAndCapacity) {
  SetSelectionSize(kNumbers, 128);
  EXPECT_EQ(CacheHandleSize(State(kNumbers)->selection), 1024) << "4 x 128 rounds strictly up";
  SetSelectionSize(kNumbers, 127);
  EXPECT_EQ(CacheHandleSize(State(kNumbers)->selection), 512);
  for (int32_t p = 0; p < 127; ++p) SelectionSetAt(p, kNumbers, 1000 + p);
  EXPECT_EQ(SelectionGetAt(0, kNumbers), 1000);
  EXPECT_EQ(SelectionGetAt(126, kNumbers), 1126);
  EXPECT_EQ(SelectionGetAt(127, kNumbers), -1) << "the position equal to the count";
  EXPECT_EQ(SelectionGetAt(-1, kNumbers), -1);
  SetSelectionSize(kNumbers, 1);
  EXPECT_EQ(CacheHandleSize(State(kNumbers)->selection), 8);
  EXPECT_EQ(SelectionGetAt(0, kNumbers), 1000) << "one entry keeps the first";
  const int32_t stamp = State(kNumbers)->selectionStamp;
  SetSelectionSize(kNumbers, 0);
  EXPECT_EQ(SelectionCount(kNumbers), 0);
  EXPECT_GT(State(kNumbers)->selectionStamp, stamp);
}

TEST_F(SelectionTest, AllRecordsIsABitmapWithoutDeletedRecords) {
  SaveNumbers(40);
  ASSERT_TRUE(RecordDelete(kNumbers, 3, true, false));
  ASSERT_TRUE(RecordDelete(kNumbers, 35, true, false));
  SelectAllRecords(kNumbers);
  ASSERT_TRUE(SelectionIsBitmap(kNumbers));
  EXPECT_EQ(SelectionCount(kNumbers), 38);
  EXPECT_EQ(State(kNumbers)->bitmapDensePrefix, 0) << "record 3 breaks the first word";
  EXPECT_EQ(SelectionGetAt(2, kNumbers), 2);
  EXPECT_EQ(SelectionGetAt(3, kNumbers), 4);
  EXPECT_EQ(SelectionGetAt(33, kNumbers), 34);
  EXPECT_EQ(SelectionGetAt(34, kNumbers), 36);
  EXPECT_EQ(SelectionGetAt(37, kNumbers), 39);
  EXPECT_EQ(SelectionGetAt(38, kNumbers), -1);
  EXPECT_EQ(State(kNumbers)->currentRecord, 0) << "the first record is loaded";
  EXPECT_EQ(SelectionFind(kNumbers, 36), 34);
  EXPECT_EQ(SelectionFind(kNumbers, 3), -1);

  // A bitmap resized to a non-zero count stays a bitmap sized to the table.
  SetSelectionSize(kNumbers, 5);
  EXPECT_TRUE(SelectionIsBitmap(kNumbers));
  EXPECT_EQ(CacheHandleSize(State(kNumbers)->selection), 8) << "40 records: 5 bytes, rounded";
  SetSelectionSize(kNumbers, 0);
  EXPECT_FALSE(SelectionIsBitmap(kNumbers));
  EXPECT_EQ(SelectionCount(kNumbers), 0);
  EXPECT_EQ(CacheHandleSize(State(kNumbers)->selection), 4);
}

TEST_F(SelectionTest, DensePrefixCountsFullLeadingWords) {
  SaveNumbers(70);
  ASSERT_TRUE(RecordDelete(kNumbers, 65, true, false));
  SelectAllRecords(kNumbers);
  EXPECT_EQ(State(kNumbers)->bitmapDensePrefix, 64);
  EXPECT_EQ(SelectionGetAt(63, kNumbers), 63);
  EXPECT_EQ(SelectionGetAt(64, kNumbers), 64);
  EXPECT_EQ(SelectionGetAt(65, kNumbers), 66);
  EXPECT_EQ(SelectionGetAt(68, kNumbers), 69);
}

TEST_F(SelectionTest, AllRecordsOfATableWithEveryRecordDeletedIsEmpty) {
  SaveNumbers(3);
  for (int32_t r = 0; r < 3; ++r) ASSERT_TRUE(RecordDelete(kNumbers, r, true, false));
  SelectAllRecords(kNumbers);
  EXPECT_EQ(SelectionCount(kNumbers), 0);
  EXPECT_FALSE(State(kNumbers)->loaded);
}

TEST_F(SelectionTest, AllRecordsInsideATransactionEndsWithTheCreatedRecords) {
  SaveNumbers(6);
  TableReleaseCurrent(kNumbers);
  CurrentEngineProcess()->transactionActive = 1;
  TableState* s = State(kNumbers);
  s->transactionNumbers = 3;
  s->transactionAddedCount = 2;
  // Record 4 was deleted in the transaction; created record 0 has no version
  // (created and deleted again), 1 and 2 are held.
  ASSERT_TRUE(TransactionRecordMapSet(4, kNumbers, TransactionSlot::NoVersion()));
  ASSERT_TRUE(
      TransactionRecordMapSet(kTransactionRecordBase, kNumbers, TransactionSlot::NoVersion()));
  for (int32_t j : {1, 2}) {
    ASSERT_TRUE(TransactionRecordMapSet(
        kTransactionRecordBase + j, kNumbers,
        TransactionSlot::InMemory(CacheHandleNew(8, kCacheTagTransactionVersion))));
  }
  SelectAllRecords(kNumbers);
  EXPECT_FALSE(SelectionIsBitmap(kNumbers));
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{0, 1, 2, 3, 5, kTransactionRecordBase + 1,
                                                      kTransactionRecordBase + 2}));
  TableReleaseCurrent(int16_t(-kNumbers));
  TransactionRecordMapsRelease(s);
  s->transactionNumbers = 0;
  s->transactionAddedCount = 0;
  CurrentEngineProcess()->transactionActive = 0;
}

TEST_F(SelectionTest, SmallCacheZoneSpillsTheArrayAndReadsItBackByPages) {
  ASSERT_GT(CacheZoneCreate(64 * 1024, 64 * 1024), 0);
  SelectRecords(kNumbers, std::vector<int32_t>(1000, 0));
  for (int32_t p = 0; p < 1000; ++p) SelectionSetAt(p, kNumbers, p * 3);
  ASSERT_FALSE(SelectionIsPaged(kNumbers));

  SetSelectionSize(kNumbers, 30000);  // 120 KB: more than the zone holds
  ASSERT_TRUE(SelectionIsPaged(kNumbers));
  EXPECT_EQ(SelectionCount(kNumbers), 30000);
  const std::string file = PrivateFile("1$1.sel");
  ASSERT_TRUE(Exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), size_t((30000 * 4 + 511) / 512 * 512 + 4106));
  const std::vector<int32_t> head = FileWords(file, 1000);
  EXPECT_EQ(head[0], 0);
  EXPECT_EQ(head[999], 2997) << "the array went to the file in native order";

  // Pages come in on demand and go back when changed.
  EXPECT_EQ(CacheWordAt(State(kNumbers)->selection, 0), 0) << "no page loaded yet";
  EXPECT_EQ(SelectionGetAt(999, kNumbers), 2997);
  EXPECT_NE(CacheWordAt(State(kNumbers)->selection, 0), 0);
  SelectionSetAt(25000, kNumbers, 77);
  SelectionSetAt(29999, kNumbers, 78);
  EXPECT_EQ(SelectionGetAt(25000, kNumbers), 77);
  ASSERT_EQ(SelectionWritePages(kNumbers, true), 0);
  EXPECT_EQ(CacheWordAt(State(kNumbers)->selection, 24), 0) << "dropped";
  EXPECT_EQ(FileWords(file, 25001)[25000], 77);
  EXPECT_EQ(SelectionGetAt(25000, kNumbers), 77);
  EXPECT_EQ(SelectionGetAt(29999, kNumbers), 78) << "the last page is short of the file end";
  EXPECT_EQ(SelectionGetAt(30000, kNumbers), -1);

  // Within the same page count only the count changes; growing adds pages.
  SetSelectionSize(kNumbers, 29800);
  EXPECT_TRUE(SelectionIsPaged(kNumbers));
  EXPECT_EQ(SelectionCount(kNumbers), 29800);
  SetSelectionSize(kNumbers, 40000);
  EXPECT_EQ(SelectionCount(kNumbers), 40000);
  SelectionSetAt(39999, kNumbers, 5);
  EXPECT_EQ(SelectionGetAt(39999, kNumbers), 5);
  EXPECT_EQ(SelectionGetAt(999, kNumbers), 2997);

  // Resized to 0 the file goes and the selection is an array again.
  SetSelectionSize(kNumbers, 0);
  EXPECT_FALSE(SelectionIsPaged(kNumbers));
  EXPECT_FALSE(Exists(file));
  EXPECT_EQ(SelectionCount(kNumbers), 0);
  SetSelectionSize(kNumbers, 3);
  SelectionSetAt(2, kNumbers, 9);
  EXPECT_EQ(SelectionGetAt(2, kNumbers), 9);
}

TEST_F(SelectionTest, SpillFilesLiveInAPrivateFolder) {
  SelectRecords(kNumbers, {4, 5, 6});
  // A file planted under the spill name in the parent folder is not used.
  {
    std::ofstream(dir_ + "/1$1.sel") << "planted";
  }
  ASSERT_EQ(SpillSelection(kNumbers, -1), 0);
  const std::string folder = EngineTemporaryFolderPath();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(std::filesystem::path(folder).parent_path(), std::filesystem::path(dir_));
  struct stat st{};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(Exists(PrivateFile("1$1.sel")));
  EXPECT_EQ(std::filesystem::file_size(dir_ + "/1$1.sel"), 7u) << "the planted file is untouched";
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{4, 5, 6}));

  // Another process's spill of the same table has its own file.
  select_test::gProcess = 2;
  SelectRecords(kNumbers, {8});
  ASSERT_EQ(SpillSelection(kNumbers, -1), 0);
  EXPECT_TRUE(Exists(PrivateFile("1$2.sel")));
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{8}));
  select_test::gProcess = 1;
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{4, 5, 6})) << "the open file switches back";
}

TEST_F(SelectionTest, FailedSpillLeavesTheArray) {
  SelectRecords(kNumbers, {1, 2, 3});
  tbx::FailFileWrite(1, kDskFulErr, true);
  EXPECT_EQ(SpillSelection(kNumbers, -1), kDskFulErr);
  tbx::ResetFileControls();
  EXPECT_EQ(LastOSError, kDskFulErr);
  EXPECT_FALSE(SelectionIsPaged(kNumbers));
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_FALSE(Exists(PrivateFile("1$1.sel"))) << "the half-written file is removed";
}

TEST_F(SelectionTest, FailedPagedGrowthKeepsTheCount) {
  SelectRecords(kNumbers, {1, 2, 3});
  ASSERT_EQ(SpillSelection(kNumbers, -1), 0);
  tbx::FailFileWrite(1, kDskFulErr, true);
  SetSelectionSize(kNumbers, 5000);
  tbx::ResetFileControls();
  EXPECT_EQ(LastOSError, kDskFulErr);
  EXPECT_EQ(SelectionCount(kNumbers), 3) << "a failure is not a resize";
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(SpillSelection(kNumbers, -1), 0) << "already spilled: nothing to do";
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(SelectionTest, CacheShortageSpillsLargeArraysAndDropsPages) {
  std::vector<int32_t> many(2000);
  for (int32_t i = 0; i < 2000; ++i) many[size_t(i)] = i;
  SelectRecords(kNumbers, many);
  SelectRecords(kNames, {1, 2});
  EXPECT_EQ(SpillProcessSelections(1000, 0), 1100) << "a spill meets the request";
  EXPECT_TRUE(SelectionIsPaged(kNumbers));
  EXPECT_FALSE(SelectionIsPaged(kNames)) << "small arrays stay";
  SelectionSetAt(1500, kNumbers, -5);
  EXPECT_GT(SpillProcessSelections(100000, 0), 0);
  EXPECT_EQ(CacheWordAt(State(kNumbers)->selection, 1), 0) << "the changed page was dropped";
  EXPECT_EQ(SelectionGetAt(1500, kNumbers), -5) << "after being written";
  EXPECT_EQ(SelectionGetAt(1999, kNumbers), 1999);
}

// The process layer's walk, over the fixture's states in process order.
void VisitStatesForTest(EngineProcessStateVisitor visit, void* context) {
  for (auto& [process, state] : *select_test::gStates) {
    if (!visit(&state, process, context)) return;
  }
}

TEST_F(SelectionTest, CacheShortageSpillsTheSelectionsOfEveryProcessInTurn) {
  SetEngineProcessStatesProc(VisitStatesForTest);
  std::vector<int32_t> many(2000), doubled(2000);
  for (int32_t i = 0; i < 2000; ++i) {
    many[size_t(i)] = i;
    doubled[size_t(i)] = 2 * i;
  }
  select_test::gProcess = 2;
  SelectRecords(kNumbers, many);
  select_test::gProcess = 3;
  SelectRecords(kNumbers, doubled);
  select_test::gProcess = 1;  // the running process holds nothing large
  SelectRecords(kNames, {1, 2});

  // Process 2 spills into a file of its own; that meets the request, so
  // process 3 keeps its array.
  EXPECT_EQ(SpillProcessSelections(1000, 0), 1100);
  EXPECT_FALSE(SelectionIsPaged(kNames));
  select_test::gProcess = 2;
  ASSERT_TRUE(SelectionIsPaged(kNumbers));
  EXPECT_EQ(State(kNumbers)->spillProcess, 2);
  EXPECT_TRUE(Exists(PrivateFile("1$2.sel")));
  EXPECT_FALSE(Exists(PrivateFile("1$1.sel")));
  EXPECT_EQ(SelectionGetAt(1999, kNumbers), 1999);
  SelectionSetAt(1500, kNumbers, -5);
  select_test::gProcess = 3;
  EXPECT_FALSE(SelectionIsPaged(kNumbers));

  // A larger request: process 2's changed page is written to its file and
  // dropped, then process 3's array spills.
  select_test::gProcess = 1;
  EXPECT_EQ(SpillProcessSelections(100000, 0), 100100);
  select_test::gProcess = 2;
  EXPECT_EQ(CacheWordAt(State(kNumbers)->selection, 1), 0) << "the changed page was dropped";
  EXPECT_EQ(SelectionGetAt(1500, kNumbers), -5) << "after being written";
  select_test::gProcess = 3;
  ASSERT_TRUE(SelectionIsPaged(kNumbers));
  EXPECT_EQ(Selected(kNumbers), doubled);
  select_test::gProcess = 1;
}

TEST_F(SelectionTest, FromBitmapListsRecordsInOrderAndPagesWhenShort) {
  // Every other record of 40000, as an array while memory lasts.
  SetRecordCount(kNumbers, 40000);
  SetRecordCount(kNames, 40000);
  const TbxHandle bits = TbxHandleNew(5000);
  auto* b = static_cast<uint8_t*>(TbxHandleDeref(bits));
  std::memset(b, 0, 5000);
  for (int32_t r = 0; r < 40000; r += 2) BitArraySet(b, r);
  SelectionFromBitmap(bits, kNumbers);
  EXPECT_FALSE(SelectionIsPaged(kNumbers));
  EXPECT_EQ(SelectionCount(kNumbers), 20000);
  EXPECT_EQ(SelectionGetAt(0, kNumbers), 0);
  EXPECT_EQ(SelectionGetAt(19999, kNumbers), 39998);

  // With a small cache zone the numbers go straight to the file by pages.
  ASSERT_GT(CacheZoneCreate(64 * 1024, 64 * 1024), 0);
  SelectionFromBitmap(bits, kNames);
  ASSERT_TRUE(SelectionIsPaged(kNames));
  EXPECT_EQ(SelectionCount(kNames), 20000);
  EXPECT_EQ(SelectionGetAt(1023, kNames), 2046);
  EXPECT_EQ(SelectionGetAt(1024, kNames), 2048);
  EXPECT_EQ(SelectionGetAt(19999, kNames), 39998);
  TbxHandleDispose(bits);
}

TEST_F(SelectionTest, GotoRecordWithSelectAndRemoval) {
  SaveNumbers(5);
  TableGotoRecord(3, kNumbers, true);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{3}));
  EXPECT_EQ(State(kNumbers)->currentRecord, 3);
  TableGotoRecord(-1, kNumbers, true);
  EXPECT_EQ(SelectionCount(kNumbers), 0);
  EXPECT_FALSE(State(kNumbers)->loaded);

  SelectRecords(kNumbers, {4, 1, 3, 0});
  SelectionRemoveAt(kNumbers, 1);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{4, 3, 0}));
  SelectAllRecords(kNumbers);
  SelectionRemoveAt(kNumbers, 2);
  EXPECT_TRUE(SelectionIsBitmap(kNumbers));
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{0, 1, 3, 4}));

  // The record layer's hooks: a new record saved becomes the selection.
  GotoRecord(kNumbers, -3, true, nullptr);
  SaveOrReleaseCurrentRecord(kNumbers);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{5}));
}

struct BitCase {
  const char* name;
  void (*op)(TbxHandle, TbxHandle, int16_t);
  uint32_t want;  // the target's first 32 bits after the operation
};

TEST_F(SelectionTest, BitmapOperationsStopAtTheTableExtent) {
  SetRecordCount(kNumbers, 10);  // (10 + 15) / 16: one 16-bit word is touched
  const BitCase cases[] = {
      {"difference", BitmapDifference, 0xF0F0F000u},
      {"intersection", BitmapIntersection, 0xF0F0000Fu},
      {"union", BitmapUnion, 0xF0F0F0FFu},
  };
  for (const BitCase& c : cases) {
    TbxHandle target = CacheHandleNew(8, kCacheTagSelection);
    TbxHandle source = CacheHandleNew(4, kCacheTagSelection);
    CacheSetWordAt(target, 0, int32_t(0xF0F0F00Fu));
    CacheSetWordAt(source, 0, int32_t(0x00FF00FFu));
    c.op(target, source, kNumbers);
    EXPECT_EQ(uint32_t(CacheWordAt(target, 0)), c.want) << c.name;
    CacheHandleDispose(target);
    CacheHandleDispose(source);
  }
  TbxHandle b = CacheHandleNew(8, kCacheTagSelection);
  BitmapFillForTable(b, kNumbers);
  EXPECT_EQ(uint32_t(CacheWordAt(b, 0)), 0x0000FFFFu) << "the last word is filled whole";
  EXPECT_EQ(BitSetCount(b, kNumbers), 10) << "counted within the extent";
  EXPECT_EQ(BitSetNextSet(b, 9, kNumbers), 9);
  EXPECT_EQ(BitSetNextSet(b, 10, kNumbers), -1);
  BitmapInvertForTable(b, kNumbers);
  EXPECT_EQ(BitSetCount(b, kNumbers), 0);
  EXPECT_EQ(BitmapResize(b, 17), 0);
  EXPECT_EQ(CacheHandleSize(b), 6) << "((3 + 3) / 2) x 2";
  EXPECT_EQ(BitmapResize(b, 33), 0);
  EXPECT_EQ(CacheHandleSize(b), 8);
  EXPECT_EQ(BitSetCount(TbxHandle{}, kNumbers), 0);
  CacheHandleDispose(b);
}

}  // namespace

namespace {

// A selection held in pages is sorted where it is: position by position,
// never read whole into memory nor written back as an array.
class PagedSortTest : public SelectTest {};

TEST_F(PagedSortTest, APagedSelectionIsSortedInItsPages) {
  InstallSelectionAccess();
  constexpr int32_t kCount = 3000;
  std::vector<int32_t> values(kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    values[size_t(i)] = (i * 37) % 101;
    SaveNumber(values[size_t(i)]);
  }
  TableReleaseCurrent(kNumbers);
  std::vector<int32_t> records(kCount);
  for (int32_t i = 0; i < kCount; ++i) records[size_t(i)] = kCount - 1 - i;
  SelectRecords(kNumbers, records);
  ASSERT_EQ(SpillSelection(kNumbers, -1), 0);
  ASSERT_TRUE(AddSortCriterion(kNumbers, true, 0, 1, 0, TbxHandle{}));  // descending
  ASSERT_TRUE(SortTableSelection(kNumbers, false, false, false));
  EXPECT_TRUE(SelectionIsPaged(kNumbers));
  // Descending values; equal values by descending record number.
  std::vector<int32_t> want = records;
  std::sort(want.begin(), want.end(), [&](int32_t a, int32_t b) {
    if (values[size_t(a)] != values[size_t(b)]) return values[size_t(a)] > values[size_t(b)];
    return a > b;
  });
  EXPECT_EQ(Selected(kNumbers), want);
  EXPECT_EQ(State(kNumbers)->selectionPosition, 0);
}

}  // namespace
