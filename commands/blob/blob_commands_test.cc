#include "commands/blob/blob_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/blob/blob_test_support.h"
#include "commands/blob/compressed_blob.h"
#include "commands/blob/blob_command_test_support.h"
#include "commands/codecs/codec_test_data.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/values/value_arrays.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/string_lists.h"

namespace {

using blobtest::Bytes;
using blobtest::Contents;
using blobtest::MakeHandle;
using command_test::P;

ValueCell BlobCell(const Bytes& b) {
  ValueCell c;
  c.type = kValBlob;
  SetCellData(c, int32_t(b.size()), MakeHandle(b));
  return c;
}

Bytes Range(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i);
  return b;
}

class BlobCommandTest : public blobtest::SignalledCommandTest {
 protected:
  // Runs the command on the slots; the result cell starts as a long integer.
  ValueCell Run(void (*command)(CommandFrame*, int16_t), int16_t selector,
                std::vector<void*> slots) {
    result_ = MakeLongCell(0);
    CommandFrame f = Frame(&slots, &result_);
    f.command = selector;
    command(&f, selector);
    return result_;
  }
  Bytes BlobOf(const std::string& name) {
    const ValueCell v = Var(name);
    return v.type == kValBlob ? Contents(CellDataHandle(v)) : Bytes{};
  }
  int32_t LongOf(const std::string& name) { return int32_t(NumberOf(name)); }

  ValueCell result_;
};

TEST_F(BlobCommandTest, PutALongIntegerReplacingAtAnOffsetOrAppending) {
  SetVar("b", BlobCell(Range(100)));
  Run(CmdBlobPut, 550, {Value(MakeLongCell(0x01020304)), VarParam("b")});
  EXPECT_EQ(BlobOf("b"), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(Ok(), 1);

  SetVar("b", BlobCell(Range(100)));
  SetVar("at", MakeLongCell(98));
  Run(CmdBlobPut, 550,
      {Value(MakeLongCell(7)), VarParam("b"), Value(MakeLongCell(1)), VarParam("at")});
  EXPECT_EQ(BlobOf("b").size(), 102u);
  EXPECT_EQ(BlobOf("b")[101], 7);  // big-endian
  EXPECT_EQ(LongOf("at"), 102);

  Run(CmdBlobPut, 548,
      {Value(MakeLongCell(0x12345)), VarParam("b"), Value(MakeLongCell(0)), Marker(3)});
  EXPECT_EQ(BlobOf("b").size(), 104u);
  EXPECT_EQ(BlobOf("b")[102], 0x45);

  // A new BLOB variable; a negative offset is message 105 with -111.
  Run(CmdBlobPut, 552, {Value(MakeRealCell(1.0)), VarParam("new"), Value(MakeLongCell(2))});
  EXPECT_EQ(BlobOf("new"), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
  SetVar("at", MakeLongCell(-1));
  Run(CmdBlobPut, 550,
      {Value(MakeLongCell(7)), VarParam("b"), Value(MakeLongCell(0)), VarParam("at")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Taken(), (blobtest::Signals{{105, -111}}));
  EXPECT_EQ(BlobOf("b").size(), 104u);
}

TEST_F(BlobCommandTest, TakesFailWithMinus111AndLeaveTheOffset) {
  SetVar("b", BlobCell(Range(100)));
  SetVar("at", MakeLongCell(97));
  const ValueCell r =
      Run(CmdBlobTake, 551, {VarParam("b"), Value(MakeLongCell(0)), VarParam("at")});
  EXPECT_EQ(CellLong(r), 0);
  EXPECT_EQ(LongOf("at"), 97);
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Taken(), (blobtest::Signals{{116, -111}}));
  SetVar("at", MakeLongCell(96));
  const ValueCell r2 =
      Run(CmdBlobTake, 551, {VarParam("b"), Value(MakeLongCell(1)), VarParam("at")});
  EXPECT_EQ(CellLong(r2), 0x60616263);
  EXPECT_EQ(LongOf("at"), 100);
  EXPECT_EQ(Ok(), 1);
  const ValueCell r3 = Run(CmdBlobTake, 549, {VarParam("b")});
  EXPECT_EQ(CellLong(r3), 0x0100);
}

TEST_F(BlobCommandTest, TextsInAndOut) {
  ValueCell text = value_test::Text(std::string(300, 'x'));
  Run(CmdBlobPut, 554, {Value(text), VarParam("b"), Value(MakeLongCell(1))});
  EXPECT_EQ(BlobOf("b").size(), 256u);
  EXPECT_EQ(BlobOf("b")[0], 255);

  SetVar("b", BlobCell({0x61, 0x62, 0, 0x63, 0x64}));
  SetVar("at", MakeLongCell(0));
  ValueCell r = Run(CmdBlobTakeText, 555, {VarParam("b"), Value(MakeLongCell(0)), VarParam("at")});
  EXPECT_EQ(value_test::Describe(r), "2:ab");
  EXPECT_EQ(LongOf("at"), 3);
  ValueClear(&r);
  r = Run(CmdBlobTakeText, 555, {VarParam("b"), Value(MakeLongCell(0)), VarParam("at")});
  EXPECT_EQ(value_test::Describe(r), "2:cd");
  EXPECT_EQ(LongOf("at"), 5);
  ValueClear(&r);
  SetVar("at", MakeLongCell(6));
  r = Run(CmdBlobTakeText, 555, {VarParam("b"), Value(MakeLongCell(0)), VarParam("at")});
  EXPECT_EQ(Ok(), 0);
  ValueClear(&r);
}

TEST_F(BlobCommandTest, InsertDeleteCopyAndSize) {
  SetVar("b", BlobCell(Range(6)));
  Run(CmdBlobInsert, 559,
      {VarParam("b"), Value(MakeLongCell(10)), Value(MakeLongCell(4)), Value(MakeLongCell(0x1EE))});
  Bytes want = Range(6);
  want.resize(14, 0xEE);
  EXPECT_EQ(BlobOf("b"), want);
  EXPECT_EQ(CellLong(Run(CmdBlobSize, 605, {VarParam("b")})), 14);
  Run(CmdBlobDelete, 560, {VarParam("b"), Value(MakeLongCell(6)), Value(MakeLongCell(100))});
  EXPECT_EQ(BlobOf("b"), Range(6));
  Run(CmdBlobCopy, 558,
      {VarParam("b"), VarParam("c"), Value(MakeLongCell(4)), Value(MakeLongCell(1)),
       Value(MakeLongCell(2))});
  EXPECT_EQ(BlobOf("c"), (Bytes{0, 4, 5}));
  Run(CmdBlobResize, 606, {VarParam("c"), Value(MakeLongCell(5)), Value(MakeLongCell(9))});
  EXPECT_EQ(BlobOf("c"), (Bytes{0, 4, 5, 9, 9}));
  EXPECT_EQ(CellLong(Run(CmdBlobSize, 605, {VarParam("none")})), 0);
}

TEST_F(BlobCommandTest, ElementsOfABlobArrayAreChangedInPlace) {
  ValueCell a;  // the language makes picture arrays; a BLOB array has their layout
  ASSERT_TRUE(ValueMakeArray(&a, kValPicture, 2, false, 0, true));
  a.type = kValBlobArray;
  SetVar("a", a);
  auto element = [&](int32_t i) {
    const ValueCell whole = Var("a");
    ValueCell e;
    ArrayGetElement(&whole, i, -1, false, &e);
    return e.type == kValBlob ? Contents(CellDataHandle(e)) : Bytes{};
  };
  Run(CmdBlobPut, 550, {Value(MakeLongCell(0x01020304)), VarParam("a", 2)});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(element(2), (Bytes{4, 3, 2, 1}));
  Run(CmdBlobPut, 548, {Value(MakeLongCell(5)), VarParam("a", 0), Value(MakeLongCell(1))});
  EXPECT_EQ(element(0), (Bytes{0, 5}));
  EXPECT_EQ(element(1), Bytes{});
  // Read back through an element too.
  EXPECT_EQ(CellLong(Run(CmdBlobTake, 551, {VarParam("a", 2), Value(MakeLongCell(0))})),
            0x01020304);
  // Outside the array: error 53, nothing stored, OK 0.
  ClearRecordedLanguageErrors();
  Run(CmdBlobPut, 550, {Value(MakeLongCell(7)), VarParam("a", 3)});
  EXPECT_EQ(Ok(), 0);
  ASSERT_GT(RecordedLanguageErrorCount(), 0);
  EXPECT_EQ(RecordedLanguageError(0).code, 53);
  EXPECT_EQ(CellCount(Var("a")), 2);
}

TEST_F(BlobCommandTest, VariablesStoredAndRestoredInOrder) {
  SetVar("one", MakeLongCell(41));
  SetVar("two", value_test::Text("second"));
  SetVar("at", MakeLongCell(0));
  Run(CmdBlobStoreVariable, 532, {VarParam("one"), VarParam("b"), VarParam("at")});
  EXPECT_EQ(LongOf("at"), 9);
  Run(CmdBlobStoreVariable, 532, {VarParam("two"), VarParam("b"), VarParam("at")});
  EXPECT_EQ(Ok(), 1);
  SetVar("at", MakeLongCell(0));
  Run(CmdBlobRestoreVariable, 533, {VarParam("b"), VarParam("x"), VarParam("at")});
  EXPECT_EQ(LongOf("x"), 41);
  Run(CmdBlobRestoreVariable, 533, {VarParam("b"), VarParam("y"), VarParam("at")});
  EXPECT_EQ(value_test::Describe(Var("y")), "2:second");
  EXPECT_EQ(LongOf("at"), int32_t(BlobOf("b").size()));
  // Not a stored variable there: nothing, OK 0.
  SetVar("at", MakeLongCell(1));
  Run(CmdBlobRestoreVariable, 533, {VarParam("b"), VarParam("z"), VarParam("at")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(LongOf("at"), 1);
}

TEST_F(BlobCommandTest, AValueTheVariableCannotTakeIsError61) {
  SetVar("b", ValueCell{});
  SetVar("one", value_test::Text("a text to restore"));
  Run(CmdBlobStoreVariable, 532, {VarParam("one"), VarParam("b")});
  SetVar("at", MakeLongCell(0));
  SetVar("OK", MakeLongCell(0));
  ClearRecordedLanguageErrors();
  // The first request after reading: the restored text's copy for the variable.
  const int64_t before = tbx::AllocationCount();
  Run(CmdBlobRestoreVariable, 533, {VarParam("b"), VarParam("x"), VarParam("at")});
  const int64_t reads = tbx::AllocationCount() - before;
  ASSERT_EQ(Ok(), 1);
  for (int64_t n = 1; n <= reads; ++n) {
    SetVar("at", MakeLongCell(0));
    ClearRecordedLanguageErrors();
    tbx::FailAllocation(n, true);
    Run(CmdBlobRestoreVariable, 533, {VarParam("b"), VarParam("y"), VarParam("at")});
    tbx::ResetMemoryControls();
    // Never OK with the value missing; the offset moves only on success.
    if (Ok() == 1) {
      EXPECT_EQ(value_test::Describe(Var("y")), "2:a text to restore") << n;
      continue;
    }
    EXPECT_NE(value_test::Describe(Var("y")), "2:a text to restore") << n;
    EXPECT_EQ(LongOf("at"), 0) << n;
    bool sixtyOne = false;
    for (int32_t i = 0; i < RecordedLanguageErrorCount(); ++i)
      sixtyOne = sixtyOne || RecordedLanguageError(i).code == 61;
    // Failing only inside the assignment, the command says so.
    if (n == reads) {
      EXPECT_TRUE(sixtyOne) << n;
    }
  }
  Taken();
}

TEST_F(BlobCommandTest, CompressionThroughTheCommands) {
  const auto prose = codectest::Prose(5000);
  SetVar("b", BlobCell(prose));
  Run(CmdBlobExpand, 535, {VarParam("b")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(Taken(), (blobtest::Signals{{116, -10600}}));
  EXPECT_EQ(BlobOf("b"), prose);

  Run(CmdBlobCompress, 534, {VarParam("b"), Value(MakeLongCell(7))});
  EXPECT_EQ(Ok(), 1);
  const Bytes packed = BlobOf("b");
  EXPECT_LT(packed.size(), prose.size());
  Run(CmdBlobCompress, 534, {VarParam("b")});
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(BlobOf("b"), packed);
  Run(CmdBlobCompressionInfo, 536, {VarParam("b"), VarParam("m"), VarParam("u"), VarParam("s")});
  EXPECT_EQ(LongOf("m"), 1);
  EXPECT_EQ(LongOf("u"), 5000);
  EXPECT_EQ(LongOf("s"), int32_t(packed.size()));

  // A damaged chunk keeps the BLOB's bytes.
  Bytes damaged = packed;
  damaged[40] ^= 1;
  SetVar("d", BlobCell(damaged));
  Run(CmdBlobExpand, 535, {VarParam("d")});
  EXPECT_EQ(Taken(), (blobtest::Signals{{116, -10600}}));
  EXPECT_EQ(BlobOf("d"), damaged);
  Run(CmdBlobExpand, 535, {VarParam("b")});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(BlobOf("b"), prose);
}

// The documents' errors are reported with the texts of the program's own
// resource file.  The error dialog keeps a memory reserve from its first
// request on: made before the fixture counts the live handles.
class BlobDocumentCommandTest : public BlobCommandTest {
 protected:
  void SetUp() override {
    TbxFileSpec app;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
    app_ = TbxResourceFileOpenSpec(app, kTbxReadPerm);
    ASSERT_GT(app_, 0);
    StringListCacheReset();
    ErrorDialogRequest first;
    RunErrorDialog(&first);
    BlobCommandTest::SetUp();
  }
  void TearDown() override {
    StringListCacheReset();
    TbxResourceFileClose(app_);  // with the texts it loaded
    BlobCommandTest::TearDown();
  }
  int16_t app_ = 0;
};

TEST_F(BlobDocumentCommandTest, DocumentsWrittenAndRead) {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "qz_blobcmd_XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/doc.bin";
  SetVar("b", BlobCell({1, 2, 3}));
  Run(CmdBlobWriteDocument, 526, {Value(value_test::Text(path)), VarParam("b")});
  EXPECT_EQ(Ok(), 1);
  Run(CmdBlobReadDocument, 525, {Value(value_test::Text(path)), VarParam("c")});
  EXPECT_EQ(BlobOf("c"), (Bytes{1, 2, 3}));
  // File errors name the path: message 75 or 76 with the code, the path as
  // the detail line, the code stored for the method.
  struct Failure {
    void (*command)(CommandFrame*, int16_t);
    int16_t number;
    std::string path;
    int16_t message, code;
  } const failures[] = {
      {CmdBlobReadDocument, 525, dir + "/missing", 75, -43},
      {CmdBlobReadDocument, 525, "", 75, -43},
      {CmdBlobWriteDocument, 526, dir + "/no folder/doc.bin", 76, -120},
      {CmdBlobWriteDocument, 526, "", 76, -43},
  };
  for (const Failure& c : failures) {
    ClearLastErrorDialogRequest();
    RuntimeErrorCode = 0;
    Run(c.command, c.number, {Value(value_test::Text(c.path)), VarParam("c")});
    const ErrorDialogRequest r = LastErrorDialogRequest();
    EXPECT_EQ(Ok(), 0) << c.number << " " << c.path;
    EXPECT_NE(r.mess[0], "") << c.number;
    EXPECT_EQ(r.mess[0], IndStringText(91, c.message)) << c.number;
    EXPECT_EQ(r.mess[1], IndStringText(92, 1) + c.path) << c.number;
    EXPECT_EQ(r.code, c.code) << c.number << " " << c.path;
    EXPECT_EQ(RuntimeErrorCode, c.code) << c.number << " " << c.path;
  }
  EXPECT_EQ(Taken(), blobtest::Signals{});
  RuntimeErrorCode = 0;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
