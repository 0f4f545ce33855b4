#include "language/variables/variables_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/select/process_services.h"
#include "language/runtime/language_errors.h"
#include "language/values/array_elements.h"
#include "language/values/value_test_support.h"
#include "language/variables/language_services.h"
#include "language/variables/language_process_test_support.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variable_refs.h"
#include "platform/tbx_memory.h"
#include "shell/app/process_end.h"
#include "shell/app/startup_settings.h"
#include "processes/process_test_support.h"

namespace {

using value_test::Describe;
using value_test::P;
using value_test::Text;

const unsigned char* N(const char* s) {
  static unsigned char buffers[8][256];
  static int next = 0;
  unsigned char* b = buffers[next++ % 8];
  b[0] = uint8_t(std::strlen(s));
  std::memcpy(b + 1, s, b[0]);
  return b;
}

std::string NameAt(VQzVariables& t, int32_t p) {
  unsigned char name[32];
  t.NameAt(p, name);
  return value_test::FromP(name);
}

int32_t Changes(VQzVariables& t, const char* name) {
  int32_t count = -1;
  t.Get(N(name), nullptr, nullptr, nullptr, &count);
  return count;
}

class VariablesTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearRecordedLanguageErrors();
    handles_ = tbx::LiveHandleCount();
  }
  void TearDown() override {
    tbx::ResetMemoryControls();
    EXPECT_EQ(tbx::LiveHandleCount(), handles_) << "handles leaked";
    ClearRecordedLanguageErrors();
  }
  int64_t handles_ = 0;
};

TEST_F(VariablesTest, RecordsStaySortedAndGrowInSteps) {
  auto* t = new VQzVariables;
  for (const char* name : {"b2", "a1", "c3"}) {
    const ValueCell v = MakeLongCell(1);
    ASSERT_TRUE(t->SetByName(N(name), &v, nullptr, nullptr));
  }
  EXPECT_EQ(NameAt(*t, 1), "a1");
  EXPECT_EQ(NameAt(*t, 2), "b2");
  EXPECT_EQ(NameAt(*t, 3), "c3");
  EXPECT_EQ(t->SlotCapacity(), 8);
  for (const char* name : {"d", "e", "f", "g", "h"})
    t->SetByName(N(name), nullptr, nullptr, nullptr);
  EXPECT_EQ(t->SlotCapacity(), 8) << "8 variables fit the first array";
  t->SetByName(N("i"), nullptr, nullptr, nullptr);
  EXPECT_EQ(t->Count(), 9);
  EXPECT_EQ(t->SlotCapacity(), 64) << "the 9th grows it to 64 slots";
  // A name longer than 31 characters is the variable of its first 31.
  const std::string longName(40, 'z');
  const ValueCell v = MakeLongCell(7);
  t->SetByName(N(longName.c_str()), &v, nullptr, nullptr);
  t->SetByName(N(longName.c_str()), &v, nullptr, nullptr);
  EXPECT_EQ(t->Count(), 10);
  EXPECT_EQ(NameAt(*t, 10), std::string(31, 'z'));
  t->RemoveByName(N("b2"));
  EXPECT_EQ(t->Count(), 9);
  EXPECT_EQ(NameAt(*t, 2), "c3");
  EXPECT_EQ(t->Release(), 0);
}

TEST_F(VariablesTest, RepeatedNameIsAnsweredFromTheCache) {
  VQzVariables* t = new VQzVariables;
  for (const char* name : {"alpha", "beta", "gamma"})
    t->SetByName(N(name), nullptr, nullptr, nullptr);
  int32_t p = 0;
  ASSERT_TRUE(t->Lookup(N("beta"), &p));
  const int64_t searches = t->SearchCount();
  ASSERT_TRUE(t->Lookup(N("beta"), &p));
  EXPECT_EQ(p, 2);
  EXPECT_EQ(t->SearchCount(), searches) << "no search for the cached name";
  // Absent: the insertion position, the cache kept.
  EXPECT_FALSE(t->Lookup(N("delta"), &p));
  EXPECT_EQ(p, 3);
  EXPECT_EQ(t->CachedPosition(), 2);
  // Get of an absent name: undefined, its third byte 5.
  ValueCell out = MakeLongCell(3);
  bool declared = true;
  EXPECT_FALSE(t->Get(N("delta"), &out, &declared, nullptr, nullptr));
  EXPECT_EQ(out.type, kValUndefined);
  EXPECT_EQ(out.payload[0], kValUndefined);
  EXPECT_FALSE(declared);
  t->Release();
}

TEST_F(VariablesTest, AssignmentConvertsCountsChangesAndRespectsDeclarations) {
  VQzVariables* t = new VQzVariables;
  const ValueCell five = MakeLongCell(5);
  ASSERT_TRUE(t->AssignByName(N("l"), &five, false, false, nullptr, nullptr));
  ASSERT_TRUE(t->AssignByName(N("l"), &five, false, false, nullptr, nullptr));
  EXPECT_EQ(Changes(*t, "l"), 1) << "an equal long integer again is no change";
  const ValueCell i5 = MakeIntegerCell(5);
  t->SetByName(N("i"), &i5, nullptr, nullptr);
  const int32_t before = Changes(*t, "i");
  t->AssignByName(N("i"), &i5, false, false, nullptr, nullptr);
  EXPECT_EQ(Changes(*t, "i"), before + 1) << "integers always count";

  // A declared long integer refuses a text; an undeclared one takes it.
  ASSERT_TRUE(t->SetDeclared(N("l"), true));
  ValueCell text = Text("word");
  EXPECT_FALSE(t->AssignByName(N("l"), &text, false, false, nullptr, nullptr));
  ValueCell out;
  t->Get(N("l"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "9:5");
  t->SetDeclared(N("l"), false);
  EXPECT_TRUE(t->AssignByName(N("l"), &text, false, false, nullptr, nullptr));
  t->Get(N("l"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "2:word");
  // A real into a long integer converts (to nearest).
  const ValueCell real = MakeRealCell(2.6);
  t->SetByName(N("n"), &five, nullptr, nullptr);
  t->AssignByName(N("n"), &real, false, false, nullptr, nullptr);
  t->Get(N("n"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "9:3");
  ValueClear(&text);
  t->Release();
}

TEST_F(VariablesTest, RecordsAreSizedToTheirValues) {
  VQzVariables* t = new VQzVariables;
  const ValueCell fixed = MakeFixedStringCell(80, P("abc").data());
  t->SetByName(N("f"), &fixed, nullptr, nullptr);
  EXPECT_EQ(TbxHandleGetSize(t->FindByName(N("f"))), kVariableHeaderBytes + 2 + 3 + 3);
  ValueCell out;
  t->Get(N("f"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(CellCapacity(out), 80);
  EXPECT_EQ(Describe(out), "24:abc");
  const ValueCell s = MakeStringCell(P("hello world").data());
  t->SetByName(N("f"), &s, nullptr, nullptr);
  EXPECT_EQ(TbxHandleGetSize(t->FindByName(N("f"))), kVariableHeaderBytes + 2 + 12);
  t->Get(N("f"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "0:hello world");
  t->Release();
}

// Values of every record size from 2 to 12 bytes (the compact reads) and of
// each type that owns nothing, each stored over one of its own type (the
// store in place), read back whole by Get and GetCompact, and counted.
TEST_F(VariablesTest, EveryCompactSizeIsStoredAndReadBackWhole) {
  std::vector<std::pair<ValueCell, ValueCell>> cases;  // first, then second
  auto timeCell = [](int32_t v) {
    ValueCell c = MakeLongCell(v);
    c.type = kValTime;
    return c;
  };
  auto wideCell = [](uint32_t high, uint32_t low) {
    ValueCell c;
    c.type = kValWide;
    SetCellWide(c, high, low);
    return c;
  };
  ValueCell undefined;  // as an absent or undefined variable reads: its third byte 5
  undefined.payload[0] = kValUndefined;
  cases.push_back({undefined, undefined});
  cases.push_back({MakeBooleanCell(true), MakeBooleanCell(false)});
  cases.push_back({MakeIntegerCell(-2), MakeIntegerCell(31000)});
  cases.push_back({MakeLongCell(7), MakeLongCell(-123456789)});
  cases.push_back({timeCell(3600), timeCell(86399)});
  cases.push_back({MakeDateCell({29, 2, 2024}), MakeDateCell({31, 12, 1999})});
  cases.push_back({MakeRealCell(1.5), MakeRealCell(-2.75e300)});
  cases.push_back({wideCell(0x01020304, 0x05060708), wideCell(0xf0e0d0c0, 0xb0a09080)});
  const char* texts[] = {"",      "a",      "ab",      "abc",      "abcd",
                         "abcde", "abcdef", "abcdefg", "abcdefgh", "abcdefghi"};
  for (const char* text : texts) {
    const std::string other = std::string(text) + "!";
    cases.push_back({MakeStringCell(P(other).data()), MakeStringCell(P(text).data())});
    if (std::strlen(text) <= 7)
      cases.push_back({MakeFixedStringCell(7, P(other.substr(0, 7)).data()),
                       MakeFixedStringCell(7, P(text).data())});
  }
  VQzVariables* t = new VQzVariables;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "v" + std::to_string(i);
    const ValueCell& want = cases[i].second;
    SCOPED_TRACE(name + " " + Describe(want));
    ASSERT_TRUE(t->SetByName(N(name.c_str()), &cases[i].first, nullptr, nullptr));
    VariableSlot slot;
    ASSERT_TRUE(t->SetByName(N(name.c_str()), &want, nullptr, nullptr, &slot));
    EXPECT_EQ(Changes(*t, name.c_str()), 2);
    ValueCell out;
    ASSERT_TRUE(t->Get(N(name.c_str()), &out, nullptr, nullptr, nullptr));
    EXPECT_EQ(Describe(out), Describe(want));
    EXPECT_EQ(std::memcmp(&out, &want, kCompactCellBytes), 0);
    // A cell kept from an earlier read: the value's bytes replace the old.
    ValueCell kept = MakeRealCell(-1.0);
    std::memset(kept.payload, 0xAA, kCompactCellBytes - 2);
    ASSERT_TRUE(t->GetCompact(N(name.c_str()), &kept, &slot));
    EXPECT_EQ(std::memcmp(&kept, &want, kCompactCellBytes), 0);
    // And once more through the slot: stored in place again.
    ASSERT_TRUE(t->SetByName(N(name.c_str()), &cases[i].first, nullptr, nullptr, &slot));
    EXPECT_EQ(Changes(*t, name.c_str()), 3);
    ASSERT_TRUE(t->Get(N(name.c_str()), &out, nullptr, nullptr, nullptr));
    EXPECT_EQ(Describe(out), Describe(cases[i].first));
  }
  t->Release();
}

TEST_F(VariablesTest, MemoryShortageReportsAndLeavesTheTable) {
  VQzVariables* t = new VQzVariables;
  const ValueCell five = MakeLongCell(5);
  t->SetByName(N("a"), &five, nullptr, nullptr);
  tbx::FailAllocation(1);
  EXPECT_FALSE(t->SetByName(N("b"), &five, nullptr, nullptr));
  tbx::ResetMemoryControls();
  EXPECT_EQ(t->Count(), 1);
  ASSERT_EQ(RecordedLanguageErrorCount(), 1);
  EXPECT_EQ(RecordedLanguageError(0).message, kMemoryMessageCreate);
  EXPECT_EQ(RecordedLanguageError(0).memoryError, kMemFullErr);
  EXPECT_EQ(RuntimeErrorCode, kRuntimeErrMemoryPending);
  // Growing a record for a string that needs more room.
  const ValueCell s = MakeStringCell(P(std::string(200, 's')).data());
  tbx::FailAllocation(1);
  EXPECT_FALSE(t->SetByName(N("a"), &s, nullptr, nullptr));
  tbx::ResetMemoryControls();
  EXPECT_EQ(RecordedLanguageError(1).message, kMemoryMessageResize);
  ValueCell out;
  t->Get(N("a"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "9:5");
  t->Release();
}

// The by-name entry points on the program's own record (no process).
class ByNameTest : public VariablesTest {
 protected:
  void SetUp() override {
    VariablesTest::SetUp();
    ASSERT_TRUE(MakeInterprocessVariables());
    LanguageTaskState* task = CurrentLanguageTask();
    saved_ = task->currentVariables;
    fresh_ = new VQzVariables;
    task->currentVariables = fresh_;
    task->currentRef = CurrentVariableRef{};
  }
  void TearDown() override {
    CurrentLanguageTask()->currentVariables = saved_;
    CurrentLanguageTask()->currentRef = CurrentVariableRef{};
    fresh_->Release();
    ReleaseInterprocessVariables();
    VariablesTest::TearDown();
  }
  VQzVariables* saved_ = nullptr;
  VQzVariables* fresh_ = nullptr;
};

TEST_F(ByNameTest, KindsSelectTheirTables) {
  const ValueCell one = MakeLongCell(1), two = MakeLongCell(2);
  EXPECT_TRUE(SetVariableValue(nullptr, kVarProcess, N("v"), &one, nullptr, nullptr));
  EXPECT_TRUE(SetVariableValue(nullptr, kVarInterprocess, N("v"), &two, nullptr, nullptr));
  EXPECT_FALSE(SetVariableValue(nullptr, kVarLocal, N("v"), &one, nullptr, nullptr))
      << "no method runs: no local table";
  EXPECT_FALSE(SetVariableValue(nullptr, 7, N("v"), &one, nullptr, nullptr));
  EXPECT_FALSE(SetVariableValue(nullptr, kVarProcess, N(""), &one, nullptr, nullptr));
  ValueCell out;
  ASSERT_TRUE(GetVariableValue(nullptr, kVarProcess, N("v"), &out, nullptr, nullptr, nullptr));
  EXPECT_EQ(Describe(out), "9:1");
  ASSERT_TRUE(GetVariableValue(nullptr, kVarInterprocess, N("v"), &out, nullptr, nullptr, nullptr));
  EXPECT_EQ(Describe(out), "9:2");
  // An owner chooses its own tables.
  struct Owner : IVariableOwner {
    VQzVariables* table = nullptr;
    VQzVariables* GetVariableScope(int16_t kind) override { return kind == 1 ? table : nullptr; }
  } owner;
  owner.table = new VQzVariables;
  EXPECT_FALSE(GetVariableValue(&owner, kVarProcess, N("v"), &out, nullptr, nullptr, nullptr));
  EXPECT_TRUE(SetVariableValue(&owner, kVarProcess, N("v"), &two, nullptr, nullptr));
  EXPECT_EQ(owner.table->Count(), 1);
  owner.table->Release();
}

TEST_F(ByNameTest, ElementOfANonArrayWritesTheExtendedName) {
  const ValueCell x = MakeLongCell(11);
  SetVariableValue(nullptr, kVarProcess, N("x"), &x, nullptr, nullptr);
  VariableRef ref;
  VarRefInit(N("x"), 5, kVarProcess, nullptr, &ref);
  const ValueCell v = MakeLongCell(99);
  VarAssignToRef(&ref, &v);
  ASSERT_EQ(RecordedLanguageErrorCount(), 1);
  EXPECT_EQ(RecordedLanguageError(0).code, kRuntimeErrNotArrayElement);
  ValueCell out;
  ASSERT_TRUE(GetVariableValue(nullptr, kVarProcess, N("x5"), &out, nullptr, nullptr, nullptr));
  EXPECT_EQ(Describe(out), "9:99");
  GetVariableValue(nullptr, kVarProcess, N("x"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "9:11") << "x itself is untouched";
  EXPECT_EQ(value_test::FromP(ref.name), "x5");
}

TEST_F(ByNameTest, ElementsAreReadAndWrittenThroughTheReference) {
  ValueCell texts;
  InitTextArrayValue(&texts);
  AppendArrayElement(&texts, P("one").data());
  AppendArrayElement(&texts, P("two").data());
  SetVariableValue(nullptr, kVarProcess, N("list"), &texts, nullptr, nullptr);
  VariableRef ref;
  VarRefInit(N("list"), 2, kVarProcess, nullptr, &ref);
  VarRefSetString(&ref, P("deux").data());
  ValueCell element;
  VarRefGetValue(&ref, &element);
  EXPECT_EQ(Describe(element), "2:deux");
  VarRefForgetValue(&ref, &element);
  // A real converted into a long-integer element, an index out of range.
  ValueCell longs;
  InitLongArrayValue(&longs);
  ArrayAppendNumber(&longs, 1);
  SetVariableValue(nullptr, kVarProcess, N("n"), &longs, nullptr, nullptr);
  VarRefInit(N("n"), 1, kVarProcess, nullptr, &ref);
  const ValueCell real = MakeRealCell(6.5);
  EXPECT_TRUE(VarRefConvertAssign(&ref, &real, false));
  VarRefGetValue(&ref, &element);
  EXPECT_EQ(Describe(element), "9:6") << "to nearest even";
  VarRefInit(N("n"), 2, kVarProcess, nullptr, &ref);
  VarRefGetValue(&ref, &element);
  EXPECT_EQ(element.type, kValUndefined);
  EXPECT_EQ(RecordedLanguageError(RecordedLanguageErrorCount() - 1).code, kRuntimeErrIndexRange);
}

TEST_F(ByNameTest, OkErrorAndDelimiterVariables) {
  CurrentLanguageTask()->okWord = 1;
  PublishOKVariable();
  ValueCell out;
  GetVariableValue(nullptr, kVarProcess, N("OK"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "1:1") << "a new OK is a real";
  // A text in "ERROR" gives its handle up for the number.
  ValueCell text = Text("oops");
  SetVariableValue(nullptr, kVarProcess, N("ERROR"), &text, nullptr, nullptr);
  PublishErrorVariable(-43);
  GetVariableValue(nullptr, kVarProcess, N("ERROR"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "1:-43");
  WriteImportExportDelimiters(9, 13);
  GetVariableValue(nullptr, kVarProcess, N("FLDdelimit"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "9:9");
  GetVariableValue(nullptr, kVarProcess, N("RECdelimit"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "9:13");
  // A date becomes a fixed string of capacity 80; a text stays a text.
  const ValueCell date = MakeDateCell(DateRec{1, 1, 2000});
  SetVariableValue(nullptr, kVarProcess, N("FLDdelimit"), &date, nullptr, nullptr);
  ValueCell t2 = Text("long delimiter");
  SetVariableValue(nullptr, kVarProcess, N("RECdelimit"), &t2, nullptr, nullptr);
  WriteImportExportDelimiters(';', '\r');
  GetVariableValue(nullptr, kVarProcess, N("FLDdelimit"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "24:;");
  EXPECT_EQ(CellCapacity(out), 80);
  GetVariableValue(nullptr, kVarProcess, N("RECdelimit"), &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(out), "2:\r");
}

TEST_F(ByNameTest, EngineHooksStoreAndTypeCells) {
  InstallLanguageVariableServices();
  // A cell stored through the engine's hook reads back by name.
  ValueCell longs;
  InitLongArrayValue(&longs);
  ArrayAppendNumber(&longs, 42);
  uint8_t compact[kCompactCellBytes];
  StoreCompactCell(longs, compact);
  ASSERT_TRUE(SetProcessVariable("vArray", reinterpret_cast<ValueCell*>(compact)));
  ValueCell out;
  ASSERT_TRUE(GetVariableValue(nullptr, kVarProcess, N("vArray"), &out, nullptr, nullptr, nullptr));
  EXPECT_EQ(out.type, kValLongArray);
  EXPECT_EQ(CellStorage(out), CellStorage(longs));
  uint8_t back[kCompactCellBytes] = {};
  ASSERT_TRUE(GetProcessVariable("vArray", reinterpret_cast<ValueCell*>(back)));
  EXPECT_EQ(std::memcmp(back, compact, kCompactCellBytes), 0);
  // A string does not fit the engine's compact cell: not found from there.
  const ValueCell s = MakeStringCell(P("words").data());
  SetVariableValue(nullptr, kVarProcess, N("vString"), &s, nullptr, nullptr);
  EXPECT_FALSE(GetProcessVariable("vString", reinterpret_cast<ValueCell*>(back)));

  // An empty array typed by the engine is the language's empty array.
  for (const uint8_t type : {14, 15, 16, 17, 18, 19, 20, 21, 22}) {
    uint8_t engine[kCompactCellBytes] = {kValUndefined, type};
    const int16_t width = 12;
    if (type == kValFixedStringArray) std::memcpy(engine + 2, &width, 2);
    ASSERT_TRUE(ValueMakeTyped(reinterpret_cast<ValueCell*>(engine))) << int(type);
    const ValueCell made = LoadCompactCell(engine);
    ValueCell mine;
    MakeEmptyArrayOfType(&mine, type, width);
    EXPECT_EQ(made.type, mine.type);
    EXPECT_EQ(CellCount(made), 0);
    EXPECT_EQ(CellCurrent(made), 0);
    const TbxHandle a = CellStorage(made), b = CellStorage(mine);
    ASSERT_EQ(TbxHandleGetSize(a), TbxHandleGetSize(b)) << int(type);
    EXPECT_EQ(std::memcmp(TbxHandleDeref(a), TbxHandleDeref(b), size_t(TbxHandleGetSize(a))), 0);
    // Both take an element the same way.
    ValueCell typed = made;
    EXPECT_EQ(ArrayCount(&typed), 0);
    ValueClear(&typed);
    ValueClear(&mine);
  }
  RemoveLanguageVariableServices();
}

// Per-process records through the process layer.
using TaskRecordTest = language_test::LanguageProcessTest;

TEST_F(TaskRecordTest, EachProcessHasItsOwnVariablesAndRuntimeError) {
  std::string seen;
  auto body = [&](int32_t mine, int16_t error) {
    return [&seen, mine, error] {
      const ValueCell v = MakeLongCell(mine);
      SetVariableValueForProcess(kVarProcess, N("who"), &v);
      RuntimeErrorCode = error;
      ProcessYield();
      ValueCell out;
      GetVariableValueForProcess(kVarProcess, N("who"), &out);
      seen += Describe(out) + "/" + std::to_string(RuntimeErrorCode) + " ";
      for (;;) ProcessYield();
    };
  };
  const int16_t a = Spawn(body(1, 52));
  const int16_t b = Spawn(body(2, 53));
  ASSERT_NE(TaskUserAt(a)->language, nullptr);
  EXPECT_NE(TaskUserAt(a)->language->processVariables, TaskUserAt(b)->language->processVariables);
  Rounds(3);
  EXPECT_EQ(seen, "9:1/52 9:2/53 ");
  // The record goes with the task record.
  EndProcess(a);
  EXPECT_EQ(TaskUserAt(a), nullptr);
}

TEST_F(TaskRecordTest, InterprocessTableComesWithTheStartAndGoesWithTheQuit) {
  ReleaseInterprocessVariables();
  AppGlobalsInit();
  ASSERT_NE(InterprocessVariables(), nullptr);
  const ValueCell v = MakeLongCell(3);
  SetVariableValue(nullptr, kVarInterprocess, N("shared"), &v, nullptr, nullptr);
  bool flag = true;
  ReleaseApplicationState(false, &flag);
  ASSERT_NE(InterprocessVariables(), nullptr) << "a fresh table when the database only closes";
  EXPECT_EQ(InterprocessVariables()->Count(), 0);
  ReleaseApplicationState(true, &flag);
  EXPECT_EQ(InterprocessVariables(), nullptr);
}

}  // namespace
