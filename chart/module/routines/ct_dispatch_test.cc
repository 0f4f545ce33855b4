// The routine dispatcher: areas of routines 10 and 11, unknown numbers and
// area references, the last error of each host process, the error method
// and the question after a failed automatic store.
#include "chart/module/routines/ct_dispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "chart/module/routines/ct_errors.h"
#include "chart/testing/chart_test_support.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"

namespace {

class DispatchTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
  }
  int32_t PendingEvent(int32_t area) {
    std::vector<int32_t> p{area};
    return Routine(17, &p);
  }
  void NameErrorMethod() {
    host_.methods["OnChartError"] = 7;
    const uint8_t method[] = {12, 'O', 'n', 'C', 'h', 'a', 'r', 't', 'E', 'r', 'r', 'o', 'r'};
    std::memcpy(G().errorMethod, method, sizeof method);
  }
};

TEST_F(DispatchTest, RoutineTenMakesAnAreaOnAnInvisibleSurfaceAndElevenClosesIt) {
  const int32_t made = NewArea();
  ASSERT_NE(made, 0);
  const CtArea* area = CtAreaOf(TbxHandle{uint32_t(made)});
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->kind, kCtAreaRoutine);
  EXPECT_EQ(area->byRoutine, 1);
  ASSERT_NE(area->ownWindow, 0u);
  EXPECT_TRUE(TbxPortExists(area->ownWindow));
  EXPECT_EQ(TbxPortWindow(area->ownWindow), 0u);  // no window on any screen
  EXPECT_EQ(area->areaRect.bottom, 1000);
  EXPECT_EQ(area->view.zoom, 0x10000);
  const TbxPort surface = area->ownWindow;
  const int before = CountAreas();
  std::vector<int32_t> p{made};
  Routine(11, &p);
  EXPECT_EQ(G().lastError, 0);
  EXPECT_EQ(p[0], 0);  // the caller's reference is cleared
  EXPECT_EQ(CountAreas(), before - 1);
  EXPECT_FALSE(TbxPortExists(surface));
}

TEST_F(DispatchTest, AreaReferencesAndUnknownRoutines) {
  struct Case {
    const char* name;
    int32_t routine;
    int32_t reference;
    int16_t error;
  } cases[] = {
      {"area reference 0", 17, 0, kCtErrNoArea},
      {"a handle that is no area", 17, 12345, kCtErrNoArea},
      {"the default area", 17, -1, 0},
      {"closing no area", 11, 0, kCtErrNoArea},
      {"routine 122", 122, 0, 0},
      {"routine 1", 1, 0, 0},
      {"routine 501", 501, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> p{c.reference};
    const int32_t result = Routine(c.routine, &p);
    EXPECT_EQ(G().lastError, c.error);
    if (c.routine > 100) {
      EXPECT_EQ(result, 0);
    }
  }
}

TEST_F(DispatchTest, PendingEventOfTheAreaPhase) {
  const int32_t made = NewArea();
  CtArea* area = CtAreaOf(TbxHandle{uint32_t(made)});
  for (auto [phase, bits] : {std::pair{0, 0}, {1, 1}, {2, 2}, {5, 16}, {33, 0}, {-1, 0}}) {
    area->eventPhase = int16_t(phase);
    EXPECT_EQ(PendingEvent(made), bits) << phase;
  }
  EXPECT_EQ(area->busy, 0);
}

TEST_F(DispatchTest, AFailureThenASuccessLeavesNoEntry) {
  std::string text;
  EXPECT_EQ(LastError(&text), 0);
  EXPECT_EQ(text, "");
  CloseArea(0);
  EXPECT_EQ(LastError(&text), kCtErrNoArea);
  EXPECT_EQ(text, "The chart area is not open.");
  PendingEvent(-1);
  EXPECT_EQ(LastError(&text), 0);
  EXPECT_EQ(text, "");
  const auto* table = static_cast<const CtErrorTable*>(TbxHandleDeref(G().errorTable));
  EXPECT_EQ(table->count, 0);
}

TEST_F(DispatchTest, EachProcessKeepsItsOwnLastError) {
  host_.process = 3;
  CloseArea(0);
  host_.process = 4;
  PendingEvent(-1);
  EXPECT_EQ(LastError(), 0);
  host_.process = 3;
  EXPECT_EQ(LastError(), kCtErrNoArea);
  // Asking changes nothing: the code is still there, and still the last.
  EXPECT_EQ(LastError(), kCtErrNoArea);
  EXPECT_EQ(G().lastError, 0);  // process 4's routine ran last
  // A host that cannot tell the process falls back to the last routine's code.
  host_.Remove(91);
  CloseArea(0);
  host_.process = 4;
  EXPECT_EQ(LastError(), kCtErrNoArea);
}

TEST_F(DispatchTest, TheErrorMethodGetsTheAreaTheCodeAndItsText) {
  NameErrorMethod();
  CloseArea(0);
  ASSERT_EQ(host_.Count(118), 1);
  ASSERT_EQ(host_.methodCalls.size(), 1u);
  const FakeHost::MethodCall& call = host_.methodCalls[0];
  EXPECT_EQ(call.method, 7);
  ASSERT_EQ(call.count, 3);
  ValueCell cells[3];
  for (int i = 0; i < 3; ++i)
    std::memcpy(&cells[i], call.cells[size_t(i)].data(), sizeof(ValueCell));
  EXPECT_EQ(cells[0].type, kValLong);
  EXPECT_EQ(CellLong(cells[0]), int32_t(G().currentArea.id));
  EXPECT_EQ(CellLong(cells[1]), kCtErrNoArea);
  EXPECT_EQ(cells[2].type, kValString);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(cells[2].payload + 1), cells[2].payload[0]),
            "The chart area is not open.");
  // A code without a text (70) reaches the method with an empty one.
  CtCallErrorMethod(70);
  ASSERT_EQ(host_.methodCalls.size(), 2u);
  std::memcpy(&cells[1], host_.methodCalls[1].cells[1].data(), sizeof(ValueCell));
  std::memcpy(&cells[2], host_.methodCalls[1].cells[2].data(), sizeof(ValueCell));
  EXPECT_EQ(CellLong(cells[1]), 70);
  EXPECT_EQ(cells[2].payload[0], 0);
  // A success calls nothing, nor does a method the host does not know.
  PendingEvent(-1);
  host_.methods.clear();
  CloseArea(0);
  EXPECT_EQ(host_.Count(118), 2);
}

// The host's dialog services for "ct_AutoSaveError": the variables' values
// and enabled states, and whether the step reports a cancel.
struct FakeDialog {
  std::map<std::string, int32_t> values;
  std::map<std::string, bool> enabled;
  std::string form;
  bool cancel = false;
  bool closed = false;

  void Install(FakeHost& host) {
    auto name = [](const PluginParamBlock* b) {
      return std::string(reinterpret_cast<const char*>(b->name));
    };
    host.Serve(200, [](PluginParamBlock* b) { b->paramA = 1; });
    host.Serve(201, [this](PluginParamBlock* b) {
      form = reinterpret_cast<const char*>(b->text);
      b->paramA = 55;
    });
    host.Serve(204, [this, name](PluginParamBlock* b) { enabled[name(b)] = b->flagA != 0; });
    host.Serve(207, [this, name](PluginParamBlock* b) { b->longOut = values[name(b)]; });
    host.Serve(208, [this, name](PluginParamBlock* b) { values[name(b)] = b->longOut; });
    host.Serve(203, [this](PluginParamBlock* b) {
      b->flagA = cancel ? 1 : 0;
      b->flagB = 1;
    });
    host.Serve(202, [this](PluginParamBlock*) { closed = true; });
  }
};

TEST_F(DispatchTest, TheAutoSaveQuestionAnswersByTheTriedBits) {
  struct Case {
    int16_t tried;
    bool cancel;
    int16_t answer;
    bool pictOpen, dataOpen, fileOpen;
  } cases[] = {
      {0, false, 1, true, true, true},    {1, false, 2, false, true, true},
      {2, false, 1, true, false, true},   {3, false, 4, false, false, true},
      {7, false, 4, false, false, false}, {0, true, 0, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tried);
    FakeDialog dialog;
    dialog.cancel = c.cancel;
    dialog.Install(host_);
    EXPECT_EQ(CtAutoSaveErrorDialog(c.tried), c.answer);
    EXPECT_EQ(dialog.form, "ct_AutoSaveError");
    EXPECT_EQ(dialog.enabled["vPict"], c.pictOpen);
    EXPECT_EQ(dialog.enabled["vData"], c.dataOpen);
    EXPECT_EQ(dialog.enabled["vFile"], c.fileOpen);
    EXPECT_TRUE(dialog.closed);
  }
}

}  // namespace
