// A form's chart area in a window of the platform: the module started on
// the fake host with the program's editor services (area events, display
// set-up), a toolbox window as the form's window, and host area events sent
// as a form's plug-in area sends them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_area_display.h"
#include "chart/module/editor/ct_area_events.h"
#include "chart/module/entry/ct_area_event.h"
#include "chart/testing/chart_test_support.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

class ChartAreaTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ASSERT_EQ(Start(), 0);
    CtInstallEditorStateServices();
    CtEditorServices editor = CtEditor();
    editor.area_event = &CtHandleAreaEvent;
    editor.own_event = &CtHandleAreaEvent;
    editor.setup_display = &CtSetupAreaDisplay;
    CtInstallEditorServices(editor);
    window_ =
        TbxWindowNew(TbxRect{40, 40, 440, 640}, nullptr, true, 0, kTbxWindowInFront, false, 0);
    ASSERT_NE(window_, 0u);
    port_ = TbxWindowGetPort(window_);
    TbxPortSet(port_);
  }
  void TearDown() override {
    ChartTest::TearDown();
    TbxPortSet(0);
    TbxWindowDispose(window_);
    tbx::ResetControls();
  }

  // Sends host area event code to the area in slot; the event afterwards.
  CtEventRecord Send(int16_t code, int32_t message = 0, int32_t when = 0, TbxPoint where = {0, 0},
                     int16_t modifiers = 0) {
    CtEventRecord event{code, message, when, where, modifiers};
    TbxRect rect = rect_;
    uint8_t name[256];
    name[0] = uint8_t(name_.size());
    std::memcpy(name + 1, name_.data(), name_.size());
    CtAreaEventBlock block{&event, &rect, name, &area_};
    TbxPortSet(port_);
    CtMain(1, &block, &slot_, nullptr);
    return event;
  }
  // A form area of table 3 (or an unbound one), as the form's start makes it.
  CtArea* MakeArea(int16_t table = 3) {
    Send(kCtEventAreaCreated, 0, table > 0 ? table : -1, {0, 0}, table > 0 ? table : 1);
    return CtAreaOf(area_);
  }
  CtArea* Area() { return CtAreaOf(area_); }

  TbxWindow window_ = 0;
  TbxPort port_ = 0;
  TbxHandle area_{};
  std::string name_ = "Sales";
  TbxRect rect_{20, 20, 320, 520};
};
