// Character and element indexes written in method text: an index outside
// the value is an error and leaves the value as it was, whatever its sign.
#include <gtest/gtest.h>

#include <string>

#include "commands/builtin/method_text_test_support.h"
#include "engine/records/record_buffer.h"
#include "engine/records/table_states.h"
#include "language/interpreter/field_values.h"

namespace {

using method_text_test::MethodTextTest;

class MethodIndexesTest : public MethodTextTest {
 protected:
  // Runs the set-up, then the line under test alone, so that the error is
  // the second line's.
  int16_t ErrorOf(const std::string& setup, const std::string& line) {
    Fresh();
    Run(setup);
    EXPECT_EQ(FirstError(), 0) << setup;
    Fresh();
    Run(line);
    const int16_t error = FirstError();
    Fresh();
    return error;
  }
  // No error pending: the next method runs.
  static void Fresh() {
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
  }
};

TEST_F(MethodIndexesTest, OutsideATextVariableIsAnErrorAndTheTextStays) {
  for (const char* line : {"c[[-5]]:=\"Z\"", "c[[0]]:=\"Z\"", "c[[4]]:=\"Z\"", "c[[-1]]:=\"Z\""}) {
    EXPECT_EQ(ErrorOf("c:=\"abc\"", line), kRuntimeErrIndexRange) << line;
    EXPECT_EQ(TextOf("c"), "abc") << line;
  }
  EXPECT_EQ(ErrorOf("c:=\"abc\"", "c[[3]]:=\"Z\""), 0);
  EXPECT_EQ(TextOf("c"), "abZ");
}

TEST_F(MethodIndexesTest, OutsideAnArrayIsErrorFiftyThreeAndNothingMoves) {
  const char* setup = "Array long(b;3)\rb{1}:=10\rb{2}:=20\rb{3}:=30\rb:=2";
  const struct {
    const char* line;
    const char* read;  // the variable the line would have set, or ""
  } kCases[] = {
      {"x:=b{-2}", "x"}, {"x:=b{-1}", "x"}, {"x:=b{4}", "x"},
      {"b{-2}:=7", ""},  {"b{-1}:=7", ""},  {"b{4}:=7", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ErrorOf(setup, c.line), kRuntimeErrIndexRange) << c.line;
    if (*c.read) {
      EXPECT_EQ(Value(c.read).type, kValUndefined) << c.line;
    }
    Run("n:=b\rv1:=b{1}\rv2:=b{2}\rv3:=b{3}");
    EXPECT_EQ(Number("n"), 2) << c.line;  // the current element did not move
    EXPECT_EQ(Number("v1") + Number("v2") + Number("v3"), 60) << c.line;
    Run("Clear variable(x)");
  }
  EXPECT_EQ(ErrorOf(setup, "b{0}:=5\rx:=b{0}"), 0);  // element 0 is the array's own
  EXPECT_EQ(Number("x"), 5);
}

TEST_F(MethodIndexesTest, OutsideABlobIsErrorFiftyThreeNeverTheWholeBlob) {
  const char* setup = "Blob resize(b;3)\rb{0}:=1\rb{1}:=2\rb{2}:=3";
  for (const char* line : {"x:=b{-1}", "x:=b{3}", "b{-1}:=9", "b{3}:=9", "x:=b{-1000}"}) {
    EXPECT_EQ(ErrorOf(setup, line), kRuntimeErrIndexRange) << line;
    EXPECT_NE(Value("x").type, kValBlob) << line;
    Run("n:=Blob byte size(b)\rs:=b{0}+b{1}+b{2}");
    EXPECT_EQ(Number("n"), 3) << line;
    EXPECT_EQ(Number("s"), 6) << line;
  }
}

TEST_F(MethodIndexesTest, OutsideAFieldOfTheCurrentRecordLeavesTheRecordUnchanged) {
  const TbxHandle customers = EngineTableDescriptor(1);
  TbxHandle record;
  ASSERT_EQ(RecordNewEmpty(customers, &record, false), 0);
  TableState* state = CurrentTableState(1);
  ASSERT_NE(state, nullptr);
  state->record = record;
  state->currentRecord = -3;
  Run("[Customers]City:=\"Paris\"\r[Customers]Notes:=\"long notes\"");
  ASSERT_EQ(FirstError(), 0);
  for (const char* line : {"[Customers]City[[-3]]:=\"Q\"", "[Customers]City[[0]]:=\"Q\"",
                           "[Customers]City[[6]]:=\"Q\"", "[Customers]Notes[[-1]]:=\"Q\"",
                           "[Customers]Notes[[0]]:=\"Q\"", "[Customers]Notes[[11]]:=\"Q\""}) {
    state->changed = 0;
    EXPECT_EQ(ErrorOf("x:=0", line), kRuntimeErrIndexRange) << line;
    EXPECT_EQ(state->changed, 0) << line;
    Run("c:=[Customers]City\rn:=[Customers]Notes");
    EXPECT_EQ(TextOf("c"), "Paris") << line;
    EXPECT_EQ(TextOf("n"), "long notes") << line;
  }
  EXPECT_EQ(ErrorOf("x:=0", "[Customers]City[[1]]:=\"Q\"\rc:=[Customers]City"), 0);
  EXPECT_EQ(TextOf("c"), "Qaris");
  EXPECT_EQ(state->changed, 1);
  state->record = TbxHandle{};
  state->currentRecord = -1;
  RecordDispose(customers, record);
}

// A BLOB field's bytes read and written in method text go through the
// internal commands that work on the field's data in place: a position
// outside the data is error 53 and changes nothing, the variable included.
class MethodFieldBytesTest : public MethodIndexesTest {
 protected:
  MethodFieldBytesTest() { blobField_ = true; }
};

TEST_F(MethodFieldBytesTest, BytesOfABlobFieldThroughTheInternalCommands) {
  const TbxHandle orders = EngineTableDescriptor(2);
  TbxHandle record;
  ASSERT_EQ(RecordNewEmpty(orders, &record, false), 0);
  TableState* state = CurrentTableState(2);
  ASSERT_NE(state, nullptr);
  state->record = record;
  state->currentRecord = -3;
  Run("Blob resize(b;3)\rb{0}:=1\rb{1}:=2\rb{2}:=3\r[Orders]Data:=b");
  ASSERT_EQ(FirstError(), 0);
  EXPECT_EQ(ErrorOf("x:=0", "x:=[Orders]Data{2}"), 0);
  EXPECT_EQ(Number("x"), 3);
  EXPECT_EQ(ErrorOf("x:=0", "[Orders]Data{0}:=0x1FF\rx:=[Orders]Data{0}"), 0);
  EXPECT_EQ(Number("x"), 255) << "the low byte";
  for (const char* line :
       {"x:=[Orders]Data{3}", "x:=[Orders]Data{-1}", "[Orders]Data{3}:=9", "[Orders]Data{-1}:=9"}) {
    state->changed = 0;
    EXPECT_EQ(ErrorOf("x:=7", line), kRuntimeErrIndexRange) << line;
    EXPECT_EQ(Number("x"), 7) << line;
    EXPECT_EQ(state->changed, 0) << line;
    Run("n:=Blob byte size([Orders]Data)\rs:=[Orders]Data{0}+[Orders]Data{1}+[Orders]Data{2}");
    EXPECT_EQ(Number("n"), 3) << line;
    EXPECT_EQ(Number("s"), 255 + 2 + 3) << line;
  }
  // Without a record the byte reads as 0, as the command gives it.
  state->record = TbxHandle{};
  state->currentRecord = -1;
  EXPECT_EQ(ErrorOf("x:=7", "x:=[Orders]Data{1}"), 0);
  EXPECT_EQ(Number("x"), 0);
  RecordDispose(orders, record);
}

}  // namespace
