#include "commands/host/task_services.h"

#include "commands/host/host_processes.h"
#include "commands/host/host_service_table.h"
#include "kernel/system/host_objects.h"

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

// The id of the running task's plug-in block (0 A, 1 B), registered on
// first use; pointer 0 without a running task.
void PluginBlock(PluginParamBlock* block, int which) {
  auto* state = RunningState(block);
  if (state == nullptr) return;
  uint8_t* data = which == 0 ? state->pluginBlockA : state->pluginBlockB;
  uint32_t& id = state->pluginBlockIds[which];
  if (id == 0 || HostObjectResolve(id, HostObjectKind::kBuffer) != data)
    id = HostObjectRegister(HostObjectKind::kBuffer, data, kPluginBlockSize);
  block->pointer = id;
}
void PluginBlockA(PluginParamBlock* block) { PluginBlock(block, 0); }
void PluginBlockB(PluginParamBlock* block) { PluginBlock(block, 1); }

constexpr HostServiceRow kRows[] = {
    {24, &PluginBlockA},    {25, &PluginBlockB},          {57, &SetOptionFlag},
    {65, &RaisePending},    {121, &SetDefaultWindowRect}, {135, &Request},
    {414, &AbortRequested}, {523, &ReportedNumber},       {537, &TestBit},
};

}  // namespace

std::span<const HostServiceRow> TaskServiceRows() { return kRows; }

int16_t HostRequestWord() { return gRequestWord; }
void SetHostRequestWord(int16_t value) { gRequestWord = value; }
