// Tests of the grid: a fresh process table and interprocess table for the
// bound arrays, and helpers that make arrays by name.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drawing/looks/appearance_manager.h"
#include "gui/frames/vwindow.h"
#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"
#include "language/values/value_arrays.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"

namespace grid_test {

inline void PName(const std::string& name, unsigned char out[32]) {
  std::memset(out, 0, 32);
  out[0] = uint8_t(name.size());
  std::memcpy(out + 1, name.data(), name.size());
}

class GridVariablesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    ASSERT_TRUE(MakeInterprocessVariables());
    LanguageTaskState* task = CurrentLanguageTask();
    saved_ = task->currentVariables;
    fresh_ = new VQzVariables;
    task->currentVariables = fresh_;
  }
  void TearDown() override {
    CurrentLanguageTask()->currentVariables = saved_;
    CurrentLanguageTask()->abortRequested = 0;
    fresh_->Release();
    ReleaseInterprocessVariables();
    DeleteGlobalMemoryMgr();
  }
  // A process array of elementType with count elements (zeroed).
  void MakeArray(const std::string& name, uint8_t elementType, int32_t count, int16_t width = 0,
                 int16_t kind = kVarProcess) {
    ValueCell cell;
    ASSERT_TRUE(ValueMakeArray(&cell, elementType, count, true, width, true));
    unsigned char n[32];
    PName(name, n);
    ASSERT_TRUE(SetVariableValue(nullptr, kind, n, &cell, nullptr, nullptr));
  }
  ValueCell Read(const std::string& name, int16_t kind = kVarProcess) {
    ValueCell cell;
    unsigned char n[32];
    PName(name, n);
    GetVariableValue(nullptr, kind, n, &cell, nullptr, nullptr, nullptr);
    return cell;
  }
  VQzVariables* saved_ = nullptr;
  VQzVariables* fresh_ = nullptr;
};

// A window for grid views, with the looks the views read.
class GridWindowTest : public GridVariablesTest {
 protected:
  void SetUp() override {
    GridVariablesTest::SetUp();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    VI_CreateManager();
    window_ = new VWindow(nullptr, kWindowDocument, true, false, true);
    window_->SetPosition(40, 60, 0);
    window_->SetSize(300, 200, 0);
  }
  void TearDown() override {
    delete window_;
    DeleteVIManager();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    GridVariablesTest::TearDown();
  }
  VWindow* window_ = nullptr;
};

}  // namespace grid_test
