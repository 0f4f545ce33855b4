#include "shell/app/process_end.h"

#include <algorithm>
#include <vector>

#include "engine/cache/cache_flush.h"
#include "maintenance/database/open_database.h"
#include "maintenance/open/database_files.h"
#include "maintenance/progress/thermo.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "processes/object_watchers.h"
#include "resources/pseudo/resource_access.h"
#include "shell/app/engine_glue.h"
#include "processes/process_globals.h"
#include "processes/process_hooks.h"
#include "shell/security/security_manager.h"
#include "processes/process_switch.h"
#include "processes/process_table.h"
#include "processes/process_table_copy.h"
#include "processes/scheduler.h"
#include "processes/semaphores.h"
#include "processes/task_user.h"

uint8_t AppQuitting = 0;
int16_t QuitRequested = 0;
int16_t ReopenRequested = 0;
uint8_t QuitFinal = 0;
uint8_t QuitEndedByForce = 0;
int16_t CacheFlushTaskIndex = 0;
int16_t IndexingTaskIndex = 0;
int32_t IndexingPendingCount = 0;
int32_t EndingPendingCount = 0;
uint8_t CacheFlushStopFlag = 0;

namespace {

QuitHooks hooks;
QuitLanguageHooks language;
QuitCommandHooks commands;
// Serial numbers of the tasks marked for a forced abort in this quit.
std::vector<uint32_t> forced_abort_serials;

uint32_t TicksSince(uint32_t start) {
  // The tick counter is unsigned and may wrap: the difference is what passed.
  return TbxTickCount() - start;
}

// The live full record of a task index whose serial number is still serial.
taskuser* SameLiveTask(int16_t index, uint32_t serial) {
  taskuser* t = TaskUserAt(index);
  if (t == nullptr || t->ending || !t->alive || t->serialNumber != serial) return nullptr;
  return t;
}

taskuser* LiveTask(int16_t index) {
  taskuser* t = index > 0 ? TaskUserAt(index) : nullptr;
  return t != nullptr && !t->ending && t->alive ? t : nullptr;
}

// A task of the calling process: its current task, and the records made
// without a fiber that belong to it (in the scheduler: process number 0).
bool IsOwnTask(const TaskUserBasic* record, const taskuser* self) {
  return record == self || record->processNumber == GetCurrentProcessNum();
}

// An ended task's process still exists while its entry is occupied and no
// live task has taken that process number over.
bool EndedTaskProcessExists(const TaskUserBasic* record) {
  const int16_t n = record->processNumber;
  const ProcessEntry* e = ProcessEntryAt(n);
  if (e == nullptr || (!e->inUse && e->fiber == nullptr)) return false;
  for (int16_t i = 1; i <= TaskSlotCount(); ++i) {
    const taskuser* t = TaskUserAt(i);
    if (t != nullptr && !t->ending && t->processNumber == n) return false;
  }
  return true;
}

void MarkForcedAbort(const taskuser* task) {
  if (!TaskForcedAbortMarked(task)) forced_abort_serials.push_back(task->serialNumber);
}

// Ends a task by force: its process is paused so that it never runs again,
// the task is ended here and the entry deleted (its stack unwound).
void ForceEnd(int16_t index) {
  taskuser* t = LiveTask(index);
  if (t == nullptr) return;
  const int16_t n = t->processNumber;
  if (n > 0) ProcessPause(n);
  EndProcess(index);
  if (n > 0) ProcessDeleteOther(n);
}

// Yields until the task (identified by index and serial) is ending or gone,
// at most kQuitForcedEndTicks; a task still running then is ended by force.
void WaitForTaskEnd(int16_t index) {
  const taskuser* t = LiveTask(index);
  if (t == nullptr) return;
  const uint32_t serial = t->serialNumber;
  const uint32_t start = TbxTickCount();
  // The task is woken at every turn: it may have gone back to sleep (a
  // sleeping process only sees the request to end when it runs).
  while (const taskuser* live = SameLiveTask(index, serial)) {
    if (TicksSince(start) > kQuitForcedEndTicks) break;
    if (live->processNumber > 0) ProcessSetWaitTime(live->processNumber, 0);
    ProcessYield();
  }
  if (SameLiveTask(index, serial) != nullptr) ForceEnd(index);
}

// Nulls the saved current task of every process entry that names the task, so
// that no switch or unwinding loads a record that is about to be freed.
void ForgetTaskInEntries(const taskuser* task) {
  for (int16_t n = 1; n <= ProcessEntryCount(); ++n) {
    ProcessEntry* e = ProcessEntryAt(n);
    if (e->saved.currentTask != task) continue;
    e->saved.currentTask = nullptr;
    MarkProcessTableChanged();
  }
}

// The quit's writes of the cache.  While an operation writes a data file of
// its own (a compaction's new file, say), the cache holds that file's pages,
// which the operation completes or deletes itself once asked to end: writing
// them and forcing them to the disk would only hold up the quit.
void FlushCache() {
  if (CacheFlushPaused()) return;
  if (hooks.flush_cache != nullptr) {
    hooks.flush_cache();
  } else {
    CacheFlushNow(true);
  }
}

void CloseStructureFile(bool* flag) {
  if (hooks.close_structure_file == nullptr) return;
  if (hooks.close_structure_file() != kNoErr && flag != nullptr) *flag = false;
}

// Step 3 of EndOtherProcesses: ask, wait, mark the late ones; false when some
// task still runs after kQuitForcedEndTicks.
bool AskOthersToEnd(const taskuser* self) {
  const uint32_t start = TbxTickCount();
  bool all_ended;
  do {
    all_ended = true;
    const bool late = TicksSince(start) > kQuitForcedAbortTicks;
    for (int16_t i = 1; i <= TaskSlotCount(); ++i) {
      TaskUserBasic* record = TaskAt(i);
      if (record == nullptr || i == CacheFlushTaskIndex || IsOwnTask(record, self)) continue;
      if (record->ending) {
        if (EndedTaskProcessExists(record)) all_ended = false;
        continue;
      }
      taskuser* t = AsTaskUser(record);
      if (t == nullptr || !t->alive) continue;
      all_ended = false;
      t->abortRequested = 1;
      if (t->processNumber > 0) {
        ProcessResume(t->processNumber);
        ProcessSetWaitTime(t->processNumber, 0);
      }
      if (late) MarkForcedAbort(t);
    }
    if (!all_ended) ProcessYield();
  } while (TicksSince(start) <= kQuitForcedEndTicks && (!all_ended || EndingPendingCount > 0));
  return all_ended;
}

// Step 6: the cache-flush process flushes once more and ends.
void FinishCacheFlushProcess() {
  taskuser* t = LiveTask(CacheFlushTaskIndex);
  if (t != nullptr) {
    if (t->processNumber > 0) ProcessSetWaitTime(t->processNumber, 0);
    CacheFlushMakeDue();
    const int16_t quit_flag = SchedulerQuitFlag;
    SchedulerQuitFlag = 1;
    CacheFlushStopFlag = 1;
    WaitForTaskEnd(CacheFlushTaskIndex);
    SchedulerQuitFlag = quit_flag;
  }
  CacheFlushTaskIndex = 0;
}

}  // namespace

void SetQuitHooks(const QuitHooks& h) { hooks = h; }
void SetQuitCommandHooks(const QuitCommandHooks& h) { commands = h; }
void SendProcessPluginMessage(int16_t selector, int16_t taskIndex) {
  if (commands.process_plugin_message != nullptr)
    commands.process_plugin_message(selector, taskIndex);
}
const QuitHooks& GetQuitHooks() { return hooks; }
void SetQuitLanguageHooks(const QuitLanguageHooks& h) { language = h; }
const QuitLanguageHooks& GetQuitLanguageHooks() { return language; }

bool TaskForcedAbortMarked(const taskuser* task) {
  return task != nullptr && std::find(forced_abort_serials.begin(), forced_abort_serials.end(),
                                      task->serialNumber) != forced_abort_serials.end();
}

void ResetQuitState() {
  AppQuitting = 0;
  QuitRequested = 0;
  ReopenRequested = 0;
  QuitFinal = 0;
  QuitEndedByForce = 0;
  CacheFlushTaskIndex = 0;
  IndexingTaskIndex = 0;
  IndexingPendingCount = 0;
  EndingPendingCount = 0;
  CacheFlushStopFlag = 0;
  forced_abort_serials.clear();
}

TaskUserBasic* EndProcess(int16_t taskIndex) {
  if (taskIndex == 0) return nullptr;
  TaskUserBasic* record = TaskAt(taskIndex);
  taskuser* task = AsTaskUser(record);
  if (task == nullptr || task->ending) return record;

  taskuser* const previous = CurrentTaskUser == task ? nullptr : CurrentTaskUser;
  CurrentTaskUser = task;
  task->ending = 1;
  task->alive = 1;
  MarkProcessTableChanged();
  SendProcessPluginMessage(kPluginMessageProcessDeInit, taskIndex);

  if (hooks.task_ending != nullptr) hooks.task_ending(task);
  // The progress indicator of the task goes with it (an open level too).
  ProgressSlotRelease(&task->progress);
  // Semaphores belong to the process; only the task that names the process
  // gives them back (a record made without a fiber does not).
  const int16_t n = task->processNumber;
  if (n > 0 && ProcessFindTaskUser(n) == task) {
    // Other threads stop taking semaphores for it before its own go back.
    WithdrawProcessFromCopy(n);
    SemaphoreReleaseAll(n);
    SecurityProcessEnded(n);
    // The process's messages and the objects it watched go with it.
    ReleaseProcessMessages(n);
  }
  ReleaseTaskEngineState(task);
  forced_abort_serials.erase(
      std::remove(forced_abort_serials.begin(), forced_abort_serials.end(), task->serialNumber),
      forced_abort_serials.end());

  ForgetTaskInEntries(task);
  TaskUserBasic* ended = record;
  RetireTaskUser(&ended);  // deletes task unless the copy could not be made
  TaskCountLive(-1);
  ended->alive = 0;

  CurrentTaskUser = previous;
  PublishProcessTable();
  return ended;
}

void CloseLanguageWindowsForQuit() {
  if (language.language_window_count == nullptr) return;
  const int16_t self = GetCurrentProcessNum();
  for (int16_t i = language.language_window_count(); i >= 1; --i) {
    const int16_t owner = language.language_window_owner ? language.language_window_owner(i) : 0;
    if (owner == self) {
      if (language.language_window_close != nullptr) language.language_window_close(i);
    } else if (language.language_window_state == nullptr ||
               language.language_window_state(i) == 0) {
      if (language.language_window_request_close != nullptr)
        language.language_window_request_close(i);
    }
  }
  uint32_t start = TbxTickCount();
  for (;;) {
    const int16_t count = language.language_window_count();
    if (count <= 0) return;
    for (int16_t i = 1; i <= count && language.language_window_state != nullptr; ++i) {
      if (language.language_window_state(i) == 2) {
        start = TbxTickCount();
        break;
      }
    }
    if (TicksSince(start) > kLanguageWindowQuietTicks) return;
    ProcessYield();
  }
}

void EndOtherProcesses(bool final, bool* success) {
  taskuser* const self = CurrentTaskUser;
  // 1. The task the cache-flush process started.
  if (LiveTask(IndexingTaskIndex) != nullptr) {
    LiveTask(IndexingTaskIndex)->abortRequested = 1;
    WaitForTaskEnd(IndexingTaskIndex);
  } else {
    IndexingPendingCount = 0;
  }
  IndexingTaskIndex = 0;
  // 2.
  SchedulerQuitFlag = 1;
  EndingPendingCount = 0;
  // 3. Ask, and wait.
  if (*success && !AskOthersToEnd(self)) *success = false;
  // 4. What is left is ended by force, its fiber never to run again.
  if (!*success) {
    SchedulerQuitFlag = 0;
    for (int16_t i = 1; i <= TaskSlotCount(); ++i) {
      const TaskUserBasic* record = TaskAt(i);
      if (record == nullptr || i == CacheFlushTaskIndex || IsOwnTask(record, self)) continue;
      ForceEnd(i);
    }
  }
  // 5.
  EngineSharedRecordClear();
  if (!final) CacheFlushAll(0, kQuitFlushLimit);
  EndingPendingCount = 0;
  // 6.
  FinishCacheFlushProcess();
  // 7.
  if (GetCurrentProcessNum() != 0 && CurrentTaskUser != nullptr && CurrentTaskUser == self) {
    EndProcess(CurrentTaskUser->taskIndex);
  }
  // 8.
  if (hooks.remove_event_call_patches != nullptr) hooks.remove_event_call_patches();
  CurrentTaskUser = nullptr;
}

void ReleaseApplicationState(bool final, bool* /*flag*/) {
  EngineSharedRecordClear();
  // The structure's resources may have replaced the program's cursor.
  const bool structureOpen = DatabaseOpen != 0 || gDatabaseFiles.structureRef != 0;
  if (structureOpen && commands.reload_animated_cursor != nullptr) {
    // From the program's own file: the structure's companion, still open and
    // maybe current, is closed below and would take its cursors with it.
    const auto app = GetProcessShellHooks().application_res_file;
    const int16_t appRef = app != nullptr ? app() : int16_t(-1);
    const int16_t current = TbxResourceFileCurrent();
    if (appRef > 0 && appRef != current) TbxResourceFileUse(appRef);
    commands.reload_animated_cursor();
    if (appRef > 0 && appRef != current) TbxResourceFileUse(current);
  }
  if (language.release_application_state != nullptr) language.release_application_state(final);
}

void ReleaseDatabaseState(bool final, bool* flag) {
  SemaphoreClearAll();
  if (hooks.release_database_state != nullptr) hooks.release_database_state(final);
  CloseStructureFile(flag);
}

void ReleaseFinalState(bool final, bool* /*flag*/) {
  TbxFlushVolume(kTbxVolume);
  if (final && AppResOpenCount > 0) ResCloseAppFile();
  CacheFlushStopFlag = 0;
  if (hooks.release_final_state != nullptr) hooks.release_final_state(final);
}

void QuitApplication(bool full) {
  if (AppQuitting) {
    if (GetCurrentProcessNum() == 0) return;
    taskuser* t = CurrentTaskUser;
    if (t != nullptr && !t->ending) {
      EndProcess(t->taskIndex);
      ProcessYieldMarked();
      return;
    }
    while (AppQuitting) ProcessYield();
    return;
  }
  AppQuitting = 1;
  QuitRequested = 1;
  if (full) {
    CloseLanguageWindowsForQuit();
    FlushCache();
    bool success = true;
    EndOtherProcesses(QuitFinal != 0, &success);
    QuitEndedByForce = success ? 0 : 1;
    if (success) {
      const bool final = QuitFinal != 0;
      bool flag = true;
      ReleaseApplicationState(final, &flag);
      ReleaseDatabaseState(final, &flag);
      ReleaseFinalState(final, &flag);
    } else {
      // Processes were ended by force, possibly in the middle of their work:
      // what they left in the cache is written and the structure file is
      // closed with update all the same, then the application ends.
      ReopenRequested = 0;
      QuitFinal = 1;
      FlushCache();
      CloseStructureFile(nullptr);
    }
  } else {
    // Only marked: the full sequence follows from the main routine; the cache
    // is written now so that nothing waits on the processes still running.
    ReopenRequested = 0;
    QuitFinal = 1;
    FlushCache();
  }
  AppQuitting = 0;
}
