// The module as the program starts it: on the program's own host service
// entry, reached through the command library's neighbour table.
#include "chart/module/entry/chart_start.h"

#include <gtest/gtest.h>

#include "chart/module/document/ct_area.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/testing/chart_test_support.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/host/plugin_callback.h"

namespace {

TEST(ChartStart, RoutinesRunThroughTheRealHostEntry) {
  OpenProgramResources();
  InstallChartModule();
  EXPECT_EQ(CtGetHostEntry(), &PluginCallback);
  // Routine 10 through the command library's entry starts the module.
  int32_t area = 0;
  void* none[] = {nullptr};
  NeighbourChartMain(10, none, TbxHandle{}, &area);
  ASSERT_TRUE(ChartModuleDataSlot());
  ASSERT_NE(gCtGlobals, nullptr);
  EXPECT_EQ(gCtGlobals->initDone, 1);
  EXPECT_GE(gCtGlobals->hostVersion, 1317);
  ASSERT_NE(area, 0);
  EXPECT_TRUE(CtIsOpenArea(TbxHandle{uint32_t(area)}));
  // The program's start-up gave the area its editing state.
  ASSERT_NE(CtEditor().setup_display, nullptr);
  ASSERT_NE(CtEditor().dispose_document, nullptr);
  EXPECT_TRUE(CtAreaOf(TbxHandle{uint32_t(area)})->editor.ready);
  EXPECT_TRUE(CtAreaOf(TbxHandle{uint32_t(area)})->objectList);
  // 13 answers the last error and its text; 11 closes the area.
  uint8_t text[256] = {0};
  void* textParam[] = {text, nullptr};
  int32_t code = -1;
  NeighbourChartMain(13, textParam, TbxHandle{}, &code);
  EXPECT_EQ(code, 0);
  int32_t reference = area;
  void* closeParams[] = {&reference, nullptr};
  int32_t ignored = 0;
  NeighbourChartMain(11, closeParams, TbxHandle{}, &ignored);
  EXPECT_EQ(reference, 0);
  EXPECT_FALSE(CtIsOpenArea(TbxHandle{uint32_t(area)}));
  // A failure is kept for the running process and read back by 13.
  NeighbourChartMain(11, closeParams, TbxHandle{}, &ignored);
  NeighbourChartMain(13, textParam, TbxHandle{}, &code);
  EXPECT_EQ(code, 1);
  EXPECT_GT(text[0], 0);
  RemoveChartModule();
  EXPECT_EQ(gCtGlobals, nullptr);
  EXPECT_EQ(CtGetHostEntry(), nullptr);
  EXPECT_EQ(CtEditor().setup_display, nullptr);
  // Without the module the commands answer 0 and nothing runs.
  EXPECT_EQ(NeighbourChartMain(10, none, TbxHandle{}, &area), 0);
}

}  // namespace
