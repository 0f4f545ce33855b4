#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/index/index_tree.h"
#include "engine/records/table_states.h"
#include "engine/sort/reorder_records.h"
#include "engine/sort/reorder_spill.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/sort_services.h"
#include "engine/sort/sort_table.h"
#include "engine/sort/sort_table_source.h"
#include "engine/sort/table_test_support.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/context/engine_services.h"
#include "engine/records/sort_criteria.h"
#include "resources/runtime/text_compare.h"

namespace {

using table_test::Row;
using table_test::Value;

constexpr int16_t kId = 1, kCode = 2, kName = 3, kAmount = 4, kWhen = 5;

std::vector<int16_t> gAlerts;
std::vector<int32_t> gWritten;
bool gWriteCalled = false;

class SortTableTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    gAlerts.clear();
    gWritten.clear();
    gWriteCalled = false;
    EngineWorkServices work;
    work.alert = [](int16_t list, int16_t item) { gAlerts.push_back(int16_t(list * 10 + item)); };
    SetEngineWorkServices(work);
    SelectionAccessHooks hooks;
    hooks.write = [](int16_t, const std::vector<int32_t>& r) {
      gWritten = r;
      gWriteCalled = true;
      return true;
    };
    SetSelectionAccessHooks(hooks);
  }
  void TearDown() override {
    SetEngineWorkServices({});
    SetSelectionAccessHooks({});
    SetUserAccessProc(nullptr);
    SetReorderSpillForTests(false);
    ResetSortTableForTests();
    TableTest::TearDown();
  }

  // count records of random values with many ties; every seventh deleted.
  void Fill(int32_t count, uint32_t seed = 9) {
    MakeTable({{"Id", kFieldLongInteger},
               {"Code", kFieldInteger},
               {"Name", kFieldAlpha, 20},
               {"Amount", kFieldReal},
               {"When", kFieldDate}});
    std::mt19937 rng(seed);
    const char* names[] = {"pear", "Apple", "apple", "fig", "kiwi", "Fig"};
    for (int32_t r = 0; r < count; ++r) {
      Row row(5);
      row[0].integer = int32_t(rng() % 1000) - 500;
      row[1].integer = int32_t(rng() % 7) - 3;
      row[2].alpha = names[rng() % 6];
      row[3].real = double(rng() % 5) * 0.5;
      row[4].date = DateRec{int16_t(1 + rng() % 3), 2, int16_t(2000 + rng() % 2)};
      ASSERT_EQ(AddRecord(row), r);
      rows_.push_back(row);
    }
    for (int32_t r = 6; r < count; r += 7) DeleteRecord(r);
    std::vector<uint8_t> bits;
    for (int32_t r = 0; r < count; ++r) {
      if (r % 7 != 6) live_.push_back(r);
    }
  }

  // Criteria in order, ties by descending record number (the multi sort).
  std::vector<int32_t> Reference(std::vector<int32_t> records,
                                 const std::vector<std::pair<int16_t, bool>>& criteria) {
    auto compare = [&](int32_t a, int32_t b, int16_t field) -> int {
      const Value& x = rows_[size_t(a)][size_t(field - 1)];
      const Value& y = rows_[size_t(b)][size_t(field - 1)];
      switch (field) {
        case kName: {
          const int16_t c = TextCompare(reinterpret_cast<const unsigned char*>(x.alpha.data()),
                                        reinterpret_cast<const unsigned char*>(y.alpha.data()),
                                        int32_t(x.alpha.size()), int32_t(y.alpha.size()), false);
          return c == 0 ? 0 : (c == 1 ? 1 : -1);
        }
        case kAmount: return x.real < y.real ? -1 : (x.real > y.real ? 1 : 0);
        case kWhen: {
          const int32_t kx = x.date.year * 10000 + x.date.month * 100 + x.date.day;
          const int32_t ky = y.date.year * 10000 + y.date.month * 100 + y.date.day;
          return kx < ky ? -1 : (kx > ky ? 1 : 0);
        }
        default: return x.integer < y.integer ? -1 : (x.integer > y.integer ? 1 : 0);
      }
    };
    std::sort(records.begin(), records.end(), [&](int32_t a, int32_t b) {
      for (const auto& [field, ascending] : criteria) {
        const int c = compare(a, b, field);
        if (c != 0) return ascending ? c < 0 : c > 0;
      }
      return a > b;
    });
    return records;
  }

  static SortCriterionSpec Criterion(int16_t field, bool ascending) {
    SortCriterionSpec c;
    c.field = field;
    c.ascending = ascending;
    EXPECT_TRUE(ResolveSortCriterion(1, &c));
    return c;
  }

  // Each record i holds the values of original record order[i], its block
  // names it as record i of table 1, and the chain of deleted records is empty.
  void ExpectRenumbered(const std::vector<int32_t>& order) {
    const DataTableEntry e = TableEntry(1);
    EXPECT_EQ(e.recordCount, int32_t(order.size()));
    EXPECT_EQ(e.deletedHead, kDeletedChainEnd);
    EXPECT_EQ(RecordsInTable(1), int32_t(order.size()));
    for (int32_t i = 0; i < int32_t(order.size()); ++i) {
      const Row& want = rows_[size_t(order[size_t(i)])];
      EXPECT_EQ(Stored(i, kId).longValue, want[0].integer) << "record " << i;
      const FieldValueCell name = Stored(i, kName);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.alpha + 1), name.alpha[0]),
                want[2].alpha);
      int32_t length = 0;
      const DataAddress at = GetRecordAddress(i, 1, &length);
      ASSERT_GT(at, 0);
      EXPECT_FALSE(BlocksAreFree(at, length));
      int32_t identity = 0;
      ASSERT_EQ(ReadAtDataAddress(&identity, 4, at, 6, true), 0);
      EXPECT_EQ(identity, (i << 8) | 1) << "record " << i;
    }
  }

  std::vector<Row> rows_;
  std::vector<int32_t> live_;
};

TEST_F(SortTableTest, TableSortsEqualTheReference) {
  Fill(400);
  struct Case {
    const char* name;
    std::vector<std::pair<int16_t, bool>> criteria;
  };
  const Case cases[] = {
      {"code asc, name desc, amount asc", {{kCode, true}, {kName, false}, {kAmount, true}}},
      {"when desc, id asc", {{kWhen, false}, {kId, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SortCriterionSpec> criteria;
    for (const auto& [field, ascending] : c.criteria)
      criteria.push_back(Criterion(field, ascending));
    std::vector<int32_t> records = live_;
    std::shuffle(records.begin(), records.end(), std::mt19937(1));
    const std::vector<int32_t> want = Reference(records, c.criteria);
    SortRun run;
    ASSERT_TRUE(SortTableRecords(1, criteria, &records, &run));
    EXPECT_FALSE(run.typed);
    EXPECT_EQ(records, want);
  }
  // One field of the table: its keys are read ahead and the typed sort runs;
  // ties come out by ascending record number.
  std::vector<int32_t> records = live_;
  std::reverse(records.begin(), records.end());
  SortRun run;
  ASSERT_TRUE(SortTableRecords(1, {Criterion(kCode, true)}, &records, &run));
  EXPECT_TRUE(run.typed);
  std::vector<int32_t> want = Reference(live_, {{kCode, true}});
  // The reference breaks ties downwards: reverse each run of equal codes.
  for (size_t i = 0; i < want.size();) {
    size_t j = i;
    while (j < want.size() &&
           rows_[size_t(want[j])][1].integer == rows_[size_t(want[i])][1].integer)
      ++j;
    std::reverse(want.begin() + long(i), want.begin() + long(j));
    i = j;
  }
  EXPECT_EQ(records, want);
}

TEST_F(SortTableTest, SortNeedsTheTableReadAccess) {
  Fill(20);
  EngineTable(1)->accessGroups[0] = 3;
  SetUserAccessProc([](int16_t group) { return group == 0; });
  std::vector<int32_t> records = live_;
  std::reverse(records.begin(), records.end());
  const std::vector<int32_t> before = records;
  EXPECT_FALSE(SortTableRecords(1, {Criterion(kId, true)}, &records));
  EXPECT_EQ(LastEngineError, kEngineErrNoReadAccess);
  EXPECT_EQ(records, before);
}

TEST_F(SortTableTest, RenumberingRewritesTheAddressTableHeadersAndIndexes) {
  Fill(300);
  const int16_t index = IndexField(kId);
  std::vector<int32_t> order = Reference(live_, {{kId, false}});
  ASSERT_EQ(ReorderTableRecords(1, order), 0);
  EXPECT_TRUE(gAlerts.empty());
  ExpectRenumbered(order);
  // The index was rebuilt over the new numbers.
  const int16_t now = DescriptorView(EngineTableDescriptor(1)).IndexNumber(kId);
  ASSERT_GT(now, 0);
  (void)index;
  ASSERT_TRUE(BeginIndexUpdate(now));
  for (int32_t i = 0; i < int32_t(order.size()); i += 17) {
    FieldValueCell cell;
    cell.longValue = rows_[size_t(order[size_t(i)])][0].integer;
    IndexKeyValue key = IndexKeyFromCell(kFieldLongInteger, cell);
    const int32_t found = IndexFindRecord(&key, false);
    ASSERT_GE(found, 0);
    EXPECT_EQ(rows_[size_t(order[size_t(found)])][0].integer, cell.longValue);
  }
  EndIndexUpdate();
  // What was written survives a new opening.
  CacheFlushNow(true);
  ASSERT_EQ(ReopenDataFile(), 0);
  ExpectRenumbered(order);
}

TEST_F(SortTableTest, RenumberingWithoutEveryRecordChangesNothing) {
  Fill(50);
  CacheFlushNow(true);
  const DataTableEntry before = TableEntry(1);
  struct Case {
    const char* name;
    std::vector<int32_t> order;
  };
  std::vector<int32_t> missing = live_;
  missing.pop_back();
  std::vector<int32_t> repeated = live_;
  repeated.back() = repeated.front();
  std::vector<int32_t> deleted = live_;
  deleted.back() = 6;
  const Case cases[] = {{"one record missing", missing},
                        {"one record twice", repeated},
                        {"a deleted record", deleted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gAlerts.clear();
    EXPECT_EQ(ReorderTableRecords(1, c.order), kReorderIncomplete);
    EXPECT_EQ(gAlerts, std::vector<int16_t>{int16_t(kReorderAlertList * 10 + 1)});
    const DataTableEntry after = TableEntry(1);
    EXPECT_EQ(after.recordCount, before.recordCount);
    EXPECT_EQ(after.directory, before.directory);
    EXPECT_EQ(after.deletedHead, before.deletedHead);
  }
  EXPECT_EQ(Stored(3, kId).longValue, rows_[3][0].integer);
}

TEST_F(SortTableTest, RenumberingThroughTheTemporaryFileLeavesNoFileBehind) {
  Fill(120);
  // A file already bearing the name is not the renumbering's to touch.
  const std::string taken = dir_ + "/tempaddr";
  {
    std::FILE* f = std::fopen(taken.c_str(), "w");
    std::fputs("keep", f);
    std::fclose(f);
  }
  SetReorderSpillForTests(true);
  CacheFlushNow(true);
  const DataAddress oldDirectory = TableEntry(1).directory;
  std::vector<int32_t> order = Reference(live_, {{kName, true}, {kAmount, false}});
  ASSERT_EQ(ReorderTableRecords(1, order), 0);
  ExpectRenumbered(order);
  // The old directory went back to the free space (no index takes it here).
  EXPECT_TRUE(BlocksAreFree(oldDirectory, 0x4000));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LastReorderSpillFile().name + 1),
                        LastReorderSpillFile().name[0]),
            "tempaddr 2");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/tempaddr 2"));
  EXPECT_EQ(std::filesystem::file_size(taken), 4u);
}

TEST_F(SortTableTest, TableSortOfAllRecordsRenumbersAndUsesItsCriteriaOnce) {
  Fill(60);
  ASSERT_TRUE(AddSortCriterion(1, true, 0, kCode, 0, TbxHandle{}));
  ASSERT_TRUE(AddSortCriterion(1, true, 1, kId, 0, TbxHandle{}));
  ASSERT_TRUE(SortTableSelection(1, false, true, false));
  EXPECT_TRUE(SortAccepted());
  const std::vector<int32_t> order = Reference(live_, {{kCode, false}, {kId, true}});
  ExpectRenumbered(order);
  // The selection follows the records to their new numbers.
  ASSERT_TRUE(gWriteCalled);
  std::vector<int32_t> renumbered(order.size());
  for (size_t i = 0; i < renumbered.size(); ++i) renumbered[i] = int32_t(i);
  EXPECT_EQ(gWritten, renumbered);
  // The criteria were used: the next sort asks the Order By dialog, and
  // without one it is cancelled.
  gWriteCalled = false;
  EXPECT_FALSE(SortTableSelection(1, false, false, false));
  EXPECT_FALSE(gWriteCalled);
  EXPECT_EQ(CurrentTableState(1)->sortCount, 0);
}

// Key collection for an index build: every live record's key in key order.
TEST_F(SortTableTest, CollectedKeysFollowTheRecordsInKeyOrder) {
  Fill(90);
  TbxHandle keys;
  bool inZone = false;
  int32_t size = 0;
  std::vector<int32_t> records;
  ASSERT_TRUE(CollectSortKeys(1, kId, &keys, &inZone, &size, &records));
  ASSERT_EQ(size, 4);
  EXPECT_EQ(records.size(), live_.size());
  std::vector<int32_t> got(records.size());
  {
    const CacheLocked l(keys);
    std::memcpy(got.data(), l.data(), got.size() * 4);
  }
  CacheHandleDispose(keys);
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(got[i], rows_[size_t(records[i])][0].integer) << i;
    if (i > 0) {
      EXPECT_LE(got[i - 1], got[i]);
    }
  }
  EXPECT_FALSE(CollectSortKeys(1, 99, &keys, &inZone, &size, &records));  // no such field
}

}  // namespace
