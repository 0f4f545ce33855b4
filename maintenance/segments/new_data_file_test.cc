#include "maintenance/segments/new_data_file.h"

#include <filesystem>

#include "maintenance/registers/companion_files.h"
#include "maintenance/segments/data_segments.h"
#include "maintenance/segments/segments_test_support.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/handle_wrappers.h"

namespace segments_test {
namespace {

// The layout figures of a new data file.  With B = 128: g = aligned(639) =
// 512, the page address at B + g = 640, P = 640 + aligned(16511) = 640 +
// 16384 = 0x4280, segment table g + P = 0x4480, table block 0x4480 +
// aligned(453) = 0x4480 + 384 = 0x4600, used 0x4600 + aligned(169) = 0x4680,
// and (128 + 0x4400) / 1024 + 1 = 18 KB.  With B = 64: g = aligned(575) =
// 512, the page address at 576, P = 576 + aligned(16447) = 576 + 16384 =
// 0x4240, segment table 0x4440, table block 0x4440 + aligned(389) = 0x4440 +
// 384 = 0x45C0, used 0x45C0 + aligned(105) = 0x4600, (64 + 0x4400) / 1024 + 1
// = 18 KB.
struct Figures {
  int32_t blockSize, start, pageAt, page, segmentTable, tableBlock, used, fileBytes;
};
constexpr Figures kFigures[] = {
    {128, 512, 640, 0x4280, 0x4480, 0x4600, 0x4680, 18432},
    {64, 512, 576, 0x4240, 0x4440, 0x45C0, 0x4600, 18432},
};

class NewDataFileTest : public SegmentsTest {
 protected:
  // The bytes of the first segment agree with the figures.
  void ExpectLayout(const std::vector<uint8_t>& b, const Figures& f) {
    ASSERT_GE(b.size(), size_t(f.tableBlock + 42));
    EXPECT_EQ(LE32(b, 0), 0xfeffffffu);
    EXPECT_EQ(LE32(b, 8), uint32_t(f.tableBlock));
    EXPECT_EQ(LE32(b, 12), 1u);
    EXPECT_EQ(LE32(b, 16), uint32_t(f.segmentTable));
    EXPECT_EQ(LE16(b, 20), 1);
    EXPECT_EQ(LE16(b, 22), 3);
    EXPECT_EQ(LE32(b, size_t(f.pageAt)), uint32_t(f.page));
    // Every block below the used size is marked, the next one is not.
    const int32_t used = f.used / f.blockSize;
    for (int32_t k = 0; k <= used; ++k) {
      const bool set = (b[size_t(f.page + (k >> 3))] >> (k & 7)) & 1;
      EXPECT_EQ(set, k < used) << "block " << k;
    }
    // The table header block: no tables, no indexes, fresh.
    EXPECT_EQ(LE16(b, size_t(f.tableBlock)), 0);
    EXPECT_EQ(LE32(b, size_t(f.tableBlock + 2)), 0xffffffffu);
    EXPECT_EQ(LE16(b, size_t(f.tableBlock + 6)), 0);
    EXPECT_EQ(b[size_t(f.tableBlock + 27)], 1);
  }
  bool WorkingFilesLeft() const {
    for (const std::string& name : Listing())
      if (name.rfind(".qz", 0) == 0) return true;
    return false;
  }
};

TEST_F(NewDataFileTest, LayoutFiguresForBothBlockSizes) {
  for (const Figures& f : kFigures) {
    SCOPED_TRACE(f.blockSize);
    const NewDataFileLayout l = ComputeNewDataFileLayout(f.blockSize, 1);
    EXPECT_EQ(l.allocationStart, f.start);
    EXPECT_EQ(l.bitmapDirectory, f.pageAt);
    EXPECT_EQ(l.bitmapPage, f.page);
    EXPECT_EQ(l.segmentTable, f.segmentTable);
    EXPECT_EQ(l.tableBlock, f.tableBlock);
    EXPECT_EQ(l.usedSize, f.used);
    EXPECT_EQ(l.fileBytes, f.fileBytes);
    // The engine's creation, which the new data file is made with, lays the
    // file out by the same figures.
    const std::string name = "b" + std::to_string(f.blockSize) + ".QzD";
    ASSERT_EQ(DataFileCreate(FileSpecOf(name), f.blockSize, {}, true), 0);
    EXPECT_EQ(gDataFile.segments[0].size, f.used);
    CloseDataFile();
    ExpectLayout(ReadBytes(name), f);
  }
}

TEST_F(NewDataFileTest, InitNewDataFileWritesTheLayoutAndCompanion) {
  ASSERT_EQ(ResPutShort(TbxFourCC("TRI2"), -3, 0x0102), 0);
  questions_.PushFile(FileSpecOf("New.QzD"));
  ASSERT_EQ(InitNewDataFile(false), 0);
  EXPECT_EQ(LastOSError, 0);
  EXPECT_TRUE(Asked("new-file::Base.QzD"));
  const std::vector<uint8_t> b = ReadBytes("New.QzD");
  EXPECT_GE(b.size(), 18432u);
  ExpectLayout(b, kFigures[0]);
  // The segment table names the file under its final name, with its size.
  EXPECT_EQ(LE32(b, 0x4480), 0x4680u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0x4480 + 41]), b[0x4480 + 40]), "New.QzD");
  EXPECT_EQ(LE32(b, 0x4480 + 300), 128u);
  EXPECT_EQ(LE16(b, 0x4480 + 304), 7);
  EXPECT_EQ(LE16(b, 0x4600 + 12), 0x0102) << "the data side's sort table set";
  // No pairing text in the structure: no preferences stored.
  EXPECT_EQ(LE32(b, 24), 0u);
  EXPECT_EQ(LE32(b, 28), 0xffffffffu);
  EXPECT_EQ(PString(gDatabaseFiles.dataSpec.name), "New.QzD");
  EXPECT_FALSE(WorkingFilesLeft());
  const int16_t companion = OpenDataResourceFile(FileSpecOf("New.QzD"), kTbxReadPerm);
  EXPECT_GT(companion, 0);
  if (companion > 0) TbxResourceFileClose(companion);
  // The engine opens it.
  CloseDataFile();
  const TbxFileSpec data = FileSpecOf("New.QzD");
  ASSERT_EQ(OpenDataFileAndHeader(data), 0);
  uint8_t failed = 0, changed = 0;
  ASSERT_EQ(OpenDataSegments(data, false, &failed, &changed), 0);
  ASSERT_EQ(LoadTableHeaderBlock(), 0);
  EXPECT_EQ(TableBlockCount(), 0);
}

TEST_F(NewDataFileTest, ProposedNames) {
  const std::string long249(249, 'n');
  struct Case {
    std::string database;
    int32_t mode;
    std::string want;
  } cases[] = {
      {"N.QzB", 0, "N.QzD"},
      {"N.QzB", kRepairNewDataFileMode, "N_2.QzD"},
      {"N", kRepairNewDataFileMode, "N_2.QzD"},
      {"", 0, ""},
      {long249, 0, long249 + ".QzD"},
      {long249, kRepairNewDataFileMode, std::string(247, 'n') + "_2.QzD"},
      {std::string(245, 'n') + ".QzB", kRepairNewDataFileMode, std::string(245, 'n') + "_2.QzD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database.substr(0, 20) + " mode " + std::to_string(c.mode));
    const auto name = P(c.database);
    unsigned char out[256];
    ProposedDataFileName(name.data(), c.mode, out);
    EXPECT_EQ(PString(out), c.want);
  }
  // The question proposes it; cancelling creates nothing.
  const auto before = Listing();
  gNewDataFileMode = kRepairNewDataFileMode;
  EXPECT_EQ(InitNewDataFile(false), kNewDataFileCancelled);
  EXPECT_TRUE(Asked("new-file::Base_2.QzD"));
  EXPECT_EQ(Listing(), before);
}

// The current data file, under every spelling, and every other file of the
// database are refused before anything is closed, written or deleted.
TEST_F(NewDataFileTest, TargetNamingADatabaseFileIsRefused) {
  ASSERT_EQ(DataFileCreate(FileSpecOf("Cur.QzD"), 128, {}, true), 0);
  gDatabaseFiles.dataSpec = FileSpecOf("Cur.QzD");
  const int16_t ref = gDataFile.segments[0].ref;
  std::filesystem::create_symlink(PathOf("Cur.QzD"), PathOf("link.QzD"));
  std::filesystem::create_symlink(dir_, PathOf("dirlink"));
  const auto bytes = ReadBytes("Cur.QzD");
  const auto before = Listing();
  for (const char* path : {"Cur.QzD", "cur.qzd", "Cur.dat", "link.QzD", "dirlink/Cur.QzD",
                           "Base.QzB", "Cur.QzR", "Base.QzA"}) {
    SCOPED_TRACE(path);
    TbxFileSpec target;
    const OSErr found = TbxPathToFileSpec(PathOf(path), &target);
    ASSERT_TRUE(found == kNoErr || found == kFnfErr);
    questions_.PushFile(target);
    questions_.asked.clear();
    EXPECT_EQ(InitNewDataFile(false), kDupFNErr);
    EXPECT_EQ(LastOSError, kDupFNErr);
    EXPECT_TRUE(Asked("alert:"));
    ASSERT_EQ(gDataFile.segments.size(), 1u);
    EXPECT_EQ(gDataFile.segments[0].ref, ref) << "the open data file stays open";
  }
  EXPECT_EQ(ReadBytes("Cur.QzD"), bytes);
  EXPECT_EQ(Listing(), before);
}

// An unrelated file of the chosen name is replaced only by a complete new
// data file: a failed write at any point leaves it and its companion as
// they were, and no working file behind.
TEST_F(NewDataFileTest, FailedWritesLeaveTheOldFileAndNothingElse) {
  // Persistent input/output errors (each retried once), and a single disk
  // full at each write.
  for (const bool persistent : {true, false}) {
    SCOPED_TRACE(persistent ? "persistent" : "once");
    WriteBytes("Old.QzD", {'o', 'l', 'd'});
    WriteBytes("Old.QzR", {'r', 's', 'r'});
    const auto before = Listing();
    bool done = false;
    for (int64_t n = 1; n < 2000 && !done; ++n) {
      SCOPED_TRACE(n);
      questions_.PushFile(FileSpecOf("Old.QzD"));
      tbx::FailFileWrite(n, persistent ? kIOErr : kDskFulErr, persistent);
      const int16_t err = InitNewDataFile(false);
      tbx::ResetFileControls();
      questions_.answers.clear();
      if (err == 0) {
        done = n > 1;
        break;
      }
      EXPECT_EQ(ReadBytes("Old.QzD"), (std::vector<uint8_t>{'o', 'l', 'd'}));
      EXPECT_EQ(ReadBytes("Old.QzR"), (std::vector<uint8_t>{'r', 's', 'r'}));
      EXPECT_EQ(Listing(), before);
      EXPECT_TRUE(gDataFile.segments.empty());
      if (HasFailure()) break;
    }
    ASSERT_TRUE(done);
    EXPECT_GE(ReadBytes("Old.QzD").size(), 18432u);
    const int16_t companion = OpenDataResourceFile(FileSpecOf("Old.QzD"), kTbxReadPerm);
    EXPECT_GT(companion, 0);
    if (companion > 0) TbxResourceFileClose(companion);
    EXPECT_EQ(Listing(), before);
    // The new file is now the current data file.
    EXPECT_EQ(PString(gDatabaseFiles.dataSpec.name), "Old.QzD");
    CloseDataFile();
    gDatabaseFiles.dataSpec = TbxFileSpec{};
  }
}

TEST_F(NewDataFileTest, PairingTextGoesIntoTheNewPreferences) {
  const auto pairing = P("pairA");
  ASSERT_EQ(ResPutPString(TbxFourCC("WEDD"), -1, pairing.data()), 0);
  questions_.PushFile(FileSpecOf("Paired.QzD"));
  ASSERT_EQ(InitNewDataFile(false), 0);
  EXPECT_GT(gDataFile.header.xmlLength, 0);
  DisposeDataPrefs();
  CloseDataFile();
  const TbxFileSpec data = FileSpecOf("Paired.QzD");
  ASSERT_EQ(OpenDataFileAndHeader(data), 0);
  uint8_t failed = 0, changed = 0;
  ASSERT_EQ(OpenDataSegments(data, false, &failed, &changed), 0);
  NewDataPrefs(true);
  unsigned char text[256];
  ASSERT_EQ(GetPrefWEDD(text), 0);
  EXPECT_EQ(PString(text), "pairA");
}

TEST_F(NewDataFileTest, UnattendedRunTakesTheCommandLineTarget) {
  gCommandLine.unattended = 1;
  gCommandLine.newData = FileSpecOf("Cmd.QzD");
  WriteBytes("Cmd.QzD", {1});
  WriteBytes("Cmd.QzR", {2});
  TbxFileSpec created;
  ASSERT_EQ(CreateNewDataFile(&created), 0);
  EXPECT_FALSE(Asked("new-file:"));
  EXPECT_EQ(PString(created.name), "Cmd.QzD");
  EXPECT_GE(ReadBytes("Cmd.QzD").size(), 18432u);
  EXPECT_FALSE(Exists("Cmd.QzR")) << "the replaced file's companion goes; only InitNewDataFile "
                                     "makes a new one";
  EXPECT_EQ(gDatabaseFiles.dataSpec.name[0], 0);
  // A target that is the structure is refused.
  gCommandLine.newData = FileSpecOf("Base.QzB");
  EXPECT_EQ(InitNewDataFile(true), kDupFNErr);
  EXPECT_TRUE(Exists("Base.QzB"));
}

// The new data file is written under its one working name: staging it
// renames nothing but the companion's own file written beside it.
TEST_F(NewDataFileTest, TheDataFileIsWrittenUnderOneWorkingName) {
  NewDataFileRequest request;
  request.target = FileSpecOf("New.QzD");
  PendingNewDataFile pending;
  tbx::ResetFileControls();
  ASSERT_EQ(InitNewDataFileStaged(request, &pending), 0);
  EXPECT_EQ(tbx::FileRenameCount(), 1);
  EXPECT_EQ(PString(pending.working.name), "New.QzD~1.tmp");
  EXPECT_TRUE(Exists("New.QzD~1.tmp"));
  EXPECT_TRUE(Exists("New.QzD~1.QzR"));
  AbandonNewDataFile(pending);
  EXPECT_FALSE(Exists("New.QzD~1.tmp"));
  EXPECT_FALSE(Exists("New.QzD~1.QzR"));
}

// A staged new data file that grew further segments while it was filled
// takes them with it when its commit fails: nothing new is left.
TEST_F(NewDataFileTest, AFailedCommitDeletesTheSegmentsAddedToTheNewFile) {
  WriteBytes("Old.QzD", {'o', 'l', 'd'});
  const auto before = Listing();
  NewDataFileRequest request;
  request.target = FileSpecOf("Old.QzD");
  PendingNewDataFile pending;
  ASSERT_EQ(InitNewDataFileStaged(request, &pending), 0);
  ASSERT_TRUE(MaintenanceAddDataSegment(true, 1, true));
  ASSERT_TRUE(MaintenanceAddDataSegment(true, 1, true));
  ASSERT_EQ(gDataFile.segments.size(), 3u);
  EXPECT_GT(Listing().size(), before.size() + 3);
  tbx::FailFileRename(1, kIOErr, true);
  EXPECT_EQ(CommitNewDataFile(pending), kIOErr);
  tbx::ResetFileControls();
  EXPECT_EQ(Listing(), before);
  EXPECT_EQ(ReadBytes("Old.QzD"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// The segments dialog as a person uses it for a new data file: it counts
// the segments it was opened with (the one added at once included) and may
// add a second segment under its proposed name with a limit of 1 MB on the
// first, before accepting or refusing as scripted.
class SegmentsDialogQuestions : public ScriptedQuestions {
 public:
  bool Confirm(QuestionKind kind, const std::string& message) override {
    if (kind == QuestionKind::kSegments) {
      openedWith.push_back(gDataFile.segments.size());
      if (addSecond && MaintenanceAddDataSegment(true, 1, true)) SetSegmentLimit(1, 1);
    }
    return ScriptedQuestions::Confirm(kind, message);
  }
  bool addSecond = false;
  std::vector<size_t> openedWith;
};

class NewDataFileSegmentsTest : public NewDataFileTest {
 protected:
  void SetUp() override {
    NewDataFileTest::SetUp();
    SetMaintenanceQuestions(&dialog_);
    // The database's own data file, set aside while the segments are
    // defined.
    ASSERT_EQ(DataFileCreate(FileSpecOf("Cur.QzD"), 128, {}, true), 0);
    gDatabaseFiles.dataSpec = FileSpecOf("Cur.QzD");
    currentRef_ = gDataFile.segments[0].ref;
  }
  int32_t NewFileChoicesAsked() const {
    int32_t n = 0;
    for (const auto& a : dialog_.asked) n += a.rfind("new-file:", 0) == 0;
    return n;
  }
  SegmentsDialogQuestions dialog_;
  int16_t currentRef_ = 0;
};

TEST_F(NewDataFileSegmentsTest, AcceptedSegmentsMakeTheNewDataFile) {
  dialog_.addSecond = true;
  dialog_.PushSegmentsChoice();
  dialog_.PushFile(FileSpecOf("New.QzD"));  // the first segment's name
  dialog_.Push(true);                       // the dialog accepted
  const auto current = ReadBytes("Cur.QzD");
  ASSERT_EQ(InitNewDataFile(false), 0);
  EXPECT_EQ(LastOSError, 0);
  // The dialog ran on an empty table: only the segment added at once.
  EXPECT_EQ(dialog_.openedWith, (std::vector<size_t>{1}));
  EXPECT_EQ(NewFileChoicesAsked(), 2) << "the save dialog, then the first segment's name";
  EXPECT_EQ(ReadBytes("Cur.QzD"), current);
  ASSERT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_EQ(PString(gDatabaseFiles.dataSpec.name), "New.QzD");
  EXPECT_FALSE(WorkingFilesLeft());
  EXPECT_EQ(Listing().count("New.QzS"), 1u);
  // The engine opens both segments, with the limit set in the dialog.
  CloseDataFile();
  const TbxFileSpec data = FileSpecOf("New.QzD");
  ASSERT_EQ(OpenDataFileAndHeader(data), 0);
  uint8_t failed = 0, changed = 0;
  ASSERT_EQ(OpenDataSegments(data, false, &failed, &changed), 0);
  ASSERT_EQ(gDataFile.segments.size(), 2u);
  EXPECT_EQ(gDataFile.segments[0].maxSize, 1 << 20);
  EXPECT_EQ(gDataFile.segments[1].maxSize, 0);
  EXPECT_EQ(PString(gDataFile.segments[1].name), "New.QzS");
  EXPECT_TRUE(gDataFile.segments[1].open);
}

// A refused segments dialog shows the save dialog again; what it made is
// gone, and the database's data file is back as it was.
TEST_F(NewDataFileSegmentsTest, ARefusedDialogAsksForTheNameAgain) {
  struct Case {
    const char* name;
    const char* second;  // the second answer of the save dialog ("": cancel)
    OSErr result;
  };
  // Cancelled first: the name replaces the database's data file.
  for (const Case& c :
       {Case{"then cancelled", "", kNewDataFileCancelled}, Case{"then a name", "Plain.QzD", 0}}) {
    SCOPED_TRACE(c.name);
    dialog_.asked.clear();
    dialog_.addSecond = true;
    dialog_.PushSegmentsChoice();
    dialog_.PushFile(FileSpecOf("New.QzD"));
    dialog_.Push(false);  // the dialog refused
    dialog_.PushFile(*c.second ? FileSpecOf(c.second) : TbxFileSpec{});
    const auto before = Listing();
    EXPECT_EQ(InitNewDataFile(false), c.result);
    EXPECT_EQ(NewFileChoicesAsked(), 3);
    EXPECT_EQ(Listing().count("New.QzD"), 0u);
    EXPECT_EQ(Listing().count("New.QzS"), 0u);
    EXPECT_FALSE(WorkingFilesLeft());
    if (c.result == 0) {
      ASSERT_EQ(gDataFile.segments.size(), 1u);
      EXPECT_EQ(PString(gDataFile.segments[0].name), "Plain.QzD");
    } else {
      EXPECT_EQ(Listing(), before) << "nothing created";
      ASSERT_EQ(gDataFile.segments.size(), 1u);
      EXPECT_EQ(gDataFile.segments[0].ref, currentRef_) << "the data file stays open";
      EXPECT_EQ(gDataFile.header.segmentCount, 1);
    }
  }
}

}  // namespace
}  // namespace segments_test
