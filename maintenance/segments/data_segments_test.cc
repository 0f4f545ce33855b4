#include "maintenance/segments/data_segments.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/datafile/allocation.h"
#include "maintenance/segments/database_targets.h"
#include "maintenance/segments/segments_test_support.h"
#include "resources/runtime/handle_wrappers.h"

namespace segments_test {
namespace {

class DataSegmentsTest : public SegmentsTest {
 protected:
  // The first bytes of a segment file as the engine's own creation writes
  // them (a two-segment data file made by DataFileCreate elsewhere).
  std::vector<uint8_t> EngineSegmentBytes(bool native) {
    std::filesystem::create_directory(PathOf("ref"));
    TbxFileSpec first, second;
    TbxPathToFileSpec(PathOf("ref/r.QzD"), &first);
    TbxPathToFileSpec(PathOf("ref/r2.QzS"), &second);
    EXPECT_EQ(DataFileCreate(first, 128, {second}, native), 0);
    CloseDataFile();
    return ReadBytes("ref/r2.QzS");
  }
};

TEST_F(DataSegmentsTest, NewSegmentHasTheEngineLayoutAndOpensAgain) {
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "big-endian");
    const std::vector<uint8_t> reference = EngineSegmentBytes(native);
    CreateData(1, native);
    ASSERT_TRUE(MaintenanceAddDataSegment(true, 1, true));
    EXPECT_FALSE(Asked("new-file:")) << "the proposed name is taken";
    ASSERT_EQ(UpdateSegmentFiles(1, false, false), 0);
    ASSERT_EQ(gDataFile.segments.size(), 2u);
    EXPECT_EQ(gDataFile.segments[1].size, 0x4400);
    EXPECT_EQ(gDataFile.segments[1].open, 1);

    const std::vector<uint8_t> b = ReadBytes("base.QzS");
    ASSERT_GE(b.size(), 18432u);
    // Its number and the address of its bitmap page in the file's order.
    EXPECT_EQ(native ? LE16(b, 0) : uint16_t(b[0] << 8 | b[1]), 2);
    EXPECT_EQ(native ? LE32(b, 512) : BE32(b, 512), 0x4201u);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(b[size_t(0x4200 + i)], 0xFF) << i;
    EXPECT_EQ(b[0x4200 + 17], 0);
    // Byte for byte what the engine writes for a segment it creates.
    ASSERT_GE(reference.size(), size_t(0x4400));
    EXPECT_TRUE(std::equal(reference.begin(), reference.begin() + 0x4400, b.begin()));

    // The engine's open accepts the segment, and allocates after its layout.
    ASSERT_EQ(SaveCloseReopen(1), 0);
    ASSERT_EQ(gDataFile.segments.size(), 2u);
    EXPECT_EQ(gDataFile.segments[1].size, 0x4400);
    EXPECT_EQ(AllocateDataSpace(100, 0, 2), 0x4400 + 1);
    CloseDataFile();
    std::filesystem::remove_all(PathOf("ref"));
    std::filesystem::remove(PathOf("base.QzD"));
    std::filesystem::remove(PathOf("base.QzS"));
  }
}

TEST_F(DataSegmentsTest, ProposedNamesCountUpFromTheBaseName) {
  CreateData(1);
  // No 'SGAN': the base name is the last segment's name without extension.
  TbxFileSpec proposal;
  ReadSegmentNames();
  ASSERT_EQ(SegmentFileName(1, &proposal), 0);
  EXPECT_EQ(PString(proposal.name), "base.QzS");
  WriteBytes("base.QzS", {1});
  ASSERT_EQ(SegmentFileName(1, &proposal), 0);
  EXPECT_EQ(PString(proposal.name), "base2.QzS");
  WriteBytes("base2.QzS", {1});
  ASSERT_EQ(SegmentFileName(1, &proposal), 0);
  EXPECT_EQ(PString(proposal.name), "base3.QzS");
  // A stored base name wins.
  const auto stored = P("Part");
  ASSERT_EQ(ResPutPString(TbxFourCC("SGAN"), -1, stored.data()), 0);
  ReadSegmentNames();
  ASSERT_EQ(SegmentFileName(1, &proposal), 0);
  EXPECT_EQ(PString(proposal.name), "Part.QzS");
  CloseDataFile();
  EXPECT_EQ(SegmentFileName(1, &proposal), -1);
}

TEST_F(DataSegmentsTest, RefusedAboveSixtyThreeSegments) {
  CreateData(1);
  // Segments 2-63 as records only; the 64th is made for real.
  for (int n = 2; n <= 63; ++n) {
    SegmentRecord s;
    s.fileSpec = FileSpecOf("fake" + std::to_string(n) + ".QzS");
    gDataFile.segments.push_back(s);
  }
  ASSERT_TRUE(MaintenanceAddDataSegment(true, 63, true));
  ASSERT_EQ(gDataFile.segments.size(), 64u);
  const std::string name = PString(gDataFile.segments[63].name);
  EXPECT_EQ(LE16(ReadBytes(name), 0), 64);
  const auto before = Listing();
  questions_.PushFile(FileSpecOf("more.QzS"));
  EXPECT_FALSE(MaintenanceAddDataSegment(true, 64, false));
  EXPECT_FALSE(MaintenanceAddDataSegment(true, 64, true));
  EXPECT_EQ(gDataFile.segments.size(), 64u);
  EXPECT_EQ(Listing(), before);
  EXPECT_FALSE(Asked("new-file:"));
}

TEST_F(DataSegmentsTest, SegmentInASubfolderIsStoredRelativeAndFound) {
  CreateData(1);
  std::filesystem::create_directory(PathOf("sub"));
  TbxFileSpec chosen;
  ASSERT_EQ(TbxPathToFileSpec(PathOf("sub/part.QzS"), &chosen), kFnfErr);
  questions_.PushFile(chosen);
  ASSERT_TRUE(MaintenanceAddDataSegment(true, 1, false));
  EXPECT_TRUE(Asked("new-file::base.QzS"));
  EXPECT_EQ(PString(gDataFile.segments[1].name), ":sub:part.QzS");
  ASSERT_EQ(UpdateSegmentFiles(1, false, false), 0);
  ASSERT_EQ(SaveCloseReopen(1), 0);
  EXPECT_EQ(gDataFile.segments.size(), 2u);

  // Outside the data file's folder the engine could not find it again.
  std::filesystem::create_directory(PathOf("sub/inner"));
  TbxFileSpec dataInSub, outside;
  TbxPathToFileSpec(PathOf("sub/inner/x.QzD"), &dataInSub);
  TbxPathToFileSpec(PathOf("y.QzS"), &outside);
  unsigned char stored[256];
  EXPECT_EQ(SegmentStoredName(dataInSub, outside, stored), kBdNamErr);
}

TEST_F(DataSegmentsTest, UnattendedRunTakesTheCommandLinePath) {
  CreateData(1);
  gCommandLine.unattended = 1;
  gCommandLine.haveParams = true;
  gCommandLine.params.segmentCount = 1;
  gCommandLine.params.segmentPaths[0] = PathOf("given.QzS");
  ASSERT_TRUE(MaintenanceAddDataSegment(true, 1, false));
  EXPECT_FALSE(Asked("new-file:"));
  EXPECT_EQ(PString(gDataFile.segments[1].name), "given.QzS");
  EXPECT_EQ(LE16(ReadBytes("given.QzS"), 0), 2);
  // No further path: the question is refused, nothing is added.
  SetMaintenanceQuestions(nullptr);
  std::vector<std::string> lines;
  UnattendedQuestions unattended(&lines);
  SetMaintenanceQuestions(&unattended);
  EXPECT_FALSE(MaintenanceAddDataSegment(true, 2, false));
  EXPECT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(DataSegmentsTest, EngineHookAddsACompleteSegment) {
  CreateData(1);
  EngineMaintenanceServices engine;
  engine.add_data_segment = &AddSegmentForEngine;
  SetEngineMaintenanceServices(engine);
  ASSERT_EQ(ResPutByte(TbxFourCC("SGGA"), -1, 1), 0);
  questions_.PushFile(FileSpecOf("grown.QzS"));
  const DataAddress oldTable = gDataFile.header.segmentTable;
  ASSERT_EQ(CheckSegmentSizeLimit(), 0);
  ASSERT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_EQ(gDataFile.segments[1].size, 0x4400);
  EXPECT_NE(gDataFile.header.segmentTable, oldTable);
  EXPECT_EQ(AllocateDataSpace(100, 0, 2), 0x4400 + 1);
  ASSERT_EQ(WriteAllDirtyCaches(), 0);
  CloseDataFile();
  const TbxFileSpec data = FileSpecOf("base.QzD");
  ASSERT_EQ(OpenDataFileAndHeader(data), 0);
  uint8_t failed = 0, changed = 0;
  ASSERT_EQ(OpenDataSegments(data, false, &failed, &changed), 0);
  EXPECT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_FALSE(BlocksAreFree(0x4400 + 1, 100));
  // Cancelled name: the engine gets no segment, nothing is left.
  const auto before = Listing();
  EXPECT_EQ(CheckSegmentSizeLimit(), -1);
  EXPECT_EQ(Listing(), before);
}

TEST_F(DataSegmentsTest, SegmentsDialogAcceptedOrCancelled) {
  CreateData(1);
  const auto before = Listing();
  questions_.PushFile(FileSpecOf("dlg.QzS"));
  questions_.Push(false);
  EXPECT_FALSE(SelectSegmentsDialog(true, true));
  EXPECT_TRUE(Asked("confirm:segments:1 "));
  EXPECT_EQ(gDataFile.segments.size(), 1u);
  EXPECT_EQ(Listing(), before) << "the cancelled segment's file is deleted";

  questions_.PushFile(FileSpecOf("dlg.QzS"));
  questions_.Push(true);
  EXPECT_TRUE(SelectSegmentsDialog(true, true));
  ASSERT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_EQ(gDataFile.segments[1].open, 1);
  EXPECT_EQ(gDataFile.segments[1].size, 0x4400);
  unsigned char stored[256];
  ASSERT_EQ(ResGetPString(TbxFourCC("SGAN"), -1, stored), 0);
  EXPECT_EQ(PString(stored), "base");
  const auto list = ListDataSegments();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].path, PathOf("dlg.QzS"));
  SegmentListEntry limited = list[1];
  limited.maxSize = 3 << 20;
  EXPECT_NE(SegmentListText(limited).find("3"), std::string::npos);
}

// Three segments added in a dialog that is still open (their files not yet
// open segments): the second is taken out, the third moves down and its
// file says it is number 2; an open segment and numbers out of range are
// refused.
TEST_F(DataSegmentsTest, ADeletedSegmentMovesTheLaterOnesDown) {
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "native" : "big-endian");
    CreateData(1, native);
    ASSERT_TRUE(MaintenanceAddDataSegment(true, 1, true));
    ASSERT_TRUE(MaintenanceAddDataSegment(true, 1, true));
    ASSERT_EQ(gDataFile.segments.size(), 3u);
    const TbxFileSpec second = gDataFile.segments[1].fileSpec;
    const TbxFileSpec third = gDataFile.segments[2].fileSpec;
    EXPECT_FALSE(DeleteDataSegment(true, 1)) << "the data file itself is open";
    EXPECT_FALSE(DeleteDataSegment(true, 4));
    EXPECT_FALSE(DeleteDataSegment(true, 0));
    ASSERT_TRUE(DeleteDataSegment(true, 2));
    ASSERT_EQ(gDataFile.segments.size(), 2u);
    EXPECT_EQ(gDataFile.header.segmentCount, 2);
    EXPECT_EQ(std::memcmp(&gDataFile.segments[1].fileSpec, &third, sizeof third), 0);
    std::string path;
    TbxFileSpecToPath(second, &path);
    EXPECT_FALSE(std::filesystem::exists(path)) << "its file is deleted";
    TbxFileSpecToPath(third, &path);
    const std::vector<uint8_t> b = ReadBytes(std::filesystem::path(path).filename().string());
    ASSERT_GE(b.size(), 2u);
    EXPECT_EQ(native ? LE16(b, 0) : uint16_t(b[0] << 8 | b[1]), 2) << "renumbered in its file";
    ASSERT_EQ(UpdateSegmentFiles(1, false, false), 0);
    EXPECT_FALSE(DeleteDataSegment(true, 2)) << "an open segment";
    CloseDataFile();
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      std::filesystem::remove_all(e.path());
  }
}

TEST_F(DataSegmentsTest, ALimitIsNeverBelowWhatTheSegmentUses) {
  CreateData(1);
  gDataFile.segments[0].size = 3 << 20;
  struct Case {
    int32_t megabytes;
    int32_t want;
  };
  const Case cases[] = {{0, 0}, {1, (3 << 20) + 1024}, {3, (3 << 20) + 1024}, {5, 5 << 20}};
  for (const Case& c : cases) {
    ASSERT_TRUE(SetSegmentLimit(1, c.megabytes));
    EXPECT_EQ(gDataFile.segments[0].maxSize, c.want) << c.megabytes;
  }
  EXPECT_FALSE(SetSegmentLimit(2, 1));
}

int32_t SixPixels(const std::string& text) { return int32_t(text.size()) * 6; }

TEST(TruncatePathTest, LongPathsKeepTheirHeadAndAsManyTrailingComponentsAsFit) {
  struct Case {
    const char* path;
    int32_t width;
    const char* want;
  };
  const Case cases[] = {
      {"/a/b/c.QzS", 600, "/a/b/c.QzS"},
      {"/data/archive/2024/segments/base2.QzS", 6 * 30, "/.../2024/segments/base2.QzS"},
      {"/data/archive/2024/segments/base2.QzS", 6 * 23, "/.../segments/base2.QzS"},
      {"/data/archive/2024/segments/base2.QzS", 6 * 22, "/.../base2.QzS"},
      {"/data/archive/2024/segments/base2.QzS", 6 * 14, "/.../base2.QzS"},
      {"/data/archive/2024/segments/base2.QzS", 6 * 5, "...base2.QzS"},
      {"C:\\db\\x\\y.QzS", 6 * 12, "C:\\...\\y.QzS"},
      {"noseparator.QzS", 6, "...noseparator.QzS"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TruncatePathToWidth(c.path, c.width, &SixPixels), c.want) << c.path << " " << c.width;
}

// Every spelling of a database file is refused as a segment, and nothing is
// deleted or changed.
TEST_F(DataSegmentsTest, TargetNamingADatabaseFileIsRefused) {
  CreateData(2);
  gDatabaseFiles.dataSpec = FileSpecOf("base.QzD");
  std::filesystem::create_symlink(PathOf("base.QzD"), PathOf("alias.QzS"));
  std::filesystem::create_symlink(dir_, PathOf("dirlink"));
  WriteBytes("Base.RSR", {1, 2, 3});
  const auto dataBefore = ReadBytes("base.QzD");
  const auto segmentBefore = ReadBytes("base2.QzS");
  const auto before = Listing();
  struct Case {
    const char* path;
    bool refused;
  } cases[] = {
      {"base.QzD", true},  {"BASE.qzd", true},   {"alias.QzS", true}, {"dirlink/base2.QzS", true},
      {"BASE2.QZS", true}, {"Base.QzB", true},   {"Base.RSR", true},  {"base.qzr", true},
      {"Base.QzA", true},  {"other.QzS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TbxFileSpec target;
    const OSErr err = TbxPathToFileSpec(PathOf(c.path), &target);
    ASSERT_TRUE(err == kNoErr || err == kFnfErr);
    EXPECT_EQ(TargetNamesDatabaseFile(target), c.refused);
    if (!c.refused) continue;
    questions_.PushFile(target);
    EXPECT_FALSE(MaintenanceAddDataSegment(true, 2, false));
    EXPECT_EQ(LastOSError, kDupFNErr);
    EXPECT_EQ(gDataFile.segments.size(), 2u);
  }
  EXPECT_EQ(Listing(), before);
  EXPECT_EQ(ReadBytes("base.QzD"), dataBefore);
  EXPECT_EQ(ReadBytes("base2.QzS"), segmentBefore);

  // A cancelled dialog deletes its segments' files, never a database file.
  SegmentRecord s;
  s.fileSpec = FileSpecOf("Base.QzB");
  gDataFile.segments.push_back(s);
  EXPECT_EQ(UpdateSegmentFiles(2, true, true), 0);
  EXPECT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_TRUE(Exists("Base.QzB"));
}

}  // namespace
}  // namespace segments_test
