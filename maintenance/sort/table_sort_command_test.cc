// The maintenance's table sort: the choice by name, what a sort records, and
// the menu commands' dispatch.
#include "maintenance/sort/table_sort_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/sort/selection_access.h"
#include "engine/sort/sort_services.h"
#include "engine/sort/sort_table.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/sort_criteria.h"
#include "maintenance/app/maintenance_services.h"
#include "maintenance/database/database_test_support.h"
#include "maintenance/database/open_database.h"
#include "platform/tbx_files.h"
#include "maintenance/registers/damage_registers.h"
#include "resources/runtime/text_compare.h"

namespace {

using database_test::DatabaseTest;

TableNameEntry Entry(const char* name, int16_t table) {
  TableNameEntry e;
  e.name[0] = uint8_t(std::strlen(name));
  std::memcpy(e.name + 1, name, e.name[0]);
  e.table = table;
  return e;
}

TEST(SortTableNamesTest, NamesComeInCollatedOrder) {
  std::vector<TableNameEntry> entries = {Entry("Orders", 1),   Entry("clients", 2),
                                         Entry("Articles", 3), Entry("Orders", 4),
                                         Entry("Zones", 5),    Entry("", 6)};
  SortTableNames(int32_t(entries.size()), entries.data());
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    EXPECT_NE(PStrCompareCollated(entries[i].name, entries[i + 1].name, false), 1) << i;
  EXPECT_EQ(entries.front().table, 6);  // the empty name first
  EXPECT_EQ(entries.back().table, 5);
}

int16_t gCriterionTable = 0;

class TableSortCommandTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (WithServices()) InstallMaintenanceServices();
    fixtures::DataBuildOptions o;
    o.records = 30;
    o.deleteEvery = 7;
    BuildDatabase(fixtures::EveryTypeTables(), o);
    ASSERT_EQ(OpenDatabase(0, Structure()), 0);
    InstallSelectionAccess();
  }
  void TearDown() override {
    SetEngineWorkServices({});
    DatabaseTest::TearDown();
  }
  static int32_t SortCounter() {
    int32_t counter;
    std::memcpy(&counter, static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.tableBlock)) + 8, 4);
    return counter;
  }
  static bool HasDate(int16_t id) {
    int16_t y = 0, m = 0, d = 0;
    return ReadOperationDate(id, &y, &m, &d) && y > 0;
  }
  virtual bool WithServices() const { return true; }
};

// The program without its maintenance services (each test runs in a
// process of its own, so none were installed).
class TableSortWithoutServicesTest : public TableSortCommandTest {
 protected:
  bool WithServices() const override { return false; }
};

TEST_F(TableSortWithoutServicesTest, TheSortRefusesAsNotAvailableAndWritesNothing) {
  ASSERT_FALSE(MaintenanceServicesInstalled());
  CloseDatabase();
  const std::vector<uint8_t> data = ReadBytes("Base.QzD");
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  questions_.PushTable(fixtures::EveryTypeTables()[1].name);
  EXPECT_FALSE(SortTableCommand());
  EXPECT_TRUE(Asked("alert:The table sort is not available"))
      << testing::PrintToString(questions_.asked);
  EXPECT_FALSE(HasDate(11));
  CloseDatabase();
  EXPECT_EQ(ReadBytes("Base.QzD"), data);
}

TEST_F(TableSortCommandTest, NoTableChosenSortsNothingAndStoresNoDate) {
  const int32_t before = SortCounter();
  EXPECT_FALSE(SortTableCommand());  // the scripted questions choose none
  EXPECT_EQ(SortCounter(), before);
  EXPECT_FALSE(HasDate(11));
}

TEST_F(TableSortCommandTest, ACancelledOrderBySortsNothing) {
  questions_.PushTable(fixtures::EveryTypeTables()[0].name);
  EXPECT_FALSE(SortTableCommand());  // no Order By dialog: cancelled
  EXPECT_FALSE(HasDate(11));
}

TEST_F(TableSortCommandTest, ASortedTableIsRecordedInTheFileAndTheDates) {
  EngineWorkServices work;
  work.order_by_dialog = [](int16_t table) {
    gCriterionTable = table;
    return AddSortCriterion(table, true, 0, 2, 0, TbxHandle{});  // its long integer, descending
  };
  SetEngineWorkServices(work);
  questions_.PushTable(fixtures::EveryTypeTables()[1].name);
  const int32_t before = SortCounter();
  ASSERT_TRUE(SortTableCommand()) << testing::PrintToString(questions_.asked) << " table "
                                  << gCriterionTable << " err " << LastEngineError;
  EXPECT_EQ(gCriterionTable, 2);
  EXPECT_TRUE(SortAccepted());
  EXPECT_EQ(SortCounter(), before + 1);
  EXPECT_EQ(static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.tableBlock))[27], 0);
  EXPECT_TRUE(HasDate(11));
  EXPECT_TRUE(HasDate(5));
}

// Every write of the command before it stores the dates fails in turn (once),
// each run on a new copy of the database: a run that met a failed write never
// shows the dates of a recorded sort.  (The dates' own writes are left out: a
// failed resource map write keeps the date in the open companion.)
TEST_F(TableSortCommandTest, AFailedWriteNeverRecordsTheDates) {
  EngineWorkServices work;
  work.order_by_dialog = [](int16_t table) {
    return AddSortCriterion(table, true, 0, 2, 0, TbxHandle{});
  };
  SetEngineWorkServices(work);
  const auto fresh = [this] {
    CloseDatabaseAfterFailure();
    ResetEngine();
    tbx::CloseAllFiles();
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      std::filesystem::remove_all(e.path());
    fixtures::DataBuildOptions o;
    o.records = 30;
    o.deleteEvery = 7;
    BuildDatabase(fixtures::EveryTypeTables(), o);
    ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  };
  // The writes of the two dates, on a database that has none yet.
  int64_t start = tbx::FileWriteCount();
  StoreOperationDate(11);
  StoreOperationDate(5);
  const int64_t dateWrites = tbx::FileWriteCount() - start;
  fresh();

  struct Run {
    bool sorted, dates;
  };
  std::vector<Run> runs;
  int64_t total = 0;
  for (int64_t n = 1; n < 400; ++n) {
    if (n > 1) fresh();
    questions_.PushTable(fixtures::EveryTypeTables()[1].name);
    start = tbx::FileWriteCount();
    tbx::FailFileWrite(n, kDskFulErr);
    const bool sorted = SortTableCommand();
    const int64_t made = tbx::FileWriteCount() - start;
    tbx::FailFileWrite(0, kNoErr);
    if (made < n) {
      EXPECT_TRUE(sorted);
      EXPECT_TRUE(HasDate(11) && HasDate(5));
      total = made;
      break;
    }
    runs.push_back(Run{sorted, HasDate(11) && HasDate(5)});
  }
  ASSERT_GT(total, dateWrites) << "the sort writes the data file";
  for (int64_t n = 1; n <= total - dateWrites; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    EXPECT_FALSE(runs[size_t(n - 1)].dates);
    EXPECT_FALSE(runs[size_t(n - 1)].sorted);
  }
}

struct Calls {
  int ended = 0, reopened = 0, page = 0, preferences = 0, unhighlighted = 0;
  bool dialog = false;
};
Calls gCalls;

TEST(ToolsMenuCommandTest, CommandsGoWhereTheyBelong) {
  ToolsMenuHooks hooks;
  hooks.end_loop = [] { ++gCalls.ended; };
  hooks.request_reopen = [] { ++gCalls.reopened; };
  hooks.dialog_open = [] { return gCalls.dialog; };
  hooks.show_page = [](int16_t page) { gCalls.page = page; };
  hooks.edit_preferences = [] { ++gCalls.preferences; };
  hooks.unhighlight_menu = [] { ++gCalls.unhighlighted; };
  SetToolsMenuHooks(hooks);
  gCalls = Calls{};
  ToolsMenuCommand(kCommandFirstPage + 2);  // no dialog: nothing
  ToolsMenuCommand(kCommandPreferences);
  EXPECT_EQ(gCalls.page, 0);
  EXPECT_EQ(gCalls.preferences, 0);
  gCalls.dialog = true;
  ToolsMenuCommand(kCommandFirstPage + 2);
  EXPECT_EQ(gCalls.page, 3);
  ToolsMenuCommand(kCommandPreferences);
  EXPECT_EQ(gCalls.preferences, 1);
  ToolsMenuCommand(kCommandQuit);
  EXPECT_EQ(gCalls.ended, 1);
  EXPECT_EQ(gCalls.reopened, 0);
  ToolsMenuCommand(kCommandReopen);
  EXPECT_EQ(gCalls.ended, 2);
  EXPECT_EQ(gCalls.reopened, 1);
  ToolsMenuCommand(0x12345678);  // unknown: nothing but the menu title
  EXPECT_EQ(gCalls.unhighlighted, 7);
  SetToolsMenuHooks({});
}

}  // namespace
