// What the chart module's tests share: the program's resource file open,
// the fake host installed and the module started on it, and calls of its
// routines with parameters given as values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "chart/module/document/ct_area.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/entry/ct_main.h"
#include "chart/testing/fake_host.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"

// Opens the program's resource file, where the module's resources are.
inline void OpenProgramResources() {
  TbxFileSpec fileSpec;
  ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &fileSpec), kNoErr)
      << "the compiled resource file is missing";
  ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm), 0);
}

class ChartTest : public testing::Test {
 protected:
  void SetUp() override {
    OpenProgramResources();
    CtInstallEditorServices(CtEditorServices{});
  }
  void TearDown() override {
    if (slot_) CtMain(-2, nullptr, &slot_, nullptr);
    CtInstallEditorServices(CtEditorServices{});
  }

  // Starts the module; CtInit's answer.
  int32_t Start() { return CtMain(-1, nullptr, &slot_, nullptr); }
  CtGlobals& G() { return *gCtGlobals; }

  // Runs routine n with 32-bit parameters; its result.
  int32_t Routine(int32_t n, std::vector<int32_t>* longs = nullptr) {
    std::vector<void*> params;
    if (longs != nullptr)
      for (int32_t& v : *longs) params.push_back(&v);
    params.push_back(nullptr);
    int32_t result = -77;
    CtMain(n, params.data(), &slot_, &result);
    return result;
  }
  // Routine 13: the code and its text.
  int32_t LastError(std::string* text = nullptr) {
    uint8_t buffer[256] = {0};
    void* params[] = {buffer, nullptr};
    int32_t result = -77;
    CtMain(13, params, &slot_, &result);
    if (text != nullptr) text->assign(reinterpret_cast<char*>(buffer + 1), buffer[0]);
    return result;
  }
  int32_t NewArea() { return Routine(10); }
  int16_t CloseArea(int32_t area) {
    std::vector<int32_t> p{area};
    Routine(11, &p);
    return G().lastError;
  }
  int CountAreas() {
    int n = 0;
    for (TbxHandle h = G().areaList; h; h = CtAreaOf(h)->next) ++n;
    return n;
  }

  FakeHost host_;
  TbxHandle slot_{};
};
