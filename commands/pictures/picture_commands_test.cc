#include "commands/pictures/picture_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/blob/blob_test_support.h"
#include "commands/blob/blob_command_test_support.h"
#include "platform/tbx_files.h"

namespace {

using blobtest::Bytes;
using blobtest::Contents;
using blobtest::MakeHandle;
namespace fs = std::filesystem;

class PictureCommandTest : public blobtest::SignalledCommandTest {
 protected:
  void SetUp() override {
    SignalledCommandTest::SetUp();
    std::string templ = (fs::temp_directory_path() / "qz_pictcmd_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    if (ref_) TbxFileClose(ref_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    SignalledCommandTest::TearDown();
  }
  int16_t Open(const std::string& bytes) {
    const std::string path = dir_ + "/doc";
    std::ofstream(path, std::ios::binary) << bytes;
    TbxFileSpec s{};
    EXPECT_EQ(TbxPathToFileSpec(path, &s), 0);
    EXPECT_EQ(TbxFileOpenSpec(s, kTbxReadWritePerm, &ref_), 0);
    return ref_;
  }
  void Run(void (*command)(CommandFrame*, int16_t), std::vector<void*> slots) {
    result_ = MakeLongCell(0);
    CommandFrame f = Frame(&slots, &result_);
    command(&f, 0);
  }
  ValueCell result_;
  std::string dir_;
  int16_t ref_ = 0;
};

TEST_F(PictureCommandTest, DocumentsReadAndWritten) {
  const int16_t ref = Open(std::string(512, '\0'));
  Run(CmdReadPictureDocument, {Value(MakeLongCell(ref)), Value(value_test::Text("")),
                               Value(MakeLongCell(0)), VarParam("p")});
  EXPECT_EQ(Contents(CellDataHandle(Var("p"))), Bytes(6, 0));
  Run(CmdPictureSize, {VarParam("p")});
  EXPECT_EQ(CellLong(result_), 6);

  // size 20, frame 10 20 110 220, 4 bytes, trailer 1 2 3.
  const int16_t head[5] = {20, 10, 20, 110, 220};
  Bytes value(10);
  std::memcpy(value.data(), head, 10);
  value.insert(value.end(), {1, 2, 3, 4, 0, 1, 0, 2, 0, 3});
  ValueCell cell;
  cell.type = kValPicture;
  SetCellData(cell, int32_t(value.size()), MakeHandle(value));
  SetVar("q", cell);
  Run(CmdWritePictureDocument, {Value(MakeLongCell(ref)), VarParam("q")});
  EXPECT_EQ(Contents(CellDataHandle(Var("q"))), value);
  int64_t length = 0;
  TbxFileGetLength(ref, &length);
  EXPECT_EQ(length, 512 + int64_t(value.size()) - 6);
  Run(CmdPictureProperties, {VarParam("q"), VarParam("w"), VarParam("h"), VarParam("t1"),
                             VarParam("t2"), VarParam("t3")});
  EXPECT_EQ(NumberOf("w"), 200);
  EXPECT_EQ(NumberOf("h"), 100);
  EXPECT_EQ(NumberOf("t3"), 3);
  EXPECT_TRUE(Taken().empty());
}

TEST_F(PictureCommandTest, ShortDocumentsAndCodecsAreRefused) {
  const int16_t ref = Open(std::string(100, '\0'));
  Run(CmdReadPictureDocument, {Value(MakeLongCell(ref)), Value(value_test::Text("")),
                               Value(MakeLongCell(0)), VarParam("p")});
  EXPECT_EQ(Taken(), (blobtest::Signals{{98, -39}}));
  EXPECT_EQ(Var("p").type, kValUndefined);
  Run(CmdReadPictureDocument, {Value(MakeLongCell(ref)), Value(value_test::Text("jpeg")),
                               Value(MakeLongCell(50)), VarParam("p")});
  EXPECT_EQ(Taken(), (blobtest::Signals{{97, -9955}}));
  Run(CmdCompressPictureDocument,
      {Value(MakeLongCell(ref)), Value(value_test::Text("JPEG")), Value(MakeLongCell(50))});
  EXPECT_EQ(Taken(), (blobtest::Signals{{97, -9955}}));
}

}  // namespace
