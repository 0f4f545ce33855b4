// Index table reconciliation: fields whose index is gone, or whose descriptor
// does not match, are marked missing, written back to the structure and
// queued for creation; an intact database changes nothing.
#include "engine/start/engine_start.h"
#include "maintenance/reindex/index_reconcile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/index/index_pending.h"
#include "engine/datafile/data_file.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "maintenance/app/maintenance_services.h"
#include "maintenance/database/database_test_support.h"

namespace {

using database_test::DatabaseTest;

constexpr int32_t kIndexBytes = 44;

class ReconcileIndexTableTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ResetPendingIndexesForTests();
    fixtures::DataBuildOptions o;
    o.records = 20;
    BuildDatabase(fixtures::EveryTypeTables(), o);
    ASSERT_EQ(OpenDatabase(0, Structure()), 0);
    EngineStart();
    InstallMaintenanceServices();
    // The fixture's fields are indexed but its data file has no index yet:
    // every one of them is missing and created.
    expected_ = fixtures::CountIndexes(fixtures::EveryTypeTables());
    ASSERT_EQ(gDataFile.indexCount, 0);
    topLevel_ = ReconcileIndexTable(0, 0);
    ASSERT_GT(topLevel_, 0);
    ASSERT_EQ(RunPendingIndexWork(), topLevel_);
    ASSERT_EQ(gDataFile.indexCount, topLevel_);
  }
  void TearDown() override {
    ResetPendingIndexesForTests();
    DatabaseTest::TearDown();
  }

  uint8_t* IndexDescriptor(int16_t i) {
    return static_cast<uint8_t*>(TbxHandleDeref(gDataFile.indexDescriptors)) +
           size_t(i - 1) * kIndexBytes;
  }
  // Table and field of index i.
  std::pair<int16_t, int16_t> FieldOfIndex(int16_t i) {
    int16_t table, field;
    std::memcpy(&field, IndexDescriptor(i) + 28, 2);
    std::memcpy(&table, IndexDescriptor(i) + 30, 2);
    return {table, field};
  }
  struct FieldState {
    uint16_t flags;
    int16_t index;
  };
  static FieldState StateIn(const uint8_t* list, int16_t field) {
    const uint8_t* f = list + kDescriptorHeadBytes + kFieldDescriptorBytes * (field - 1);
    FieldState s;
    std::memcpy(&s.flags, f + kFieldFlags, 2);
    std::memcpy(&s.index, f + kFieldIndexNumber, 2);
    return s;
  }
  FieldState Engine(int16_t table, int16_t field) {
    return StateIn(static_cast<const uint8_t*>(TbxHandleDeref(EngineTableDescriptor(table))),
                   field);
  }
  // The field as the structure file now stores it.
  FieldState Stored(int16_t table, int16_t field) {
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    const TbxHandle h = PseudoGet1Resource(TbxFourCC("FIQz"), EngineTable(table)->descriptorId);
    EXPECT_TRUE(h);
    return StateIn(static_cast<const uint8_t*>(TbxHandleDeref(h)), field);
  }
  int32_t IndexCount() const { return gDataFile.indexCount; }
  int32_t expected_ = 0;
  int32_t topLevel_ = 0;
};

TEST_F(ReconcileIndexTableTest, AnIntactDatabaseKeepsEveryFieldAndQueuesNothing) {
  // Subtable fields are not queued (their indexes are made elsewhere).
  EXPECT_LE(topLevel_, expected_);
  EXPECT_EQ(ReconcileIndexTable(0, 0), 0);
  EXPECT_TRUE(PendingIndexList().empty());
  for (int16_t i = 1; i <= IndexCount(); ++i) {
    const auto [table, field] = FieldOfIndex(i);
    if (IndexDescriptor(i)[32] != 0 || IndexDescriptor(i)[33] != 0) continue;  // subtable path
    const FieldState s = Engine(table, field);
    EXPECT_EQ(s.index, i);
    EXPECT_EQ(s.flags & kFieldFlagIndexPending, 0);
    EXPECT_NE(s.flags & kFieldFlagIndexed, 0);
  }
}

// A dropped descriptor (a free slot) and one whose key kind is not its
// field's type both leave the field unconfirmed.
TEST_F(ReconcileIndexTableTest, FieldsWhoseIndexIsGoneOrDiffersAreMarkedAndQueued) {
  ASSERT_GE(IndexCount(), 2);
  const auto [t1, f1] = FieldOfIndex(1);
  const auto [t2, f2] = FieldOfIndex(2);
  IndexDescriptor(1)[12] = 5;  // free slot
  IndexDescriptor(2)[12] =
      uint8_t(IndexDescriptor(2)[12] == kFieldInteger ? kFieldLongInteger : kFieldInteger);
  EXPECT_EQ(ReconcileIndexTable(0, 0), 2);
  for (auto [t, f] : {std::pair{t1, f1}, std::pair{t2, f2}}) {
    const FieldState engine = Engine(t, f);
    EXPECT_EQ(engine.index, -1);
    EXPECT_NE(engine.flags & kFieldFlagIndexPending, 0);
    const FieldState stored = Stored(t, f);
    EXPECT_EQ(stored.index, -1) << "written back to the structure";
    EXPECT_NE(stored.flags & kFieldFlagIndexPending, 0);
  }
  ASSERT_EQ(PendingIndexList().size(), 2u);
  EXPECT_EQ(PendingIndexList()[0].fill, 50);
  // The untouched index keeps its field confirmed.
  if (IndexCount() >= 3) {
    const auto [t3, f3] = FieldOfIndex(3);
    EXPECT_EQ(Engine(t3, f3).index, 3);
  }
}

TEST_F(ReconcileIndexTableTest, RecreatingAllMarksEveryIndexedFieldMissing) {
  EXPECT_EQ(ReconcileIndexTable(0, 1), topLevel_);
  for (int16_t i = 1; i <= IndexCount(); ++i) {
    if (IndexDescriptor(i)[32] != 0 || IndexDescriptor(i)[33] != 0) continue;
    const auto [table, field] = FieldOfIndex(i);
    EXPECT_EQ(Engine(table, field).index, -1);
    EXPECT_NE(Engine(table, field).flags & kFieldFlagIndexPending, 0);
  }
}

}  // namespace
