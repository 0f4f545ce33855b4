// Test fixture of the selection layer: a data file with four tables (1: a
// long integer "n"; 2: an alpha "name"; 3: a long integer that copies table
// 1's "n" as a related value; 4: an alpha and a subtable of lines), the layer
// installed, the private temporary folder inside the test's folder and a
// switchable running process (each with its own engine state).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/records/table_states.h"
#include "engine/select/named_selections.h"
#include "engine/select/named_sets.h"
#include "engine/select/selection.h"
#include "engine/select/selection_temp_folder.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_fixture_test_support.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_buffer.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_delete.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_reservations.h"
#include "engine/records/record_save.h"
#include "engine/records/transaction_map.h"
#include "engine/context/write_section.h"
#include "platform/tbx_files.h"
#include "processes/process_seam.h"

namespace select_test {

inline int16_t gProcess = 1;
inline std::map<int16_t, EngineProcessState>* gStates = nullptr;
inline int16_t gRefusedGroup = 0;  // the access group the user lacks (0 none)
inline int16_t CurrentProcessForTest() { return gProcess; }
inline bool AccessForTest(int16_t group) { return group == 0 || group != gRefusedGroup; }
inline EngineProcessState* StateForTest() { return &(*gStates)[gProcess]; }

class SelectTest : public engine_test::EngineFileTest {
 protected:
  static constexpr int16_t kNumbers = 1;  // long integer "n"
  static constexpr int16_t kNames = 2;    // alpha "name"
  static constexpr int16_t kRelated = 3;  // "n" related to table 1 field 1
  static constexpr int16_t kOrders = 4;   // "title", subtable "lines"
  static constexpr int16_t kLinesId = 2001;

  void SetUp() override {
    EngineFileTest::SetUp();
    gProcess = 1;
    gStates = &states_;
    SetEngineProcessStateProc(StateForTest);
    ProcessTestSeam seam;
    seam.current_process = CurrentProcessForTest;
    SetUserAccessProc(AccessForTest);
    gRefusedGroup = 0;
    SetProcessTestSeam(seam);
    InstallSelectionLayer();
    engine_test::FieldSpecForTest related{"n", kFieldLongInteger};
    related.relatedTable = kNumbers;
    related.relatedField = 1;
    related.flags = 0x0001;
    ASSERT_EQ(CreateDataFile(
                  {{{"n", kFieldLongInteger}},
                   {{"name", kFieldAlpha, 20}},
                   {related, {"note", kFieldText}},
                   {{"title", kFieldAlpha, 20}, {"lines", kFieldSubtable, 0, uint16_t(kLinesId)}}}),
              0);
    EngineAddSubtableDescriptor(
        kLinesId,
        engine_test::MakeDescriptor(0, {{"what", kFieldAlpha, 10}, {"n", kFieldLongInteger}}));
    const std::string tmpf = dir_;
    std::vector<unsigned char> setting(tmpf.size() + 1);
    setting[0] = uint8_t(tmpf.size());
    std::memcpy(setting.data() + 1, tmpf.data(), tmpf.size());
    EngineChooseTemporaryParent(1, setting.data(), kTbxVolume, folder_);
  }

  void TearDown() override {
    for (auto& [process, state] : states_) {
      gProcess = process;
      for (int16_t t = 1; t <= EngineTableCount(); ++t) {
        if (CurrentTableState(t)) TableReleaseCurrent(int16_t(-t));
        ReleaseProcessReservations(t, process);
      }
      state.transactionActive = 0;
      EngineProcessStateRelease(&state);
    }
    gProcess = 1;
    for (int16_t t = 1; t <= EngineTableCount(); ++t) RecordCacheReleaseTable(t);
    ResetSelectionLayerForTests();
    EngineTemporaryFolderRemove();
    EngineChooseTemporaryParent(0, nullptr, 0, 0);
    ResetRecordNumbersForTests();
    ResetWriteSectionForTests();
    SetEngineProcessStateProc(nullptr);
    SetEngineProcessStatesProc(nullptr);
    SetEngineProcessReleaseProc(nullptr);
    SetRecordSelectionHooks(RecordSelectionHooks{});
    SetUserAccessProc(nullptr);
    SetProcessTestSeam({});
    EngineFileTest::TearDown();
    ResetCacheZoneForTests();
    gStates = nullptr;
  }

  TableState* State(int16_t table) { return CurrentTableState(table); }

  // A new saved record of the numbers table holding v; its number.
  int32_t SaveNumber(int32_t v) {
    GotoRecord(kNumbers, -3, true, nullptr);
    FieldValueCell c;
    c.longValue = v;
    EXPECT_EQ(RecordSetFieldValue(EngineTableDescriptor(kNumbers), State(kNumbers)->record, 1, c),
              0);
    EXPECT_EQ(SaveNewRecord(kNumbers, -1), 0);
    return State(kNumbers)->currentRecord;
  }
  void SaveNumbers(int32_t count) {
    for (int32_t i = 0; i < count; ++i) SaveNumber(i * 10);
    TableReleaseCurrent(kNumbers);
  }

  // Makes the table's selection the given records, as an array.
  void SelectRecords(int16_t table, const std::vector<int32_t>& records) {
    SetSelectionSize(table, 0);
    SetSelectionSize(table, int32_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i) SelectionSetAt(int32_t(i), table, records[i]);
  }
  std::vector<int32_t> Selected(int16_t table) {
    std::vector<int32_t> out;
    for (int32_t p = 0; p < SelectionCount(table); ++p) out.push_back(SelectionGetAt(p, table));
    return out;
  }

  // Pretends the table has count records (only the bit extent needs them).
  void SetRecordCount(int16_t table, int32_t count) {
    DataTableEntry entry = TableEntry(table);
    entry.recordCount = count;
    ASSERT_TRUE(PutTableEntry(table, entry));
  }

  // The native path of a file in the private temporary folder.
  std::string PrivateFile(const std::string& name) const {
    return std::string(EngineTemporaryFolderPath()) + "/" + name;
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  std::map<int16_t, EngineProcessState> states_;
};

inline std::vector<unsigned char> P(const std::string& s) {
  std::vector<unsigned char> out(s.size() + 1);
  out[0] = uint8_t(s.size());
  std::memcpy(out.data() + 1, s.data(), s.size());
  return out;
}

}  // namespace select_test
