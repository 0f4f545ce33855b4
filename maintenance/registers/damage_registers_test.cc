#include "maintenance/registers/damage_registers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/byte_routines.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/companion_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"

namespace {

// 3 March 2003, 10:20:30, seconds since 1904.
constexpr uint32_t kWhen = 3124224000u + (31 + 28 + 2) * 86400u + 10 * 3600 + 20 * 60 + 30;

class RegistersTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_reg_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    clock_.SetDateTime(kWhen);
    tbx::SetClock(&clock_);
    ASSERT_EQ(TbxPathToFileSpec(dir_ + "/Base.QzD", &gDatabaseFiles.dataSpec), kFnfErr);
    gDataFile.header.flushState = 0;
  }
  void TearDown() override {
    ForgetPendingDamageRegistrations();
    gDatabaseFiles = DatabaseFiles{};
    gDataFile.header.flushState = 0;
    tbx::CloseAllResourceFiles();
    tbx::CloseAllFiles();
    tbx::ResetFileControls();
    tbx::SetClock(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // The bytes of a resource of the data companion.
  std::vector<uint8_t> Resource(OSType type, int16_t id) {
    const int16_t ref = OpenDataResourceFile(gDatabaseFiles.dataSpec, kTbxReadPerm);
    if (ref < 0) return {};
    std::vector<uint8_t> out;
    if (TbxHandle h = TbxResourceGetLocal(type, id); h.id) {
      const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
      out.assign(p, p + TbxHandleGetSize(h));
    }
    TbxResourceFileClose(ref);
    return out;
  }
  static int32_t At(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
  }
  std::string dir_;
  tbx::FakeClock clock_;
};

TEST_F(RegistersTest, RecordRegisterIsByteExact) {
  RegisterDamagedRecordEntry(2, 7);
  WriteDamageRegisters();
  const auto b = Resource(TbxFourCC("RegR"), 2);
  ASSERT_EQ(b.size(), 248u);
  const int32_t head[12] = {256, int32_t(TbxFourCC("RegR")), 0, 248, 2003, 3, 3, 10, 20, 30, 1, 50};
  for (int i = 0; i < 12; ++i) {
    if (i != 2) {
      EXPECT_EQ(At(b, size_t(4 * i)), head[i]) << "field at " << 4 * i;
    }
  }
  EXPECT_EQ(At(b, 48), 7);
  for (size_t at = 52; at < 248; at += 4) EXPECT_EQ(At(b, at), -1) << at;
  std::vector<uint8_t> zeroed = b;
  std::memset(&zeroed[8], 0, 4);
  EXPECT_EQ(uint32_t(At(b, 8)), XorWords(zeroed.data(), 248));
  // The marker: record 0 of table 0.
  const auto marker = Resource(TbxFourCC("RegR"), 0);
  ASSERT_EQ(marker.size(), 248u);
  EXPECT_EQ(At(marker, 40), 1);
  EXPECT_EQ(At(marker, 48), 0);
}

TEST_F(RegistersTest, SameRecordTwiceChangesOnlyTheDate) {
  RegisterDamagedRecordEntry(1, 9);
  WriteDamageRegisters();
  auto first = Resource(TbxFourCC("RegR"), 1);
  clock_.AdvanceTicks(60 * 61);      // a minute and a second later
  RegisterDamagedRecordEntry(1, 9);  // written at once: a second has passed
  auto second = Resource(TbxFourCC("RegR"), 1);
  ASSERT_EQ(second.size(), 248u);
  EXPECT_EQ(At(second, 40), 1);
  EXPECT_EQ(At(second, 32), 21);
  EXPECT_EQ(At(second, 36), 31);
  for (auto* b : {&first, &second}) std::memset(&(*b)[8], 0, 4), std::memset(&(*b)[16], 0, 24);
  EXPECT_EQ(first, second);
}

TEST_F(RegistersTest, FiftyOneRecordsCountPastTheList) {
  for (int32_t r = 100; r < 151; ++r) RegisterDamagedRecordEntry(1, r);
  RegisterDamagedRecordEntry(1, 18000000);  // a transaction's record: ignored
  int32_t entries[60];
  EXPECT_EQ(ReadRecordDamageRegister(1, entries, 60, nullptr), 51);
  EXPECT_EQ(entries[49], 149);
  EXPECT_EQ(entries[50], -1);
  int32_t pairs[4];
  int32_t total = 0;
  EXPECT_EQ(ReadAllRecordDamageRegisters(1, pairs, 2, &total), 51);
  EXPECT_EQ(total, 51);
  EXPECT_EQ(pairs[0], 1);
  EXPECT_EQ(pairs[1], 100);
}

TEST_F(RegistersTest, InvalidRegisterReadsMinusOneAndIsRebuilt) {
  RegisterDamagedRecordEntry(1, 5);
  WriteDamageRegisters();
  {
    const int16_t ref = OpenDataResourceFile(gDatabaseFiles.dataSpec, kTbxReadWritePerm);
    ASSERT_GT(ref, 0);
    TbxHandle h = TbxResourceGetLocal(TbxFourCC("RegR"), 1);
    ASSERT_TRUE(h.id);
    static_cast<uint8_t*>(TbxHandleDeref(h))[48] ^= 1;  // checksum no longer matches
    TbxResourceChanged(h);
    TbxResourceFileClose(ref);
  }
  EXPECT_EQ(ReadRecordDamageRegister(1, nullptr, 0, nullptr), -1);
  RegisterDamagedRecordEntry(1, 6);
  int32_t entries[2];
  EXPECT_EQ(ReadRecordDamageRegister(1, entries, 2, nullptr), 1);
  EXPECT_EQ(entries[0], 6);
}

TEST_F(RegistersTest, IndexRegisterNeedsTheCompanionAndTheFlushStateWins) {
  RegisterDamagedIndex(3);  // no companion yet: nothing
  EXPECT_TRUE(Resource(TbxFourCC("RegI"), 1).empty());
  RegisterDamagedRecordEntry(1, 1);  // creates the companion
  RegisterDamagedIndex(3);
  int32_t entries[10];
  EXPECT_EQ(ReadIndexDamageRegister(entries, 10, nullptr), 1);
  EXPECT_EQ(entries[0], 3);
  gDataFile.header.flushState = 6;
  EXPECT_EQ(ReadIndexDamageRegister(entries, 10, nullptr), 51);
  EXPECT_EQ(ReadAllRecordDamageRegisters(1, nullptr, 0, nullptr), 51);
  gDataFile.header.flushState = 8;
  EXPECT_EQ(ReadIndexDamageRegister(entries, 10, nullptr), 1);
}

TEST_F(RegistersTest, OperationDateIsReplaced) {
  StoreOperationDate(5);
  clock_.AdvanceTicks(60 * 86400);  // the next day
  StoreOperationDate(5);
  int16_t y = 0, m = 0, d = 0;
  ASSERT_TRUE(ReadOperationDate(5, &y, &m, &d));
  EXPECT_EQ(y, 2003);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(d, 4);
  const int16_t ref = OpenDataResourceFile(gDatabaseFiles.dataSpec, kTbxReadPerm);
  EXPECT_EQ(TbxResourceCountLocal(TbxFourCC("RegA")), 1);
  TbxResourceFileClose(ref);
}

TEST_F(RegistersTest, ClearingRemovesTheRegisters) {
  RegisterDamagedRecordEntry(1, 1);
  RegisterDamagedRecordEntry(2, 1);
  ClearDamageRegisters(1);
  EXPECT_EQ(ReadRecordDamageRegister(1, nullptr, 0, nullptr), 0);
  EXPECT_EQ(ReadRecordDamageRegister(0, nullptr, 0, nullptr), 0);
}

TEST_F(RegistersTest, LevelsOfTheRegisters) {
  EngineSetTableCount(2);
  struct Levels {
    bool any;
    int16_t structure, record, index;
  };
  auto read = [] {
    Levels l{};
    l.any = ReadDamageRegisters(&l.structure, &l.record, &l.index);
    return l;
  };
  Levels l = read();
  EXPECT_FALSE(l.any);
  EXPECT_EQ(l.record, 0);
  RegisterDamagedRecordEntry(1, 4);
  l = read();
  EXPECT_TRUE(l.any);
  EXPECT_EQ(l.record, 1);
  for (int32_t r = 10; r < 60; ++r) RegisterDamagedRecordEntry(2, r);  // 51 in all
  EXPECT_EQ(read().record, 2);
  for (int32_t i = 1; i <= 11; ++i) RegisterDamagedIndex(i);
  EXPECT_EQ(read().index, 2);
  WriteDamageRegisters();
  gDataFile.header.flushState = 6;
  l = read();
  EXPECT_EQ(l.record, 3) << "not closed cleanly";
  EXPECT_EQ(l.index, 3);
  gDataFile.header.flushState = 0;
  {
    // A record register that no longer checks: the structure level says so.
    const int16_t ref = OpenDataResourceFile(gDatabaseFiles.dataSpec, kTbxReadWritePerm);
    TbxHandle h = TbxResourceGetLocal(TbxFourCC("RegR"), 1);
    ASSERT_TRUE(h.id);
    static_cast<uint8_t*>(TbxHandleDeref(h))[50] ^= 1;
    TbxResourceChanged(h);
    TbxResourceFileClose(ref);
  }
  l = read();
  EXPECT_TRUE(l.any);
  EXPECT_EQ(l.structure, 2);
  EngineClearTables();
}

// Thousands of damaged records met in one run: kept until the run writes
// them, then written in one update of the companion (one file put in
// place), in time linear in their number.
TEST_F(RegistersTest, ManyRegistrationsAreWrittenInOneUpdate) {
  RegisterDamagedRecordEntry(1, 0);
  WriteDamageRegisters();  // the companion exists
  const int64_t renames = tbx::FileRenameCount();
  const int64_t writes = tbx::FileWriteCount();
  const auto start = std::chrono::steady_clock::now();
  for (int32_t r = 1; r <= 4096; ++r) RegisterDamagedRecordEntry(int16_t(1 + r % 2), r);
  EXPECT_EQ(tbx::FileWriteCount(), writes) << "written before the run ended";
  WriteDamageRegisters();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(tbx::FileRenameCount() - renames, 1);
  int32_t entries[50];
  EXPECT_EQ(ReadRecordDamageRegister(1, entries, 50, nullptr), 2049);
  EXPECT_EQ(entries[1], 2);
  EXPECT_EQ(ReadRecordDamageRegister(2, entries, 50, nullptr), 2048);
  EXPECT_EQ(entries[0], 1);
  // Nothing is left to write.
  WriteDamageRegisters();
  EXPECT_EQ(tbx::FileRenameCount() - renames, 1);
}

// A clean check clears what it checked, the registrations not yet written
// with it.
TEST_F(RegistersTest, ClearingDropsRegistrationsNotYetWritten) {
  RegisterDamagedRecordEntry(1, 1);
  RegisterDamagedRecordEntry(2, 1);
  ClearRecordDamageRegisters({1});
  EXPECT_EQ(ReadRecordDamageRegister(1, nullptr, 0, nullptr), 0);
  EXPECT_EQ(ReadRecordDamageRegister(2, nullptr, 0, nullptr), 1);
  RegisterDamagedRecordEntry(2, 3);
  ClearDamageRegisters(1);
  EXPECT_EQ(ReadRecordDamageRegister(2, nullptr, 0, nullptr), 0);
}

}  // namespace
