#include "shell/processes/process_globals.h"

#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/record_helpers.h"

taskuser* CurrentTaskUser = nullptr;
int16_t WaitingInPlatform = 0;

namespace {

constexpr int kMaxHooks = 16;
ProcessGlobalsHook hooks[kMaxHooks];
int hook_count = 0;

bool SameHook(const ProcessGlobalsHook& a, const ProcessGlobalsHook& b) {
  return a.save == b.save && a.load == b.load;
}

}  // namespace

bool ProcessRegisterGlobalsHook(const ProcessGlobalsHook& hook) {
  for (int i = 0; i < hook_count; ++i) {
    if (SameHook(hooks[i], hook)) return false;
  }
  if (hook_count == kMaxHooks) return false;
  hooks[hook_count++] = hook;
  return true;
}

void ProcessUnregisterGlobalsHook(const ProcessGlobalsHook& hook) {
  for (int i = 0; i < hook_count; ++i) {
    if (!SameHook(hooks[i], hook)) continue;
    for (int j = i + 1; j < hook_count; ++j) hooks[j - 1] = hooks[j];
    --hook_count;
    return;
  }
}

void SaveProcessGlobals(ProcessGlobals* block) {
  for (int i = 0; i < hook_count; ++i) {
    if (hooks[i].save != nullptr) hooks[i].save(block);
  }
  if (block->data_file_ref != 0) {
    int64_t mark = 0;
    if (TbxFileGetPos(block->data_file_ref, &mark) == kNoErr) {
      block->data_file_mark = static_cast<int32_t>(mark);
    }
  }
  block->current_res_file = TbxResourceFileCurrent();
  block->current_task = CurrentTaskUser;
  block->waiting_in_platform = WaitingInPlatform;
  block->last_os_error = LastOSError;
  block->quiet_section_depth = QuietSectionDepth;
}

void RestoreProcessGlobals(const ProcessGlobals* block) {
  if (block->data_file_ref != 0) {
    // The mark is unsigned in the file layer: a negative saved value cannot
    // have come from it, so it is not put back.
    if (block->data_file_mark >= 0) {
      TbxFileSetPos(block->data_file_ref, kTbxFromStart, block->data_file_mark);
    }
  }
  if (block->current_res_file > 0 && block->current_res_file != TbxResourceFileCurrent()) {
    TbxResourceFileUse(block->current_res_file);
  }
  for (int i = 0; i < hook_count; ++i) {
    if (hooks[i].load != nullptr) hooks[i].load(block);
  }
  CurrentTaskUser = block->current_task;
  WaitingInPlatform = block->waiting_in_platform;
  LastOSError = block->last_os_error;
  QuietSectionDepth = block->quiet_section_depth;
}
