#include "commands/host/task_services.h"

#include "commands/host/host_processes.h"
#include "commands/host/host_service_table.h"

namespace {

int16_t gRequestWord = 0;

// The running task's host state; null (result -1) without a running task.
taskuser::HostServiceState* RunningState(PluginParamBlock* block) {
  if (CurrentTaskUser == nullptr || CurrentTaskUser->processNumber == 0) {
    block->result = -1;
    return nullptr;
  }
  return &CurrentTaskUser->host;
}

void SetOptionFlag(PluginParamBlock* block) {
  if (auto* state = RunningState(block)) state->optionFlag = block->paramA == 0 ? 1 : 0;
}

void RaisePending(PluginParamBlock* block) {
  auto* state = RunningState(block);
  if (state == nullptr) return;
  if (state->conditionFlag != 0 && state->pendingFlag == 0 && state->pendingValue != 0)
    state->pendingFlag = 1;
}

void SetDefaultWindowRect(PluginParamBlock* block) {
  auto* state = RunningState(block);
  if (state == nullptr) return;
  state->defaultWindowRect = {block->paramA, block->paramB, block->paramC, block->paramD};
}

void ReportedNumber(PluginParamBlock* block) {
  if (auto* state = RunningState(block)) block->number = state->reportedNumber;
}

void TestBit(PluginParamBlock* block) {
  auto* state = RunningState(block);
  if (state == nullptr) return;
  const int16_t bit = block->number;
  if (bit < 0 || bit > 255) {
    block->result = -1;
    return;
  }
  const bool set = (state->bitSet[bit >> 3] & (0x80 >> (bit & 7))) != 0;
  block->flagA = set ? 0 : 1;
}

void Request(PluginParamBlock* block) {
  if (block->paramA == -1) {
    gRequestWord = -1;
    return;
  }
  if (block->paramA < 1 || block->paramA > INT16_MAX) return;
  if (taskuser* task = TaskOfProcess(int16_t(block->paramA))) task->host.requestFlag = 1;
}

void AbortRequested(PluginParamBlock* block) {
  if (block->paramA < 0 || block->paramA > INT16_MAX) {
    block->flagA = 0;
    return;
  }
  const int16_t n = block->paramA == 0 ? GetCurrentProcessNum() : int16_t(block->paramA);
  const taskuser* task = TaskOfProcess(n);
  block->flagA = task != nullptr ? task->abortRequested : 0;
}

constexpr HostServiceRow kRows[] = {
    {57, &SetOptionFlag},   {65, &RaisePending}, {121, &SetDefaultWindowRect},
    {135, &Request},        {414, &AbortRequested}, {523, &ReportedNumber},
    {537, &TestBit},
};

}  // namespace

std::span<const HostServiceRow> TaskServiceRows() { return kRows; }

int16_t HostRequestWord() { return gRequestWord; }
void SetHostRequestWord(int16_t value) { gRequestWord = value; }
