#include "commands/builtin/handle_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "language/interpreter/execution_context.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/datafile/table_list.h"
#include "engine/records/table_list_load.h"
#include "language/values/value_arrays.h"
#include "maintenance/open/database_files.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "tests/fixtures/structure_builder.h"

namespace {

using command_test::P;

TbxHandle Bytes(const std::string& s) {
  TbxHandle h = TbxHandleNew(int32_t(s.size()));
  if (!s.empty()) std::memcpy(TbxHandleDeref(h), s.data(), s.size());
  return h;
}
std::string BytesOf(TbxHandle h) {
  if (!h) return "<none>";
  return std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h)));
}
int16_t FirstError() {
  return RecordedLanguageErrorCount() > 0 ? RecordedLanguageError(0).code : int16_t(0);
}

class HandleParamsTest : public command_test::CommandTest {
 protected:
  // A BLOB (or picture) array of count elements, each holding its index's
  // text.  Both keep one handle per element; the language makes only picture
  // arrays, so a BLOB array is one relabelled.
  static ValueCell HandleArray(uint8_t elementKind, int32_t count) {
    ValueCell a;
    EXPECT_TRUE(ValueMakeArray(&a, kValPicture, count, false, 0, true));
    if (elementKind == kValBlob) a.type = kValBlobArray;
    for (int32_t i = 0; i <= count; ++i) {
      ValueCell e;
      e.type = elementKind;
      const TbxHandle h = Bytes("e" + std::to_string(i));
      SetCellData(e, TbxHandleGetSize(h), h);
      ArraySetElementAt(&a, i, -1, &e);
      ValueClear(&e);
    }
    return a;
  }
  std::string Get(void* slot, uint8_t kind) {
    std::vector<void*> slots{slot};
    CommandFrame f = Frame(&slots);
    ValueCell work;
    const std::string out = BytesOf(GetParamHandle(&f, 1, kind, &work));
    ValueClear(&work);
    return out;
  }
  int16_t Set(void* slot, const std::string& bytes, uint8_t kind) {
    std::vector<void*> slots{slot};
    CommandFrame f = Frame(&slots);
    return SetParamHandle(&f, 1, Bytes(bytes), kind);
  }
};

TEST_F(HandleParamsTest, WholeVariablesAndValues) {
  // A new variable and an undefined one take the value; the read shares it.
  EXPECT_EQ(Set(VarParam("b"), "abc", kValBlob), 0);
  EXPECT_EQ(Var("b").type, kValBlob);
  EXPECT_EQ(CellDataSize(Var("b")), 3);
  EXPECT_EQ(Get(VarParam("b"), kValBlob), "abc");
  EXPECT_EQ(CellDataHandle(Var("b")), [&] {
    std::vector<void*> slots{VarParam("b")};
    CommandFrame f = Frame(&slots);
    ValueCell work;
    return GetParamHandle(&f, 1, kValBlob, &work);
  }());
  SetVar("u", ValueCell{});
  EXPECT_EQ(Set(VarParam("u"), "p", kValPicture), 0);
  EXPECT_EQ(Get(VarParam("u"), kValPicture), "p");
  EXPECT_EQ(FirstError(), 0);

  // Another kind: null on reading; 64 on storing, the variable unchanged.
  EXPECT_EQ(Get(VarParam("b"), kValPicture), "<none>");
  EXPECT_EQ(Set(VarParam("b"), "xyz", kValPicture), 64);
  EXPECT_EQ(FirstError(), 64);
  EXPECT_EQ(Get(VarParam("b"), kValBlob), "abc");
  SetVar("n", MakeLongCell(4));
  EXPECT_EQ(Set(VarParam("n"), "xyz", kValBlob), 64);
  EXPECT_EQ(Var("n").type, kValLong);

  // A value parameter is read but can hold nothing.
  ValueCell v;
  v.type = kValBlob;
  SetCellData(v, 2, Bytes("hi"));
  EXPECT_EQ(Get(Value(v), kValBlob), "hi");
  EXPECT_EQ(Set(Value(MakeLongCell(1)), "q", kValBlob), -1);
}

TEST_F(HandleParamsTest, ElementsOfPictureAndBlobArrays) {
  SetVar("a", HandleArray(kValBlob, 3));
  SetVar("p", HandleArray(kValPicture, 2));
  EXPECT_EQ(Get(VarParam("a", 0), kValBlob), "e0");
  EXPECT_EQ(Get(VarParam("a", 3), kValBlob), "e3");
  EXPECT_EQ(Set(VarParam("a", 0), "zero", kValBlob), 0);
  EXPECT_EQ(Set(VarParam("a", 3), "three", kValBlob), 0);
  EXPECT_EQ(Set(VarParam("p", 0), "pic", kValPicture), 0);
  EXPECT_EQ(Get(VarParam("a", 0), kValBlob), "zero");
  EXPECT_EQ(Get(VarParam("a", 2), kValBlob), "e2");
  EXPECT_EQ(Get(VarParam("a", 3), kValBlob), "three");
  EXPECT_EQ(Get(VarParam("p", 0), kValPicture), "pic");
  EXPECT_EQ(Var("a").type, kValBlobArray);
  EXPECT_EQ(CellCount(Var("a")), 3);
  EXPECT_EQ(FirstError(), 0);

  // Outside 0..count: error 53, the array unchanged.
  EXPECT_EQ(Get(VarParam("a", 4), kValBlob), "<none>");
  EXPECT_EQ(FirstError(), 53);
  ClearRecordedLanguageErrors();
  EXPECT_EQ(Set(VarParam("a", 4), "four", kValBlob), 53);
  EXPECT_EQ(Set(VarParam("a", -2), "neg", kValBlob), 53);
  EXPECT_EQ(FirstError(), 53);
  EXPECT_EQ(CellCount(Var("a")), 3);

  // An array of the other kind, or of numbers, holds no such handle.
  ClearRecordedLanguageErrors();
  EXPECT_EQ(Get(VarParam("p", 1), kValBlob), "<none>");
  EXPECT_EQ(Set(VarParam("p", 1), "x", kValBlob), 64);
  ValueCell reals;
  ASSERT_TRUE(ValueMakeArray(&reals, kValReal, 2, false, 0, true));
  SetVar("r", reals);
  EXPECT_EQ(Get(VarParam("r", 1), kValBlob), "<none>");
  EXPECT_EQ(Get(VarParam("p", 1), kValPicture), "e1");
}

// A structure with a BLOB and a picture field, and a current record of it.
class HandleFieldParamsTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    ref_ = fixtures::BuildStructure(FileSpecOf("Base.QzB"),
                                    {{"Documents",
                                      {Field("Data", kFieldBlob), Field("Image", kFieldPicture),
                                       Field("Title", kFieldAlpha)}}});
    ASSERT_GT(ref_, 0);
    gDatabaseFiles.structureRef = ref_;
    ASSERT_EQ(EngineLoadTables(ref_), 0);
    descriptor_ = EngineTableDescriptor(1);
    ASSERT_EQ(RecordNewEmpty(descriptor_, &record_, false), 0);
    Current(record_);
    CurrentMethodContext = command_test::SomeMethodContext();
    ClearRecordedLanguageErrors();
  }
  void TearDown() override {
    CurrentMethodContext = nullptr;
    Current(TbxHandle{});
    RecordDispose(descriptor_, record_);
    EngineClearTables();
    PseudoCloseResFile(ref_, false);
    gDatabaseFiles = DatabaseFiles{};
    ClearRecordedLanguageErrors();
    PseudoTest::TearDown();
  }
  static fixtures::FieldDef Field(const char* name, uint8_t type) {
    fixtures::FieldDef f;
    f.name = name;
    f.type = type;
    return f;
  }
  static void Current(TbxHandle record) {
    TableState* s = CurrentTableState(1);
    ASSERT_NE(s, nullptr);
    s->record = record;
    s->currentRecord = record ? -3 : -1;
    s->changed = 0;
  }
  // A frame whose one parameter is the field of table 1.
  CommandFrame FieldFrame(int16_t field) {
    MakeFieldParam(&param_, 1, field);
    slot_ = &param_;
    CommandFrame f{};
    f.params = &slot_;
    f.count = 1;
    return f;
  }
  std::string Get(int16_t field, uint8_t kind) {
    const CommandFrame f = FieldFrame(field);
    ValueCell work;
    const std::string out = BytesOf(GetParamHandle(&f, 1, kind, &work));
    ValueClear(&work);
    return out;
  }
  int16_t Set(int16_t field, const std::string& bytes, uint8_t kind) {
    const CommandFrame f = FieldFrame(field);
    return SetParamHandle(&f, 1, Bytes(bytes), kind);
  }

  int16_t ref_ = 0;
  TbxHandle descriptor_, record_;
  CommandRefParam param_;
  void* slot_ = nullptr;
};

TEST_F(HandleFieldParamsTest, FieldsOfTheCurrentRecord) {
  const int64_t handles = tbx::LiveHandleCount();
  EXPECT_EQ(Set(1, "blob bytes", kValBlob), 0);
  EXPECT_EQ(Set(2, "picture", kValPicture), 0);
  EXPECT_EQ(Get(1, kValBlob), "blob bytes");
  EXPECT_EQ(Get(2, kValPicture), "picture");
  EXPECT_EQ(CurrentTableState(1)->changed, 1);
  EXPECT_EQ(FirstError(), 0);

  // A field of another type: null on reading, 64 on storing, the field kept.
  EXPECT_EQ(Get(1, kValPicture), "<none>");
  EXPECT_EQ(Set(1, "pic", kValPicture), 64);
  EXPECT_EQ(Set(3, "abc", kValBlob), 64);
  EXPECT_EQ(FirstError(), 64);
  EXPECT_EQ(Get(1, kValBlob), "blob bytes");

  // Without a current record nothing is stored, and the store is an error
  // (not a success that went nowhere); nothing is read.
  ClearRecordedLanguageErrors();
  Current(TbxHandle{});
  EXPECT_EQ(Set(1, "lost", kValBlob), 64);
  EXPECT_EQ(FirstError(), 64);
  ClearRecordedLanguageErrors();
  EXPECT_EQ(Get(1, kValBlob), "<none>");
  EXPECT_EQ(FirstError(), 0);
  Current(record_);
  EXPECT_EQ(Get(1, kValBlob), "blob bytes");
  // The record owns its two values; every handle passed in was taken.
  EXPECT_EQ(tbx::LiveHandleCount(), handles + 2);
}

// Parameters of the running method ($n): handles, types, booleans and
// numbers go into its cells; a number beyond its count names nothing.
TEST_F(HandleParamsTest, MethodParameterCells) {
  ValueCell cells[4];
  cells[1] = MakeLongCell(5);
  cells[2] = MakeRealCell(1.5);
  MethodExecContext context;
  context.parameters = cells;
  context.parameterCount = 3;
  auto frameOn = [&](std::vector<void*>* slots) {
    CommandFrame f = Frame(slots);
    f.caller = &context;
    return f;
  };
  refs_.emplace_back();
  MakeMethodParam(&refs_.back(), 1);
  void* first = &refs_.back();
  refs_.emplace_back();
  MakeMethodParam(&refs_.back(), -2);  // $2 by the absolute value
  void* second = &refs_.back();
  refs_.emplace_back();
  MakeMethodParam(&refs_.back(), 3);
  void* third = &refs_.back();
  refs_.emplace_back();
  MakeMethodParam(&refs_.back(), 9);
  void* missing = &refs_.back();
  std::vector<void*> slots{first, second, third, missing};
  CommandFrame f = frameOn(&slots);
  EXPECT_EQ(GetParamValueType(&f, 1), kValLong);
  EXPECT_EQ(GetParamValueType(&f, 2), kValReal);
  EXPECT_EQ(GetParamValueType(&f, 4), kValUndefined);
  SetParamLong(&f, 1, 7);  // stays a long integer
  SetParamLong(&f, 2, 8);  // becomes a real
  EXPECT_EQ(value_test::Describe(cells[1]), value_test::Describe(MakeLongCell(7)));
  EXPECT_EQ(value_test::Describe(cells[2]), value_test::Describe(MakeRealCell(8)));
  SetParamBoolean(&f, 2, true);
  EXPECT_EQ(cells[2].type, kValBoolean);
  SetParamLong(&f, 4, 1);  // nothing
  // An undefined cell takes a BLOB; a cell of another type refuses it (64);
  // a parameter that does not exist takes nothing and the handle goes.
  EXPECT_EQ(SetParamHandle(&f, 3, Bytes("blob"), kValBlob), 0);
  EXPECT_EQ(GetParamValueType(&f, 3), kValBlob);
  std::vector<void*> one{third};
  CommandFrame g = frameOn(&one);
  ValueCell work;
  EXPECT_EQ(BytesOf(GetParamHandle(&g, 1, kValBlob, &work)), "blob");
  EXPECT_EQ(SetParamHandle(&f, 1, Bytes("x"), kValBlob), 64);
  EXPECT_EQ(SetParamHandle(&f, 4, Bytes("x"), kValBlob), -1);
  for (ValueCell& c : cells) ValueClear(&c);
}

TEST_F(HandleParamsTest, VariableTypesNumbersAndTheCallersCell) {
  SetVar("count", MakeLongCell(1));
  SetVar("ratio", MakeRealCell(0.5));
  std::vector<void*> slots{VarParam("count"), VarParam("ratio"), VarParam("fresh"),
                           Value(MakeLongCell(3))};
  CommandFrame f = Frame(&slots);
  EXPECT_EQ(GetParamValueType(&f, 1), kValLong);
  EXPECT_EQ(GetParamValueType(&f, 4), kValLong);
  SetParamLong(&f, 1, 42);
  SetParamLong(&f, 2, 2);
  SetParamBoolean(&f, 3, true);
  EXPECT_EQ(value_test::Describe(Var("count")), value_test::Describe(MakeLongCell(42)));
  EXPECT_EQ(value_test::Describe(Var("ratio")), value_test::Describe(MakeRealCell(2)));
  EXPECT_EQ(Var("fresh").type, kValBoolean);
  // The caller's cell shares the variable's new value.
  ValueCell cell;
  std::vector<void*> blob{VarParam("data")};
  CommandFrame g = Frame(&blob);
  EXPECT_EQ(SetParamHandleInCell(&g, 1, Bytes("abc"), kValBlob, &cell), 0);
  EXPECT_EQ(cell.type, kValBlob);
  EXPECT_EQ(BytesOf(CellDataHandle(cell)), "abc");
  EXPECT_EQ(CellDataHandle(Var("data")), CellDataHandle(cell));
  // An existing variable of another type: 64, nothing changes.
  std::vector<void*> other{VarParam("count")};
  CommandFrame h = Frame(&other);
  ValueCell untouched;
  EXPECT_EQ(SetParamHandleInCell(&h, 1, Bytes("abc"), kValBlob, &untouched), 64);
  EXPECT_EQ(value_test::Describe(Var("count")), value_test::Describe(MakeLongCell(42)));
}

TEST(ValueRestorerTest, TheSavedValueComesBack) {
  int32_t word = 5;
  {
    ValueRestorer keep(&word);
    word = 9;
  }
  EXPECT_EQ(word, 5);
  EXPECT_EQ(AbsShort(-32768), 32768);
  EXPECT_EQ(AbsShort(-3), 3);
}

}  // namespace
