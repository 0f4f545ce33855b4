// Test support of the index walks: the table fixture of the sort tests with
// selections kept in plain arrays (the selection access routines of
// selection_access.h), a stop request and an access group that tests switch.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/index/index_query.h"
#include "engine/index/index_read_ahead.h"
#include "engine/index/index_transaction.h"
#include "engine/records/table_states.h"
#include "engine/sort/live_records.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/sort_services.h"
#include "engine/sort/sort_table.h"
#include "engine/sort/table_test_support.h"
#include "engine/context/engine_services.h"
#include "engine/walk/index_sort.h"

namespace walk_test {

inline std::map<int16_t, std::vector<int32_t>> gSelections;
inline int32_t gWrites = 0;
inline bool gStop = false;
inline int16_t gDeniedGroup = 0;  // the group the user is not in (0: none)

class WalkTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    gSelections.clear();
    gWrites = 0;
    gStop = false;
    gDeniedGroup = 0;
    SelectionAccessHooks hooks;
    hooks.read = [](int16_t table, std::vector<int32_t>* r) {
      *r = gSelections[table];
      return true;
    };
    hooks.write = [](int16_t table, const std::vector<int32_t>& r) {
      gSelections[table] = r;
      ++gWrites;
      return true;
    };
    hooks.write_bitmap = [](int16_t table, const std::vector<uint8_t>& bits) {
      gSelections[table] = BitmapRecords(bits, int32_t(bits.size() * 8));
      ++gWrites;
      return true;
    };
    SetSelectionAccessHooks(hooks);
    EngineWorkServices work;
    work.stop_requested = [] { return gStop; };
    SetEngineWorkServices(work);
    SetUserAccessProc([](int16_t group) { return group == 0 || group != gDeniedGroup; });
  }
  void TearDown() override {
    IndexQueryReleaseFound();
    if (CurrentIndexNumber() != 0) EndIndexUpdate();
    if (CurrentEngineProcess()->transactionActive) {
      IndexTransactionDiscard();
      CurrentEngineProcess()->transactionActive = 0;
    }
    SetSelectionAccessHooks({});
    SetEngineWorkServices({});
    SetUserAccessProc(nullptr);
    ResetTableSortThresholdsForTests();
    ResetIndexReadAheadForTests();
    ResetSortTableForTests();
    TableTest::TearDown();
  }

  // Refuses the table's read access to the user.
  static void DenyRead(int16_t table) {
    EngineTable(table)->accessGroups[0] = 7;
    gDeniedGroup = 7;
  }

  // Starts a transaction in which `created` records may be made in table 1.
  static void StartTransaction(int32_t created) {
    CurrentEngineProcess()->transactionActive = 1;
    CurrentTableState(1)->transactionNumbers = created;
    ASSERT_TRUE(IndexTransactionStart());
  }
};

}  // namespace walk_test
