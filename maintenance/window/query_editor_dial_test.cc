// The query editor on its form of the program's resource file, played as a
// person plays it: clicks on the form's objects and keys.  A field and a
// comparator picked, a value typed and Return on the last line give the
// first line (logic none) and a second one (AND); deleting the only line
// leaves "Bok" unable to end the dialog; the opening is its golden.
#include "maintenance/window/query_editor_dial.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/context/engine_test_support.h"
#include "engine/datafile/table_list.h"
#include "grid/start/grid_start.h"
#include "kernel/containers/memory_mgr.h"
#include "maintenance/window/window_test_support.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "processes/event_queues.h"
#include "tests/golden.h"

namespace {

// Where the form's objects are (form coordinates: vertical, horizontal).
constexpr TbxPoint kFirstField{42, 60};
constexpr TbxPoint kFirstComparator{40, 300};
constexpr TbxPoint kValue{86, 490};
constexpr TbxPoint kDelete{178, 490};
constexpr TbxPoint kCancel{341, 305};
constexpr TbxPoint kSearch{341, 509};

class SearchForm : public window_test::WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    // The summary is a list box, drawn by the grid.
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    InstallGridServices();
    EngineSetTableCount(1);
    EngineTable(1)->descriptor = engine_test::MakeDescriptor(
        1, {{"Name", kFieldAlpha, 20}, {"Amount", kFieldReal}, {"Flag", kFieldBoolean}});
    query_.table = 1;
    query_.descriptor = EngineTableDescriptor(1);
    query_.lines.resize(1);
    query_.paths.resize(1);
  }
  void TearDown() override {
    EngineClearTables();
    RemoveGridServices();
    WindowLayerTest::TearDown();
    DeleteGlobalMemoryMgr();
  }

  // Runs the editor in a process; once its window is drawn, each step of
  // the person is sent in turn, a few rounds apart.
  void Play(const std::vector<std::function<void()>>& steps, const char* golden = nullptr) {
    KeepInputComing();
    done_ = false;
    process_ = Spawn([this] {
      ProcessYield();
      accepted_ = QueryEditorDialog(&query_);
      done_ = true;
      for (;;) ProcessYield();
    });
    size_t next = 0;
    int roundsOpen = 0;
    for (int i = 0; i < 2000 && !done_; ++i) {
      Rounds(1);
      clock_.AdvanceTicks(1);
      if (TbxWindowListFirst() == 0 || ++roundsOpen % 15 != 0) continue;
      if (roundsOpen == 15 && golden != nullptr) {
        const TbxRaster* raster = TbxPortRaster(TbxWindowPort(TbxWindowListFirst()));
        ASSERT_NE(raster, nullptr);
        EXPECT_TRUE(MatchesGolden(*raster, golden));
      }
      if (next < steps.size()) steps[next++]();
    }
    EXPECT_TRUE(done_);
    EXPECT_EQ(next, steps.size()) << "the dialog ended early";
  }
  std::function<void()> Click(TbxPoint at) {
    return [this, at] {
      const TbxRect content = TbxWindowContentRect(TbxWindowListFirst());
      ProcessEventRecord e;
      e.kind = kEventMouseDown;
      e.where = TbxPoint{int16_t(content.top + at.v), int16_t(content.left + at.h)};
      ProcessPostEventRecord(e, process_);
      e.kind = kEventMouseUp;
      ProcessPostEventRecord(e, process_);
    };
  }
  std::function<void()> Type(const std::string& text) {
    return [this, text] {
      for (const char c : text) Key(uint8_t(c));
    };
  }
  std::function<void()> Return() {
    return [this] { Key(13, 0x24); };
  }
  std::function<void()> StillOpen() {
    return [this] { EXPECT_FALSE(done_); };
  }
  void Key(uint8_t c, uint8_t code = 0) {
    ProcessEventRecord e;
    e.kind = kEventKeyDown;
    e.message = uint32_t(code) << 8 | c;
    ProcessPostEventRecord(e, process_);
  }

  QueryContext query_;
  bool accepted_ = false, done_ = false;
  int16_t process_ = 0;
};

TEST_F(SearchForm, AFieldAComparatorAValueAndReturnMakeTwoLines) {
  Play({Click(kFirstField), Click(kFirstComparator), Click(kValue), Type("Bob"), Return(),
        Click(kSearch)},
       "maintenance/search_form");
  EXPECT_TRUE(accepted_);
  EXPECT_TRUE(query_.run);
  EXPECT_FALSE(QueryInSelection());
  ASSERT_EQ(query_.lines.size(), 2u);
  const CriteriaLine& first = query_.lines[0];
  EXPECT_EQ(first.field, 1);
  EXPECT_EQ(first.table, 0);
  EXPECT_EQ(first.comparator, kCompareEqual);
  EXPECT_EQ(first.logic, kLogicNone);
  EXPECT_EQ(first.valueType, kFieldAlpha);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.value + 1), first.value[0]), "Bob");
  EXPECT_EQ(query_.lines[1].field, 0);
  EXPECT_EQ(query_.lines[1].logic, kLogicAnd);
}

TEST_F(SearchForm, WithTheOnlyLineDeletedSearchCannotEndIt) {
  Play({Click(kFirstField), Click(kFirstComparator), Click(kDelete), Click(kSearch), StillOpen(),
        Click(kCancel)});
  EXPECT_FALSE(accepted_);
  EXPECT_FALSE(query_.run);
  EXPECT_TRUE(query_.lines.empty());
}

}  // namespace
