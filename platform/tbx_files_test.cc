#include "platform/tbx_files.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/file_system.h"
#include "platform/mac_roman.h"
#include "platform/tbx_time.h"

namespace {

// "Données.QzB" in UTF-8 and in Mac Roman.
const char kDonneesUtf8[] = "Donn\303\251es.QzB";
const char kDonneesMac[] = "Donn\216es.QzB";

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_files_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    ASSERT_EQ(TbxFolderIdOfPath(dir_, &folder_), kNoErr);
  }

  void TearDown() override {
    tbx::ResetFileControls();
    tbx::CloseAllFiles();
    tbx::SetClock(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string PathOf(const std::string& native) const { return dir_ + "/" + native; }

  // A file specification built by hand, with no lookup.
  TbxFileSpec FileSpecOf(const std::string& macName, int32_t folder = 0) const {
    TbxFileSpec fileSpec;
    fileSpec.volume = kTbxVolume;
    fileSpec.folder = folder != 0 ? folder : folder_;
    fileSpec.name[0] = uint8_t(macName.size());
    std::memcpy(fileSpec.name + 1, macName.data(), macName.size());
    return fileSpec;
  }

  void WriteNative(const std::string& native, const std::string& contents) const {
    std::ofstream out(PathOf(native), std::ios::binary);
    out << contents;
  }

  std::string ReadNative(const std::string& native) const {
    std::ifstream in(PathOf(native), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  int16_t Open(const std::string& macName, int8_t permission) const {
    int16_t ref = 0;
    EXPECT_EQ(TbxFileOpenSpec(FileSpecOf(macName), permission, &ref), kNoErr) << macName;
    return ref;
  }

  bool AttributesSupported() const {
    WriteNative("probe", "");
    bool ok = ::setxattr(PathOf("probe").c_str(), "user.probe", "x", 1, 0) == 0;
    std::filesystem::remove(PathOf("probe"));
    return ok;
  }

  static std::string NameOf(const TbxFileSpec& fileSpec) {
    return std::string(reinterpret_cast<const char*>(fileSpec.name + 1), fileSpec.name[0]);
  }

  std::string dir_;
  int32_t folder_ = 0;
};

// ---------------------------------------------------------------------------
// Reads, writes and positioning

TEST_F(FilesTest, SetPosModesAndLimits) {
  struct Case {
    const char* name;
    int16_t mode;
    int64_t offset;
    OSErr want;
    int64_t wantMark;  // the mark starts at 40 of 100 bytes
  };
  const Case kCases[] = {
      {"start 0", kTbxFromStart, 0, kNoErr, 0},
      {"start at end", kTbxFromStart, 100, kNoErr, 100},
      {"start past end", kTbxFromStart, 101, kEofErr, 100},
      {"end -10", kTbxFromEnd, -10, kNoErr, 90},
      {"end +5", kTbxFromEnd, 5, kEofErr, 100},
      {"end before start", kTbxFromEnd, -101, kPosErr, 40},
      {"mark +10", kTbxFromMark, 10, kNoErr, 50},
      {"mark past end", kTbxFromMark, 61, kEofErr, 100},
      {"mark before start", kTbxFromMark, -41, kPosErr, 40},
      {"start negative", kTbxFromStart, -1, kPosErr, 40},
      {"mark overflow", kTbxFromMark, INT64_MAX, kEofErr, 100},
      {"mark underflow", kTbxFromMark, INT64_MIN, kPosErr, 40},
      {"bad mode", 0, 0, kParamErr, 40},
  };
  WriteNative("f", std::string(100, 'x'));
  int16_t ref = Open("f", kTbxReadPerm);
  for (const Case& c : kCases) {
    ASSERT_EQ(TbxFileSetPos(ref, kTbxFromStart, 40), kNoErr);
    EXPECT_EQ(TbxFileSetPos(ref, c.mode, c.offset), c.want) << c.name;
    int64_t mark = -1;
    ASSERT_EQ(TbxFileGetPos(ref, &mark), kNoErr);
    EXPECT_EQ(mark, c.wantMark) << c.name;
  }
}

TEST_F(FilesTest, ShortReadGivesEofWithTheBytesThere) {
  WriteNative("f", "0123456789");
  int16_t ref = Open("f", kTbxReadPerm);
  ASSERT_EQ(TbxFileSetPos(ref, kTbxFromStart, 6), kNoErr);
  char buffer[10] = {};
  int32_t count = 10;
  EXPECT_EQ(TbxFileRead(ref, &count, buffer), kEofErr);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  int64_t mark;
  ASSERT_EQ(TbxFileGetPos(ref, &mark), kNoErr);
  EXPECT_EQ(mark, 10);
  count = 1;
  EXPECT_EQ(TbxFileRead(ref, &count, buffer), kEofErr);
  EXPECT_EQ(count, 0);
}

TEST_F(FilesTest, WritesOverwriteAtTheMarkAndExtend) {
  WriteNative("f", "0123456789");
  int16_t ref = Open("f", kTbxReadWritePerm);
  ASSERT_EQ(TbxFileSetPos(ref, kTbxFromStart, 8), kNoErr);
  int32_t count = 5;
  EXPECT_EQ(TbxFileWrite(ref, &count, "abcde"), kNoErr);
  EXPECT_EQ(count, 5);
  int64_t length, mark;
  ASSERT_EQ(TbxFileGetLength(ref, &length), kNoErr);
  ASSERT_EQ(TbxFileGetPos(ref, &mark), kNoErr);
  EXPECT_EQ(length, 13);
  EXPECT_EQ(mark, 13);
  ASSERT_EQ(TbxFileSetPos(ref, kTbxFromEnd, -13), kNoErr);
  char buffer[13];
  count = 13;
  ASSERT_EQ(TbxFileRead(ref, &count, buffer), kNoErr);
  EXPECT_EQ(std::string(buffer, 13), "01234567abcde");
  ASSERT_EQ(TbxFileClose(ref), kNoErr);
  EXPECT_EQ(ReadNative("f"), "01234567abcde");
}

TEST_F(FilesTest, SetLengthTruncatesAndExtendsWithZeros) {
  WriteNative("f", "0123456789");
  int16_t writer = Open("f", kTbxReadWritePerm);
  int16_t reader = Open("f", kTbxReadPerm);
  ASSERT_EQ(TbxFileSetPos(writer, kTbxFromStart, 9), kNoErr);
  ASSERT_EQ(TbxFileSetPos(reader, kTbxFromStart, 7), kNoErr);

  ASSERT_EQ(TbxFileSetLength(writer, 4), kNoErr);
  int64_t mark;
  ASSERT_EQ(TbxFileGetPos(writer, &mark), kNoErr);
  EXPECT_EQ(mark, 4);
  ASSERT_EQ(TbxFileGetPos(reader, &mark), kNoErr);
  EXPECT_EQ(mark, 4);  // every reference keeps its mark within the end

  ASSERT_EQ(TbxFileSetPos(writer, kTbxFromStart, 2), kNoErr);
  ASSERT_EQ(TbxFileSetLength(writer, 8), kNoErr);
  ASSERT_EQ(TbxFileGetPos(writer, &mark), kNoErr);
  EXPECT_EQ(mark, 2);  // a longer end leaves the mark
  EXPECT_EQ(ReadNative("f"), std::string("0123\0\0\0\0", 8));

  EXPECT_EQ(TbxFileSetLength(writer, -1), kParamErr);
  EXPECT_EQ(TbxFileSetLength(reader, 2), kWrPermErr);
}

// A reference whose fill is deferred reads and counts the growth as its fill
// value; the bytes reach the file where written, at the end of the deferral
// and at the close, and after the deferral growth is written at once again.
TEST_F(FilesTest, DeferredFillReadsAsTheFillAndIsWrittenByTheEnd) {
  for (const bool endFirst : {true, false}) {
    SCOPED_TRACE(endFirst ? "ended" : "closed");
    WriteNative("f", "0123");
    const int16_t ref = Open("f", kTbxReadWritePerm);
    EXPECT_EQ(TbxFileExtendDeferred(ref, 10, 0xFF), kParamErr);
    ASSERT_EQ(TbxFileDeferFill(ref), kNoErr);
    EXPECT_TRUE(TbxFileFillDeferred(ref));
    ASSERT_EQ(TbxFileExtendDeferred(ref, 12, 0xFF), kNoErr);
    int64_t length = 0;
    ASSERT_EQ(TbxFileGetLength(ref, &length), kNoErr);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(ReadNative("f"), "0123");
    ASSERT_EQ(TbxFileSetPos(ref, kTbxFromStart, 6), kNoErr);
    int32_t count = 2;
    ASSERT_EQ(TbxFileWrite(ref, &count, "ab"), kNoErr);
    EXPECT_EQ(ReadNative("f"), "0123\377\377ab");
    ASSERT_EQ(TbxFileSetPos(ref, kTbxFromStart, 0), kNoErr);
    char buffer[16] = {};
    count = 16;
    EXPECT_EQ(TbxFileRead(ref, &count, buffer), kEofErr);
    EXPECT_EQ(std::string(buffer, size_t(count)), "0123\377\377ab\377\377\377\377");
    if (endFirst) {
      ASSERT_EQ(TbxFileEndDeferredFill(ref), kNoErr);
      EXPECT_FALSE(TbxFileFillDeferred(ref));
      EXPECT_EQ(ReadNative("f"), "0123\377\377ab\377\377\377\377");
      EXPECT_EQ(TbxFileExtendDeferred(ref, 20, 0xFF), kParamErr);
    }
    ASSERT_EQ(TbxFileClose(ref), kNoErr);
    EXPECT_EQ(ReadNative("f"), "0123\377\377ab\377\377\377\377");
  }
  const int16_t reader = Open("f", kTbxReadPerm);
  EXPECT_EQ(TbxFileDeferFill(reader), kWrPermErr);
  EXPECT_EQ(TbxFileDeferFill(0), kRfNumErr);
}

// A deferred growth sets its disk space aside through the file system, and a
// refused reservation fails the growth with its code, the length unchanged.
TEST_F(FilesTest, DeferredGrowthSetsItsSpaceAsideOrFails) {
  WriteNative("f", "0123");
  const int16_t ref = Open("f", kTbxReadWritePerm);
  ASSERT_EQ(TbxFileDeferFill(ref), kNoErr);
  tbx::FailFileReserve(1, kDskFulErr);
  EXPECT_EQ(TbxFileExtendDeferred(ref, 1 << 20, 0xFF), kDskFulErr);
  int64_t length = 0;
  ASSERT_EQ(TbxFileGetLength(ref, &length), kNoErr);
  EXPECT_EQ(length, 4);
  ASSERT_EQ(TbxFileExtendDeferred(ref, 1 << 20, 0xFF), kNoErr);
  EXPECT_EQ(ReadNative("f"), "0123");  // set aside, its size unchanged
  ASSERT_EQ(TbxFileClose(ref), kNoErr);
  const std::string bytes = ReadNative("f");
  ASSERT_EQ(bytes.size(), size_t(1) << 20);
  EXPECT_EQ(bytes.substr(0, 4), "0123");
  EXPECT_EQ(bytes.find_first_not_of('\xFF', 4), std::string::npos);
}

// ---------------------------------------------------------------------------
// Injected faults

TEST_F(FilesTest, NthReadOrWriteFailsOnceOrPersistently) {
  struct Case {
    const char* name;
    bool write;
    bool persistent;
    OSErr code;
  };
  const Case kCases[] = {
      {"read once", false, false, kIOErr},
      {"read persistent", false, true, kIOErr},
      {"write once disk full", true, false, kDskFulErr},
      {"write persistent", true, true, kIOErr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteNative("f", "0123456789");
    int16_t ref = Open("f", kTbxReadWritePerm);
    ASSERT_EQ(TbxFileSetPos(ref, kTbxFromStart, 4), kNoErr);
    int64_t reads = tbx::FileReadCount(), writes = tbx::FileWriteCount();
    if (c.write) {
      tbx::FailFileWrite(2, c.code, c.persistent);
    } else {
      tbx::FailFileRead(2, c.code, c.persistent);
    }
    // One call of the kind under test: the code, the bytes moved, the mark after.
    const auto call = [&](int32_t* count, char* buffer) {
      return c.write ? TbxFileWrite(ref, count, "ab") : TbxFileRead(ref, count, buffer);
    };
    char buffer[2] = {'z', 'z'};
    int32_t count = 2;
    ASSERT_EQ(call(&count, buffer), kNoErr);  // call 1 is not the one
    int64_t mark;
    for (int attempt = 2; attempt <= 3; ++attempt) {
      bool fails = attempt == 2 || c.persistent;
      buffer[0] = buffer[1] = 'z';
      count = 2;
      OSErr err = call(&count, buffer);
      ASSERT_EQ(TbxFileGetPos(ref, &mark), kNoErr);
      if (fails) {
        EXPECT_EQ(err, c.code) << "call " << attempt;
        EXPECT_EQ(count, 0);
        EXPECT_EQ(std::string(buffer, 2), "zz");
        EXPECT_EQ(mark, 6);
      } else {
        EXPECT_EQ(err, kNoErr) << "call " << attempt;
        EXPECT_EQ(count, 2);
        EXPECT_EQ(mark, 8);
      }
    }
    EXPECT_EQ(ReadNative("f"), c.write && c.persistent ? "0123ab6789"
                               : c.write               ? "0123abab89"
                                                       : "0123456789");
    EXPECT_EQ(tbx::FileReadCount() - reads, c.write ? 0 : 3);
    EXPECT_EQ(tbx::FileWriteCount() - writes, c.write ? 3 : 0);

    // n <= 0 cancels a persistent failure.
    tbx::FailFileRead(0, kNoErr);
    tbx::FailFileWrite(0, kNoErr);
    count = 1;
    EXPECT_EQ(call(&count, buffer), kNoErr);
    tbx::CloseAllFiles();
  }
}

// Opening, renaming, syncing and cutting fail when asked, changing nothing;
// a short failed write leaves half its bytes, as a disk filling up does.
TEST_F(FilesTest, OtherCallsFailWhenAskedAndChangeNothing) {
  WriteNative("f", "0123456789");
  WriteNative("g", "old");
  int16_t ref = 0;
  tbx::FailFileOpen(1, kIOErr);
  EXPECT_EQ(TbxFileOpenSpec(FileSpecOf("f"), kTbxReadWritePerm, &ref), kIOErr);
  ASSERT_EQ(TbxFileOpenSpec(FileSpecOf("f"), kTbxReadWritePerm, &ref), kNoErr);
  tbx::FailFileTruncate(1, kIOErr);
  EXPECT_EQ(TbxFileSetLength(ref, 4), kIOErr);
  tbx::FailFileSync(1, kIOErr);
  EXPECT_EQ(TbxFileFlush(ref), kIOErr);
  EXPECT_EQ(TbxFileFlush(ref), kNoErr);
  tbx::ShortFailedWrites(true);
  tbx::FailFileWrite(1, kDskFulErr);
  int32_t count = 4;
  EXPECT_EQ(TbxFileWrite(ref, &count, "abcd"), kDskFulErr);
  ASSERT_EQ(TbxFileClose(ref), kNoErr);
  EXPECT_EQ(ReadNative("f"), "ab23456789");
  tbx::FailFileRename(1, kIOErr);
  EXPECT_EQ(TbxFileRenameReplace(FileSpecOf("f"), FileSpecOf("g")), kIOErr);
  EXPECT_EQ(ReadNative("g"), "old");
  EXPECT_EQ(TbxFileRenameReplace(FileSpecOf("f"), FileSpecOf("g")), kNoErr);
  EXPECT_EQ(ReadNative("g"), "ab23456789");
}

// A crash keeps only what was synced: a file written and renamed over
// another without a sync holds its bytes of the last sync (none for a new
// file), one synced first holds all of them.
TEST_F(FilesTest, CrashDropsTheWritesSinceTheLastSync) {
  for (const bool sync : {false, true}) {
    SCOPED_TRACE(sync ? "synced" : "not synced");
    WriteNative("target", "old");
    tbx::KeepUnsyncedWrites();
    ASSERT_EQ(TbxFileCreateSpec(FileSpecOf("new"), TbxFourCC("test"), TbxFourCC("test"), 0),
              kNoErr);
    int16_t ref = 0;
    ASSERT_EQ(TbxFileOpenSpec(FileSpecOf("new"), kTbxReadWritePerm, &ref), kNoErr);
    int32_t count = 5;
    ASSERT_EQ(TbxFileWrite(ref, &count, "whole"), kNoErr);
    if (sync) {
      ASSERT_EQ(TbxFileFlush(ref), kNoErr);
    }
    ASSERT_EQ(TbxFileClose(ref), kNoErr);
    ASSERT_EQ(TbxFileRenameReplace(FileSpecOf("new"), FileSpecOf("target")), kNoErr);
    tbx::CrashDroppingUnsynced();
    EXPECT_EQ(ReadNative("target"), sync ? "whole" : "");
  }
}

TEST_F(FilesTest, ResetFileControlsCancelsFaults) {
  WriteNative("f", "0123456789");
  int16_t ref = Open("f", kTbxReadPerm);
  tbx::FailFileRead(1, kIOErr, true);
  tbx::ResetFileControls();
  EXPECT_EQ(tbx::FileReadCount(), 0);
  char buffer[4];
  int32_t count = 4;
  EXPECT_EQ(TbxFileRead(ref, &count, buffer), kNoErr);
  EXPECT_EQ(tbx::FileReadCount(), 1);
}

// ---------------------------------------------------------------------------
// The length the layer knows

// Positioning and the length, asked before every read of a record, are
// answered from the length the layer keeps through its own writes and
// length changes; a position past that end is still refused.
TEST_F(FilesTest, ReadsAtPositionsAskTheSystemForNoLengthAfterTheOpen) {
  WriteNative("f", std::string(4096, 'r'));
  int16_t ref = Open("f", kTbxReadWritePerm);
  const int64_t openedWith = tbx::FileLengthCount();
  char buffer[64];
  for (int i = 0; i < 100; ++i) {
    int64_t length = 0;
    ASSERT_EQ(TbxFileKnownLength(ref, &length), kNoErr);
    ASSERT_EQ(length, 4096);
    ASSERT_EQ(TbxFileSetPos(ref, kTbxFromStart, (i * 37) % 4000), kNoErr);
    int32_t count = 64;
    ASSERT_EQ(TbxFileRead(ref, &count, buffer), kNoErr);
  }
  EXPECT_EQ(tbx::FileLengthCount(), openedWith);
  // Its own writes and cuts keep the length right without asking.
  const int64_t before = tbx::FileLengthCount();
  ASSERT_EQ(TbxFileSetPos(ref, kTbxFromStart, 4090), kNoErr);
  int32_t count = 10;
  ASSERT_EQ(TbxFileWrite(ref, &count, "0123456789"), kNoErr);
  int64_t length = 0;
  ASSERT_EQ(TbxFileKnownLength(ref, &length), kNoErr);
  EXPECT_EQ(length, 4100);
  ASSERT_EQ(TbxFileSetLength(ref, 1000), kNoErr);
  ASSERT_EQ(TbxFileKnownLength(ref, &length), kNoErr);
  EXPECT_EQ(length, 1000);
  EXPECT_EQ(tbx::FileLengthCount(), before);
  // The length asked for as such is the system's.
  ASSERT_EQ(TbxFileGetLength(ref, &length), kNoErr);
  EXPECT_EQ(length, 1000);
  EXPECT_EQ(tbx::FileLengthCount(), before + 1);
  ASSERT_EQ(TbxFileSetPos(ref, kTbxFromStart, 1000), kNoErr);
  EXPECT_EQ(TbxFileSetPos(ref, kTbxFromStart, 1001), kEofErr);
  int64_t mark = 0;
  ASSERT_EQ(TbxFileGetPos(ref, &mark), kNoErr);
  EXPECT_EQ(mark, 1000);
}

// Every reference to a file sees the length that any of them, a failed
// write, or another program left.
TEST_F(FilesTest, TheLengthKeptFollowsEveryReferenceFailuresAndOtherPrograms) {
  WriteNative("f", std::string(100, 'x'));
  int16_t writer = Open("f", kTbxReadWritePerm);
  int16_t reader = Open("f", kTbxReadPerm);
  int64_t length = 0;
  ASSERT_EQ(TbxFileGetLength(reader, &length), kNoErr);
  ASSERT_EQ(length, 100);
  // Another reference lengthens it, then cuts it.
  ASSERT_EQ(TbxFileSetPos(writer, kTbxFromStart, 100), kNoErr);
  int32_t count = 20;
  ASSERT_EQ(TbxFileWrite(writer, &count, std::string(20, 'y').data()), kNoErr);
  ASSERT_EQ(TbxFileGetLength(reader, &length), kNoErr);
  EXPECT_EQ(length, 120);
  EXPECT_EQ(TbxFileSetPos(reader, kTbxFromStart, 120), kNoErr);
  ASSERT_EQ(TbxFileSetLength(writer, 50), kNoErr);
  ASSERT_EQ(TbxFileGetLength(reader, &length), kNoErr);
  EXPECT_EQ(length, 50);
  EXPECT_EQ(TbxFileSetPos(reader, kTbxFromStart, 51), kEofErr);
  // A failed write that moved half its bytes: the length is the file's.
  tbx::ShortFailedWrites(true);
  tbx::FailFileWrite(1, kDskFulErr);
  ASSERT_EQ(TbxFileSetPos(writer, kTbxFromStart, 50), kNoErr);
  count = 10;
  EXPECT_EQ(TbxFileWrite(writer, &count, "abcdefghij"), kDskFulErr);
  ASSERT_EQ(TbxFileGetLength(reader, &length), kNoErr);
  EXPECT_EQ(length, int64_t(std::filesystem::file_size(PathOf("f"))));
  EXPECT_EQ(length, 50 + count);
  // Another program appends: a position in what it added is reached, and
  // positions from the end count from the new end.
  {
    std::ofstream out(PathOf("f"), std::ios::binary | std::ios::app);
    out << std::string(30, 'z');
  }

  EXPECT_EQ(TbxFileSetPos(reader, kTbxFromStart, length + 30), kNoErr);
  EXPECT_EQ(TbxFileSetPos(reader, kTbxFromEnd, -1), kNoErr);
  int64_t mark = 0;
  ASSERT_EQ(TbxFileGetPos(reader, &mark), kNoErr);
  EXPECT_EQ(mark, length + 29);
  char c = 0;
  count = 1;
  ASSERT_EQ(TbxFileRead(reader, &count, &c), kNoErr);
  EXPECT_EQ(c, 'z');
  // Another program cuts it: the length asked for is the system's.
  std::filesystem::resize_file(PathOf("f"), 10);
  int64_t now = 0;
  ASSERT_EQ(TbxFileGetLength(writer, &now), kNoErr);
  EXPECT_EQ(now, 10);
  EXPECT_EQ(TbxFileSetPos(reader, kTbxFromStart, 11), kEofErr);
}

// A backend over the POSIX one that keeps no extended attributes.
class NoAttributes : public tbx::FileSystem {
 public:
  OSErr Open(const std::string& path, tbx::OpenMode mode,
             std::unique_ptr<tbx::File>* file) override {
    return posix().Open(path, mode, file);
  }
  OSErr Remove(const std::string& path) override { return posix().Remove(path); }
  OSErr Rename(const std::string& from, const std::string& to) override {
    return posix().Rename(from, to);
  }
  OSErr Stat(const std::string& path, tbx::FileStat* stat) override {
    return posix().Stat(path, stat);
  }
  OSErr ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    return posix().ListDirectory(path, names);
  }
  OSErr GetAttribute(const std::string&, const std::string&, std::string*, bool* present) override {
    *present = false;
    return kNoErr;
  }
  OSErr SetAttribute(const std::string&, const std::string&, const std::string&,
                     bool* stored) override {
    *stored = false;
    return kNoErr;
  }
  OSErr MakeDirectory(const std::string& path) override { return posix().MakeDirectory(path); }

 private:
  static tbx::FileSystem& posix() { return tbx::PosixFileSystem(); }
};

TEST_F(FilesTest, WithoutAttributesTypesComeFromTheExtension) {
  struct Case {
    const char* name;
    const char type[5];
  };
  const Case kCases[] = {
      {"base.QzB", "BAS5"},  {"base.QzC", "BASY"}, {"BASE.QZD", "dat5"},
      {"base.QzS", "dax5"},  {"base.QzA", "BASA"}, {"base.RSR", "rsrc"},
      {"notes.TXT", "TEXT"}, {"noext", "????"},    {"base.QzB.bak", "????"},
  };
  NoAttributes backend;
  tbx::SetFileSystem(&backend);
  for (const Case& c : kCases) {
    ASSERT_EQ(TbxFileCreateSpec(FileSpecOf(c.name), TbxFourCC("QzTl"), TbxFourCC("XXXX"), -1),
              kNoErr);
    OSType type = 0, creator = 0;
    ASSERT_EQ(TbxFileGetInfo(FileSpecOf(c.name), &type, &creator), kNoErr) << c.name;
    EXPECT_EQ(type, TbxFourCC(c.type)) << c.name;
    EXPECT_EQ(creator, TbxFourCC("????")) << c.name;
  }
  // The fault forwarder stands in front of an installed backend too.
  int16_t ref = Open("noext", kTbxReadWritePerm);
  tbx::FailFileWrite(1, kDskFulErr);
  int32_t count = 1;
  EXPECT_EQ(TbxFileWrite(ref, &count, "x"), kDskFulErr);
}

TEST_F(FilesTest, TypeAndCreatorRoundTrip) {
  if (!AttributesSupported()) GTEST_SKIP() << "no extended attributes in " << dir_;
  ASSERT_EQ(TbxFileCreateSpec(FileSpecOf("base.QzD"), TbxFourCC("QzTl"), TbxFourCC("BAS5"), -1),
            kNoErr);
  OSType type = 0, creator = 0;
  ASSERT_EQ(TbxFileGetInfo(FileSpecOf("base.QzD"), &type, &creator), kNoErr);
  EXPECT_EQ(type, TbxFourCC("BAS5"));
  EXPECT_EQ(creator, TbxFourCC("QzTl"));
  ASSERT_EQ(TbxFileSetInfo(FileSpecOf("base.QzD"), TbxFourCC("dat5"), TbxFourCC("abcd")), kNoErr);
  ASSERT_EQ(TbxFileGetInfo(FileSpecOf("base.QzD"), &type, &creator), kNoErr);
  EXPECT_EQ(type, TbxFourCC("dat5"));
  EXPECT_EQ(creator, TbxFourCC("abcd"));

  // Stored big-endian, type first.
  char raw[8];
  ASSERT_EQ(::getxattr(PathOf("base.QzD").c_str(), "user.qztools.finfo", raw, 8), 8);
  EXPECT_EQ(std::string(raw, 8), "dat5abcd");

  // An attribute of the wrong size is not trusted.
  ASSERT_EQ(::setxattr(PathOf("base.QzD").c_str(), "user.qztools.finfo", "dat", 3, 0), 0);
  ASSERT_EQ(TbxFileGetInfo(FileSpecOf("base.QzD"), &type, &creator), kNoErr);
  EXPECT_EQ(type, TbxFourCC("dat5"));  // from the extension
  EXPECT_EQ(creator, TbxFourCC("????"));
}

// ---------------------------------------------------------------------------
// Open, create, delete and rename rules

TEST_F(FilesTest, OneWriterPerFile) {
  WriteNative("data", "x");
  ASSERT_EQ(::symlink(PathOf("data").c_str(), PathOf("alias").c_str()), 0);
  int16_t writer = Open("data", kTbxReadWritePerm);
  int16_t ref = 0;
  EXPECT_EQ(TbxFileOpenSpec(FileSpecOf("data"), kTbxReadWritePerm, &ref), kOpWrErr);
  EXPECT_EQ(TbxFileOpenSpec(FileSpecOf("alias"), kTbxWritePerm, &ref), kOpWrErr);  // same file
  int16_t reader = Open("alias", kTbxReadPerm);
  EXPECT_NE(reader, writer);
  int32_t count = 1;
  EXPECT_EQ(TbxFileWrite(reader, &count, "y"), kWrPermErr);
  ASSERT_EQ(TbxFileClose(writer), kNoErr);
  int16_t again = Open("data", kTbxReadWritePerm);
  EXPECT_GT(again, 0);
}

// A lock belongs to its reference: a writer's lock excludes every other
// reference, readers share theirs, and a close lets the next one take it.
TEST_F(FilesTest, LocksExcludeOtherReferencesUntilTheirClose) {
  WriteNative("data", "x");
  int16_t first = Open("data", kTbxReadPerm);
  int16_t second = Open("data", kTbxReadPerm);
  EXPECT_EQ(TbxFileLock(first), kNoErr);
  EXPECT_EQ(TbxFileLock(second), kNoErr) << "readers share";
  ASSERT_EQ(TbxFileClose(second), kNoErr);
  int16_t writer = Open("data", kTbxReadWritePerm);
  EXPECT_EQ(TbxFileLock(writer), kFBsyErr) << "a reader holds it";
  ASSERT_EQ(TbxFileClose(first), kNoErr);
  EXPECT_EQ(TbxFileLock(writer), kNoErr);
  int16_t reader = Open("data", kTbxReadPerm);
  EXPECT_EQ(TbxFileLock(reader), kFBsyErr) << "the writer holds it";
  int32_t count = 1;
  EXPECT_EQ(TbxFileWrite(writer, &count, "y"), kNoErr) << "the holder works on";
  ASSERT_EQ(TbxFileClose(writer), kNoErr);
  EXPECT_EQ(TbxFileLock(reader), kNoErr);
  EXPECT_EQ(TbxFileLock(0), kRfNumErr);
  ASSERT_EQ(TbxFileClose(reader), kNoErr);
}

TEST_F(FilesTest, BadReferences) {
  WriteNative("f", "abc");
  int16_t closed = Open("f", kTbxReadWritePerm);
  ASSERT_EQ(TbxFileClose(closed), kNoErr);
  char buffer[4];
  int32_t count = 1;
  int64_t value;
  TbxFileSpec fileSpec;
  for (int16_t ref : {int16_t(0), int16_t(-1), int16_t(999), closed}) {
    SCOPED_TRACE(ref);
    EXPECT_EQ(TbxFileRead(ref, &count, buffer), kRfNumErr);
    EXPECT_EQ(TbxFileWrite(ref, &count, buffer), kRfNumErr);
    EXPECT_EQ(TbxFileSetPos(ref, kTbxFromStart, 0), kRfNumErr);
    EXPECT_EQ(TbxFileGetPos(ref, &value), kRfNumErr);
    EXPECT_EQ(TbxFileGetLength(ref, &value), kRfNumErr);
    EXPECT_EQ(TbxFileSetLength(ref, 0), kRfNumErr);
    EXPECT_EQ(TbxFileFlush(ref), kRfNumErr);
    EXPECT_EQ(TbxFileRefToSpec(ref, &fileSpec), kRfNumErr);
    EXPECT_EQ(TbxFileClose(ref), kRfNumErr);
  }
  int16_t ref = Open("f", kTbxReadPerm);
  count = -1;
  EXPECT_EQ(TbxFileRead(ref, &count, buffer), kParamErr);
  tbx::CloseAllFiles();
  EXPECT_EQ(TbxFileGetPos(ref, &value), kRfNumErr);
}

TEST_F(FilesTest, CreateOpenDeleteCodes) {
  int16_t ref = 0;
  EXPECT_EQ(TbxFileOpenSpec(FileSpecOf("new"), kTbxReadPerm, &ref), kFnfErr);
  EXPECT_EQ(TbxFileDelete(FileSpecOf("new")), kFnfErr);
  ASSERT_EQ(TbxFileCreateSpec(FileSpecOf("new"), 0, 0, -1), kNoErr);
  EXPECT_EQ(TbxFileCreateSpec(FileSpecOf("new"), 0, 0, -1), kDupFNErr);
  EXPECT_EQ(TbxFileOpenSpec(FileSpecOf("new"), 0, &ref), kParamErr);
  EXPECT_EQ(TbxFileOpenSpec(FileSpecOf("new"), 4, &ref), kParamErr);
  ref = Open("new", kTbxReadPerm);
  EXPECT_EQ(TbxFileDelete(FileSpecOf("new")), kFBsyErr);
  ASSERT_EQ(TbxFileClose(ref), kNoErr);
  EXPECT_EQ(TbxFileDelete(FileSpecOf("new")), kNoErr);
  EXPECT_FALSE(std::filesystem::exists(PathOf("new")));

  std::filesystem::create_directory(PathOf("sub"));
  EXPECT_EQ(TbxFileOpenSpec(FileSpecOf("sub"), kTbxReadPerm, &ref), kFnfErr);
  int32_t sub;
  ASSERT_EQ(TbxFolderIdOfPath(PathOf("sub"), &sub), kNoErr);
  std::filesystem::remove(PathOf("sub"));
  EXPECT_EQ(TbxFileCreateSpec(FileSpecOf("x", sub), 0, 0, -1), kDirNFErr);

  EXPECT_EQ(TbxFlushVolume(kTbxVolume), kNoErr);
  EXPECT_EQ(TbxFlushVolume(3), kNsvErr);
}

TEST_F(FilesTest, RenameReplacePutsTheNewFileInPlace) {
  WriteNative("base.QzD", "old");
  WriteNative("base.QzD.new", "new");
  int16_t moving = Open("base.QzD.new", kTbxReadPerm);
  ASSERT_EQ(TbxFileRenameReplace(FileSpecOf("base.QzD.new"), FileSpecOf("base.QzD")), kNoErr);
  EXPECT_EQ(ReadNative("base.QzD"), "new");
  EXPECT_FALSE(std::filesystem::exists(PathOf("base.QzD.new")));
  TbxFileSpec fileSpec;
  ASSERT_EQ(TbxFileRefToSpec(moving, &fileSpec), kNoErr);
  EXPECT_EQ(NameOf(fileSpec), "base.QzD");  // the reference follows the file

  // A file that is open is not replaced; a missing source is reported.
  WriteNative("other", "other");
  EXPECT_EQ(TbxFileRenameReplace(FileSpecOf("other"), FileSpecOf("base.QzD")), kFBsyErr);
  EXPECT_EQ(ReadNative("base.QzD"), "new");
  EXPECT_EQ(TbxFileRenameReplace(FileSpecOf("missing"), FileSpecOf("x")), kFnfErr);
}

// ---------------------------------------------------------------------------
// Specifications, paths and names

TEST_F(FilesTest, SpecAndPathRoundTripWithAccents) {
  TbxFileSpec fileSpec;
  EXPECT_EQ(TbxPathToFileSpec(PathOf(kDonneesUtf8), &fileSpec), kFnfErr);  // filled all the same
  EXPECT_EQ(int16_t(fileSpec.volume), kTbxVolume);
  EXPECT_EQ(int32_t(fileSpec.folder), folder_);
  EXPECT_EQ(NameOf(fileSpec), kDonneesMac);
  ASSERT_EQ(TbxFileCreateSpec(fileSpec, TbxFourCC("QzTl"), TbxFourCC("BAS5"), -1), kNoErr);
  EXPECT_TRUE(std::filesystem::exists(PathOf(kDonneesUtf8)));  // UTF-8 on disk

  std::string path;
  ASSERT_EQ(TbxFileSpecToPath(fileSpec, &path), kNoErr);
  EXPECT_EQ(path, PathOf(kDonneesUtf8));
  TbxFileSpec again;
  ASSERT_EQ(TbxPathToFileSpec(path, &again), kNoErr);
  EXPECT_EQ(std::memcmp(&again, &fileSpec, sizeof fileSpec), 0);

  int16_t ref = 0;
  ASSERT_EQ(TbxFileOpenSpec(fileSpec, kTbxReadPerm, &ref), kNoErr);
  ASSERT_EQ(TbxFileRefToSpec(ref, &again), kNoErr);
  EXPECT_EQ(NameOf(again), kDonneesMac);
}

TEST_F(FilesTest, NamesNotFoundExactlyAreFoundWithoutRegardToCase) {
  struct Case {
    const char* onDisk;  // UTF-8
    const char* asked;   // Mac Roman
  };
  const Case kCases[] = {
      {"data.qzd", "DATA.QZD"},
      {"\xC3\xA9t\xC3\xA9.txt", "\x83T\x83.TXT"},  // "été.txt" asked as "ÉTÉ.TXT"
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.onDisk);
    WriteNative(c.onDisk, "abc");
    std::string native;
    ASSERT_TRUE(tbx::Utf8ToMacRoman(c.onDisk, &native));

    TbxFileSpec made;
    TbxStr255 name;
    name[0] = uint8_t(std::strlen(c.asked));
    std::memcpy(name + 1, c.asked, name[0]);
    ASSERT_EQ(TbxMakeFileSpec(kTbxVolume, folder_, name, &made), kNoErr);
    EXPECT_EQ(NameOf(made), native);  // the file's own spelling

    std::string path;
    ASSERT_EQ(TbxFileSpecToPath(FileSpecOf(c.asked), &path), kNoErr);
    EXPECT_EQ(path, PathOf(c.onDisk));
    OSType type;
    EXPECT_EQ(TbxFileGetInfo(FileSpecOf(c.asked), &type, nullptr), kNoErr);
    int16_t ref = Open(c.asked, kTbxReadPerm);
    int64_t length = 0;
    EXPECT_EQ(TbxFileGetLength(ref, &length), kNoErr);
    EXPECT_EQ(length, 3);
    ASSERT_EQ(TbxFileClose(ref), kNoErr);
    EXPECT_EQ(TbxFileDelete(FileSpecOf(c.asked)), kNoErr);
    EXPECT_FALSE(std::filesystem::exists(PathOf(c.onDisk)));
  }
}

TEST_F(FilesTest, ExactNameWinsThenNameOrder) {
  WriteNative("Data", "upper");
  WriteNative("data", "lower");
  std::string path;
  ASSERT_EQ(TbxFileSpecToPath(FileSpecOf("data"), &path), kNoErr);
  EXPECT_EQ(path, PathOf("data"));
  ASSERT_EQ(TbxFileSpecToPath(FileSpecOf("DATA"), &path), kNoErr);
  EXPECT_EQ(path, PathOf("Data"));  // "Data" sorts before "data"
}

TEST_F(FilesTest, FolderIdsAreStableAndFoldersFoundWithoutRegardToCase) {
  std::filesystem::create_directory(PathOf("Sub"));
  int32_t id = 0, same = 0, sub = 0, subAgain = 0, root = 0;
  ASSERT_EQ(TbxFolderIdOfPath(dir_ + "/", &same), kNoErr);
  EXPECT_EQ(same, folder_);
  ASSERT_EQ(TbxFolderIdOfPath(dir_ + "//Sub/.././", &same), kNoErr);
  EXPECT_EQ(same, folder_);
  ASSERT_EQ(TbxFolderIdOfPath(PathOf("Sub"), &sub), kNoErr);
  EXPECT_NE(sub, folder_);
  ASSERT_EQ(TbxFolderIdOfPath(PathOf("SUB"), &subAgain), kNoErr);
  EXPECT_EQ(subAgain, sub);
  ASSERT_EQ(TbxFolderIdOfPath("/", &root), kNoErr);
  EXPECT_EQ(root, kTbxRootFolder);

  TbxFileSpec fileSpec;
  EXPECT_EQ(TbxPathToFileSpec(PathOf("sub/file"), &fileSpec), kFnfErr);
  EXPECT_EQ(int32_t(fileSpec.folder), sub);
  std::string path;
  ASSERT_EQ(TbxFileSpecToPath(fileSpec, &path), kNoErr);
  EXPECT_EQ(path, PathOf("Sub/file"));

  EXPECT_EQ(TbxFolderIdOfPath(PathOf("missing"), &id), kDirNFErr);
  WriteNative("plain", "");
  EXPECT_EQ(TbxFolderIdOfPath(PathOf("plain"), &id), kDirNFErr);
  EXPECT_EQ(TbxPathToFileSpec(PathOf("missing/file"), &fileSpec), kDirNFErr);
}

TEST_F(FilesTest, BadNamesFoldersAndVolumes) {
  struct Case {
    const char* name;
    std::string macName;
    OSErr want;
  };
  const Case kCases[] = {
      {"empty", "", kBdNamErr},
      {"slash", "a/b", kBdNamErr},
      {"nul", std::string("a\0b", 3), kBdNamErr},
      {"dot", ".", kBdNamErr},
      {"dot dot", "..", kBdNamErr},
      {"colon is a plain character", "a:b", kFnfErr},
      {"255 bytes", std::string(255, 'n'), kFnfErr},
  };
  for (const Case& c : kCases) {
    TbxStr255 name;
    name[0] = uint8_t(c.macName.size());
    std::memcpy(name + 1, c.macName.data(), c.macName.size());
    TbxFileSpec fileSpec;
    EXPECT_EQ(TbxMakeFileSpec(kTbxVolume, folder_, name, &fileSpec), c.want) << c.name;
    EXPECT_EQ(TbxFileOpenSpec(FileSpecOf(c.macName), kTbxReadPerm, nullptr), kParamErr);
    if (c.want == kBdNamErr) {
      EXPECT_EQ(TbxFileCreateSpec(FileSpecOf(c.macName), 0, 0, -1), kBdNamErr) << c.name;
    }
  }
  TbxFileSpec fileSpec;
  EXPECT_EQ(TbxPathToFileSpec(PathOf("a\xC4\x81.txt"), &fileSpec), kBdNamErr);  // U+0101
  EXPECT_EQ(TbxPathToFileSpec(PathOf(std::string(256, 'n')), &fileSpec), kBdNamErr);
  EXPECT_EQ(TbxPathToFileSpec("/", &fileSpec), kBdNamErr);

  std::string path;
  TbxFileSpec unknownFolder = FileSpecOf("x", 99999);
  EXPECT_EQ(TbxFileSpecToPath(unknownFolder, &path), kDirNFErr);
  TbxFileSpec otherVolume = FileSpecOf("x");
  otherVolume.volume = 3;
  EXPECT_EQ(TbxFileSpecToPath(otherVolume, &path), kNsvErr);
  EXPECT_EQ(TbxFileCreateSpec(otherVolume, 0, 0, -1), kNsvErr);
}

TEST(ErrnoTest, MapsToLayerCodes) {
  struct Case {
    int err;
    OSErr want;
  };
  // clang-format off
  const Case kCases[] = {
      {0, kNoErr},        {ENOSPC, kDskFulErr}, {EDQUOT, kDskFulErr}, {EIO, kIOErr},
      {ENOENT, kFnfErr},  {EEXIST, kDupFNErr},  {EACCES, kPermErr},   {EPERM, kPermErr},
      {EROFS, kWPrErr},   {EMFILE, kTmfoErr},   {ENFILE, kTmfoErr},   {ENOTDIR, kDirNFErr},
      {ENAMETOOLONG, kBdNamErr}, {ENOTEMPTY, kFBsyErr}, {EBADF, kRfNumErr},
      {ENOMEM, kMemFullErr},     {ETIMEDOUT, kIOErr},
  };
  // clang-format on
  for (const Case& c : kCases) EXPECT_EQ(tbx::ErrnoToOSErr(c.err), c.want) << c.err;
}

}  // namespace
