// One byte changed at a time over every byte the data file uses, and the
// file cut at places over it, each repaired in turn (fault sweeps: label
// "full").
#include <gtest/gtest.h>

#include <map>

#include "maintenance/check/data_repair_test_support.h"
#include "tests/fixtures/foreign_twin.h"

namespace {

// Answers yes to every question but the search for further segments, and
// chooses no file.
class YesQuestions : public ScriptedQuestions {
 public:
  bool Confirm(QuestionKind kind, const std::string& message) override {
    asked.push_back(message);
    return kind != QuestionKind::kMissingSegment;
  }
};

}  // namespace

namespace {

using namespace data_repair_test;

// One byte changed at a time, at places spread over every byte the file's
// structures and records use (the header, the table block, the segment
// table, the bitmaps, the address tables, the index descriptors, page tables
// and pages, every record block), each time on a fresh copy: after the
// repair, whatever it took, a second check finds the file sound and every
// record whose bytes were not touched is there.  In the native order with
// an index, and in the foreign order (the file's big-endian twin, which has
// no index).
class ByteSweepTest : public DataRepairTest, public testing::WithParamInterface<bool> {};

TEST_P(ByteSweepTest, ByteDamageAnywhereEndsInASoundFileAfterTheRepair) {
  const bool foreign = GetParam();
  Build(12);
  if (foreign) {
    Open();
  } else {
    OpenWithIndex();
  }
  struct Range {
    int64_t from, to;
    int16_t table = 0;  // a record block: its table and number
    int32_t number = -1;
  };
  std::vector<Range> ranges;
  const auto add = [&](int64_t at, int64_t bytes) { ranges.push_back({at, at + bytes}); };
  const SegmentRecord& segment = gDataFile.segments[0];
  const std::vector<uint8_t> bytes = ReadBytes("Base.QzD");
  add(0, kDataHeaderBytes);
  add(gDataFile.header.tableBlock, kTableBlockHeadBytes + kDataTableEntryBytes * 2);
  add(gDataFile.header.segmentTable, kSavedSegmentBytes);
  const int64_t bitmapList = segment.blockSize + 512;
  add(bitmapList, 4);
  add(LE32(bytes, size_t(bitmapList)), 512);
  for (int16_t t = 1; t <= 2; ++t) {
    DataTableEntry e;
    ASSERT_TRUE(GetTableEntry(t, &e));
    add(e.directory, 4);
    add(LE32(bytes, size_t(e.directory)), 8 * records_);
    for (int32_t n = 0; n < records_; ++n) {
      int32_t length = 0;
      const DataAddress a = GetRecordAddress(n, t, &length);
      ASSERT_GT(a, 0);
      ranges.push_back({a, int64_t(a) + length, t, n});
    }
  }
  if (!foreign) {
    DataAddress descriptors = 0;
    std::memcpy(&descriptors, static_cast<uint8_t*>(TbxHandleDeref(gDataFile.tableBlock)) + 2, 4);
    add(descriptors, kIndexDescriptorBytes);
    IndexDescriptor d;
    ASSERT_TRUE(GetIndexDescriptor(1, &d));
    add(d.directory, 4);
    add(LE32(bytes, size_t(d.directory)), 8 * d.pageCount);
    for (int32_t p = 0; p < d.pageCount; ++p) {
      int32_t length = 0;
      const DataAddress a = GetIndexPageAddress(p, 1, &length);
      if (a > 0) add(a, 8 + int64_t(std::min<uint32_t>(LE32(bytes, size_t(a)) & 0xffff, 4096)));
    }
  }
  int64_t total = 0;
  for (const Range& r : ranges) total += r.to - r.from;
  Close();
  if (foreign) {
    // The twin keeps every structure where it was.
    std::filesystem::create_directory(PathOf("twin"));
    std::string error;
    ASSERT_TRUE(fixtures::WriteForeignTwin({PathOf("Base.QzD")}, PathOf("twin"), &error)) << error;
    std::filesystem::copy_file(PathOf("twin/Base.QzD"), PathOf("Base.QzD"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(PathOf("twin"));
  }
  const std::vector<uint8_t> swept = ReadBytes("Base.QzD");

  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& f : std::filesystem::directory_iterator(PathOf("")))
    files[f.path().filename().string()] = ReadBytes(f.path().filename().string());
  YesQuestions yes;
  SetMaintenanceQuestions(&yes);
  const int64_t stride = (total / 150) | 1;
  for (int64_t k = 0; k < total; k += stride) {
    int64_t at = k;
    for (const Range& r : ranges) {
      if (at < r.to - r.from) {
        at += r.from;
        break;
      }
      at -= r.to - r.from;
    }
    SCOPED_TRACE(at);
    for (const auto& f : std::filesystem::directory_iterator(PathOf("")))
      if (!files.count(f.path().filename().string())) std::filesystem::remove(f.path());
    for (const auto& [name, content] : files) WriteBytes(name, content);
    Patch("Base.QzD", at, {uint8_t(swept[size_t(at)] ^ 0xa5)});
    ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(yes.asked);
    InstallIndexLayer();
    Target();
    Check(true);
    const CheckDataParams again = Check(false);
    EXPECT_EQ(again.result.lines, Item(8002, 1) + "\r") << DataName();
    for (const Range& r : ranges)
      if (r.number >= 0 && (at < r.from || at >= r.to)) ExpectRecords(r.table, {r.number});
    Close();
  }
  SetMaintenanceQuestions(&questions_);
}

INSTANTIATE_TEST_SUITE_P(Orders, ByteSweepTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Foreign" : "Native";
                         });

// The data file cut at places spread over its used bytes, each time on a
// fresh copy: after the repair a second check finds the file sound, and
// every record that lay wholly before the cut is there.
TEST_F(DataRepairTest, FileCutAnywhereEndsInASoundFileAfterTheRepair) {
  Build(12);
  OpenWithIndex();
  struct Block {
    int16_t table;
    int32_t number;
    int64_t end;
  };
  std::vector<Block> blocks;
  for (int16_t t = 1; t <= 2; ++t)
    for (int32_t n = 0; n < records_; ++n) {
      int32_t length = 0;
      const DataAddress a = GetRecordAddress(n, t, &length);
      ASSERT_GT(a, 0);
      blocks.push_back({t, n, int64_t(a) + length});
    }
  const int64_t used = gDataFile.segments[0].size;
  Close();
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& f : std::filesystem::directory_iterator(PathOf("")))
    files[f.path().filename().string()] = ReadBytes(f.path().filename().string());
  YesQuestions yes;
  SetMaintenanceQuestions(&yes);
  const int64_t stride = (used / 40) | 1;
  for (int64_t cut = 0x4200; cut < used + stride; cut += stride) {
    SCOPED_TRACE(cut);
    for (const auto& f : std::filesystem::directory_iterator(PathOf("")))
      if (!files.count(f.path().filename().string())) std::filesystem::remove(f.path());
    for (const auto& [name, content] : files) WriteBytes(name, content);
    std::filesystem::resize_file(PathOf("Base.QzD"), uintmax_t(cut));
    ASSERT_EQ(OpenDatabase(0, Structure()), 0) << testing::PrintToString(yes.asked);
    InstallIndexLayer();
    Target();
    Check(true);
    const CheckDataParams again = Check(false);
    EXPECT_EQ(again.result.lines, Item(8002, 1) + "\r") << DataName();
    for (const Block& b : blocks)
      if (b.end <= cut) ExpectRecords(b.table, {b.number});
    Close();
  }
  SetMaintenanceQuestions(&questions_);
}

}  // namespace
