// Named selections: copy, cut, use and clear, in every form of selection.
#include <vector>

#include "engine/records/table_states.h"
#include "engine/select/select_test_support.h"
#include "engine/context/engine_errors.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

using select_test::P;
using select_test::SelectTest;

class NamedSelectionTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    SaveNumbers(10);
  }
  bool Signalled(int16_t message, int16_t error) const {
    for (const auto& r : reporter_.reports) {
      if (r.kind == "signal" && r.context == message && r.error == error) return true;
    }
    return false;
  }
  // Spills the numbers table's selection of the given records.
  void SpilledSelection(const std::vector<int32_t>& records) {
    SelectRecords(kNumbers, records);
    ASSERT_EQ(SpillSelection(kNumbers, -1), 0);
    ASSERT_TRUE(SelectionIsPaged(kNumbers));
  }
  engine_test::RecordingReporter reporter_;
};

TEST_F(NamedSelectionTest, CopyKeepsTheTableSelectionAndCanBeUsedAgain) {
  SelectRecords(kNumbers, {4, 2, 9});
  State(kNumbers)->selectionPosition = 1;
  ASSERT_EQ(CopyNamedSelection(P("a").data(), kNumbers), 0);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{4, 2, 9}));
  SelectRecords(kNumbers, {1});
  EXPECT_EQ(UseNamedSelection(P("A").data()), kNumbers);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{4, 2, 9}));
  EXPECT_EQ(State(kNumbers)->selectionPosition, 1);
  EXPECT_EQ(State(kNumbers)->currentRecord, 2) << "the record at the position is loaded";
  SelectRecords(kNumbers, {});
  EXPECT_EQ(UseNamedSelection(P("a").data()), kNumbers) << "a copy stays";
  EXPECT_EQ(SelectionCount(kNumbers), 3);
}

TEST_F(NamedSelectionTest, CutMovesABitmapOutAndUseRemovesTheEntry) {
  ASSERT_TRUE(RecordDelete(kNumbers, 4, true, false));
  SelectAllRecords(kNumbers);
  ASSERT_EQ(CutNamedSelection(P("<>all").data(), kNumbers), 0);
  EXPECT_EQ(SelectionCount(kNumbers), 0);
  EXPECT_FALSE(SelectionIsBitmap(kNumbers));
  EXPECT_EQ(CacheHandleSize(State(kNumbers)->selection), 4);
  bool interprocess = false;
  ASSERT_TRUE(LookupNamedSelection(P("\xD7"
                                     "all")
                                       .data(),
                                   &interprocess)
                  .id);
  EXPECT_TRUE(interprocess);

  select_test::gProcess = 2;  // an interprocess name serves every process
  EXPECT_EQ(UseNamedSelection(P("<>all").data()), kNumbers);
  EXPECT_TRUE(SelectionIsBitmap(kNumbers));
  EXPECT_EQ(SelectionCount(kNumbers), 9);
  EXPECT_EQ(SelectionGetAt(4, kNumbers), 5);
  EXPECT_FALSE(LookupNamedSelection(P("<>all").data(), nullptr).id) << "a cut entry is used once";
  EXPECT_EQ(UseNamedSelection(P("<>all").data()), -1);
  EXPECT_TRUE(Signalled(kNamedSelectionUseMessage, kNamedSelectionUnknown));
}

TEST_F(NamedSelectionTest, CopyingASpilledSelectionFails) {
  SpilledSelection({3, 1, 2});
  EXPECT_EQ(CopyNamedSelection(P("s").data(), kNumbers), kMemFullErr);
  EXPECT_TRUE(Signalled(kNamedSelectionMakeMessage, kMemFullErr));
  EXPECT_FALSE(LookupNamedSelection(P("s").data(), nullptr).id);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{3, 1, 2})) << "the selection is untouched";
}

TEST_F(NamedSelectionTest, CutSpilledSelectionRenamesItsFile) {
  SpilledSelection({3, 1, 2});
  SelectionSetAt(1, kNumbers, 8);  // a changed page, written before the rename
  ASSERT_EQ(CutNamedSelection(P("<>big one").data(), kNumbers), 0);
  EXPECT_FALSE(SelectionIsPaged(kNumbers));
  EXPECT_EQ(SelectionCount(kNumbers), 0);
  EXPECT_FALSE(Exists(PrivateFile("1$1.sel")));
  EXPECT_TRUE(Exists(PrivateFile("%3C%3EBIG%20ONE.0")));
  NamedSelectionInfo info;
  ASSERT_TRUE(NamedSelectionGetInfo(LookupNamedSelection(P("<>big one").data(), nullptr), &info));
  EXPECT_TRUE(info.fileBacked);
  EXPECT_EQ(info.count, 3);

  select_test::gProcess = 3;
  EXPECT_EQ(UseNamedSelection(P("<>BIG ONE").data()), kNumbers);
  EXPECT_TRUE(SelectionIsPaged(kNumbers));
  EXPECT_TRUE(Exists(PrivateFile("1$3.sel"))) << "under the using process's name";
  EXPECT_FALSE(Exists(PrivateFile("%3C%3EBIG%20ONE.0")));
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{3, 8, 2}));
  SetSelectionSize(kNumbers, 0);
  EXPECT_FALSE(Exists(PrivateFile("1$3.sel")));
}

TEST_F(NamedSelectionTest, AnEndedProcessLeavesNoFiles) {
  select_test::gProcess = 2;
  SpilledSelection({1, 2});
  ASSERT_EQ(CutNamedSelection(P("kept").data(), kNumbers), 0);
  SpilledSelection({3});
  ASSERT_TRUE(Exists(PrivateFile("KEPT.2")));
  ASSERT_TRUE(Exists(PrivateFile("1$2.sel")));
  select_test::gProcess = 1;  // process 2 ends while process 1 runs
  EngineProcessStateRelease(&states_[2]);
  EXPECT_FALSE(Exists(PrivateFile("KEPT.2")));
  EXPECT_FALSE(Exists(PrivateFile("1$2.sel")));
}

TEST_F(NamedSelectionTest, NamesNeverLeaveThePrivateFolder) {
  unsigned char out[256];
  NamedSelectionFileName(P("../../etc/x").data(), false, 12, out);
  const std::string name(reinterpret_cast<char*>(out + 1), out[0]);
  EXPECT_EQ(name, "%2E%2E%2F%2E%2E%2FETC%2FX.12");
  NamedSelectionFileName(P(std::string(80, '/')).data(), true, 1, out);
  EXPECT_EQ(out[0], 242) << "80 escaped characters and \".0\" fit a name";

  SpilledSelection({5});
  ASSERT_EQ(CutNamedSelection(P("../up").data(), kNumbers), 0);
  EXPECT_TRUE(Exists(PrivateFile("%2E%2E%2FUP.1")));
  EXPECT_FALSE(Exists(dir_ + "/up.1"));
  ClearNamedSelection(P("../up").data());
  EXPECT_FALSE(Exists(PrivateFile("%2E%2E%2FUP.1"))) << "clearing deletes the file";
}

TEST_F(NamedSelectionTest, ClearAndReplace) {
  EngineClearError();
  ClearNamedSelection(P("nothing").data());
  EXPECT_EQ(LastEngineError, kNamedSelectionMissing);
  SelectRecords(kNumbers, {1});
  ASSERT_EQ(CopyNamedSelection(P("x").data(), kNumbers), 0);
  SelectRecords(kNumbers, {2, 3});
  ASSERT_EQ(CopyNamedSelection(P("x").data(), kNumbers), 0) << "the old entry is cleared first";
  EXPECT_EQ(LastEngineError, 0);
  SelectRecords(kNumbers, {});
  UseNamedSelection(P("x").data());
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{2, 3}));
  ClearNamedSelection(P("x").data());
  EXPECT_FALSE(LookupNamedSelection(P("x").data(), nullptr).id);
}

TEST_F(NamedSelectionTest, UseWithThePositionPastTheEndReleasesTheRecord) {
  SelectRecords(kNumbers, {6, 7});
  State(kNumbers)->selectionPosition = 2;
  ASSERT_EQ(CutNamedSelection(P("p").data(), kNumbers), 0);
  TableGotoRecord(1, kNumbers, false);
  ASSERT_TRUE(State(kNumbers)->loaded);
  EXPECT_EQ(UseNamedSelection(P("p").data()), kNumbers);
  EXPECT_FALSE(State(kNumbers)->loaded);
  EXPECT_EQ(Selected(kNumbers), (std::vector<int32_t>{6, 7}));
}

}  // namespace
