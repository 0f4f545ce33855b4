#include "engine/records/transaction_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/datafile/table_list.h"
#include "engine/records/table_states.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace {

class TransactionMapTest : public testing::Test {
 protected:
  void SetUp() override {
    EngineSetTableCount(2);
    // The maps alone: the test opens the transaction file itself.
    SetTransactionFileOpenProc([]() -> int16_t { return 0; });
    state_ = CurrentTableState(1);
    handlesBefore_ = tbx::LiveHandleCount();
  }
  void TearDown() override {
    TransactionRecordMapsRelease(CurrentTableState(1));
    TransactionRecordMapsRelease(CurrentTableState(2));
    EXPECT_EQ(tbx::LiveHandleCount(), handlesBefore_) << "the maps leaked handles";
    EngineProcessStateRelease(CurrentEngineProcess());
    EngineClearTables();
    gTransactionFileRef = 0;
    SetTransactionFileOpenProc(nullptr);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // A version: its first word, then payload bytes.
  static TbxHandle Version(int32_t firstWord, int32_t size = 12) {
    TbxHandle h = CacheHandleNew(size, kCacheTagRecordBlock);
    std::memcpy(TbxHandleDeref(h), &firstWord, 4);
    return h;
  }
  static int32_t FirstWord(TbxHandle h) {
    int32_t w;
    std::memcpy(&w, TbxHandleDeref(h), 4);
    return w;
  }

  // Opens a transaction file holding bytes and makes it the current one.
  void OpenFile(const std::vector<uint8_t>& bytes) {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_trmap_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    TbxFileSpec fileSpec;
    ASSERT_EQ(TbxPathToFileSpec(dir_ + "/t.trs", &fileSpec), kFnfErr);
    ASSERT_EQ(TbxFileCreateSpec(fileSpec, 0, 0, -1), kNoErr);
    int16_t ref = 0;
    ASSERT_EQ(TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref), kNoErr);
    int32_t count = int32_t(bytes.size());
    ASSERT_EQ(TbxFileWrite(ref, &count, bytes.data()), kNoErr);
    gTransactionFileRef = ref;
  }

  // A file with a version of length bytes at offset 8 (first word 0, then 0xAB).
  static std::vector<uint8_t> FileWithVersion(int32_t length, int32_t stated) {
    std::vector<uint8_t> b(8, 0xEE);
    b.resize(12);
    std::memcpy(&b[8], &stated, 4);
    for (int32_t i = 0; i < length; ++i) b.push_back(i < 4 ? 0 : 0xAB);
    return b;
  }

  TableState* state_ = nullptr;
  int64_t handlesBefore_ = 0;
  std::string dir_;
};

TEST_F(TransactionMapTest, NumbersFrom18000000UseTheSecondMap) {
  ASSERT_TRUE(TransactionRecordMapSet(5, 1, TransactionSlot::NoVersion()));
  EXPECT_TRUE(state_->transactionMapLow);
  EXPECT_FALSE(state_->transactionMapHigh);
  ASSERT_TRUE(TransactionRecordMapSet(18000005, 1, TransactionSlot::InFile(40)));
  EXPECT_TRUE(state_->transactionMapHigh);
  EXPECT_EQ(RecordCacheLookup(5, 1).kind, TransactionSlot::kNoVersion);
  EXPECT_EQ(RecordCacheLookup(-18000005, 1).kind, TransactionSlot::kInFile);
  EXPECT_EQ(RecordCacheLookup(-18000005, 1).offset, 40);
  EXPECT_EQ(RecordCacheLookup(18000006, 1).kind, TransactionSlot::kEmpty);
  EXPECT_EQ(RecordCacheLookup(5, 2).kind, TransactionSlot::kEmpty) << "maps are per table";
}

TEST_F(TransactionMapTest, AnOlderEntryIsReleasedByTheRulesOfTheNewOne) {
  // A new version takes the old version's first word and frees it.
  const TbxHandle first = Version(123), second = Version(0);
  ASSERT_TRUE(TransactionRecordMapSet(1, 1, TransactionSlot::InMemory(first)));
  ASSERT_TRUE(TransactionRecordMapSet(1, 1, TransactionSlot::InMemory(second)));
  EXPECT_FALSE(TbxHandleIsValid(first));
  EXPECT_EQ(FirstWord(second), 123);
  // A new version after one kept in the file takes its offset.
  const TbxHandle third = Version(0);
  ASSERT_TRUE(TransactionRecordMapSet(2, 1, TransactionSlot::InFile(512)));
  ASSERT_TRUE(TransactionRecordMapSet(2, 1, TransactionSlot::InMemory(third)));
  EXPECT_EQ(FirstWord(third), 512);
  // A deletion frees the version; so does an entry written out to the file.
  ASSERT_TRUE(TransactionRecordMapSet(1, 1, TransactionSlot::NoVersion()));
  EXPECT_FALSE(TbxHandleIsValid(second));
  ASSERT_TRUE(TransactionRecordMapSet(2, 1, TransactionSlot::InFile(1024)));
  EXPECT_FALSE(TbxHandleIsValid(third));
  // Storing the same handle again keeps it.
  const TbxHandle fourth = Version(77);
  ASSERT_TRUE(TransactionRecordMapSet(3, 1, TransactionSlot::InMemory(fourth)));
  ASSERT_TRUE(TransactionRecordMapSet(3, 1, TransactionSlot::InMemory(fourth)));
  EXPECT_TRUE(TbxHandleIsValid(fourth));
  EXPECT_EQ(FirstWord(fourth), 77);
  EXPECT_EQ(RecordCacheLookup(3, 1).handle, fourth);
}

TEST_F(TransactionMapTest, RefusedEntriesChangeNothing) {
  const TbxHandle tiny = CacheHandleNew(3, kCacheTagRecordBlock);
  EXPECT_FALSE(TransactionRecordMapSet(1, 1, TransactionSlot{}));
  EXPECT_FALSE(TransactionRecordMapSet(1, 1, TransactionSlot::InMemory(tiny)));
  EXPECT_FALSE(TransactionRecordMapSet(-1, 1, TransactionSlot::NoVersion()));
  EXPECT_FALSE(TransactionRecordMapSet(0x1000000, 1, TransactionSlot::NoVersion()));
  EXPECT_FALSE(TransactionRecordMapSet(18000000 + 0x1000000, 1, TransactionSlot::NoVersion()));
  EXPECT_FALSE(TransactionRecordMapSet(1, 9, TransactionSlot::NoVersion()));
  EXPECT_FALSE(TransactionRecordMapSet(1, 1, TransactionSlot::InFile(-2)));
  EXPECT_FALSE(state_->transactionMapLow);
  EXPECT_FALSE(state_->transactionMapHigh);
  TbxHandleDispose(tiny);
}

TEST_F(TransactionMapTest, AVersionKeptInTheFileIsReadBackAndReplacesTheEntry) {
  OpenFile(FileWithVersion(10, 10));
  ASSERT_TRUE(TransactionRecordMapSet(18000001, 1, TransactionSlot::InFile(8)));
  const TransactionSlot got = RecordCacheLookup(18000001, 1);
  ASSERT_EQ(got.kind, TransactionSlot::kInMemory);
  ASSERT_EQ(CacheHandleSize(got.handle), 10);
  EXPECT_EQ(FirstWord(got.handle), 8) << "the version remembers where it lies in the file";
  EXPECT_EQ(static_cast<uint8_t*>(TbxHandleDeref(got.handle))[9], 0xAB);
  EXPECT_EQ(RecordCacheLookup(18000001, 1).handle, got.handle) << "read once";
}

TEST_F(TransactionMapTest, ABadVersionInTheFileGivesNothing) {
  struct Case {
    const char* name;
    int32_t length, stated, offset;
    bool withFile;
  };
  const Case cases[] = {
      {"no transaction file", 10, 10, 8, false},     {"length beyond the file", 10, 11, 8, true},
      {"length below a first word", 10, 3, 8, true}, {"negative length", 10, -5, 8, true},
      {"offset beyond the file", 10, 10, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.withFile) OpenFile(FileWithVersion(c.length, c.stated));
    ASSERT_TRUE(TransactionRecordMapSet(4, 1, TransactionSlot::InFile(c.offset)));
    EngineClearError();
    EXPECT_EQ(RecordCacheLookup(4, 1).kind, TransactionSlot::kEmpty);
    if (c.withFile) {
      EXPECT_NE(LastEngineError, 0);
    }
    EXPECT_EQ(RecordCacheLookup(-4, 1).kind, TransactionSlot::kInFile) << "the entry stays";
    if (c.withFile) {
      TbxFileClose(gTransactionFileRef);
      gTransactionFileRef = 0;
      std::filesystem::remove_all(dir_);
      dir_.clear();
    }
    EngineClearError();
  }
}

TEST_F(TransactionMapTest, AFailedReadGivesNothing) {
  OpenFile(FileWithVersion(10, 10));
  ASSERT_TRUE(TransactionRecordMapSet(4, 1, TransactionSlot::InFile(8)));
  tbx::FailFileRead(1, kIOErr, true);
  EXPECT_EQ(RecordCacheLookup(4, 1).kind, TransactionSlot::kEmpty);
  tbx::ResetFileControls();
  EXPECT_EQ(RecordCacheLookup(4, 1).kind, TransactionSlot::kInMemory);
}

}  // namespace

namespace {

// The touched entries of each map come back in increasing order, across the
// levels, and a taken entry leaves its slot empty with its handle the caller's.
TEST_F(TransactionMapTest, EntriesAreWalkedInOrderAndTakenOut) {
  const std::vector<int32_t> stored = {0, 255, 256, 70000, 0xffffff};
  for (const int32_t r : {70000, 0, 0xffffff, 256, 255}) {
    ASSERT_TRUE(TransactionRecordMapSet(r, 1, TransactionSlot::NoVersion()));
  }
  ASSERT_TRUE(TransactionRecordMapSet(kTransactionNumberBase + 3, 1, TransactionSlot::InFile(8)));
  std::vector<int32_t> walked;
  for (int32_t r = TransactionRecordMapNext(1, false, 0); r >= 0;
       r = TransactionRecordMapNext(1, false, r + 1)) {
    walked.push_back(r);
  }
  EXPECT_EQ(walked, stored);
  EXPECT_EQ(TransactionRecordMapNext(1, false, 257), 70000);
  EXPECT_EQ(TransactionRecordMapNext(1, false, 0x1000000), -1);
  EXPECT_EQ(TransactionRecordMapNext(1, true, 0), 3);
  EXPECT_EQ(TransactionRecordMapNext(1, true, 4), -1);
  EXPECT_EQ(TransactionRecordMapNext(2, false, 0), -1);  // no map at all

  const TbxHandle v = Version(0);
  ASSERT_TRUE(TransactionRecordMapSet(256, 1, TransactionSlot::InMemory(v)));
  const TransactionSlot taken = TransactionRecordMapTake(256, 1);
  EXPECT_EQ(taken.kind, TransactionSlot::kInMemory);
  EXPECT_EQ(taken.handle, v);
  EXPECT_EQ(RecordCacheLookup(-256, 1).kind, TransactionSlot::kEmpty);
  EXPECT_EQ(TransactionRecordMapNext(1, false, 1), 255);
  EXPECT_EQ(TransactionRecordMapNext(1, false, 256), 70000);
  CacheHandleDispose(v);
}

}  // namespace
