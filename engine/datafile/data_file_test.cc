#include <tuple>

#include "engine/datafile/data_file_test_support.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/handle_wrappers.h"

namespace data_file_test {
namespace {

int32_t Load32(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

bool BitSet(const std::vector<uint8_t>& b, size_t page, int32_t block) {
  return (b[page + size_t(block >> 3)] >> (block & 7)) & 1;
}

struct Layout {
  int32_t blockSize;
  int segments;
};

class DataFileLayoutTest : public DataFileTest, public testing::WithParamInterface<Layout> {};

// A new file has the layout of the format: header, directory and bitmap page 0
// of each segment with the initial blocks marked used; tables added survive a
// close and reopen, and writing everything back changes no byte.
TEST_P(DataFileLayoutTest, NewFileReopensWithIdenticalBytes) {
  const auto [b, segments] = GetParam();
  Create(b, segments);
  EXPECT_EQ(gDataFile.header.segmentCount, segments);
  EXPECT_NE(gDataFile.header.segmentTable, -1);
  EXPECT_NE(gDataFile.header.tableBlock, -1);
  EXPECT_EQ(TableBlockCount(), 0);
  for (int t = 1; t <= 3; ++t) ASSERT_EQ(DataFileAddTable(), 0);
  ASSERT_EQ(TableBlockCount(), 3);
  for (int16_t t = 1; t <= 3; ++t) {
    EXPECT_EQ(Entry(t).deletedHead, kDeletedChainEnd);
    EXPECT_EQ(Entry(t).pageCount, 0);
  }
  SetRecordCount(2, 3);
  ASSERT_EQ(SetRecordAddress(1, 2, 0x12340, 77), 0);
  WriteAndClose();

  std::vector<std::vector<uint8_t>> before;
  for (int s = 1; s <= segments; ++s) before.push_back(Bytes(Name(s)));
  const auto& first = before[0];
  EXPECT_EQ(Load32(first, 0), kDataOrderMark);
  EXPECT_EQ(Load32(first, 12), segments);
  // Bitmap page 0 of the first segment: blocks below B + 17408 are used.
  const size_t page0 = size_t(b) + 512 + 16384;
  EXPECT_EQ(Load32(first, size_t(b) + 512), int32_t(page0));
  const int32_t initialBlocks = (b + 17408) / b;
  EXPECT_TRUE(BitSet(first, page0, 0));
  EXPECT_TRUE(BitSet(first, page0, initialBlocks - 1));
  for (int s = 2; s <= segments; ++s) {
    const auto& seg = before[size_t(s) - 1];
    int16_t number;
    std::memcpy(&number, seg.data(), 2);
    EXPECT_EQ(number, s);
    EXPECT_EQ(Load32(seg, 512), 16896 + (s - 1));
    EXPECT_TRUE(BitSet(seg, 16896, 135));
  }

  ASSERT_EQ(Reopen(), 0);
  EXPECT_TRUE(gDataFile.native);
  ASSERT_EQ(int(gDataFile.segments.size()), segments);
  EXPECT_EQ(gDataFile.segments[0].blockSize, b);
  for (const auto& s : gDataFile.segments) EXPECT_EQ(s.readOnly, 0);
  ASSERT_EQ(TableBlockCount(), 3);
  int32_t length = 0;
  EXPECT_EQ(GetRecordAddress(1, 2, &length), 0x12340);
  EXPECT_EQ(length, 77);
  EXPECT_EQ(GetRecordAddress(0, 2, &length), 0) << "never stored";
  // Writing it all back, header included, changes nothing.
  ASSERT_EQ(DataHeaderWrite(), 0);
  ASSERT_EQ(SaveSegmentTable(), 0);
  ASSERT_EQ(SegmentSeekAddress(0, 0), 0);
  ASSERT_EQ(FileWriteHeader64(gDataFile.header, gDataFile.segments[0].ref, true), 0);
  CloseDataFile();
  for (int s = 1; s <= segments; ++s) EXPECT_EQ(Bytes(Name(s)), before[size_t(s) - 1]) << s;
}

INSTANTIATE_TEST_SUITE_P(BlockSizesAndSegments, DataFileLayoutTest,
                         testing::Values(Layout{64, 1}, Layout{128, 1}, Layout{64, 2},
                                         Layout{128, 3}));

// A file written in the other byte order opens in that order and reads the
// same as its native twin.
TEST_F(DataFileTest, ForeignTwinReadsTheSame) {
  for (bool native : {true, false}) {
    const std::string prefix = native ? "n_" : "f_";
    Create(64, 2, native, prefix);
    ASSERT_EQ(DataFileAddTable(), 0);
    ASSERT_EQ(DataFileAddTable(), 0);
    SetRecordCount(2, 5000);
    ASSERT_EQ(SetRecordAddress(7, 2, ~17, 0), 0);
    ASSERT_EQ(SetRecordAddress(4999, 2, 0x5000 + 1, 123), 0);
    WriteAndClose();
  }
  const auto foreign = Bytes("f_" + Name(1));
  EXPECT_EQ(uint32_t(Load32(foreign, 0)), 0xfffffffeu);
  EXPECT_EQ(Bytes("f_" + Name(2))[1], 2) << "segment number big-endian";

  struct Seen {
    DataFileHeader header;
    std::vector<uint8_t> block;
    std::vector<std::tuple<int32_t, int32_t, int32_t, int16_t>> segments;
    DataAddress a1, a2;
    int32_t l1, l2;
  } seen[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Reopen(i == 0 ? "n_" : "f_"), 0);
    EXPECT_EQ(gDataFile.native, i == 0);
    Seen& s = seen[i];
    s.header = gDataFile.header;
    {
      LockedHandle b(gDataFile.tableBlock);
      s.block.assign(b.data(), b.data() + CacheHandleSize(gDataFile.tableBlock));
    }
    for (const auto& seg : gDataFile.segments)
      s.segments.emplace_back(seg.size, seg.blockSize, seg.maxSize, seg.shift);
    s.a1 = GetRecordAddress(4999, 2, &s.l1);
    s.a2 = GetRecordAddress(7, 2, &s.l2);
    CloseDataFile();
  }
  EXPECT_EQ(std::memcmp(&seen[0].header, &seen[1].header, sizeof(DataFileHeader)), 0);
  EXPECT_EQ(seen[0].block, seen[1].block);
  EXPECT_EQ(seen[0].segments, seen[1].segments);
  EXPECT_EQ(seen[1].a1, 0x5001);
  EXPECT_EQ(seen[1].l1, 123);
  EXPECT_EQ(seen[1].a2, -18);
  EXPECT_EQ(seen[0].a1, seen[1].a1);
  EXPECT_EQ(seen[0].a2, seen[1].a2);
}

// Damaged or foreign files are refused with the codes of the format.
// A table count the file cannot hold (each table has a directory in it) is
// damage, even where the file is long enough to read that many entries: the
// entries past the real tables are no tables of another database.
TEST_F(DataFileTest, ATableCountTheFileCannotHoldIsDamage) {
  Create(128, 1);
  ASSERT_EQ(DataFileAddTable(), 0);
  ASSERT_EQ(DataFileAddTable(), 0);
  const int64_t block = AddressOffset(gDataFile.header.tableBlock);
  WriteAndClose();
  const int16_t count = 30000;
  Patch(Name(1), block, &count, 2);
  std::filesystem::resize_file(
      dir_ + "/" + Name(1), uint64_t(block + kTableBlockHeadBytes + 30000 * kDataTableEntryBytes));
  EXPECT_EQ(Reopen(), kEngineErrBlockDamaged);
  CloseDataFile();
  const int16_t two = 2;
  Patch(Name(1), block, &two, 2);
  EXPECT_EQ(Reopen(), 0);
  EXPECT_EQ(TableBlockCount(), 2);
}

TEST_F(DataFileTest, RefusalsOfTheOpen) {
  struct Case {
    const char* what;
    int segmentFile;  // 1: the data file, 2: the second segment
    int64_t offset;   // -1: the segment table's second record + 300
    std::vector<uint8_t> bytes;
    int16_t want;
  };
  const Case cases[] = {
      {"mark 0", 1, 0, {0, 0, 0, 0}, kEngineErrNotDataFile},
      {"mark 0x7fffffff", 1, 0, {0xff, 0xff, 0xff, 0x7f}, kEngineErrNotDataFile},
      {"version 2", 1, 22, {2, 0}, kEngineErrNotDataFile},
      {"65 segments", 1, 12, {65, 0, 0, 0}, kEngineErrNotDataFile},
      {"no segments", 1, 12, {0, 0, 0, 0}, kEngineErrNotDataFile},
      {"second segment 64/6", 1, -1, {64, 0, 0, 0, 6, 0}, kEngineErrBadBlockSize},
      {"second segment 128/6", 1, -1, {128, 0, 0, 0, 6, 0}, kEngineErrBadBlockSize},
      {"listed second, holds 3", 2, 0, {3, 0}, kEngineErrBadSegmentNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Create(64, 2);
    const DataAddress table = gDataFile.header.segmentTable;
    WriteAndClose();
    const int64_t at = c.offset >= 0 ? c.offset : AddressOffset(table) + kSavedSegmentBytes + 300;
    Patch(Name(c.segmentFile), at, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(Reopen(), c.want);
    CloseDataFile();
    std::filesystem::remove(dir_ + "/" + Name(1));
    std::filesystem::remove(dir_ + "/" + Name(2));
  }
}

TEST_F(DataFileTest, FirstSegmentOf64BytesAndReadOnlySegments) {
  Create(64, 3);
  WriteAndClose();
  // The write test of segment 2 fails: it is marked read-only, the others not.
  const TbxFileSpec fileSpec = FileSpecOf(Name(1));
  ASSERT_EQ(OpenDataFileAndHeader(fileSpec), 0);
  tbx::FailFileWrite(2, kDskFulErr);
  uint8_t failed = 9, changed = 9;
  ASSERT_EQ(OpenDataSegments(fileSpec, false, &failed, &changed), 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(gDataFile.segments[0].blockSize, 64);
  EXPECT_EQ(gDataFile.segments[0].readOnly, 0);
  EXPECT_EQ(gDataFile.segments[1].readOnly, 1);
  EXPECT_EQ(gDataFile.segments[2].readOnly, 0);
  // The allocator passes over a read-only segment.
  ASSERT_EQ(LoadTableHeaderBlock(), 0);
  EXPECT_EQ(AllocateDataSpace(100, 0, 2), -1);
}

TEST_F(DataFileTest, MissingSegmentFailsOrIsReplacedThroughTheHook) {
  Create(128, 2);
  WriteAndClose();
  std::filesystem::rename(dir_ + "/" + Name(2), dir_ + "/moved.QzS");
  const TbxFileSpec fileSpec = FileSpecOf(Name(1));
  ASSERT_EQ(OpenDataFileAndHeader(fileSpec), 0);
  uint8_t failed = 0, changed = 0;
  EXPECT_EQ(OpenDataSegments(fileSpec, false, &failed, &changed), kFnfErr);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(gDataFile.segments.empty());

  static TbxFileSpec replacement;
  replacement = FileSpecOf("moved.QzS");
  EngineMaintenanceServices hooks;
  hooks.locate_missing_segment = [](int32_t segment, TbxConstPString, TbxFileSpec* out) {
    *out = replacement;
    return segment == 2;
  };
  SetEngineMaintenanceServices(hooks);
  ASSERT_EQ(OpenDataFileAndHeader(fileSpec), 0);
  EXPECT_EQ(OpenDataSegments(fileSpec, true, &failed, &changed), 0);
  SetEngineMaintenanceServices(EngineMaintenanceServices{});
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(gDataFile.segments[1].name[0], 9);
  EXPECT_EQ(std::memcmp(gDataFile.segments[1].name + 1, "moved.QzS", 9), 0);
  CloseDataFile();

  // Given up: the segment is missing and the others stay open.
  hooks.locate_missing_segment = [](int32_t, TbxConstPString, TbxFileSpec*) { return false; };
  SetEngineMaintenanceServices(hooks);
  std::filesystem::rename(dir_ + "/moved.QzS", dir_ + "/gone.QzS");
  ASSERT_EQ(OpenDataFileAndHeader(fileSpec), 0);
  EXPECT_EQ(OpenDataSegments(fileSpec, true, &failed, &changed), 0);
  SetEngineMaintenanceServices(EngineMaintenanceServices{});
  ASSERT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_EQ(gDataFile.segments[0].open, 1);
  EXPECT_EQ(gDataFile.segments[1].missing, 1);
  EXPECT_EQ(gDataFile.segments[1].open, 0);
  EXPECT_EQ(gDataFile.segments[1].readOnly, 1);
  EXPECT_EQ(AllocateDataSpace(100, 0, 2), -1) << "nothing is placed in a missing segment";
}

TEST_F(DataFileTest, SegmentNamesThatLeaveTheFolderAreRefused) {
  Create(128, 2);
  const DataAddress table = gDataFile.header.segmentTable;
  WriteAndClose();
  std::filesystem::create_directory(dir_ + "/sub");
  std::filesystem::rename(dir_ + "/" + Name(2), dir_ + "/sub/" + Name(2));
  const std::string good = ":sub:" + Name(2);
  const std::string bad = ":..:x:" + Name(2);
  for (const std::string& name : {good, bad}) {
    uint8_t stored[256] = {uint8_t(name.size())};
    std::memcpy(stored + 1, name.data(), name.size());
    Patch(Name(1), AddressOffset(table) + kSavedSegmentBytes + 40, stored, 256);
    EXPECT_EQ(Reopen(), name == good ? 0 : kBdNamErr) << name;
    CloseDataFile();
  }
}

TEST_F(DataFileTest, SaveSegmentTableWritesTheHeaderOnlyWhenPlacingIt) {
  Create(128, 1);
  const DataAddress old = gDataFile.header.segmentTable;
  // Later call: rewritten in place, the header is not written.
  gDataFile.header.xmlLength = 99;
  ASSERT_EQ(SaveSegmentTable(), 0);
  EXPECT_EQ(gDataFile.header.segmentTable, old);
  EXPECT_EQ(Load32(Bytes(Name(1)), 24), 0);
  // First call (address -1): placed anew in the first segment, then the header.
  gDataFile.header.segmentTable = -1;
  ASSERT_EQ(SaveSegmentTable(), 0);
  EXPECT_NE(gDataFile.header.segmentTable, old);
  EXPECT_EQ(AddressSegmentIndex(gDataFile.header.segmentTable), 0);
  const auto bytes = Bytes(Name(1));
  EXPECT_EQ(Load32(bytes, 24), 99);
  EXPECT_EQ(Load32(bytes, 16), gDataFile.header.segmentTable);
  // A temporary handle that cannot be had: -108.
  tbx::FailAllocation(1);
  EXPECT_EQ(SaveSegmentTable(), kEngineErrMemory);
  EXPECT_TRUE(EngineFailed);
}

// Adding a table writes the moved block before the header that points to it:
// a failure at either write leaves a file that opens with the old tables.
TEST_F(DataFileTest, AddingATableWritesTheBlockBeforeTheHeader) {
  for (int failing : {2, 3}) {
    SCOPED_TRACE(failing);
    Create(128, 1);
    ASSERT_EQ(DataFileAddTable(), 0);
    const DataAddress oldBlock = gDataFile.header.tableBlock;
    WriteAndClose();
    ASSERT_EQ(Reopen(), 0);
    // Write 1 is the new directory, 2 the new block, 3 the header.
    tbx::FailFileWrite(failing, kDskFulErr);
    EXPECT_EQ(DataFileAddTable(), kDskFulErr);
    tbx::ResetFileControls();
    EXPECT_EQ(TableBlockCount(), 1);
    EXPECT_EQ(gDataFile.header.tableBlock, oldBlock);
    CloseDataFile();
    ASSERT_EQ(Reopen(), 0);
    EXPECT_EQ(TableBlockCount(), 1);
    CloseDataFile();
    std::filesystem::remove(dir_ + "/" + Name(1));
  }
  // Success moves the block and frees the old one.
  Create(128, 1);
  ASSERT_EQ(DataFileAddTable(), 0);
  const DataAddress oldBlock = gDataFile.header.tableBlock;
  ASSERT_EQ(DataFileAddTable(), 0);
  EXPECT_NE(gDataFile.header.tableBlock, oldBlock);
  EXPECT_TRUE(BlocksAreFree(oldBlock, kTableBlockHeadBytes + kDataTableEntryBytes));
  EXPECT_FALSE(BlocksAreFree(gDataFile.header.tableBlock, kTableBlockHeadBytes));
  EXPECT_EQ(Load32(Bytes(Name(1)), 8), gDataFile.header.tableBlock);
}

TEST_F(DataFileTest, ReadRetriesOnceAfterAnIoErrorFollowingTenTicks) {
  Create(128, 2);
  const int32_t retries = EngineRetryCount;
  tbx::FailFileRead(1, kIOErr);
  uint8_t buf[2] = {};
  const uint32_t ticks = TbxTickCount();
  EXPECT_EQ(ReadAtDataAddress(buf, 2, 1, 0, true), 0);
  EXPECT_EQ(buf[0], 2) << "segment 2's number";
  EXPECT_EQ(TbxTickCount(), ticks + 10);
  EXPECT_EQ(EngineRetryCount, retries + 1);
  EXPECT_EQ(LastEngineError, 0);
  tbx::FailFileRead(1, kIOErr, true);
  EXPECT_EQ(ReadAtDataAddress(buf, 2, 1, 0, true), kIOErr);
  EXPECT_EQ(LastEngineError, kIOErr);
  EXPECT_EQ(EngineRetryCount, retries + 1);
  tbx::ResetFileControls();
  tbx::FailFileRead(1, kEofErr);
  EXPECT_EQ(ReadAtDataAddress(buf, 2, 1, 0, true), kEofErr) << "not retried";
}

TEST_F(DataFileTest, SeekingAndGrowingSegments) {
  Create(128, 2);
  EXPECT_EQ(SegmentSeekAddress(0x41, 8), 0);
  EXPECT_EQ(gDataFile.currentSegment, 2);
  int64_t mark = 0;
  TbxFileGetPos(gDataFile.currentRef, &mark);
  EXPECT_EQ(mark, 72);
  EXPECT_EQ(SegmentSeekAddress(0x42, 0), kEofErr);
  EXPECT_EQ(LastOSError, kEofErr);
  // 100 bytes past the end, inside the recorded size + 512: the file grows.
  SegmentRecord& s = gDataFile.segments[1];
  const int32_t length = int32_t(FileLength(Name(2)));
  s.size = length;
  EXPECT_EQ(SegmentSeekAddress(1, length + 100), 0) << "offset " << length + 100;
  EXPECT_EQ(FileLength(Name(2)), length + 512);
  EXPECT_EQ(SegmentSeekAddress(1, length + 2000), kEofErr);
}

TEST_F(DataFileTest, WriteStateInEitherOrderAndFailures) {
  for (bool native : {true, false}) {
    Create(128, 2, native, native ? "n" : "f");
    ASSERT_EQ(DataFileWriteState(6, -1), 0);
    auto b = Bytes((native ? "n" : "f") + Name(1));
    EXPECT_EQ(b[4], 6);
    EXPECT_EQ(b[6], 0xff);
    ASSERT_EQ(DataFileWriteState(0, 0x0102), 0);
    b = Bytes((native ? "n" : "f") + Name(1));
    EXPECT_EQ(b[4], 0);
    EXPECT_EQ(b[6], native ? 2 : 1);
    EXPECT_EQ(gDataFile.header.flushState, 0);
    // A failed write is never a success.
    tbx::FailFileWrite(1, kDskFulErr);
    EXPECT_EQ(DataFileWriteState(6, -1), kDskFulErr);
    tbx::ResetFileControls();
    CloseDataFile();
  }
}

TEST_F(DataFileTest, NoteDataChangeCountsAndRenewsThePendingStamp) {
  Create(128, 1);
  auto head = [] {
    std::vector<uint8_t> h(kTableBlockHeadBytes);
    LockedHandle b(gDataFile.tableBlock);
    std::memcpy(h.data(), b.data(), h.size());
    return h;
  };
  EXPECT_EQ(head()[27], 1) << "fresh";
  const int32_t stamp = Load32(head(), 8);
  NoteDataChange();
  auto h = head();
  EXPECT_EQ(Load32(h, 18), 1);
  EXPECT_EQ(h[27], 0);
  EXPECT_EQ(Load32(h, 8), stamp);
  {
    LockedHandle b(gDataFile.tableBlock);
    const uint32_t low = 0xffffffffu;
    std::memcpy(b.data() + 18, &low, 4);
    b.data()[26] = 1;
  }
  clock_.AdvanceTicks(1000);
  NoteDataChange();
  h = head();
  EXPECT_EQ(Load32(h, 14), 1) << "carry into the high half";
  EXPECT_EQ(Load32(h, 18), 0);
  EXPECT_EQ(h[26], 0);
  EXPECT_NE(Load32(h, 8), stamp);
  EXPECT_TRUE(gDataFile.headerChanged);
}

// Reserved bytes of a read file survive a rewrite; index descriptors come in
// with their run-time bytes cleared.
TEST_F(DataFileTest, ReservedBytesAndIndexDescriptorsOnReopen) {
  Create(128, 2);
  ASSERT_EQ(DataFileAddTable(), 0);
  // One index descriptor with run-time state left in it.
  uint8_t desc[44] = {};
  desc[13] = 16;    // updating
  desc[18] = 0x55;  // a handle of an earlier run
  desc[22] = 0x66;
  desc[26] = 0x03 | 0x04;
  desc[27] = 10;  // half order below 32
  const DataAddress indexes = AllocateDataSpace(44, 0, -1);
  ASSERT_EQ(WriteAtDataAddress(desc, 44, indexes, 0), 0);
  {
    LockedHandle b(gDataFile.tableBlock);
    const int16_t one = 1;
    std::memcpy(b.data() + 2, &indexes, 4);
    std::memcpy(b.data() + 6, &one, 2);
  }
  ASSERT_EQ(DataHeaderWrite(), 0);
  const DataAddress table = gDataFile.header.segmentTable;
  WriteAndClose();
  const uint8_t mark[4] = {0xde, 0xad, 0xbe, 0xef};
  Patch(Name(1), 40, mark, 4);                                             // header reserved
  Patch(Name(1), AddressOffset(table) + kSavedSegmentBytes + 8, mark, 4);  // segment 2, reserved
  ASSERT_EQ(Reopen(), 0);
  ASSERT_EQ(gDataFile.indexCount, 1);
  {
    LockedHandle d(gDataFile.indexDescriptors);
    EXPECT_EQ(d.data()[13], 0);
    EXPECT_EQ(d.data()[18], 0);
    EXPECT_EQ(d.data()[22], 0);
    EXPECT_EQ(d.data()[26], 0x04);
    EXPECT_EQ(d.data()[27], 32);
  }
  gDataFile.segments[1].maxSize = 1 << 20;
  ASSERT_EQ(SaveSegmentTable(), 0);
  ASSERT_EQ(SegmentSeekAddress(0, 0), 0);
  ASSERT_EQ(FileWriteHeader64(gDataFile.header, gDataFile.segments[0].ref, true), 0);
  CloseDataFile();
  const auto b = Bytes(Name(1));
  EXPECT_EQ(std::memcmp(&b[40], mark, 4), 0);
  const size_t rec2 = size_t(AddressOffset(table)) + kSavedSegmentBytes;
  EXPECT_EQ(std::memcmp(&b[rec2 + 8], mark, 4), 0);
  EXPECT_EQ(Load32(b, rec2 + 322), 1 << 20);
}

// A create that fails at any write, allocation, sync or rename leaves no file
// behind (final or working) and nothing open, and says why; one that gets
// through opens cleanly.
TEST_F(DataFileTest, CreateFailingAtEachStepLeavesNothing) {
  struct Kind {
    const char* name;
    void (*fail)(int64_t n);
    int16_t code;  // what the create reports; 0: not checked
  };
  const Kind kKinds[] = {
      {"write", [](int64_t n) { tbx::FailFileWrite(n, kDskFulErr); }, kDskFulErr},
      {"allocation", [](int64_t n) { tbx::FailAllocation(n); }, 0},
      {"sync", [](int64_t n) { tbx::FailFileSync(n, kIOErr); }, kIOErr},
      {"rename", [](int64_t n) { tbx::FailFileRename(n, kIOErr); }, kIOErr},
  };
  for (const Kind& kind : kKinds) {
    for (int64_t n = 1;; ++n) {
      SCOPED_TRACE(testing::Message() << kind.name << " " << n);
      kind.fail(n);
      const int16_t err = DataFileCreate(FileSpecOf(Name(1)), 64, {FileSpecOf(Name(2))});
      tbx::ResetMemoryControls();
      tbx::ResetFileControls();
      if (err == 0) {
        CloseDataFile();
        EXPECT_EQ(Reopen(), 0);
        CloseDataFile();
        std::filesystem::remove(dir_ + "/" + Name(1));
        std::filesystem::remove(dir_ + "/" + Name(2));
        EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "no working file is left";
        EXPECT_GT(n, 1) << "each kind of failure stops a create at least once";
        break;
      }
      EXPECT_TRUE(gDataFile.segments.empty());
      EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "no file, final or working";
      // A full disk is reported as one, wherever it stops the create.
      if (kind.code != 0) {
        EXPECT_EQ(err, kind.code);
      }
      ASSERT_LT(n, 200);
    }
  }
}

TEST_F(DataFileTest, CreateRefusesAnExistingFileAndBadArguments) {
  Create(128, 1);
  CloseDataFile();
  const auto before = Bytes(Name(1));
  EXPECT_EQ(DataFileCreate(FileSpecOf(Name(1)), 128, {}), kDupFNErr);
  EXPECT_EQ(Bytes(Name(1)), before);
  EXPECT_EQ(DataFileCreate(FileSpecOf("x.QzD"), 256, {}), kParamErr);
  std::filesystem::create_directory(dir_ + "/other");
  EXPECT_EQ(DataFileCreate(FileSpecOf("x.QzD"), 128, {FileSpecOf("other/x2.QzS")}), kParamErr);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/x.QzD"));
}

TEST_F(DataFileTest, EmergencyQuitEndsTheProcessWithoutTouchingTheFile) {
  Create(128, 1);
  ASSERT_EQ(DataFileWriteState(6, -1), 0);
  EXPECT_EXIT(EmergencyQuit(), testing::ExitedWithCode(1), "");
  EXPECT_EQ(Bytes(Name(1))[4], 6) << "the flush state stays";
}

}  // namespace
}  // namespace data_file_test
