#include "engine/walk/index_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/index/index_page_io.h"
#include "engine/index/index_read_ahead.h"
#include "engine/index/index_tree.h"
#include "engine/select/selection.h"
#include "engine/select/selection_temp_folder.h"
#include "engine/records/sort_criteria.h"
#include "engine/walk/walk_test_support.h"
#include "resources/runtime/text_compare.h"

namespace {

using table_test::Row;
using walk_test::gSelections;
using walk_test::gStop;
using walk_test::gWrites;

constexpr int16_t kId = 1, kCode = 2, kName = 3, kAmount = 4, kWhen = 5;

class IndexSortTest : public walk_test::WalkTest {
 protected:
  // count records with many equal keys, every seventh deleted; every field
  // but Id indexed.
  void Fill(int32_t count) {
    MakeTable({{"Id", kFieldLongInteger},
               {"Code", kFieldInteger},
               {"Name", kFieldAlpha, 20},
               {"Amount", kFieldReal},
               {"When", kFieldDate}});
    std::mt19937 rng(5);
    const char* names[] = {"pear", "Apple", "apple", "fig", "kiwi", "Fig", "", "zed"};
    for (int32_t r = 0; r < count; ++r) {
      Row row(5);
      row[0].integer = r;
      row[1].integer = int32_t(rng() % 9) - 4;
      row[2].alpha = names[rng() % 8];
      row[3].real = double(int32_t(rng() % 7) - 3) * 0.25;
      row[4].date =
          DateRec{int16_t(1 + rng() % 28), int16_t(1 + rng() % 12), int16_t(1999 + rng() % 3)};
      ASSERT_EQ(AddRecord(row), r);
      rows_.push_back(row);
    }
    for (int32_t r = 6; r < count; r += 7) DeleteRecord(r);
    for (int32_t r = 0; r < count; ++r) {
      if (r % 7 != 6) live_.push_back(r);
    }
    for (int16_t f : {kCode, kName, kAmount, kWhen}) IndexField(f);
  }

  // -1, 0, 1 as record a's value of field sorts before, with, after b's.
  int Compare(int32_t a, int32_t b, int16_t field) const {
    const table_test::Value& x = rows_[size_t(a)][size_t(field - 1)];
    const table_test::Value& y = rows_[size_t(b)][size_t(field - 1)];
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
  }

  // Key order, equal keys by ascending record number; a descending sort is
  // the exact reverse (equal keys by descending record number).
  std::vector<int32_t> Reference(std::vector<int32_t> records, int16_t field,
                                 bool ascending) const {
    std::sort(records.begin(), records.end(), [&](int32_t a, int32_t b) {
      const int c = Compare(a, b, field);
      return c != 0 ? c < 0 : a < b;
    });
    if (!ascending) std::reverse(records.begin(), records.end());
    return records;
  }

  std::vector<int32_t> Shuffled(std::vector<int32_t> records, uint32_t seed) const {
    std::shuffle(records.begin(), records.end(), std::mt19937(seed));
    return records;
  }

  std::vector<Row> rows_;
  std::vector<int32_t> live_;
};

TEST_F(IndexSortTest, IndexOrderEqualsTheReferenceSort) {
  Fill(500);
  std::vector<int32_t> third;
  for (size_t i = 0; i < live_.size(); i += 3) third.push_back(live_[i]);
  struct Selection {
    const char* name;
    std::vector<int32_t> records;
  };
  const Selection selections[] = {{"every live record", live_}, {"every third record", third}};
  const TbxHandle desc = EngineTableDescriptor(1);
  for (const bool readAhead : {false, true}) {
    SetIndexReadAhead(1, readAhead);
    for (const Selection& s : selections) {
      for (const int16_t field : {kCode, kName, kAmount, kWhen}) {
        for (const bool ascending : {true, false}) {
          SCOPED_TRACE(std::string(s.name) + ", field " + std::to_string(field) +
                       (ascending ? " ascending" : " descending") +
                       (readAhead ? ", read-ahead" : ""));
          gSelections[1] = Shuffled(s.records, uint32_t(field));
          const int32_t writes = gWrites;
          SortSelectionByIndex(desc, field, 1, ascending);
          EXPECT_EQ(gWrites, writes + 1);
          EXPECT_EQ(gSelections[1], Reference(s.records, field, ascending));
          EXPECT_EQ(CurrentIndexNumber(), 0);
        }
      }
    }
  }
}

// SortTableSelection takes the index walk for one indexed criterion: its
// order is the sort engine's, and a stop request during the walk empties the
// selection.
TEST_F(IndexSortTest, TableSortOfOneIndexedFieldWalksTheIndex) {
  Fill(300);
  SortCriterionSpec c;
  c.field = kName;
  c.ascending = false;
  EXPECT_TRUE(IndexWalkSuits(1, c, int32_t(live_.size())));
  c.field = kId;  // not indexed
  EXPECT_FALSE(IndexWalkSuits(1, c, int32_t(live_.size())));
  c.field = kName;
  c.table = 2;  // a field of another table
  EXPECT_FALSE(IndexWalkSuits(1, c, int32_t(live_.size())));
  c.table = 0;
  // The threshold compares with the selected share of the live records.
  SetTableSortThreshold(1, 50000);
  EXPECT_TRUE(IndexWalkSuits(1, c, int32_t(live_.size() / 2 + 2)));
  EXPECT_FALSE(IndexWalkSuits(1, c, int32_t(live_.size() / 2 - 2)));

  struct Case {
    const char* name;
    int32_t threshold;  // 0: the walk; above every share: the sort engine
  };
  const Case cases[] = {{"index walk", 0}, {"sort engine", 2000000000}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetTableSortThreshold(1, k.threshold);
    ASSERT_TRUE(AddSortCriterion(1, true, 0, kName, 0, TbxHandle{}));
    gSelections[1] = Shuffled(live_, 3);
    ASSERT_TRUE(SortTableSelection(1, false, false, false));
    EXPECT_EQ(gSelections[1], Reference(live_, kName, false));
  }
  // A stop request: the walk empties the selection and the sort is not
  // accepted.
  SetTableSortThreshold(1, 0);
  ASSERT_TRUE(AddSortCriterion(1, true, 1, kCode, 0, TbxHandle{}));
  gSelections[1] = live_;
  gStop = true;
  EXPECT_FALSE(SortTableSelection(1, false, false, false));
  EXPECT_FALSE(SortAccepted());
  EXPECT_TRUE(gSelections[1].empty());
  EXPECT_EQ(CurrentIndexNumber(), 0);
}

// Records the index does not hold (here one key taken out of it) are not
// dropped: they follow the placed records, also when a descending sort is
// walked ascending and filled from the back.
TEST_F(IndexSortTest, RecordsTheIndexMissesFollowThePlacedOnes) {
  Fill(120);
  const int32_t missing = live_[10];
  const int16_t index = DescriptorView(EngineTableDescriptor(1)).IndexNumber(kCode);
  ASSERT_TRUE(BeginIndexUpdate(index));
  FieldValueCell cell;
  cell.word = int16_t(rows_[size_t(missing)][1].integer);
  bool found = false;
  ASSERT_EQ(IndexDeleteKey(IndexKeyFromCell(kFieldInteger, cell), missing, &found), 0);
  ASSERT_TRUE(found);
  EndIndexUpdate();
  std::vector<int32_t> covered = live_;
  covered.erase(std::find(covered.begin(), covered.end(), missing));
  for (const bool readAhead : {true, false}) {
    for (const bool ascending : {true, false}) {
      SCOPED_TRACE(std::string(ascending ? "ascending" : "descending") +
                   (readAhead ? ", read-ahead" : ""));
      SetIndexReadAhead(1, readAhead);
      gSelections[1] = Shuffled(live_, 8);
      SortSelectionByIndex(EngineTableDescriptor(1), kCode, 1, ascending);
      std::vector<int32_t> want = Reference(covered, kCode, ascending);
      want.push_back(missing);
      EXPECT_EQ(gSelections[1], want);
    }
  }
}

// Inside a transaction the stored index, without the entries the
// transaction put aside, and the transaction's tree are merged: by key in the
// sort's direction, the stored entries first among equal keys.
TEST_F(IndexSortTest, InsideATransactionBothTreesMerge) {
  Fill(60);
  const int16_t index = DescriptorView(EngineTableDescriptor(1)).IndexNumber(kCode);
  StartTransaction(12);
  // (key, tree, record): tree 0 the stored index, 1 the transaction's tree.
  struct Entry {
    int32_t key, tree, record;
  };
  std::vector<Entry> entries;
  const int32_t changed = live_[4];  // a stored record whose key changes
  for (int32_t r : live_) {
    if (r != changed) entries.push_back({rows_[size_t(r)][1].integer, 0, r});
  }
  ASSERT_TRUE(BeginIndexUpdate(index));
  auto key = [](int32_t v) {
    FieldValueCell c;
    c.word = int16_t(v);
    return IndexKeyFromCell(kFieldInteger, c);
  };
  ASSERT_EQ(IndexDeleteKey(key(rows_[size_t(changed)][1].integer), changed), 0);
  ASSERT_EQ(IndexInsertKey(key(2), changed), 0);
  entries.push_back({2, 1, changed});
  for (int32_t n = 0; n < 12; ++n) {
    const int32_t v = (n % 5) - 2;
    ASSERT_EQ(IndexInsertKey(key(v), kFirstTransactionRecord + n), 0);
    if (n != 7) entries.push_back({v, 1, kFirstTransactionRecord + n});  // 7 is not selected
  }
  EndIndexUpdate();
  std::vector<int32_t> selection;
  for (const Entry& e : entries) selection.push_back(e.record);
  for (const bool ascending : {true, false}) {
    SCOPED_TRACE(ascending ? "ascending" : "descending");
    std::vector<Entry> want = entries;
    std::sort(want.begin(), want.end(), [&](const Entry& a, const Entry& b) {
      if (a.key != b.key) return ascending ? a.key < b.key : a.key > b.key;
      if (a.tree != b.tree) return a.tree < b.tree;
      return ascending ? a.record < b.record : a.record > b.record;
    });
    std::vector<int32_t> order;
    for (const Entry& e : want) order.push_back(e.record);
    gSelections[1] = Shuffled(selection, 2);
    SortSelectionByIndex(EngineTableDescriptor(1), kCode, 1, ascending);
    EXPECT_EQ(gSelections[1], order);
  }
}

TEST_F(IndexSortTest, RefusedReadAccessChangesNothing) {
  Fill(40);
  DenyRead(1);
  const std::vector<int32_t> before = Shuffled(live_, 4);
  gSelections[1] = before;
  EngineClearError();
  SortSelectionByIndex(EngineTableDescriptor(1), kCode, 1, true);
  EXPECT_EQ(LastEngineError, kEngineErrNoReadAccess);
  EXPECT_EQ(gSelections[1], before);
  ASSERT_TRUE(AddSortCriterion(1, true, 1, kCode, 0, TbxHandle{}));
  EngineClearError();
  EXPECT_FALSE(SortTableSelection(1, false, false, false));
  EXPECT_EQ(LastEngineError, kEngineErrNoReadAccess);
  EXPECT_EQ(gSelections[1], before);
  EXPECT_EQ(gWrites, 0);
}

// A child that points back to the root: the walk ends with a damaged-page
// code instead of going round, and the selection keeps every record.
TEST_F(IndexSortTest, ADamagedTreeEndsTheWalkAndKeepsEveryRecord) {
  Fill(400);
  const int16_t index = DescriptorView(EngineTableDescriptor(1)).IndexNumber(kAmount);
  ASSERT_TRUE(BeginIndexUpdate(index));
  const int32_t root = IndexCurrentRoot();
  TbxHandle h;
  ASSERT_EQ(IndexPageLoad(root, &h), 0);
  ASSERT_NE(IndexPageLeftmost(h), -1) << "the fixture needs a tree of two levels";
  IndexPageSetChild(h, IndexPageEntryCount(h), root);
  IndexPageRelease(&h);
  EndIndexUpdate();
  gSelections[1] = live_;
  std::vector<int32_t> records = live_;
  IndexOrderOutcome out;
  EXPECT_FALSE(IndexOrderRecords(1, kAmount, true, &records, &out));
  EXPECT_EQ(out.error, kIndexErrPageDamaged);
  EXPECT_GT(out.placed, 0);
  EXPECT_EQ(std::set<int32_t>(records.begin(), records.end()),
            std::set<int32_t>(live_.begin(), live_.end()));
  EXPECT_EQ(records.size(), live_.size());
  EXPECT_EQ(CurrentIndexNumber(), 0);
}

// Through the selection layer itself: a selection held in pages, sorted
// descending with read-ahead on, is walked descending; a bitmap selection of
// every record ascending.
TEST_F(IndexSortTest, SelectionsOfTheSelectionLayerComeOutInIndexOrder) {
  Fill(200);
  InstallSelectionLayer();
  InstallSelectionAccess();
  SetIndexReadAhead(1, true);
  auto selected = [] {
    std::vector<int32_t> out;
    for (int32_t p = 0; p < SelectionCount(1); ++p) out.push_back(SelectionGetAt(p, 1));
    return out;
  };
  const std::vector<int32_t> records = Shuffled(live_, 6);
  SetSelectionSize(1, int32_t(records.size()));
  for (size_t i = 0; i < records.size(); ++i) SelectionSetAt(int32_t(i), 1, records[i]);
  ASSERT_EQ(SpillSelection(1, -1), 0);
  ASSERT_TRUE(SelectionIsPaged(1));
  ASSERT_TRUE(AddSortCriterion(1, true, 0, kWhen, 0, TbxHandle{}));
  EXPECT_TRUE(SortTableSelection(1, false, false, false));
  EXPECT_EQ(selected(), Reference(live_, kWhen, false));

  SelectAllRecords(1);
  ASSERT_TRUE(SelectionIsBitmap(1));
  ASSERT_TRUE(AddSortCriterion(1, true, 1, kName, 0, TbxHandle{}));
  EXPECT_TRUE(SortTableSelection(1, false, false, false));
  EXPECT_EQ(selected(), Reference(live_, kName, true));

  TableReleaseCurrent(1);
  SetSelectionSize(1, 0);
  ResetSelectionLayerForTests();
  EngineTemporaryFolderRemove();
  SetRecordSelectionHooks(RecordSelectionHooks{});
}

}  // namespace
