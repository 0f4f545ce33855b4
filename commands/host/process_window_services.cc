#include "commands/host/process_window_services.h"

#include <algorithm>
#include <cstring>

#include "commands/host/host_service_table.h"
#include "platform/tbx_windows.h"
#include "resources/runtime/alerts.h"
#include "resources/runtime/clipboard_glue_drawing.h"
#include "processes/process_table.h"
#include "processes/task_user.h"
#include "shell/security/security_manager.h"
#include "shell/toolbar/toolbar.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr int16_t kStackShort = int16_t(55540);

constexpr HostServiceRow kRows[] = {
    {87, &ServePauseProcess},       {88, &ServeResumeProcess},
    {89, &ServeDelayProcess},       {90, &ServeProcessOfWindow},
    {92, &ServeSetWindowProcess},   {97, &ServeBringProcessToFront},
    {178, &ServeToolBarHeight},     {179, &ServeUpdateToolBarButtons},
    {255, &ServeStackSpace},        {380, &ServeDisposeWindow},
    {400, &ServeCurrentUserId},     {550, &ServeCurrentPortIsFormView},
    {94, &ServeProcessInformation}, {95, &ServeProcessCounts},
};

int16_t ProcessOf(const PluginParamBlock& block) { return int16_t(block.paramA & 0xFFFF); }

// A process number of the table (the shell's operations check it again).
bool InTable(int16_t n) { return n >= 1 && n <= ProcessEntryCount(); }

bool IsWindow(uint32_t id) { return id != 0 && TbxNativeWindowExists(id); }

}  // namespace

std::span<const HostServiceRow> ProcessWindowServiceRows() { return kRows; }

void ServePauseProcess(PluginParamBlock* block) {
  if (InTable(ProcessOf(*block))) ProcessPause(ProcessOf(*block));
}

void ServeResumeProcess(PluginParamBlock* block) {
  const int16_t n = ProcessOf(*block);
  if (InTable(n < 0 ? int16_t(-n) : n)) ProcessResume(n);
}

void ServeDelayProcess(PluginParamBlock* block) {
  if (InTable(ProcessOf(*block)) && block->paramB >= 0)
    ProcessSetWaitTime(ProcessOf(*block), uint32_t(block->paramB));
}

void ServeProcessOfWindow(PluginParamBlock* block) {
  if (block->pointer == 0) {
    const TbxNativeWindow window = block->paramB == 1   ? FirstLanguageWindow()
                                   : block->paramB == 0 ? FrontLanguageWindow()
                                                        : TbxNativeWindow(0);
    block->pointer = window;
    block->paramA = window != 0 ? ProcessOfWindow(window) : 0;
    return;
  }
  if (!IsWindow(block->pointer)) {
    block->result = -1;
    return;
  }
  block->paramA = ProcessOfWindow(block->pointer);
}

void ServeSetWindowProcess(PluginParamBlock* block) {
  if (!IsWindow(block->pointer) || WindowEntryFind(block->pointer, false) == nullptr) {
    block->result = -1;
    return;
  }
  WindowSetProcess(block->pointer, ProcessOf(*block));
}

void ServeBringProcessToFront(PluginParamBlock* block) {
  if (InTable(ProcessOf(*block))) ProcessBringToFront(ProcessOf(*block));
}

void ServeStackSpace(PluginParamBlock* block) {
  const int32_t left = ProcessStackSpaceLeft();
  block->paramB = left;
  if (left < block->paramA) {
    StackFullAlert();
    block->result = kStackShort;
  }
}

void ServeCurrentUserId(PluginParamBlock* block) { block->paramA = SecurityCurrentUserId(); }

void ServeToolBarHeight(PluginParamBlock* block) {
  block->paramA = ToolBarHeightForMode(int16_t(block->paramA));
}

void ServeUpdateToolBarButtons(PluginParamBlock*) {
  if (ToolBarQz* bar = GetToolBar()) bar->UpdateButtons();
}

void ServeDisposeWindow(PluginParamBlock* block) {
  if (!IsWindow(block->pointer)) {
    block->result = -1;
    return;
  }
  WindowDisposeChecked(block->pointer);
}

void ServeCurrentPortIsFormView(PluginParamBlock* block) {
  block->paramA = IsCurrentPortGlobalWindow() ? 1 : 0;
}

void ServeProcessInformation(PluginParamBlock* block) {
  if (block->paramA < 1 || block->paramA > ProcessEntryCount()) return;
  const int16_t n = int16_t(block->paramA);
  const taskuser* task = ProcessFindTaskUser(n);
  const uint8_t length = task != nullptr ? std::min<uint8_t>(task->name[0], 30) : uint8_t(0);
  block->name[0] = length;
  if (length > 0) std::memcpy(block->name + 1, task->name + 1, length);
  block->paramB = ProcessState(n);
  int32_t sinceRead = -2;
  block->paramC = int32_t(ProcessGetTicks(n, &sinceRead));
  block->paramD = sinceRead;
}

void ServeProcessCounts(PluginParamBlock* block) {
  block->paramA = ProcessEntryCount();
  block->paramB = TaskLiveCount();
}
