// A range of the selection copied into field arrays.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/select/select_test_support.h"
#include "engine/select/selection_arrays.h"
#include "engine/cache/cache_flush.h"
#include "engine/context/engine_errors.h"
#include "platform/tbx_memory.h"

namespace {

using select_test::SelectTest;

// A cell's element count and storage.
int32_t CountOf(const uint8_t* cell) {
  int32_t n = 0;
  std::memcpy(&n, cell + 2, 4);
  return n;
}
const uint8_t* Storage(const uint8_t* cell) {
  TbxHandle h;
  std::memcpy(&h.id, cell + 6, 4);
  return static_cast<const uint8_t*>(TbxHandleDeref(h));
}
std::vector<int32_t> Longs(const uint8_t* cell) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i <= CountOf(cell); ++i) {
    int32_t v;
    std::memcpy(&v, Storage(cell) + 4 * i, 4);
    out.push_back(v);
  }
  return out;
}

std::map<std::string, std::vector<uint8_t>>* gVariables = nullptr;
bool GetVariable(int16_t, const char* name, ValueCell* out) {
  const auto it = gVariables->find(name);
  if (it == gVariables->end()) return false;
  std::memcpy(out, it->second.data(), kValueCellBytes);
  return true;
}
bool SetVariable(int16_t, const char* name, ValueCell* value) {
  auto& cell = (*gVariables)[name];
  cell.assign(reinterpret_cast<uint8_t*>(value),
              reinterpret_cast<uint8_t*>(value) + kValueCellBytes);
  return true;
}

class SelectionArraysTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    SaveNumbers(10);  // record r holds 10 r
  }
  void TearDown() override {
    for (auto& cell : cells_) CritArrayRelease(cell.data());
    for (auto& [name, cell] : variables_) CritArrayRelease(cell.data());
    gVariables = nullptr;
    SetEngineVariableServices({});
    SelectTest::TearDown();
  }
  // A new undefined cell the test owns.
  uint8_t* Cell() {
    cells_.emplace_back(kValueCellBytes, 0);
    cells_.back()[0] = 5;
    return cells_.back().data();
  }
  std::vector<std::vector<uint8_t>> cells_;
  std::map<std::string, std::vector<uint8_t>> variables_;
  engine_test::RecordingReporter reporter_;
};

TEST_F(SelectionArraysTest, WholeSelectionFillsElementsOneToCount) {
  SelectRecords(kNumbers, {2, 5, 7});
  ACVCritArray arrays(kNumbers);
  arrays.FillFromTable(Cell(), 0, 1);
  arrays.FillFromTable(Cell(), kNumbers, 0);
  arrays.FillFromSelectionRange(-5, 100, false);  // clamped to 0..2
  uint8_t values[kValueCellBytes], numbers[kValueCellBytes];
  ASSERT_TRUE(arrays.EntryValue(0, values));
  ASSERT_TRUE(arrays.EntryValue(1, numbers));
  EXPECT_EQ(values[0], 16) << "a long integer array";
  EXPECT_EQ(Longs(values), (std::vector<int32_t>{0, 20, 50, 70})) << "element 0 is not filled";
  EXPECT_EQ(Longs(numbers), (std::vector<int32_t>{0, 2, 5, 7})) << "field 0: record numbers";
  int16_t current = 0;
  std::memcpy(&current, values + 10, 2);
  EXPECT_EQ(current, 3) << "the last element filled";
  std::memcpy(cells_[0].data(), values, kValueCellBytes);  // released in TearDown
  std::memcpy(cells_[1].data(), numbers, kValueCellBytes);

  const TbxHandle saved = arrays.SaveToHandle();
  ASSERT_EQ(TbxHandleGetSize(saved), 22);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(saved));
  EXPECT_EQ(p[0] | p[1] << 8, 2);
  EXPECT_EQ(std::memcmp(p + 2, values, 10), 0);
  TbxHandleDispose(saved);
}

TEST_F(SelectionArraysTest, EmptyRangeGivesArraysOfNoElements) {
  SelectRecords(kNumbers, {2, 5, 7});
  ACVCritArray arrays(kNumbers);
  arrays.FillFromTable(Cell(), 0, 1);
  arrays.FillFromSelectionRange(2, 1, false);
  uint8_t cell[kValueCellBytes];
  arrays.EntryValue(0, cell);
  std::memcpy(cells_[0].data(), cell, kValueCellBytes);
  EXPECT_EQ(cell[0], 16);
  EXPECT_EQ(CountOf(cell), 0);
}

TEST_F(SelectionArraysTest, BitmapSelectionsFillFromImagesAndRecords) {
  ASSERT_TRUE(RecordDelete(kNumbers, 3, true, false));
  CacheFlushNow(true);  // the images come from the data file
  SelectAllRecords(kNumbers);
  ACVCritArray arrays(kNumbers);
  arrays.FillFromTable(Cell(), 0, 1);
  arrays.FillFromTable(Cell(), 0, 0);
  const int32_t loads = State(kNumbers)->changeCount;
  arrays.FillFromSelectionRange(2, 5, false);  // records 2, 4, 5, 6
  EXPECT_LE(State(kNumbers)->changeCount - loads, 2) << "read from images, not loaded one by one";
  uint8_t values[kValueCellBytes], numbers[kValueCellBytes];
  arrays.EntryValue(0, values);
  arrays.EntryValue(1, numbers);
  std::memcpy(cells_[0].data(), values, kValueCellBytes);
  std::memcpy(cells_[1].data(), numbers, kValueCellBytes);
  EXPECT_EQ(Longs(numbers), (std::vector<int32_t>{0, 2, 4, 5, 6}));
  EXPECT_EQ(Longs(values), (std::vector<int32_t>{0, 20, 40, 50, 60}));
  EXPECT_FALSE(State(kNumbers)->loaded) << "the current record is released";
}

TEST_F(SelectionArraysTest, TextAndAlphaFields) {
  for (int i = 0; i < 3; ++i) {
    GotoRecord(kRelated, -3, true, nullptr);
    FieldValueCell note;
    const std::string text = "note " + std::string(size_t(i + 1), '!');
    note.handle = CacheHandleNew(int32_t(text.size()), kCacheTagText);
    std::memcpy(CacheHandleLock(note.handle), text.data(), text.size());
    CacheHandleUnlock(note.handle);
    note.length = int16_t(text.size());
    ASSERT_EQ(
        RecordSetFieldValue(EngineTableDescriptor(kRelated), State(kRelated)->record, 2, note), 0);
    ASSERT_EQ(SaveNewRecord(kRelated, -1), 0);
    GotoRecord(kNames, -3, true, nullptr);
    FieldValueCell name;
    const std::string n = "name" + std::to_string(i);
    name.alpha[0] = uint8_t(n.size());
    std::memcpy(name.alpha + 1, n.data(), n.size());
    ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(kNames), State(kNames)->record, 1, name),
              0);
    ASSERT_EQ(SaveNewRecord(kNames, -1), 0);
  }
  SelectAllRecords(kRelated);  // a bitmap with a text field: the slow path
  ACVCritArray notes(kRelated);
  notes.FillFromTable(Cell(), 0, 2);
  notes.FillFromSelectionRange(0, 2, false);
  uint8_t cell[kValueCellBytes];
  notes.EntryValue(0, cell);
  std::memcpy(cells_[0].data(), cell, kValueCellBytes);
  ASSERT_EQ(cell[0], 18);
  const uint8_t* e = Storage(cell) + 6 * 3;
  int16_t length = 0;
  TbxHandle h;
  std::memcpy(&length, e, 2);
  std::memcpy(&h.id, e + 2, 4);
  ASSERT_EQ(length, 8);
  EXPECT_EQ(std::string(static_cast<const char*>(TbxHandleDeref(h)), 8), "note !!!");

  SelectAllRecords(kNames);
  ACVCritArray names(kNames);
  names.FillFromTable(Cell(), 0, 1);
  names.FillFromSelectionRange(0, 2, true);
  names.EntryValue(0, cell);
  std::memcpy(cells_[1].data(), cell, kValueCellBytes);
  ASSERT_EQ(cell[0], 21) << "an alpha field gives a fixed-string array";
  int16_t width = 0;
  std::memcpy(&width, Storage(cell), 2);
  EXPECT_EQ(width, 22);
  const uint8_t* second = Storage(cell) + 2 + 2 * width;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second + 1), second[0]), "name1");
}

TEST_F(SelectionArraysTest, VariablesAndAccess) {
  gVariables = &variables_;
  EngineVariableServices services;
  services.get_variable = GetVariable;
  services.set_variable = SetVariable;
  SetEngineVariableServices(services);
  SelectRecords(kNumbers, {9, 8});
  ACVCritArray arrays(kNumbers);
  ASSERT_TRUE(arrays.FillFromVariable("vN", 0, 1));
  arrays.FillFromSelectionRange(0, 1, false);
  ASSERT_EQ(variables_.count("vN"), 1u);
  EXPECT_EQ(Longs(variables_["vN"].data()), (std::vector<int32_t>{0, 90, 80}));

  // Without read access nothing is read: quiet leaves 55545.
  EngineTable(kNumbers)->accessGroups[0] = 4;
  select_test::gRefusedGroup = 4;
  ACVCritArray refused(kNumbers);
  refused.FillFromTable(Cell(), 0, 1);
  EngineClearError();
  refused.FillFromSelectionRange(0, 1, true);
  EXPECT_EQ(LastEngineError, kEngineErrNoReadAccess);
  uint8_t cell[kValueCellBytes];
  refused.EntryValue(0, cell);
  EXPECT_EQ(cell[0], 5) << "untouched";
  refused.FillFromSelectionRange(0, 1, false);
  ASSERT_FALSE(reporter_.reports.empty());
  EXPECT_EQ(reporter_.reports.back().context, kCritArrayAccessContext);
  EXPECT_EQ(reporter_.reports.back().error, -9991);
}

}  // namespace
