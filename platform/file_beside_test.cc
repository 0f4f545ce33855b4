#include "platform/file_beside.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/fault_file_system.h"
#include "platform/tbx_files.h"

namespace {

namespace fs = std::filesystem;

class FileBesideTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "qz_beside_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    tbx::ResetFileControls();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  size_t Entries() const { return size_t(std::distance(fs::directory_iterator(dir_), {})); }
  std::string dir_;
};

TEST_F(FileBesideTest, PathFormReplacesTheFileKeepingItsPermissions) {
  Write("prefs", "old");
  ASSERT_EQ(::chmod(Path("prefs").c_str(), 0640), 0);
  tbx::FileBeside beside;
  ASSERT_EQ(beside.CreateAt(Path("prefs")), kNoErr);
  EXPECT_EQ(beside.workingPath(), Path("prefs~1.tmp"));
  ASSERT_EQ(beside.WriteAt(0, "new!", 4), kNoErr);
  EXPECT_EQ(Read("prefs"), "old");  // untouched until the commit
  const int64_t syncs = tbx::FileSyncCount();
  ASSERT_EQ(beside.Commit(), kNoErr);
  EXPECT_GT(tbx::FileSyncCount(), syncs);
  EXPECT_EQ(Read("prefs"), "new!");
  EXPECT_EQ(fs::status(Path("prefs")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(), 1u);
}

// Each failing step of the path form leaves the old file as it was and
// nothing beside it.
TEST_F(FileBesideTest, EveryFailedStepLeavesTheOldFileAlone) {
  const tbx::FaultKind kinds[] = {tbx::FaultKind::kOpen, tbx::FaultKind::kWrite,
                                  tbx::FaultKind::kSync, tbx::FaultKind::kRename};
  for (const tbx::FaultKind kind : kinds) {
    SCOPED_TRACE(int(kind));
    Write("prefs", "old");
    tbx::ResetFileControls();
    switch (kind) {
      case tbx::FaultKind::kOpen: tbx::FailFileOpen(1, kIOErr); break;
      case tbx::FaultKind::kWrite: tbx::FailFileWrite(1, kDskFulErr); break;
      case tbx::FaultKind::kSync: tbx::FailFileSync(1, kIOErr); break;
      default: tbx::FailFileRename(1, kIOErr); break;
    }
    EXPECT_NE(tbx::WriteWholeFileBeside(Path("prefs"), "new!", 4), kNoErr);
    EXPECT_EQ(Read("prefs"), "old");
    EXPECT_EQ(Entries(), 1u);
  }
}

TEST_F(FileBesideTest, CommitNewNeverReplaces) {
  tbx::FileBeside beside;
  ASSERT_EQ(beside.CreateAt(Path("copy")), kNoErr);
  ASSERT_EQ(beside.WriteAt(0, "mine", 4), kNoErr);
  Write("copy", "theirs");  // appears while the copy is written
  EXPECT_EQ(beside.CommitNew(), kDupFNErr);
  beside.Abandon();
  EXPECT_EQ(Read("copy"), "theirs");
  EXPECT_EQ(Entries(), 1u);

  tbx::FileBeside fresh;
  ASSERT_EQ(fresh.CreateAt(Path("other")), kNoErr);
  ASSERT_EQ(fresh.WriteAt(0, "mine", 4), kNoErr);
  ASSERT_EQ(fresh.CommitNew(), kNoErr);
  EXPECT_EQ(Read("other"), "mine");
}

// A working file handed over to the caller (Release) is still put in place
// or deleted by the beside; the caller writes and closes it.
TEST_F(FileBesideTest, AReleasedFileIsCommittedOrAbandonedByItsBeside) {
  Write("data", "old");
  TbxFileSpec final;
  ASSERT_EQ(TbxPathToFileSpec(Path("data"), &final), kNoErr);
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit);
    tbx::FileBeside beside;
    ASSERT_EQ(beside.Create(final, TbxFourCC("test"), TbxFourCC("TEXT")), kNoErr);
    const int16_t ref = beside.Release();
    ASSERT_GT(ref, 0);
    EXPECT_EQ(beside.ref(), 0);
    int32_t n = 4;
    ASSERT_EQ(TbxFileWrite(ref, &n, "new!"), kNoErr);
    ASSERT_EQ(TbxFileFlush(ref), kNoErr);
    if (commit) {
      ASSERT_EQ(beside.Commit(), kNoErr);
      EXPECT_EQ(TbxFileClose(ref), kNoErr);
    } else {
      EXPECT_EQ(TbxFileClose(ref), kNoErr);
      beside.Abandon();
    }
    EXPECT_EQ(Read("data"), commit ? "new!" : "old");
    EXPECT_EQ(Entries(), 1u);
  }
}

// A file another writer made under a working name is forced to the disk and
// renamed over the final name; a failed sync or rename leaves the final name
// as it was and the working file to its maker (Keep) or deleted (Abandon).
TEST_F(FileBesideTest, AnAdoptedFileIsSyncedThenRenamedOrLeftAsItWas) {
  TbxFileSpec final, working;
  Write("data", "old");
  ASSERT_EQ(TbxPathToFileSpec(Path("data"), &final), kNoErr);
  const tbx::FaultKind kinds[] = {tbx::FaultKind::kCount, tbx::FaultKind::kSync,
                                  tbx::FaultKind::kRename};
  for (const tbx::FaultKind kind : kinds) {
    SCOPED_TRACE(int(kind));
    Write(".qzi1-data", "new!");
    ASSERT_EQ(TbxPathToFileSpec(Path(".qzi1-data"), &working), kNoErr);
    tbx::ResetFileControls();
    if (kind == tbx::FaultKind::kSync) tbx::FailFileSync(1, kIOErr);
    if (kind == tbx::FaultKind::kRename) tbx::FailFileRename(1, kIOErr);
    tbx::FileBeside beside;
    ASSERT_EQ(beside.Adopt(final, working), kNoErr);
    const int64_t syncs = tbx::FileSyncCount();
    const OSErr err = beside.Commit();
    if (kind == tbx::FaultKind::kCount) {
      ASSERT_EQ(err, kNoErr);
      EXPECT_EQ(tbx::FileSyncCount(), syncs + 1) << "synced before the rename";
      EXPECT_EQ(Read("data"), "new!");
      Write("data", "old");
    } else {
      EXPECT_EQ(err, kIOErr);
      EXPECT_EQ(Read("data"), "old");
      beside.Keep();
      EXPECT_EQ(Read(".qzi1-data"), "new!") << "kept for its maker";
    }
    beside.Abandon();
  }
  fs::remove(Path(".qzi1-data"));
  tbx::FileBeside dropped;
  Write(".qzi1-data", "new!");
  ASSERT_EQ(dropped.Adopt(final, working), kNoErr);
  dropped.Abandon();
  EXPECT_EQ(Entries(), 1u) << "an abandoned adopted file is deleted";
}

// A crash that drops what was never synced leaves no partial file under the
// final name: it holds the old bytes or the whole new ones.
TEST_F(FileBesideTest, DroppedWritesNeverLeaveAPartialFile) {
  Write("prefs", "old");
  tbx::KeepUnsyncedWrites();
  ASSERT_EQ(tbx::WriteWholeFileBeside(Path("prefs"), "whole new", 9), kNoErr);
  tbx::CrashDroppingUnsynced();
  EXPECT_EQ(Read("prefs"), "whole new");
}

TEST_F(FileBesideTest, DestructorRemovesAnUncommittedFile) {
  {
    tbx::FileBeside beside;
    ASSERT_EQ(beside.CreateAt(Path("prefs")), kNoErr);
    ASSERT_EQ(beside.WriteAt(0, "x", 1), kNoErr);
  }
  EXPECT_EQ(Entries(), 0u);
}

}  // namespace
