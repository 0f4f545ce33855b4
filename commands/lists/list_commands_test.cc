#include "commands/lists/list_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/command_neighbours.h"
#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "commands/lists/list_test_support.h"
#include "language/values/array_elements.h"
#include "language/values/value_arrays.h"
#include "language/interpreter/error_dialogs.h"
#include "language/runtime/language_errors.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"

namespace {

using list_test::Describe;
using list_test::Node;
using value_test::P;

class ListCommandsTest : public list_test::StructureListTest {
 protected:
  void TearDown() override {
    // Every list a command made and left live.
    while (HListChainHead != nullptr) {
      HListRec* list = HListChainHead;
      HListDispose(list);
      TbxPtrDispose(list);
    }
    StructureListTest::TearDown();
  }
  std::string Run(int16_t n, std::vector<void*> slots) {
    return RunCommand(n, std::move(slots), MakeLongCell(0));
  }
  int32_t RunLong(int16_t n, std::vector<void*> slots) {
    Run(n, std::move(slots));
    return result_.type == kValLong ? CellLong(result_) : -12345;
  }
  void* Long(int32_t v) { return Value(MakeLongCell(v)); }
  void* Bool(bool v) { return Value(MakeBooleanCell(v)); }
  void* Text(const std::string& s) { return TextValue(s); }
  void* Star() { return Marker(kMarkerObjectName); }
  int32_t LongVar(const std::string& name) {
    const ValueCell v = Var(name);  // shared with the variable
    return v.type == kValLong ? CellLong(v) : v.type == kValReal ? int32_t(CellReal(v)) : -999;
  }
  std::string ArrayVar(const std::string& name) {
    return command_test::ArrayElementsText(Var(name));  // shared with the variable
  }
  void SetTexts(const std::string& name, const std::vector<std::string>& values) {
    ValueCell a;
    ASSERT_TRUE(ValueMakeArray(&a, kValText, int32_t(values.size()), false, 0, true));
    for (size_t i = 0; i < values.size(); ++i)
      SetTextArrayElement(&a, int32_t(i + 1), P(values[i]).data());
    SetVar(name, a);
  }
  void SetLongs(const std::string& name, const std::vector<int32_t>& values) {
    ValueCell a;
    ASSERT_TRUE(ValueMakeArray(&a, kValLong, int32_t(values.size()), false, 0, true));
    for (size_t i = 0; i < values.size(); ++i) {
      const ValueCell v = MakeLongCell(values[i]);
      ArraySetElementAt(&a, int32_t(i + 1), -1, &v);
    }
    SetVar(name, a);
  }
  static int16_t FirstError() {
    return RecordedLanguageErrorCount() > 0 ? RecordedLanguageError(0).code : int16_t(0);
  }
  // A new list by 375 holding the texts as root items, references 1, 2, ...
  int32_t NewList(const std::vector<std::string>& texts) {
    const int32_t ref = RunLong(375, {});
    for (size_t i = 0; i < texts.size(); ++i)
      Run(376, {Long(ref), Text(texts[i]), Long(int32_t(i + 1))});
    return ref;
  }
  static HListRec* List(int32_t ref) { return HListFromId(uint32_t(ref)); }
  static std::string Tree(int32_t ref) { return Describe(List(ref)->rootItem); }
};

TEST_F(ListCommandsTest, NewAppendAndDeleteWithReferenceZero) {
  const int32_t ref = NewList({"one", "two"});
  ASSERT_NE(List(ref), nullptr);
  EXPECT_EQ(Run(621, {Long(ref)}), "6:1");
  Run(376, {Long(ref), Text("zero"), Long(0)});
  EXPECT_EQ(Tree(ref), "one#1 two#2 zero#0");
  EXPECT_EQ(HListItemOf(List(ref)->lastRootItem)->editable, 1);
  Run(624, {Long(ref), Long(0)});
  EXPECT_EQ(Tree(ref), "one#1 two#2") << "reference 0: the last root item, the one just appended";
  EXPECT_EQ(RunLong(380, {Long(ref)}), 2);
}

TEST_F(ListCommandsTest, DeadAndUnknownReferencesAreErrorSixtyEightAndNeverRead) {
  const int32_t ref = NewList({"a"});
  Run(377, {Long(ref)});
  EXPECT_EQ(List(ref), nullptr);
  EXPECT_EQ(Run(621, {Long(ref)}), "6:0");
  EXPECT_EQ(Run(621, {Long(0)}), "6:0");
  struct Case {
    int16_t command;
    std::vector<void*> slots;
  };
  // clang-format off
  const Case cases[] = {{376, {Long(ref), Text("x"), Long(1)}}, {377, {Long(ref)}},
                        {380, {Long(ref)}}, {624, {Long(ref), Long(1)}},
                        {626, {Long(ref)}}, {629, {Long(ref), Long(1)}},
                        {633, {Long(ref), Long(1)}}, {387, {Long(ref), Long(1)}},
                        {391, {Long(ref)}}, {386, {Long(ref), Long(1), Bool(true), Long(1), Long(1)}}};
  // clang-format on
  for (const Case& c : cases) {
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
    Run(c.command, c.slots);
    EXPECT_EQ(FirstError(), 68) << c.command;
  }
  RuntimeErrorCode = 0;
  ClearRecordedLanguageErrors();
  SetVar("r", MakeLongCell(7));
  Run(378, {Long(ref), Long(1), VarParam("r")});
  EXPECT_EQ(FirstError(), 0) << "378 does nothing on an invalid list";
  EXPECT_EQ(LongVar("r"), 7);
}

TEST_F(ListCommandsTest, SublistsTheirCountAndTheirFateWhenTheParentGoes) {
  const int32_t parent = NewList({"p1", "p2"});
  const int32_t child = NewList({"c1", "c2", "c3"});
  // A sublist without the expanded flag stays collapsed.
  Run(376, {Long(parent), Text("p3"), Long(3), Long(child)});
  EXPECT_EQ(Tree(parent), "p1#1 p2#2 p3#3(c1#1 c2#2 c3#3)");
  EXPECT_EQ(RunLong(380, {Long(parent)}), 3);
  EXPECT_EQ(RunLong(380, {Long(parent), Star()}), 6);
  Run(385, {Long(parent), Long(3), Text("p3"), Long(3), Long(child), Bool(true)});
  EXPECT_EQ(RunLong(380, {Long(parent)}), 6) << "expanded by 385";

  // 378's sublist variable names the attached list.
  Run(378, {Long(parent), Long(3), VarParam("r"), VarParam("t"), VarParam("s"), VarParam("e")});
  EXPECT_EQ(LongVar("r"), 3);
  EXPECT_EQ(LongVar("s"), child);
  Run(377, {Long(parent)});
  EXPECT_NE(List(child), nullptr) << "without a second parameter the sublist stays";

  const int32_t again = NewList({"q"});
  Run(376, {Long(again), Text("q2"), Long(2), Long(child), Bool(false)});
  Run(377, {Long(again), Star()});
  EXPECT_EQ(List(child), nullptr) << "with it the attached sublists go too";
}

TEST_F(ListCommandsTest, DeleteAndInsertThroughAParentAfterItsAttachedListChanged) {
  // The parent was built while its attached list B still had its old items;
  // a target in a chain walked after B's is still found safely.
  for (const bool clearB : {true, false}) {
    SCOPED_TRACE(clearB ? "B cleared" : "B's first item deleted");
    const int32_t c = NewList({});
    Run(376, {Long(c), Text("c5"), Long(5)});
    const int32_t b = NewList({});
    Run(376, {Long(b), Text("b7"), Long(7)});
    Run(376, {Long(b), Text("b8"), Long(8)});
    const int32_t parent = NewList({});
    Run(376, {Long(parent), Text("k"), Long(1), Long(c)});
    Run(376, {Long(parent), Text("i"), Long(2), Long(b)});
    EXPECT_EQ(RunLong(380, {Long(parent)}), 2);
    if (clearB) {
      Run(377, {Long(b)});
      Run(624, {Long(parent), Long(5)});
      EXPECT_EQ(Tree(c), "");
    } else {
      Run(624, {Long(b), Long(7)});
      Run(625, {Long(parent), Long(5), Text("n"), Long(9)});
      EXPECT_EQ(Tree(c), "n#9 c5#5");
    }
    Run(377, {Long(parent), Star()});
    if (List(c) != nullptr) Run(377, {Long(c)});
    if (List(b) != nullptr) Run(377, {Long(b)});
  }
}

TEST_F(ListCommandsTest, RowOfAnItemInACollapsedSublistKeepsTheSelection) {
  const int32_t parent = NewList({"a", "b"});
  const int32_t child = NewList({});
  Run(376, {Long(child), Text("deep"), Long(50)});
  Run(376, {Long(parent), Text("c"), Long(3), Long(child), Bool(false)});
  Run(381, {Long(parent), Long(2)});
  EXPECT_EQ(RunLong(629, {Long(parent), Long(50)}), 4) << "its row once its ancestor is expanded";
  HListRec* list = List(parent);
  EXPECT_EQ(list->selected, 2) << "the selection is where it was";
  EXPECT_EQ(int32_t(HListItemOf(HListSelectedItem(list))->reference), 2);
  EXPECT_EQ(RunLong(629, {Long(parent), Long(99)}), 0);
  EXPECT_EQ(RunLong(633, {Long(parent), Long(50)}), 3) << "its parent's reference";
  EXPECT_EQ(RunLong(633, {Long(parent), Long(1)}), 0);
}

TEST_F(ListCommandsTest, SelectionByPositionReferenceAndStar) {
  const int32_t ref = NewList({"a", "b", "c"});
  Run(381, {Long(ref), Long(3)});
  Run(378, {Long(ref), Star(), VarParam("r"), VarParam("t")});
  EXPECT_EQ(LongVar("r"), 3);
  Run(385, {Long(ref), Star(), Text("C"), Long(30)});
  EXPECT_EQ(Tree(ref), "a#1 b#2 C#30");
  Run(630, {Long(ref), Long(1)});
  EXPECT_EQ(List(ref)->selected, 1);
  Run(624, {Long(ref), Star()});
  EXPECT_EQ(Tree(ref), "b#2 C#30");
  // Out of range: no item, empty variables.
  Run(378, {Long(ref), Long(9), VarParam("r"), VarParam("t")});
  EXPECT_EQ(LongVar("r"), 0);

  // Multiple selection from arrays.
  Run(387, {Long(ref), Long(0), Long(0), Long(0), Long(0), Long(1)});
  SetLongs("pos", {1, 2});
  Run(381, {Long(ref), Long(1), VarParam("pos")});
  EXPECT_TRUE(HListInMultiSelection(List(ref)));
  EXPECT_TRUE(HListIsRowSelected(2, List(ref)));
  SetLongs("refs", {30});
  Run(630, {Long(ref), Long(2), VarParam("refs")});
  EXPECT_TRUE(HListInMultiSelection(List(ref)));
  EXPECT_TRUE(HListIsRowSelected(2, List(ref)));
}

TEST_F(ListCommandsTest, ListAndItemPropertiesRoundTrip) {
  const int32_t ref = NewList({"a"});
  Run(386, {Long(ref), Long(1), Bool(false), Long(3), Long(2001), Long(0xFF0000)});
  Run(631, {Long(ref), Long(1), VarParam("e"), VarParam("s"), VarParam("i"), VarParam("c")});
  EXPECT_EQ(LongVar("s"), 3);
  EXPECT_EQ(LongVar("i"), 2001);
  EXPECT_EQ(LongVar("c"), 0xFF0000);
  EXPECT_EQ(value_test::Describe(Var("e")), "6:0");

  Run(387, {Long(ref), Long(1), Long(500), Long(24), Long(1), Long(0), Bool(true)});
  Run(632, {Long(ref), VarParam("a"), VarParam("i"), VarParam("h"), VarParam("d"), VarParam("m"),
            VarParam("ed")});
  EXPECT_EQ(LongVar("a"), 1);
  EXPECT_EQ(LongVar("i"), 500);
  EXPECT_EQ(LongVar("h"), 24);
  EXPECT_EQ(LongVar("d"), 1);
  EXPECT_EQ(LongVar("m"), 0);
  EXPECT_EQ(LongVar("ed"), 1);
  EXPECT_EQ(List(ref)->minRowHeightChanged, 1);
  // Two parameters: the chosen appearance's own expand icon again.
  Run(387, {Long(ref), Long(2)});
  EXPECT_EQ(List(ref)->expandPicture, 138);
  Run(387, {Long(ref), Long(1)});
  EXPECT_EQ(List(ref)->expandPicture, 140);
  Run(387, {Long(ref), Long(0), Long(0)});
  EXPECT_EQ(List(ref)->expandPicture, 140) << "icon 0 keeps it";
}

TEST_F(ListCommandsTest, SortCopyInsertAndTouch) {
  const int32_t ref = NewList({"pear", "apple", "fig"});
  Run(391, {Long(ref)});
  EXPECT_EQ(Tree(ref), "apple#2 fig#3 pear#1");
  Run(391, {Long(ref), Marker(kMarkerDescending)});
  EXPECT_EQ(Tree(ref), "pear#1 fig#3 apple#2");
  Run(625, {Long(ref), Long(3), Text("kiwi"), Long(9)});
  EXPECT_EQ(Tree(ref), "pear#1 kiwi#9 fig#3 apple#2");
  Run(625, {Long(ref), Long(77), Text("none"), Long(10)});
  EXPECT_EQ(Tree(ref), "pear#1 kiwi#9 fig#3 apple#2") << "no anchor, nothing inserted";
  const int32_t copy = RunLong(626, {Long(ref)});
  ASSERT_NE(List(copy), nullptr);
  EXPECT_NE(copy, ref);
  EXPECT_EQ(Tree(copy), Tree(ref));
  SetVar("L", MakeLongCell(copy));
  List(copy)->dirty = 0;
  Run(382, {VarParam("L")});
  EXPECT_EQ(List(copy)->dirty, 1);
  EXPECT_EQ(LongVar("L"), copy);
}

TEST_F(ListCommandsTest, ChoiceListsThroughLoadSaveAndTheArrays) {
  // 287 into a new choice list by name, then 288 and 383 read it back.
  SetTexts("names", {"red", "green", "blue"});
  SetLongs("refs", {10, 20, 30});
  SetVar("OK", MakeLongCell(-1));
  Run(287, {VarParam("names"), Text("Colours"), VarParam("refs")});
  EXPECT_EQ(LongVar("OK"), 1);
  EXPECT_NE(FindChoiceListId(P("Colours").data()), -1);
  Run(288, {Text("Colours"), VarParam("back"), VarParam("backRefs")});
  EXPECT_EQ(ArrayVar("back"), "red green blue");
  EXPECT_EQ(ArrayVar("backRefs"), "10 20 30");
  const int32_t loaded = RunLong(383, {Text("Colours")});
  ASSERT_NE(List(loaded), nullptr);
  EXPECT_EQ(Tree(loaded), "red#10 green#20 blue#30");
  EXPECT_EQ(RunLong(383, {Text("Unknown")}), 0);

  // A hierarchy saved by 384 and loaded again; 378 gives the loaded
  // children a list, the same one when asked twice.
  const int32_t parent = NewList({"top"});
  const int32_t child = NewList({"leaf"});
  Run(385, {Long(parent), Long(1), Text("top"), Long(1), Long(child), Bool(true)});
  Run(384, {Long(parent), Text("Tree")});
  const int32_t tree = RunLong(383, {Text("Tree")});
  EXPECT_EQ(Tree(tree), "top#1(leaf#1)");
  Run(378, {Long(tree), Long(1), VarParam("r"), VarParam("t"), VarParam("s")});
  const int32_t first = LongVar("s");
  EXPECT_NE(List(first), nullptr);
  EXPECT_EQ(Tree(first), "leaf#1");
  Run(378, {Long(tree), Long(1), VarParam("r"), VarParam("t"), VarParam("s")});
  EXPECT_EQ(LongVar("s"), first);

  // 287 into a list by reference; 288 from it without references.
  Run(287, {VarParam("names"), Long(parent)});
  EXPECT_EQ(Tree(parent), "red#1 green#2 blue#3");
  Run(288, {Long(parent), VarParam("only")});
  EXPECT_EQ(ArrayVar("only"), "red green blue");
}

TEST_F(ListCommandsTest, AThirtyOneCharacterChoiceListNameRoundTrips) {
  // Every command keeps the 31 characters of the choice-list directory: a
  // list saved by 384 reads back through 288, one written by 287 through 383.
  const std::string saved(31, 'S');
  const int32_t list = NewList({"one", "two"});
  Run(384, {Long(list), Text(saved)});
  Run(288, {Text(saved), VarParam("back")});
  EXPECT_EQ(ArrayVar("back"), "one two");

  const std::string written = std::string(30, 'W') + "x";
  SetTexts("names", {"red", "green"});
  Run(287, {VarParam("names"), Text(written)});
  EXPECT_EQ(FindChoiceListId(P(std::string(30, 'W')).data()), -1) << "no list under a prefix";
  const int32_t loaded = RunLong(383, {Text(written)});
  ASSERT_NE(List(loaded), nullptr);
  EXPECT_EQ(Tree(loaded), "red#1 green#2");
}

TEST_F(ListCommandsTest, AListThroughABlobComesBackEqual) {
  const int32_t parent = NewList({"one", std::string(40, 'L')});
  const int32_t child = NewList({"sub"});
  Run(385, {Long(parent), Long(1), Text("one"), Long(1), Long(child), Bool(true)});
  List(parent)->expandPicture = 2000;
  List(parent)->minRowHeight = 22;
  List(parent)->editable = 1;
  SetVar("OK", MakeLongCell(-1));
  Run(556, {Long(parent), VarParam("blob")});
  EXPECT_EQ(LongVar("OK"), 1);
  ASSERT_EQ(Var("blob").type, kValBlob);

  SetVar("offset", MakeLongCell(0));
  const int32_t back = RunLong(557, {VarParam("blob"), VarParam("offset")});
  ASSERT_NE(List(back), nullptr);
  EXPECT_EQ(LongVar("OK"), 1);
  EXPECT_EQ(Tree(back), Tree(parent));
  EXPECT_EQ(List(back)->expandPicture, 2000);
  EXPECT_EQ(List(back)->minRowHeight, 22);
  EXPECT_EQ(List(back)->editable, 1);
  const int32_t end = LongVar("offset");
  EXPECT_GT(end, 4 + 44);

  // Appended after it: two lists read one after the other.
  Run(556, {Long(child), VarParam("blob"), Star()});
  const int32_t second = RunLong(557, {VarParam("blob"), VarParam("offset")});
  ASSERT_NE(List(second), nullptr);
  EXPECT_EQ(Tree(second), "sub#1");

  // Offsets out of range, and no list there.
  for (const int32_t bad : {-1, end + 100, 3}) {
    SetVar("offset", MakeLongCell(bad));
    SetVar("OK", MakeLongCell(-1));
    EXPECT_EQ(RunLong(557, {VarParam("blob"), VarParam("offset")}), 0) << bad;
    EXPECT_EQ(LongVar("OK"), 0) << bad;
    EXPECT_EQ(LongVar("offset"), bad) << bad;
  }
}

TEST_F(ListCommandsTest, WhatCannotBeAllocatedAnswersZeroAndLinksNothing) {
  const int32_t ref = NewList({"a"});
  tbx::FailAllocation(1);
  EXPECT_EQ(RunLong(375, {}), 0) << "no record";
  std::vector<void*> copy = {Long(ref)};
  tbx::FailAllocation(1);
  EXPECT_EQ(RunLong(626, copy), 0) << "no copy";
  // The parameters are made first: the next allocation is the item's.
  std::vector<void*> append = {Long(ref), Text("b"), Long(2)};
  SetVar("OK", MakeLongCell(-1));
  tbx::FailAllocation(1);
  Run(376, append);
  EXPECT_EQ(LongVar("OK"), 0);
  EXPECT_EQ(Tree(ref), "a#1") << "nothing linked";
  EXPECT_EQ(List(ref)->lastRootItem, List(ref)->rootItem);
  std::vector<void*> insert = {Long(ref), Long(1), Text("c"), Long(3)};
  SetVar("OK", MakeLongCell(-1));
  tbx::FailAllocation(1);
  Run(625, insert);
  EXPECT_EQ(LongVar("OK"), 0);
  EXPECT_EQ(Tree(ref), "a#1");
  tbx::ResetMemoryControls();
}

// 385's fifth parameter: 0 detaches and frees a plain child chain, a live
// list replaces it (the chain freed), -1 and a dead list leave it; the
// handles count shows nothing is lost.
TEST_F(ListCommandsTest, SettingAnItemsSublistFreesThePlainChainItReplaces) {
  const int32_t parent = NewList({"top"});
  const int32_t child = NewList({"leaf"});
  const TbxHandle top = List(parent)->rootItem;
  auto addPlainChildren = [&] {
    TbxHandle tail{};
    for (const char* t : {"a", "b"})
      ASSERT_TRUE(HListAppendItem(List(parent), P(t).data(), 1, 0, 0, 0, false, false, 0,
                                  &HListItemOf(top)->firstChild, &tail));
  };
  // The parameters made once: the fixture keeps what it makes.
  void* const list = Long(parent);
  void* const first = Long(1);
  void* const text = Text("top");
  void* const keep = Long(-1);
  void* const none = Long(0);
  void* const dead = Long(int32_t(0x7FFF0000));
  void* const sub = Long(child);
  void* const expanded = Bool(true);
  const int64_t bare = tbx::LiveHandleCount();
  addPlainChildren();
  EXPECT_EQ(tbx::LiveHandleCount(), bare + 2);
  Run(385, {list, first, text, first, keep});
  EXPECT_EQ(Tree(parent), "top#1(a#0 b#0)") << "-1 leaves the chain";
  Run(385, {list, first, text, first, none});
  EXPECT_EQ(Tree(parent), "top#1");
  EXPECT_EQ(tbx::LiveHandleCount(), bare) << "the detached chain freed";

  addPlainChildren();
  Run(385, {list, first, text, first, dead});
  EXPECT_EQ(Tree(parent), "top#1(a#0 b#0)") << "a dead list changes nothing";
  Run(385, {list, first, text, first, sub, expanded});
  EXPECT_EQ(Tree(parent), "top#1(leaf#1)");
  EXPECT_EQ(HListItemOf(top)->expanded, 1);
  EXPECT_EQ(tbx::LiveHandleCount(), bare) << "the replaced chain freed, the attached list kept";
  // Detaching an attached list keeps it a list of its own.
  Run(385, {list, first, text, first, none});
  EXPECT_EQ(Tree(parent), "top#1");
  ASSERT_NE(List(child), nullptr);
  EXPECT_EQ(Tree(child), "leaf#1");
  EXPECT_EQ(tbx::LiveHandleCount(), bare);
}

// A save under a new name that fails, whether the new name's own update fails
// or the list cannot be written (nested deeper than the file takes), reports
// the error and leaves neither an empty list of that name nor a handle behind.
// The error dialog makes its emergency reserve the first time it is shown; it
// is the program's until the final release, so it is freed before counting.
TEST_F(ListCommandsTest, ASaveUnderANewNameThatFailsLeavesNoEmptyList) {
  const int32_t flat = NewList({"a", "b"});
  int32_t deep = NewList({"leaf"});
  for (int32_t level = 0; level <= kChoiceListMaxDepth; ++level) {
    const int32_t parent = RunLong(375, {});
    Run(376, {Long(parent), Text("level"), Long(1), Long(deep)});
    deep = parent;
  }
  struct Case {
    const char* name;
    int32_t list;
    bool failWrites;
  };
  const Case cases[] = {{"Unwritten", flat, true}, {"TooDeep", deep, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* const list = Long(c.list);
    void* const name = Text(c.name);
    const int64_t before = tbx::LiveHandleCount();
    ClearRecordedLanguageErrors();
    if (c.failWrites) tbx::FailFileWrite(1, kIOErr, true);
    Run(384, {list, name});
    tbx::ResetFileControls();
    EXPECT_NE(RuntimeErrorCode, 0) << "the failure is reported";
    EXPECT_EQ(FindChoiceListIndex(P(c.name).data()), 0) << "no list of the new name";
    ReleaseErrorDialogReserve();
    EXPECT_EQ(tbx::LiveHandleCount(), before);
  }
  // The directory still takes the name, and the file reads back as saved.
  ClearRecordedLanguageErrors();
  Run(384, {Long(flat), Text("Unwritten")});
  EXPECT_EQ(RuntimeErrorCode, 0);
  ASSERT_EQ(PseudoUpdateResFile(ref_), 0);
  PseudoCloseResFile(ref_, false);
  ref_ = files_.Open("Base.QzB");
  ASSERT_GT(ref_, 0);
  gDatabaseFiles.structureRef = ref_;
  EXPECT_EQ(FindChoiceListIndex(P("TooDeep").data()), 0);
  const int32_t loaded = RunLong(383, {Text("Unwritten")});
  ASSERT_NE(List(loaded), nullptr);
  EXPECT_EQ(Tree(loaded), "a#1 b#2");
}

// 387's sixth parameter sets the list's multiple selection and, with a
// form object attached, that object's list definition through the forms.
std::vector<std::pair<void*, bool>> gMultipleSelectionCalls;
void RecordMultipleSelection(void* formObject, bool on) {
  gMultipleSelectionCalls.push_back({formObject, on});
}

TEST_F(ListCommandsTest, MultipleSelectionReachesTheAttachedFormObject) {
  CommandFormServices forms;
  forms.set_list_multiple_selection = RecordMultipleSelection;
  SetCommandFormServices(forms);
  gMultipleSelectionCalls.clear();
  const int32_t ref = NewList({"one", "two"});
  Run(387, {Long(ref), Long(0), Long(0), Long(0), Long(0), Long(1)});
  EXPECT_EQ(List(ref)->multipleAllowed, 1);
  EXPECT_TRUE(gMultipleSelectionCalls.empty()) << "no form object attached";
  int formObject = 0;
  ASSERT_TRUE(HListAttachFormObject(List(ref), &formObject));
  Run(387, {Long(ref), Long(0), Long(0), Long(0), Long(0), Long(0)});
  EXPECT_EQ(List(ref)->multipleAllowed, 0);
  ASSERT_EQ(gMultipleSelectionCalls.size(), 1u);
  EXPECT_EQ(gMultipleSelectionCalls[0].first, &formObject);
  EXPECT_FALSE(gMultipleSelectionCalls[0].second);
  Run(387, {Long(ref), Long(1), Long(0), Long(0)});
  EXPECT_EQ(gMultipleSelectionCalls.size(), 1u) << "not without the sixth parameter";
  HListTakeFormObject(List(ref), &formObject);
  SetCommandFormServices(CommandFormServices{});
}

}  // namespace
