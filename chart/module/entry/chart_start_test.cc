// The module as the program starts it: on the program's own host service
// entry, reached through the command library's neighbour table.
#include "chart/module/entry/chart_start.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/editor/ct_editing_window.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/testing/chart_test_support.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/host/plugin_callback.h"
#include "commands/host/plugin_commands.h"
#include "commands/host/plugin_table.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_events.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

namespace {

// The plain picture (-3) of every object of an area, as routine 9 hands it to
// a method, played into a raster of its frame's size as the program would
// show it, and compared with a golden.
testing::AssertionResult AreaPictureMatches(int32_t reference, const std::string& golden) {
  int32_t which = -3;
  void* pictureParams[] = {&reference, &which, nullptr};
  int32_t picture = 0;
  NeighbourChartMain(9, pictureParams, TbxHandle{}, &picture);
  if (picture == 0) return testing::AssertionFailure() << "routine 9 gave no picture";
  const TbxHandle h{uint32_t(picture)};
  TbxRect frame{};
  if (!TbxPictureGetFrame(h, &frame)) {
    TbxHandleDispose(h);
    return testing::AssertionFailure() << "the picture has no frame";
  }
  const TbxPort saved = TbxPortGet();
  const TbxPort port = TbxPortNew(
      TbxRect{0, 0, int16_t(frame.bottom - frame.top), int16_t(frame.right - frame.left)}, 0);
  TbxPortSet(port);
  TbxPictureDraw(h, TbxPortRect());
  testing::AssertionResult same = MatchesGolden(*TbxPortRaster(port), golden);
  TbxPortSet(saved);
  TbxPortDispose(port);
  TbxHandleDispose(h);
  return same;
}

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
  ASSERT_NE(CtEditor().drop_pending, nullptr);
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

TEST(ChartStart, AFormsChartAreaReachesTheModuleAsPlugin14500) {
  OpenProgramResources();
  InstallChartModule();
  // The chart is plug-in 14500, and its area command calls it with
  // selector 1.
  const int16_t command = ChartAreaCommand();
  ASSERT_GT(command, 0);
  const PluginCommandEntry& entry = PluginCommandTable()[size_t(command) - 1];
  EXPECT_EQ(entry.routine, 1);
  ASSERT_GE(entry.pluginIndex, 1);
  EXPECT_EQ(PluginTable()[size_t(entry.pluginIndex) - 1].pluginId, kChartPluginId);
  EXPECT_NE(CtEditor().area_event, nullptr);
  // The form's window; the area made by its start event, then asked what
  // it is, as a form's plug-in area calls its command.
  const TbxWindow window =
      TbxWindowNew(TbxRect{40, 40, 440, 640}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  ASSERT_NE(window, 0u);
  TbxPortSet(TbxWindowGetPort(window));
  ProcessEventRecord event;
  event.kind = 16;
  event.when = 3;       // the form's table
  event.modifiers = 0;  // the form's own start
  TbxRect rect{20, 20, 320, 520};
  unsigned char name[32] = {5, 'S', 'a', 'l', 'e', 's'};
  int32_t value = 0;
  void* parameters[4] = {&event, &rect, name, &value};
  int32_t answer = -1;
  CallPluginCommand(command, parameters, &answer, true);
  ASSERT_NE(value, 0);
  const TbxHandle area{uint32_t(value)};
  ASSERT_TRUE(CtIsOpenArea(area));
  EXPECT_EQ(CtAreaOf(area)->kind, kCtAreaForm);
  EXPECT_EQ(CtAreaOf(area)->boundTable, 3);
  EXPECT_NE(CtAreaOf(area)->hScroll, 0u);
  event = ProcessEventRecord{};
  event.kind = 20;
  CallPluginCommand(command, parameters, &answer, true);
  EXPECT_EQ(uint32_t(event.message), 357u);
  event = ProcessEventRecord{};
  event.kind = 17;
  CallPluginCommand(command, parameters, &answer, true);
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(CtIsOpenArea(area));
  RemoveChartModule();
  EXPECT_EQ(ChartAreaCommand(), 0);
  TbxPortSet(0);
  TbxWindowDispose(window);
}

// The program's start-up gives the area events their editor part: a form
// area follows its rectangle when the form moves or resizes it, and at
// shutdown an area shown in the chart window goes back to its form, whose
// window shows again.
TEST(ChartStart, AFormsChartAreaFollowsItsRectangleAndLeavesTheChartWindowAtShutdown) {
  OpenProgramResources();
  InstallChartModule();
  ASSERT_NE(CtEditor().prepare_port, nullptr);
  ASSERT_NE(CtEditor().relayout, nullptr);
  ASSERT_NE(CtEditor().close_chart_windows, nullptr);
  ASSERT_NE(CtEditor().draw_rulers, nullptr);
  const TbxWindow window =
      TbxWindowNew(TbxRect{40, 40, 440, 640}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  ASSERT_NE(window, 0u);
  TbxPortSet(TbxWindowGetPort(window));
  const int16_t command = ChartAreaCommand();
  ProcessEventRecord event;
  event.kind = 16;
  event.when = 3;
  TbxRect rect{20, 20, 320, 520};
  unsigned char name[32] = {5, 'S', 'a', 'l', 'e', 's'};
  int32_t value = 0;
  void* parameters[4] = {&event, &rect, name, &value};
  int32_t answer = -1;
  CallPluginCommand(command, parameters, &answer, true);
  const TbxHandle handle{uint32_t(value)};
  ASSERT_TRUE(CtIsOpenArea(handle));
  CtArea* area = CtAreaOf(handle);
  const TbxRect bar = TbxControlRect(area->hScroll);
  const TbxRect content = area->contentRect;
  struct Step {
    TbxRect rect;
    int16_t dh, dv;  // the move of the content's corner
    int16_t dWidth;  // the change of the horizontal bar's width
  };
  const Step steps[] = {
      {TbxRect{25, 30, 325, 530}, 10, 5, 0},    // moved
      {TbxRect{25, 30, 325, 630}, 10, 5, 100},  // wider
  };
  for (const Step& s : steps) {
    rect = s.rect;
    event = ProcessEventRecord{};
    event.kind = 20;
    CallPluginCommand(command, parameters, &answer, true);
    area = CtAreaOf(handle);
    const TbxRect now = TbxControlRect(area->hScroll);
    EXPECT_EQ(now.left - bar.left, s.dh) << s.rect.right;
    EXPECT_EQ(now.top - bar.top, s.dv) << s.rect.right;
    EXPECT_EQ((now.right - now.left) - (bar.right - bar.left), s.dWidth) << s.rect.right;
    EXPECT_EQ(area->contentRect.left - content.left, s.dh) << s.rect.right;
    EXPECT_EQ(area->contentRect.top - content.top, s.dv) << s.rect.right;
    EXPECT_EQ(area->view.portOriginH, area->contentRect.left);
  }
  ASSERT_EQ(CtOpenEditingWindow(area), 0);
  const TbxWindow chartWindow = area->layout.editWindow;
  ASSERT_NE(chartWindow, 0u);
  EXPECT_FALSE(TbxWindowIsVisible(window));
  RemoveChartModule();
  EXPECT_TRUE(TbxWindowIsVisible(window));
  EXPECT_NE(TbxWindowFront(), chartWindow);
  TbxPortSet(0);
  TbxWindowDispose(window);
}

// Arrays as the language makes them: a fixed-string array and a real array.
ValueCell Strings(std::initializer_list<const char*> texts) {
  ValueCell a;
  EXPECT_TRUE(ValueMakeArray(&a, kValFixedStringArray, int32_t(texts.size()), true, 20, true));
  int32_t i = 1;
  for (const char* t : texts) {
    ValueCell v;
    v.type = kValFixedString;
    const int16_t capacity = 255;
    std::memcpy(v.payload, &capacity, 2);
    v.payload[2] = uint8_t(std::strlen(t));
    std::memcpy(v.payload + 3, t, v.payload[2]);
    ArraySetElementAt(&a, i++, -1, &v);
  }
  return a;
}
ValueCell Reals(std::initializer_list<double> values) {
  ValueCell a;
  EXPECT_TRUE(ValueMakeArray(&a, kValRealArray, int32_t(values.size()), true, 0, true));
  int32_t i = 1;
  for (double d : values) {
    ValueCell v;
    v.type = kValReal;
    SetCellReal(v, d);
    ArraySetElementAt(&a, i++, -1, &v);
  }
  return a;
}

// A form's chart area on the program's start-up: a method makes a chart in
// it (27) and selects it (75); activated by the form, the area's update
// draws the chart with the handles of the selection.
TEST(ChartStart, AFormsChartAreaShowsTheSelectedChartWithItsHandles) {
  OpenProgramResources();
  InstallChartModule();
  const TbxWindow window =
      TbxWindowNew(TbxRect{40, 40, 340, 500}, nullptr, true, 0, kTbxWindowInFront, false, 0);
  ASSERT_NE(window, 0u);
  const TbxPort port = TbxWindowGetPort(window);
  TbxPortSet(port);
  const int16_t command = ChartAreaCommand();
  ProcessEventRecord event;
  event.kind = 16;
  event.when = 3;
  TbxRect rect{10, 10, 290, 450};
  unsigned char name[32] = {5, 'S', 'a', 'l', 'e', 's'};
  int32_t value = 0;
  void* parameters[4] = {&event, &rect, name, &value};
  int32_t answer = -1;
  CallPluginCommand(command, parameters, &answer, true);
  ASSERT_NE(value, 0);
  // The view at the document's top-left corner, where the new chart goes
  // (placement 1: the visible part of the area).
  CtArea* made = CtAreaOf(TbxHandle{uint32_t(value)});
  ASSERT_NE(made, nullptr);
  CtPositionView(made, true, false, made->editor.docBounds.left, made->editor.docBounds.top);
  ValueCell categories = Strings({"North", "South", "East"});
  ValueCell names = Strings({"2025", "2026"});
  ValueCell values = Reals({12, 30, 22, 25, 18, 35});
  int32_t reference = value;
  int16_t type = 2, placement = 1;
  void* params[] = {&reference, &type, &placement, &categories, &names, &values, nullptr};
  int32_t id = 0, ignored = 0;
  NeighbourChartMain(27, params, TbxHandle{}, &id);
  ASSERT_GT(id, 0);
  int32_t object = id;
  int16_t mode = 1;
  void* select[] = {&reference, &object, &mode, nullptr};
  NeighbourChartMain(75, select, TbxHandle{}, &ignored);
  // The form activates the area, then asks it to draw.
  event = ProcessEventRecord{};
  event.kind = 21;
  CallPluginCommand(command, parameters, &answer, true);
  const CtArea* area = CtAreaOf(TbxHandle{uint32_t(value)});
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->active);
  // The view scrolled to the document's top-left corner, where the chart
  // lies (as a person does with the scroll bars).
  CtArea* shown = CtAreaOf(TbxHandle{uint32_t(value)});
  CtPositionView(shown, true, false, shown->editor.docBounds.left, shown->editor.docBounds.top);
  // The chart lies 10 pixels inside the part the view shows, its value
  // labels too; it is fitted to the window's extent, taller and wider than
  // the content, so of its handles those of its top-left corner show.
  const TbxRect chart = CtObjectFrame(shown, CtListAt(shown->objectList, 0));
  const TbxPoint handle{chart.top, int16_t(chart.left - 2)};
  TbxPortSet(port);
  TbxRectErase(TbxPortRect());
  event = ProcessEventRecord{};
  event.kind = 6;
  CallPluginCommand(command, parameters, &answer, true);
  EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "charts/form_area_selected_chart"));
  // The handle's square: black just outside the chart's corner.
  const TbxRaster* raster = TbxPortRaster(port);
  for (int32_t dy = -2; dy <= 2; ++dy)
    EXPECT_EQ(raster->At(handle.h + 1, handle.v + dy) & 0xFFFFFF, 0u) << dy;
  event = ProcessEventRecord{};
  event.kind = 17;
  CallPluginCommand(command, parameters, &answer, true);
  ValueClear(&categories);
  ValueClear(&names);
  ValueClear(&values);
  RemoveChartModule();
  TbxPortSet(0);
  TbxWindowDispose(window);
}

// What a method does to make a chart: an area (10) and a column chart of
// the language's arrays in it (27), through the entry the language's
// command 297 calls.
TEST(ChartStart, AMethodMakesAChartOfItsArrays) {
  OpenProgramResources();
  InstallChartModule();
  int32_t area = 0;
  void* none[] = {nullptr};
  NeighbourChartMain(10, none, TbxHandle{}, &area);
  ASSERT_NE(area, 0);
  ValueCell categories = Strings({"North", "South", "East", "West"});
  ValueCell names = Strings({"2025", "2026"});
  ValueCell values = Reals({12, 30, 22, 41, 25, 18, 35, 28});
  int32_t reference = area;
  int16_t type = 2, placement = 1;  // a column chart
  void* params[] = {&reference, &type, &placement, &categories, &names, &values, nullptr};
  int32_t id = 0;
  NeighbourChartMain(27, params, TbxHandle{}, &id);
  EXPECT_GT(id, 0);
  EXPECT_EQ(CtListCount(CtAreaOf(TbxHandle{uint32_t(area)})->objectList), 1);
  // Three values for four categories of two series: 29, and nothing made.
  ValueCell few = Reals({1, 2, 3});
  void* bad[] = {&reference, &type, &placement, &categories, &names, &few, nullptr};
  int32_t failed = 0;
  NeighbourChartMain(27, bad, TbxHandle{}, &failed);
  EXPECT_EQ(failed, -32000);
  uint8_t text[256] = {0};
  void* textParam[] = {text, nullptr};
  int32_t code = 0;
  NeighbourChartMain(13, textParam, TbxHandle{}, &code);
  EXPECT_EQ(code, 29);
  EXPECT_EQ(CtListCount(CtAreaOf(TbxHandle{uint32_t(area)})->objectList), 1);
  EXPECT_TRUE(AreaPictureMatches(reference, "charts/method_column"));
  NeighbourChartMain(13, textParam, TbxHandle{}, &code);
  EXPECT_EQ(code, 0);
  ValueClear(&categories);
  ValueClear(&names);
  ValueClear(&values);
  ValueClear(&few);
  RemoveChartModule();
}

// A method makes a 3-D column chart and a polar chart of its arrays
// through the entry command 297 calls, and the document's picture shows
// them as the program would.
TEST(ChartStart, AMethodMakesThreeDimensionalAndPolarCharts) {
  OpenProgramResources();
  InstallChartModule();
  struct Row {
    int16_t type;
    const char* golden;
  } rows[] = {{100, "charts/method_3d_column"}, {7, "charts/method_polar"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.golden);
    int32_t area = 0;
    void* none[] = {nullptr};
    NeighbourChartMain(10, none, TbxHandle{}, &area);
    ASSERT_NE(area, 0);
    ValueCell categories = Strings({"North", "South", "East", "West"});
    ValueCell names = Strings({"Radius", "Angle"});
    ValueCell values = Reals({12, 30, 22, 41, 0, 90, 200, 300});
    int32_t reference = area;
    int16_t type = row.type, placement = 1;
    void* params[] = {&reference, &type, &placement, &categories, &names, &values, nullptr};
    int32_t id = 0;
    NeighbourChartMain(27, params, TbxHandle{}, &id);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(AreaPictureMatches(reference, row.golden));
    ValueClear(&categories);
    ValueClear(&names);
    ValueClear(&values);
  }
  RemoveChartModule();
}

// A method gives a column chart value labels of its value and percentage
// (routine 109): each label is a text box of two lines, the value above
// the percentage, centred over its bar in the chart's picture.
TEST(ChartStart, AMethodsValueLabelsShowTwoLinesOverTheirBars) {
  OpenProgramResources();
  InstallChartModule();
  int32_t area = 0;
  void* none[] = {nullptr};
  NeighbourChartMain(10, none, TbxHandle{}, &area);
  ASSERT_NE(area, 0);
  ValueCell categories = Strings({"North", "South", "East"});
  ValueCell names = Strings({"2025", "2026"});
  ValueCell values = Reals({12, 30, 22, 25, 18, 35});
  int32_t reference = area;
  int16_t type = 2, placement = 1;
  void* params[] = {&reference, &type, &placement, &categories, &names, &values, nullptr};
  int32_t id = 0, code = -1;
  NeighbourChartMain(27, params, TbxHandle{}, &id);
  ASSERT_GT(id, 0);
  int32_t object = id;
  int16_t position = 1, content = 4, orientation = 0;  // above; value and percentage
  unsigned char format[256] = {0};
  void* labels[] = {&reference, &object, &position, &content, &orientation, format, nullptr};
  NeighbourChartMain(109, labels, TbxHandle{}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(AreaPictureMatches(reference, "charts/method_value_labels"));
  ValueClear(&categories);
  ValueClear(&names);
  ValueClear(&values);
  RemoveChartModule();
}

// A method makes a chart of each flat type of its arrays through the
// program's start-up and host, and shows its picture.
TEST(ChartStart, AMethodMakesAChartOfEachFlatType) {
  OpenProgramResources();
  InstallChartModule();
  struct Row {
    int16_t type;
    const char* golden;
  };
  const Row rows[] = {{1, "method_area"},    {3, "method_picture"}, {4, "method_line"},
                      {5, "method_markers"}, {6, "method_pie"},     {8, "method_xy"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.golden);
    int32_t area = 0;
    void* none[] = {nullptr};
    NeighbourChartMain(10, none, TbxHandle{}, &area);
    ASSERT_NE(area, 0);
    ValueCell categories = Strings({"North", "South", "East", "West"});
    ValueCell names = Strings({"2025", "2026"});
    ValueCell values = Reals({12, 30, 22, 41, 25, 18, 35, 28});
    int32_t reference = area;
    int16_t type = row.type, placement = 1;
    void* params[] = {&reference, &type, &placement, &categories, &names, &values, nullptr};
    int32_t id = 0;
    NeighbourChartMain(27, params, TbxHandle{}, &id);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(AreaPictureMatches(reference, std::string("charts/") + row.golden));
    ValueClear(&categories);
    ValueClear(&names);
    ValueClear(&values);
  }
  RemoveChartModule();
}

// A method saves its chart document to a file, clears the area, opens the
// file again, and hands the document picture to another area, through the
// entry command 297 calls on the program's own host.
TEST(ChartStart, AMethodSavesOpensAndMovesItsDocument) {
  OpenProgramResources();
  InstallChartModule();
  std::string folder = std::filesystem::temp_directory_path().string() + "/ctstart-XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  int32_t area = 0;
  void* none[] = {nullptr};
  NeighbourChartMain(10, none, TbxHandle{}, &area);
  ASSERT_NE(area, 0);
  ValueCell categories = Strings({"North", "South"});
  ValueCell names = Strings({"2026"});
  ValueCell values = Reals({12, 30});
  int32_t reference = area;
  int16_t type = 2, placement = 1;
  void* params[] = {&reference, &type, &placement, &categories, &names, &values, nullptr};
  int32_t id = 0, ignored = 0, code = 0;
  NeighbourChartMain(27, params, TbxHandle{}, &id);
  ASSERT_GT(id, 0);
  uint8_t text[256] = {0};
  void* textParam[] = {text, nullptr};
  auto lastError = [&] {
    NeighbourChartMain(13, textParam, TbxHandle{}, &code);
    return code;
  };
  uint8_t path[256], kind[256] = {4, 'C', 'T', 'D', 'C'};
  const std::string file = folder + "/Sales.KCT";
  path[0] = uint8_t(file.size());
  std::memcpy(path + 1, file.data(), file.size());
  int16_t selection = 0, keep = 0;
  void* save[] = {&reference, path, kind, &selection, nullptr};
  NeighbourChartMain(3, save, TbxHandle{}, &ignored);
  ASSERT_EQ(lastError(), 0);
  ASSERT_TRUE(std::filesystem::exists(file));
  void* onlyArea[] = {&reference, nullptr};
  NeighbourChartMain(4, onlyArea, TbxHandle{}, &ignored);
  EXPECT_EQ(CtListCount(CtAreaOf(TbxHandle{uint32_t(area)})->objectList), 0);
  void* open[] = {&reference, path, &keep, nullptr};
  NeighbourChartMain(2, open, TbxHandle{}, &ignored);
  ASSERT_EQ(lastError(), 0);
  EXPECT_EQ(CtListCount(CtAreaOf(TbxHandle{uint32_t(area)})->objectList), 1);
  // The picture of every object with the document, loaded into a new area.
  int32_t which = -1, picture = 0;
  void* pictureParams[] = {&reference, &which, nullptr};
  NeighbourChartMain(9, pictureParams, TbxHandle{}, &picture);
  ASSERT_NE(picture, 0);
  int32_t other = 0;
  NeighbourChartMain(10, none, TbxHandle{}, &other);
  void* load[] = {&other, &picture, nullptr};
  NeighbourChartMain(7, load, TbxHandle{}, &ignored);
  EXPECT_EQ(lastError(), 0);
  const CtArea* loaded = CtAreaOf(TbxHandle{uint32_t(other)});
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(CtListCount(loaded->objectList), 1);
  EXPECT_EQ(CtObjectKindOf(CtListAt(loaded->objectList, 0)), kCtChart);
  TbxHandleDispose(TbxHandle{uint32_t(picture)});
  ValueClear(&categories);
  ValueClear(&names);
  ValueClear(&values);
  RemoveChartModule();
  std::filesystem::remove_all(folder);
}

}  // namespace
