#include "commands/clipboard/clipboard_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/blob/blob_test_support.h"
#include "commands/blob/blob_command_test_support.h"
#include "platform/tbx_scrap.h"

namespace {

using blobtest::Bytes;
using blobtest::Contents;
using blobtest::MakeHandle;

ValueCell DataCell(uint8_t type, const Bytes& b) {
  ValueCell c;
  c.type = type;
  SetCellData(c, int32_t(b.size()), MakeHandle(b));
  return c;
}

class ClipboardCommandTest : public blobtest::SignalledCommandTest {
 protected:
  void SetUp() override {
    SignalledCommandTest::SetUp();
    tbx::ResetScrap();
  }
  void TearDown() override {
    tbx::ResetScrap();
    SignalledCommandTest::TearDown();
  }
  ValueCell Run(void (*command)(CommandFrame*, int16_t), std::vector<void*> slots) {
    ValueClear(&result_);
    result_ = MakeLongCell(0);
    CommandFrame f = Frame(&slots, &result_);
    command(&f, 0);
    return result_;
  }
  std::string TextResult() {
    unsigned char s[256];
    ValueGetStr255(&result_, s);
    return std::string(s + 1, s + 1 + s[0]);
  }
  ValueCell result_;
};

TEST_F(ClipboardCommandTest, TextsConvertBothWays) {
  Run(CmdTextToWindows, {Value(value_test::Text("A\rB\xC9"))});
  EXPECT_EQ(TextResult(), "A\r\nB...");
  Run(CmdTextFromWindows, {Value(value_test::Text("A\r\nB"))});
  EXPECT_EQ(TextResult(), "A\rB");
  ValueClear(&result_);
}

TEST_F(ClipboardCommandTest, TextsAndBlobsOnTheClipboard) {
  Run(CmdClipboardPutText, {Value(value_test::Text("hello"))});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(CellLong(Run(CmdClipboardDataSize, {Value(value_test::Text("TEXT"))})), 5);
  EXPECT_EQ(CellLong(Run(CmdClipboardDataSize, {Value(value_test::Text("TEX"))})), 0);
  Run(CmdClipboardGetText, {});
  EXPECT_EQ(TextResult(), "hello");
  EXPECT_EQ(Ok(), 1);

  SetVar("b", DataCell(kValBlob, {1, 2, 3}));
  Run(CmdClipboardPutBlob, {Value(value_test::Text("abcd")), VarParam("b")});
  EXPECT_EQ(Ok(), 1);
  Run(CmdClipboardGetBlob, {Value(value_test::Text("abcd")), VarParam("c")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Contents(CellDataHandle(Var("c"))), (Bytes{1, 2, 3}));
  Run(CmdClipboardGetBlob, {Value(value_test::Text("none")), VarParam("c")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Contents(CellDataHandle(Var("c"))), Bytes{});

  // More than 32000 bytes of text: an empty result, OK 0.
  const std::string big(32001, 'x');
  ASSERT_EQ(TbxScrapClear(), 0);
  ASSERT_EQ(TbxScrapPutData(int32_t(big.size()), TbxFourCC("TEXT"), big.data()), 0);
  Run(CmdClipboardGetText, {});
  EXPECT_EQ(TextResult(), "");
  EXPECT_EQ(Ok(), 0);
  ValueClear(&result_);
}

TEST_F(ClipboardCommandTest, PicturesGoWithoutTheirTrailer) {
  SetVar("p", DataCell(kValPicture, {0, 0, 0, 0, 0, 0}));
  Run(CmdClipboardPutPicture, {VarParam("p")});
  EXPECT_EQ(Ok(), 0);  // a trailer alone puts nothing
  SetVar("p", DataCell(kValPicture, {9, 8, 7, 1, 2, 3, 4, 5, 6}));
  Run(CmdClipboardPutPicture, {VarParam("p")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(CellLong(Run(CmdClipboardDataSize, {Value(value_test::Text("PICT"))})), 3);
  Run(CmdClipboardGetPicture, {VarParam("q")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Contents(CellDataHandle(Var("q"))), (Bytes{9, 8, 7, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
