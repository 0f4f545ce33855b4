#include "engine/records/record_lock_owner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_test_support.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_memory.h"

namespace {

struct Shown {
  std::string kind;  // "attention" or "form"
  int16_t entry = 0;
  std::string name;
};
std::vector<Shown> gShown;

void Attention(int16_t entry, TbxConstPString) { gShown.push_back({"attention", entry, ""}); }
void Form(TbxConstPString, TbxConstPString name) {
  gShown.push_back({"form", 3, std::string(reinterpret_cast<const char*>(name + 1), name[0])});
}
void ProcessName(int16_t process, TbxPString out) {
  const std::string n = "P" + std::to_string(process);
  out[0] = uint8_t(n.size());
  std::memcpy(out + 1, n.data(), n.size());
}

class RecordLockOwnerTest : public testing::Test {
 protected:
  void SetUp() override {
    EngineSetTableCount(1);
    // A table header block of one table holding 1000 records.
    gDataFile.tableBlock = CacheHandleNew(kTableBlockHeadBytes + kDataTableEntryBytes, 0);
    const int16_t one = 1;
    std::memcpy(TbxHandleDeref(gDataFile.tableBlock), &one, 2);
    DataTableEntry entry;
    entry.recordCount = 1000;
    ASSERT_TRUE(PutTableEntry(1, entry));
    ASSERT_TRUE(RecordLockOwnersCreate(1));
    gShown.clear();
    RecordAlertHooks hooks;
    hooks.attention = Attention;
    hooks.record_in_use_form = Form;
    hooks.process_name = ProcessName;
    SetRecordAlertHooks(hooks);
  }
  void TearDown() override {
    RecordLockOwnersFree(1);
    DisposeHandleAndClear(&gDataFile.tableBlock);
    EngineProcessStateRelease(CurrentEngineProcess());
    EngineClearTables();
    SetRecordAlertHooks(RecordAlertHooks{});
    EngineClearError();
  }

  // Enters an owner the way a process layer would: page handles of 512 int16.
  static void SetOwner(int32_t record, int16_t owner) {
    TableListEntry* e = EngineTable(1);
    const int32_t page = record / kLockOwnersPerPage;
    if (CacheHandleSize(e->lockOwnerPages) < 4 * (page + 1)) {
      ASSERT_EQ(CacheHandleSetSize(e->lockOwnerPages, 4 * (page + 1)), 0);
    }
    uint32_t id;
    std::memcpy(&id, static_cast<uint8_t*>(TbxHandleDeref(e->lockOwnerPages)) + 4 * page, 4);
    if (!id) {
      id = CacheHandleNew(2 * kLockOwnersPerPage, 0).id;
      std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(e->lockOwnerPages)) + 4 * page, &id, 4);
    }
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(TbxHandle{id})) + 2 * (record % 512), &owner,
                2);
  }
};

TEST_F(RecordLockOwnerTest, OwnersAreFoundByPageAndSlotWithinTheRecordCount) {
  SetOwner(0, 2);
  SetOwner(513, -4);
  SetOwner(999, 7);
  EXPECT_EQ(RecordLockOwner(1, 0), 2);
  EXPECT_EQ(RecordLockOwner(1, 513), -4);
  EXPECT_EQ(RecordLockOwner(1, 512), 0);
  EXPECT_EQ(RecordLockOwner(1, 999), 7);
  EXPECT_EQ(RecordLockOwner(1, 1500), 0) << "no page";
  EXPECT_EQ(RecordLockOwner(1, -1), 0);
  EXPECT_EQ(RecordLockOwner(2, 0), 0) << "no table";
  DataTableEntry entry;
  entry.recordCount = 999;
  PutTableEntry(1, entry);
  EXPECT_EQ(RecordLockOwner(1, 999), 0) << "beyond the record count";
}

TEST_F(RecordLockOwnerTest, TheAlertPicksItsTextByTheRecordsState) {
  engine_test::RecordingReporter reporter;
  TableState* state = CurrentTableState(1);
  SetOwner(10, 5);
  SetOwner(11, -1);
  SetOwner(12, -6);
  struct Case {
    const char* name;
    bool readOnly;
    int32_t record;
    Shown want;
  };
  const Case cases[] = {
      {"read-only table", true, 10, {"attention", 2, ""}},
      {"owned by process 5", false, 10, {"form", 3, "P5"}},
      {"owner stored negated", false, 12, {"form", 3, "P6"}},
      {"owner unknown", false, 11, {"attention", 4, ""}},
      {"no owner, no address", false, 20, {"attention", 4, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gShown.clear();
    state->readOnly = c.readOnly;
    state->currentRecord = c.record;
    EngineSetError(-36);
    RecordLockedAlert(1);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].kind, c.want.kind);
    EXPECT_EQ(gShown[0].entry, c.want.entry);
    EXPECT_EQ(gShown[0].name, c.want.name);
    EXPECT_EQ(LastEngineError, -36) << "the alert leaves the error state alone";
  }
}

TEST_F(RecordLockOwnerTest, WithoutHooksNothingIsShown) {
  SetRecordAlertHooks(RecordAlertHooks{});
  CurrentTableState(1)->readOnly = 1;
  RecordLockedAlert(1);
  ShowRecordInUseDialog(reinterpret_cast<const unsigned char*>("\x01x"), 3);
  EXPECT_TRUE(gShown.empty());
}

TEST_F(RecordLockOwnerTest, FreeingTheTableFreesItsPages) {
  const int64_t before = tbx::LiveHandleCount();
  SetOwner(0, 1);
  SetOwner(2000, 1);
  EXPECT_EQ(tbx::LiveHandleCount(), before + 2);
  RecordLockOwnersFree(1);
  EXPECT_EQ(tbx::LiveHandleCount(), before - 1);
  EXPECT_FALSE(EngineTable(1)->lockOwnerPages);
}

}  // namespace
