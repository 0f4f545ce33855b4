// A value typed into a unique field: the field's index is searched for it,
// the record being edited may keep its own value, and another record's
// value is refused with 24/4 naming the field.  The fixture gives the
// forms tests' Orders table a data file with two records (Total 10 and 20)
// and a unique index on Total.
#include "forms/entry/entry_unique.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawing/looks/appearance_manager.h"
#include "engine/cache/cache_manager.h"
#include "engine/cache/index_page_cache.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"
#include "engine/index/index_build.h"
#include "engine/index/index_create.h"
#include "engine/index/index_layer.h"
#include "engine/index/index_page_io.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/record_save.h"
#include "engine/records/table_states.h"
#include "forms/context/form_test_support.h"
#include "forms/controls/control_entry.h"
#include "forms/controls/form_control.h"
#include "forms/entry/entry_validation.h"
#include "forms/entry/saisierec.h"
#include "forms/records/form_records.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"
#include "language/values/value_cell.h"
#include "resources/runtime/alerts.h"
#include "tests/form_builder.h"

namespace {

constexpr int16_t kOrders = 2;
constexpr int16_t kTotal = 1;

class CaughtAlerts : public AlertPresenter {
 public:
  bool Confirm(const char*, uint32_t, TbxConstPString) override { return false; }
  void Attention(TbxConstPString message) override {
    shown.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
  }
  void Note(TbxConstPString) override {}
  void StackFull() override {}
  std::vector<std::string> shown;
};

class UniqueEntry : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    VI_CreateManager();
    SetAlertPresenter(&alerts_);
    SetUserAccessProc(&EveryAccessGroupOpen);
    InstallIndexLayer();
    ASSERT_EQ(DataFileCreate(FileSpecOf("Base.QzD"), 128, {}), 0);
    EngineSizeLockAreas(EngineTableCount(), 16, kMaxSegments);
    for (int16_t t = 1; t <= EngineTableCount(); ++t) ASSERT_EQ(DataFileAddTable(), 0);
    for (const double total : {10.0, 20.0}) AddOrder(total);
    IndexDefinition def;
    def.table = kOrders;
    def.field = kTotal;
    const int16_t index = CreateIndexDescriptor(kFieldReal, def, 0);
    ASSERT_GT(index, 0);
    ASSERT_EQ(BuildIndexSorted(def, index, 48), 0);
    MarkField(index, kFieldFlagIndexed | kFieldFlagUnique);
  }
  void TearDown() override {
    entry_.reset();
    if (CurrentIndexNumber() != 0) EndIndexUpdate();
    EngineProcessStateRelease(CurrentEngineProcess());
    IndexPageCacheReset();
    ResetIndexLayerForTests();
    ResetCacheFlushForTests();
    ResetDataFileForTests();
    EngineFreeLockAreas();
    SetUserAccessProc(nullptr);
    SetAlertPresenter(nullptr);
    DeleteVIManager();
    if (madeMgr_) DeleteGlobalMemoryMgr();
    FormsTest::TearDown();
  }

  static void AddOrder(double total) {
    GotoRecord(kOrders, -4, true, nullptr);
    TableState* s = CurrentTableState(kOrders);
    ASSERT_TRUE(s && s->record.id);
    FieldValueCell c;
    c.real = total;
    ASSERT_EQ(RecordSetFieldValue(EngineTableDescriptor(kOrders), s->record, kTotal, c), 0);
    s->changed = 1;
    ASSERT_EQ(SaveNewRecord(kOrders, -1), 0);
    TableReleaseCurrent(kOrders);
  }
  // The field's index number and flags in the loaded descriptor.
  static void MarkField(int16_t index, uint16_t flags) {
    auto* d = static_cast<uint8_t*>(TbxHandleDeref(EngineTableDescriptor(kOrders)));
    const int32_t at = kDescriptorHeadBytes + (kTotal - 1) * kFieldDescriptorBytes;
    std::memcpy(d + at + kFieldIndexNumber, &index, 2);
    uint16_t word = 0;
    std::memcpy(&word, d + at + kFieldFlags, 2);
    word |= flags;
    std::memcpy(d + at + kFieldFlags, &word, 2);
  }
  // A form of one Total field of Orders, with record number loaded.
  VFormObject_Control* FormOnRecord(int32_t number) {
    if (number >= 0) {
      GotoRecord(kOrders, number, true, nullptr);  // answers the changed flag
      EXPECT_EQ(EntryCurrentRecordNumber(kOrders), number);
    }
    FormBuilder form(1);
    const TbxHandle h = form.Add(1, kFormObjField, {10, 10, 30, 200}, "Total");
    ObjPut16(h, kFieldNumber, kTotal);
    FormBuilder::SetByte(h, kFieldTable, uint8_t(kOrders));
    FormBuilder::SetByte(h, kFieldFocusable, 1);
    FormBuilder::SetByte(h, kFieldTabFocus, 1);
    entry_ = std::make_unique<saisierec>(nullptr);
    EXPECT_TRUE(entry_->AdoptFormRecord(form.Take()));
    return dynamic_cast<VFormObject_Control*>(FormObjectOfRecord(h));
  }
  static double Total() {
    const TableState* s = CurrentTableState(kOrders);
    FieldValueCell c;
    RecordGetFieldValue(EngineTableDescriptor(kOrders), s->record, kTotal, &c);
    return c.real;
  }
  std::pair<int, int> Message() {
    if (alerts_.shown.empty()) return {0, 0};
    int16_t list = 0, item = 0;
    LastEntryMessage(&list, &item);
    return {list, item};
  }

  CaughtAlerts alerts_;
  std::unique_ptr<saisierec> entry_;
  bool madeMgr_ = false;
};

TEST_F(UniqueEntry, TheRecordsOwnValuePassesAnotherRecordsIsRefusedNamingTheField) {
  VFormObject_Control* total = FormOnRecord(0);
  ASSERT_NE(total, nullptr);
  ASSERT_EQ(EntryCurrentRecordNumber(kOrders), 0);
  struct Case {
    double value;
    int32_t current;
    bool passes;
  };
  const Case cases[] = {
      {10, 0, true},    // the edited record's own value
      {20, 0, false},   // record 1's
      {20, 1, true},    // record 1 editing its own
      {10, -3, false},  // a new record may take no stored value
      {15, 0, true},    // nobody's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " in record " + std::to_string(c.current));
    alerts_.shown.clear();
    const ValueCell cell = MakeRealCell(c.value);
    EXPECT_EQ(CheckUniqueEntry(total, cell, c.current), c.passes);
    if (c.passes) {
      EXPECT_TRUE(alerts_.shown.empty());
    } else {
      EXPECT_EQ(Message(), std::make_pair(24, 4));
      ASSERT_EQ(alerts_.shown.size(), 1u);
      EXPECT_NE(alerts_.shown[0].find("Total"), std::string::npos) << alerts_.shown[0];
    }
  }
}

TEST_F(UniqueEntry, TypedValuesAreCheckedBeforeTheyAreStored) {
  VFormObject_Control* total = FormOnRecord(0);
  ASSERT_NE(total, nullptr);
  // Another record's value: refused, the field keeps its value.
  EXPECT_FALSE(AcceptEnteredValue(total, false, "20"));
  EXPECT_EQ(Message(), std::make_pair(24, 4));
  EXPECT_EQ(Total(), 10);
  // Its own value and a new one pass and are stored.
  alerts_.shown.clear();
  EXPECT_TRUE(AcceptEnteredValue(total, false, "10"));
  EXPECT_TRUE(AcceptEnteredValue(total, false, "30"));
  EXPECT_TRUE(alerts_.shown.empty());
  EXPECT_EQ(Total(), 30);
  // Quiet entries skip the check.
  EXPECT_TRUE(AcceptEnteredValue(total, true, "20"));
}

TEST_F(UniqueEntry, AFieldWithoutUniqueFlagOrIndexPasses) {
  VFormObject_Control* total = FormOnRecord(0);
  ASSERT_NE(total, nullptr);
  auto* d = static_cast<uint8_t*>(TbxHandleDeref(EngineTableDescriptor(kOrders)));
  const int32_t at = kDescriptorHeadBytes + (kTotal - 1) * kFieldDescriptorBytes + kFieldFlags;
  uint16_t word = 0;
  std::memcpy(&word, d + at, 2);
  const uint16_t unique = uint16_t(word & ~kFieldFlagIndexed);
  std::memcpy(d + at, &unique, 2);
  EXPECT_TRUE(CheckUniqueEntry(total, MakeRealCell(20), 0));
  const uint16_t indexed = uint16_t(word & ~kFieldFlagUnique);
  std::memcpy(d + at, &indexed, 2);
  EXPECT_TRUE(CheckUniqueEntry(total, MakeRealCell(20), 0));
  // A value of a type the field's index does not take searches nothing.
  std::memcpy(d + at, &word, 2);
  EXPECT_EQ(EntryIndexKey(kFieldReal, MakeDateCell(DateRec{})).type, 5);
  EXPECT_TRUE(CheckUniqueEntry(total, MakeDateCell(DateRec{}), 0));
  EXPECT_TRUE(alerts_.shown.empty());
}

TEST(EntryIndexKeyOf, CellsBecomeTheKeysOfTheFieldsIndex) {
  ValueCell text = MakeLongCell(7);
  IndexKeyValue k = EntryIndexKey(kFieldLongInteger, text);
  int32_t v = 0;
  std::memcpy(&v, k.bytes, 4);
  EXPECT_EQ(k.type, kFieldLongInteger);
  EXPECT_EQ(v, 7);
  k = EntryIndexKey(kFieldReal, MakeLongCell(3));
  EXPECT_EQ(k.real, 3.0);
  const unsigned char s[] =
      "\x03"
      "abc";
  k = EntryIndexKey(kFieldAlpha, MakeStringCell(s));
  EXPECT_EQ(k.type, kFieldAlpha);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(k.alpha + 1), k.alpha[0]), "abc");
  EXPECT_EQ(EntryIndexKey(kFieldText, text).type, 5);
}

}  // namespace
