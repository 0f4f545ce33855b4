// The reference services of the host entry over a structure of two tables:
// records made from names and numbers, values read and assigned through
// them, damaged records and unknown ids refused without a change, and names
// resolved through the host hook.
#include "commands/host/reference_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "engine/records/record_buffer.h"
#include "engine/records/table_states.h"
#include "kernel/system/host_objects.h"
#include "language/runtime/command_call.h"
#include "language/tokens/token_structure_test_support.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "platform/tbx_memory.h"

namespace {

using tokentest::P;
using Record = std::array<uint8_t, kHostReferenceRecordBytes>;

class ReferenceServicesTest : public tokentest::TokenStructureTest {
 protected:
  void TearDown() override {
    for (const uint32_t id : ids_) HostObjectRelease(id);
    VQzVariables* t = SelectVariableTable(nullptr, kVarProcess);
    while (t && t->Count() > 0) {
      unsigned char name[32];
      t->NameAt(1, name);
      t->RemoveByName(name);
    }
    HostRuntimeHook = nullptr;
    TokenStructureTest::TearDown();
  }
  uint32_t Register(HostObjectKind kind, void* object, int32_t size) {
    ids_.push_back(HostObjectRegister(kind, object, size));
    return ids_.back();
  }
  // 513 for a name (number 0) or a table and field: the record, empty on
  // error, and the result.
  static std::pair<std::vector<uint8_t>, int16_t> Make(const std::string& name, int16_t table = 0,
                                                       int16_t field = 0) {
    PluginParamBlock b{};
    b.number = table;
    b.subNumber = field;
    b.text[0] = uint8_t(name.size());
    std::memcpy(b.text + 1, name.data(), name.size());
    b.pointer = 77;
    PluginCallback(513, &b);
    std::vector<uint8_t> record;
    const TbxHandle h{b.pointer};
    if (h.id != 0) {
      EXPECT_EQ(TbxHandleGetSize(h), kHostReferenceRecordBytes);
      record.assign(static_cast<uint8_t*>(TbxHandleDeref(h)),
                    static_cast<uint8_t*>(TbxHandleDeref(h)) + TbxHandleGetSize(h));
      TbxHandleDispose(h);
    }
    return {record, b.result};
  }
  // 585 or 586 with the record and the cell; the result.
  int16_t Through(int16_t service, Record* record, ValueCell* cell, int32_t recordSize = 42) {
    PluginParamBlock b{};
    b.paramA = int32_t(Register(HostObjectKind::kBuffer, record->data(), recordSize));
    b.pointer = Register(HostObjectKind::kValueCell, cell, int32_t(sizeof *cell));
    PluginCallback(service, &b);
    return b.result;
  }
  static Record VariableRecord(uint8_t kind, const std::string& name, int32_t element = -1) {
    Record r{};
    r[0] = 1;
    r[1] = kind;
    r[2] = uint8_t(name.size());
    std::memcpy(r.data() + 3, name.data(), name.size());
    std::memcpy(r.data() + 34, &element, 4);
    return r;
  }
  static Record FieldRecord(int16_t table, int16_t field, int16_t steps = 0) {
    Record r{};
    std::memcpy(r.data() + 2, &field, 2);
    std::memcpy(r.data() + 4, &table, 2);
    std::memcpy(r.data() + 6, &steps, 2);
    return r;
  }
  static int16_t I16(const std::vector<uint8_t>& r, size_t at) {
    int16_t v;
    std::memcpy(&v, r.data() + at, 2);
    return v;
  }
  std::vector<uint32_t> ids_;
};

TEST_F(ReferenceServicesTest, RecordsAreMadeFromNamesAndNumbers) {
  struct Case {
    const char* name;
    int16_t table, field;
    int16_t result;
    int kind;     // -1: no record; 0 field; 1 variable
    int varKind;  // variables: 0 local, 1 process, 2 interprocess
    const char* stored;
    int16_t wantTable, wantField;
  } const cases[] = {
      {"vAbc", 0, 0, 0, 1, 1, "vAbc", 0, 0},
      {"<>vShared", 0, 0, 0, 1, 2, "vShared", 0, 0},
      {"$local", 0, 0, 0, 1, 0, "local", 0, 0},
      {"[Orders]Total", 0, 0, 0, 0, 0, "", 2, 1},
      {"", 2, 1, 0, 0, 0, "", 2, 1},
      {"", 1, 0, 0, 0, 0, "", 1, 0},
      {"", 3, 1, 4001, -1, 0, "", 0, 0},
      {"", -1, 1, 4001, -1, 0, "", 0, 0},
      {"", 2, 2, 4003, -1, 0, "", 0, 0},
      {"", 2, -1, 4003, -1, 0, "", 0, 0},
      {"", 0, 0, 0, -1, 0, "", 0, 0},
      {"12", 0, 0, 0, -1, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    const auto [record, result] = Make(c.name, c.table, c.field);
    const std::string what =
        std::string(c.name) + " " + std::to_string(c.table) + ":" + std::to_string(c.field);
    EXPECT_EQ(result, c.result) << what;
    if (c.kind < 0) {
      EXPECT_TRUE(record.empty()) << what;
      continue;
    }
    ASSERT_EQ(record.size(), 42u) << what;
    EXPECT_EQ(record[0], c.kind) << what;
    if (c.kind == 1) {
      EXPECT_EQ(record[1], c.varKind) << what;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 3), record[2]),
                std::string(c.stored))
          << what;
      EXPECT_EQ(I16(record, 34), -1) << what << ": no element";
    } else {
      EXPECT_EQ(I16(record, 4), c.wantTable) << what;
      EXPECT_EQ(I16(record, 2), c.wantField) << what;
      EXPECT_EQ(I16(record, 6), 0) << what;
    }
  }
}

TEST_F(ReferenceServicesTest, VariablesAreAssignedAndReadThroughARecord) {
  auto made = Make("vCount").first;
  ASSERT_EQ(made.size(), 42u);
  Record record;
  std::copy(made.begin(), made.end(), record.begin());
  ValueCell seven = MakeLongCell(7);
  EXPECT_EQ(Through(586, &record, &seven), 0);
  ValueCell read = MakeLongCell(-3);
  EXPECT_EQ(Through(585, &record, &read), 0);
  EXPECT_EQ(read.type, kValLong);
  EXPECT_EQ(CellLong(read), 7);

  // An interprocess record reads nothing of the process variable.
  Record other = VariableRecord(2, "vCount");
  EXPECT_EQ(Through(585, &other, &read), 0);
  EXPECT_EQ(read.type, kValUndefined);
}

TEST_F(ReferenceServicesTest, FieldsAreReadAndCheckedThroughARecord) {
  Record total = FieldRecord(2, 1);
  ValueCell cell = MakeLongCell(5);
  EXPECT_EQ(Through(585, &total, &cell), 0);
  EXPECT_EQ(cell.type, kValReal) << "no current record: the field type's empty value";
  EXPECT_EQ(CellReal(cell), 0);
  ValueCell value = MakeLongCell(5);
  EXPECT_EQ(Through(586, &total, &value), 0);
}

TEST_F(ReferenceServicesTest, AFieldOfTheCurrentRecordIsAssignedAndRead) {
  const TbxHandle orders = EngineTableDescriptor(2);
  TbxHandle record;
  ASSERT_EQ(RecordNewEmpty(orders, &record, false), 0);
  TableState* state = CurrentTableState(2);
  ASSERT_NE(state, nullptr);
  state->record = record;
  state->currentRecord = -3;
  Record total = FieldRecord(2, 1);
  ValueCell value = MakeRealCell(2.5);
  EXPECT_EQ(Through(586, &total, &value), 0);
  ValueCell read;
  EXPECT_EQ(Through(585, &total, &read), 0);
  EXPECT_EQ(read.type, kValReal);
  EXPECT_EQ(CellReal(read), 2.5);
  // A value the field's type does not take is not reported as done.
  ValueCell flag;
  flag.type = kValBoolean;
  SetCellBoolean(flag, true);
  EXPECT_EQ(Through(586, &total, &flag), 18);
  EXPECT_EQ(Through(585, &total, &read), 0);
  EXPECT_EQ(CellReal(read), 2.5);
  state->record = TbxHandle{};
  state->currentRecord = -1;
  RecordDispose(orders, record);
}

TEST_F(ReferenceServicesTest, DamagedRecordsAndUnknownIdsChangeNothing) {
  Record steps = FieldRecord(2, 1);
  steps[6] = 6;
  Record negativeSteps = FieldRecord(2, 1, -1);
  Record badKind = VariableRecord(1, "vX");
  badKind[0] = 2;
  struct Case {
    const char* what;
    Record record;
    int32_t size;
    int16_t result;
  } const cases[] = {
      {"an invalid kind", badKind, 42, -1},
      {"a variable kind above 2", VariableRecord(3, "vX"), 42, -1},
      {"six subtable steps", steps, 42, -1},
      {"a negative step count", negativeSteps, 42, -1},
      {"a buffer shorter than a record", VariableRecord(1, "vX"), 41, -1},
      {"a table below 0", FieldRecord(-1, 1), 42, 4001},
      {"a table above the count", FieldRecord(3, 1), 42, 4001},
  };
  for (const Case& c : cases) {
    for (const int16_t service : {585, 586}) {
      Record r = c.record;
      ValueCell cell = MakeLongCell(9);
      EXPECT_EQ(Through(service, &r, &cell, c.size), c.result) << c.what << " " << service;
      EXPECT_EQ(cell.type, kValLong) << c.what << " " << service;
      EXPECT_EQ(CellLong(cell), 9) << c.what << " " << service;
    }
  }
  ValueCell probe;
  EXPECT_FALSE(GetVariableValue(nullptr, kVarProcess, P("vX"), &probe, nullptr, nullptr, nullptr));

  // No record id, or an unknown cell.
  PluginParamBlock b{};
  PluginCallback(585, &b);
  EXPECT_EQ(b.result, -1);
  Record r = VariableRecord(1, "vX");
  b.paramA = int32_t(Register(HostObjectKind::kBuffer, r.data(), 42));
  b.pointer = 0x7FFF0001;
  PluginCallback(586, &b);
  EXPECT_EQ(b.result, -1);
}

std::string gAsked;
int16_t gCode = 0;
void FakeHook(HostRequest* request) {
  gCode = HostRequestCode;
  gAsked.assign(reinterpret_cast<const char*>(request->name + 1), request->name[0]);
  request->result = gAsked == "VKNOWN" ? 0x01020304 : 0;
}

TEST_F(ReferenceServicesTest, NamesAreResolvedThroughTheHostHook) {
  PluginParamBlock b{};
  b.text[0] = 6;
  std::memcpy(b.text + 1, "vKnown", 6);
  PluginCallback(532, &b);
  EXPECT_EQ(b.result, -1) << "no hook";
  EXPECT_EQ(b.text[0], 6);

  HostRuntimeHook = &FakeHook;
  b.flagA = 1;
  PluginCallback(532, &b);
  EXPECT_EQ(b.result, 0);
  EXPECT_EQ(gCode, kHostRequestObjectVariable);
  EXPECT_EQ(gAsked, "VKNOWN");
  EXPECT_EQ(b.text[0], 5);
  EXPECT_EQ(b.text[1], 3);
  int32_t reference;
  std::memcpy(&reference, b.text + 2, 4);
  EXPECT_EQ(reference, 0x01020304);

  PluginParamBlock unknown{};
  unknown.text[0] = 2;
  std::memcpy(unknown.text + 1, "vZ", 2);
  PluginCallback(532, &unknown);
  EXPECT_EQ(unknown.result, -1);
  EXPECT_EQ(gCode, kHostRequestVariable);
  EXPECT_EQ(unknown.text[0], 2) << "the name stays";
}

}  // namespace
