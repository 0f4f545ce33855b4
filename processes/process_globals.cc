#include "processes/process_globals.h"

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
  if (block->dataFileRef != 0) {
    int64_t mark = 0;
    if (TbxFileGetPos(block->dataFileRef, &mark) == kNoErr) {
      block->dataFileMark = static_cast<int32_t>(mark);
    }
  }
  block->currentResFile = TbxResourceFileCurrent();
  block->currentTask = CurrentTaskUser;
  block->waitingInPlatform = WaitingInPlatform;
  block->lastOsError = LastOSError;
  block->quietSectionDepth = QuietSectionDepth;
}

void RestoreProcessGlobals(const ProcessGlobals* block) {
  if (block->dataFileRef != 0) {
    // The mark is unsigned in the file layer: a negative saved value cannot
    // have come from it, so it is not put back.
    if (block->dataFileMark >= 0) {
      TbxFileSetPos(block->dataFileRef, kTbxFromStart, block->dataFileMark);
    }
  }
  if (block->currentResFile > 0 && block->currentResFile != TbxResourceFileCurrent()) {
    TbxResourceFileUse(block->currentResFile);
  }
  for (int i = 0; i < hook_count; ++i) {
    if (hooks[i].load != nullptr) hooks[i].load(block);
  }
  CurrentTaskUser = block->currentTask;
  WaitingInPlatform = block->waitingInPlatform;
  LastOSError = block->lastOsError;
  QuietSectionDepth = block->quietSectionDepth;
}
