// The check and repair of data files damaged the way files on disk get
// damaged: a run of zeroed bytes in the middle, a record's block header
// overwritten, an address entry pointing past the end of the file, a block
// whose length runs past the end, the file cut short.  Whatever the damage,
// every record whose block bytes it did not touch is in the repaired file
// under its number and with its data, and a second check finds the file
// sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "maintenance/check/data_repair_test_support.h"

namespace {

using namespace data_repair_test;

// Where each record's block lies in the (one-segment) file.
struct BlockSpan {
  int64_t begin = 0;
  int64_t end = 0;
};
using BlockMap = std::map<std::pair<int16_t, int32_t>, BlockSpan>;

TEST_F(DataRepairTest, EveryRecordTheDamageDidNotTouchIsInTheRepairedFile) {
  enum Damage { kZeroedRun, kBlockHeader, kEntryPastTheEnd, kLengthPastTheEnd, kCutShort };
  struct Case {
    const char* name;
    Damage damage;
  };
  // clang-format off
  const Case cases[] = {
      {"64 KB zeroed in the middle", kZeroedRun},
      {"a block header overwritten", kBlockHeader},
      {"an address entry past the end", kEntryPastTheEnd},
      {"a block length past the end", kLengthPastTheEnd},
      {"the file cut in the middle", kCutShort},
  };
  // clang-format on
  constexpr int32_t kRecords = 120;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(kRecords);
    Open();
    BlockMap blocks;
    for (const int16_t t : {kBig, kSmall})
      for (int32_t n = 0; n < kRecords; ++n) {
        int32_t length = 0;
        const DataAddress a = GetRecordAddress(n, t, &length);
        ASSERT_GT(a, 0);
        blocks[{t, n}] = {AddressOffset(a), AddressOffset(a) + kBlockHeaderBytes + length};
      }
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(kBig, &e));
    const std::vector<uint8_t> bytes = ReadBytes("Base.QzD");
    const int64_t page = LE32(bytes, size_t(e.directory));
    Close();

    const int64_t size = int64_t(bytes.size());
    const BlockSpan victim = blocks[{kBig, kRecords / 2}];
    BlockSpan damaged;  // the bytes the damage changed or took away
    switch (c.damage) {
      case kZeroedRun:
        damaged = {(size / 2) & ~int64_t(511), ((size / 2) & ~int64_t(511)) + 65536};
        Patch("Base.QzD", damaged.begin, std::vector<uint8_t>(65536, 0));
        break;
      case kBlockHeader:
        damaged = {victim.begin, victim.begin + kBlockHeaderBytes};
        Patch("Base.QzD", victim.begin, std::vector<uint8_t>(kBlockHeaderBytes, 0xa5));
        break;
      case kEntryPastTheEnd:
        damaged = {victim.begin, victim.end};  // its block is no longer named
        Patch32(page + 8 * (kRecords / 2), uint32_t(size + 64 * 1000) & ~63u);
        break;
      case kLengthPastTheEnd:
        damaged = victim;
        Patch32(victim.begin + 10, 0x7ffffff0);
        break;
      case kCutShort:
        damaged = {size / 2, size};
        std::filesystem::resize_file(PathOf("Base.QzD"), uintmax_t(size / 2));
        break;
    }
    std::map<int16_t, std::set<int32_t>> intact;
    for (const auto& [key, span] : blocks)
      if (span.end <= damaged.begin || span.begin >= damaged.end)
        intact[key.first].insert(key.second);
    ASSERT_FALSE(intact[kBig].empty());

    questions_.Push(true);  // the segments are as they are, should the header ask
    Open();
    Target();
    questions_.Push(true);  // rebuild the damaged data file, should it ask
    const CheckDataParams repair = Check(true);
    EXPECT_EQ(repair.result.tagRepairResult, 0) << repair.result.lines;
    ExpectRecords(kBig, intact[kBig]);
    ExpectRecords(kSmall, intact[kSmall]);
    ExpectSound();
    RemoveDatabaseFiles();
  }
}

}  // namespace
