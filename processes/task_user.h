// The per-process runtime records (taskuser) and the task table.
//
// Two numberings exist: the process number (1-based index of a process table
// entry, process_table.h) names a fiber; the task index (1-based index of a
// record in the task table) names a runtime record.  Each record stores its
// process number; each process entry keeps its record in its saved globals.
//
// A record goes: fresh (ending, not alive) -> alive (made by NewProcess) ->
// ending (ended by the process-end code) -> retired: RetireTaskUser replaces it
// in the table by a copy of its base part (TaskUserBasic), so an ended task
// keeps its name and numbers while its memory is returned.  A slot whose record
// is ending and not alive is reused by the next NewProcess.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"
#include "processes/progress_slot.h"

// Kind codes (ProcessSetKind).
enum : int32_t {
  kTaskKindNew = -10,
  kTaskKindApplication = -1,
  kTaskKindCacheFlush = -4,
  kTaskKindIndexing = -5,  // the process the cache-flush process starts
};

// The base part of a task record; what an ended task keeps.
class TaskUserBasic : public VObject {
 public:
  TaskUserBasic() = default;
  ~TaskUserBasic() override = default;

  uint8_t ending = 1;         // ending or ended: most operations refuse it
  uint8_t alive = 0;          // belongs to a process that exists
  int16_t processNumber = 0;  // 0: none (a record made without a fiber)
  int16_t taskIndex = 0;
  unsigned char name[32] = {};  // length-prefixed, at most 30 characters
  uint8_t startHandshake = 0;   // set while the creator waits; the new process clears it
  uint8_t startRefused = 0;     // set by a new process that refuses to run
  uint8_t spareBytes[2] = {};
  int32_t spareLong = 0;
  uint8_t abortRequested = 0;  // the quit sequence asks the process to stop
  uint8_t spareByte = 0;
};

// The full record of a live task.  The fields of the language runtime and of
// the database engine that this layer does not read are initialised here
// (zero, null) and belong to those layers.
// The size of each of a task's two plug-in blocks.
constexpr int32_t kPluginBlockSize = 400;

class taskuser : public TaskUserBasic {
 public:
  taskuser() = default;
  // Releases the shared object, frees the per-process block and hands the
  // language's record to TaskRecordHooks::freed.  The table states and other
  // layers' members are released by the process-end code before a record is
  // retired.
  ~taskuser() override;

  // The language runtime's record of the task.
  struct ProcessRuntimeRecord {
    uint8_t interruptibleWait = 0;  // a flag wait may be cut short by quitting or abort
    // The three runtime-mode flags of the dialog contexts
    // (language/dialogs/runtime_mode.h), in their saved order: a dialog's
    // form and its code run; the process's current variables are a dialog's
    // (read by the debug log as well); the process stepped out of its dialog.
    uint8_t dialogFormMode = 0;
    uint8_t inDialogContext = 0;
    uint8_t steppedOut = 0;
  };

  // What the host service entry and its services keep per task.
  struct HostServiceState {
    // While set, the record services of the host entry do nothing at all.
    uint8_t recordServicesBlocked = 0;
    // The plug-in the task calls the host entry for; 0 for none.
    int16_t currentPluginIndex = 0;
    // Set by service 57 when the task's plug-in asks for its option.
    uint8_t optionFlag = 0;
    // The pending request service 65 raises: when the condition is set and
    // a value waits, the pending flag is set.
    uint8_t conditionFlag = 0;
    uint8_t pendingFlag = 0;
    int32_t pendingValue = 0;
    // Set for the task by service 135.
    uint8_t requestFlag = 0;
    // The number service 523 reports.
    int16_t reportedNumber = 0;
    // 256 flags service 537 tests; bit 0 is the high bit of byte 0.
    uint8_t bitSet[32] = {};
    // The default window rectangle service 121 sets.
    struct {
      int32_t left = 0, top = 0, right = 0, bottom = 0;
    } defaultWindowRect;
    // The two blocks whose addresses the task's plug-in receives (services
    // 24 and 25), each the size of a service block without criteria, and
    // their ids in the host object registry (0 until first asked; ended
    // with the record).
    uint8_t pluginBlockA[kPluginBlockSize] = {};
    uint8_t pluginBlockB[kPluginBlockSize] = {};
    uint32_t pluginBlockIds[2] = {0, 0};
    // The record's own id, the opaque one service 561 answers (0 until
    // first asked; ended with the record).
    uint32_t taskRecordId = 0;
    // The resource files the resource commands opened, the last one the top
    // (commands/builtin/resource_file_commands.h): the file's reference and
    // whether its resources were open before the command opened it.
    struct OpenResFile {
      int16_t ref = 0;
      uint8_t alreadyOpen = 0;
      uint8_t spare = 0;
    };
    std::vector<OpenResFile> openResFiles;
  };

  // What a task's plug-in areas share (forms/objects/plugin_area.h): the
  // area being called and whether a call is under way, the redraw the area
  // asked for after its call, and the form's visible rectangle handed to
  // the area before its activation, bounds and show events.
  struct FormsAreaState {
    TbxHandle currentArea;
    uint8_t inAreaCall = 0;
    uint8_t redrawAfterArea = 0;
    TbxRect areaRect{0, 0, 0, 0};
  };

  // What the index and sort layers of the engine keep per task.
  struct EngineState {
    int16_t currentIndex = 0;
    int16_t maxEntriesPerPage = 0;
    int16_t keyKind = 0;
    int32_t descriptorPageCount = 0;
    int32_t descriptorRoot = 0;
    int32_t descriptorFreeHead = 0;
    uint8_t inMemoryPages = 0;
    uint8_t sequentialWalk = 0;
    uint8_t backwardWalk = 0;
    uint8_t transactionActive = 0;
    TbxHandle indexTransactionStates;  // 12-byte states, one per index
    TbxHandle foundStored;             // found-record bitmaps of an index query
    TbxHandle foundInTransaction;
    int32_t foundLimit = 0;  // 0 or negative: none
    uint8_t quitRequested = 0;
    int16_t sortAccepted = 0;
    uint8_t followedRelations[32] = {};
    int32_t engineNesting = 0;
    int16_t holdCountProcess = 0;
    uint8_t stopRequested = 0;
    uint8_t formViewDrawing = 0;
  };

  IRefCountable* sharedObject = nullptr;  // taken over from the creator (retained)
  // The language's record of the task, its variable tables among it: made and
  // freed through TaskRecordHooks (language/variables/language_task.h).
  struct LanguageTaskState* language = nullptr;
  TbxHandle processBlock;  // 124 bytes, locked
  uint8_t stackFlag = 0;   // the stack size given was positive
  uint8_t creating = 0;    // inside NewProcess: delivered calls are dropped
  uint32_t serialNumber = 0;
  int32_t kindCode = kTaskKindNew;
  uint8_t eventDemand = 0;
  ProcessRuntimeRecord runtime;
  HostServiceState host;
  FormsAreaState formsArea;
  uint8_t clearedBytes[3] = {};  // the third suspends data entry in process windows
  uint32_t toolBarWindow = 0;    // the tall toolbar's window (shell/toolbar/toolbar.h)
  ProgressSlot progress;         // the progress indicator's state (released at the end)
  EngineState engine;
  // The engine's own state, its per-table states among it (shell/app/engine_glue.h).
  struct EngineProcessState* engineProcess = nullptr;
};

// What the layers above keep in a task record: made when NewProcess sets a
// new task up, freed when the full record is deleted or its task never
// started.  Absent: nothing is made.
struct TaskRecordHooks {
  // False when memory is short: NewProcess then fails with -108.
  bool (*made)(taskuser* task) = nullptr;
  // Frees what made gave the task (may be called for a task it gave nothing).
  void (*freed)(taskuser* task) = nullptr;
};
void SetTaskRecordHooks(const TaskRecordHooks& hooks);
const TaskRecordHooks& GetTaskRecordHooks();

// ---- The task table ----

// Number of slots, and of live records.
int16_t TaskSlotCount();
int16_t TaskLiveCount();
// The record of a task index (1-based); null out of range.  The record may be a
// retired TaskUserBasic: AsTaskUser tells.
TaskUserBasic* TaskAt(int16_t taskIndex);
// The full record of a task index; null out of range or for a retired record.
taskuser* TaskUserAt(int16_t taskIndex);
taskuser* AsTaskUser(TaskUserBasic* record);

// A copy of the base part of record (ending set), or, for null, a fresh
// taskuser (ending, not alive).  Owned by the caller; null when memory is short.
TaskUserBasic* NewEndedTaskUser(const TaskUserBasic* record);
// Replaces the record in its slot by an ended copy of its base part and deletes
// the full record.  *record is left pointing at the copy.  Nothing when the
// record is in no slot or the copy cannot be made (the record then stays, ended).
void RetireTaskUser(TaskUserBasic** record);

// Finds the slot for a new task: the first one holding a record that is ending
// and not alive (that record is deleted and a fresh taskuser put in its place),
// else a new slot at the end.  Returns the task index and sets *added when a slot
// was added; 0 when memory is short (nothing changed).
int16_t TaskTableTakeSlot(bool* added);
// Gives back the slot that TaskTableTakeSlot added (the last one) and deletes
// its record.
void TaskTableDropLastSlot();
// Counts a task as live, or no longer live.
void TaskCountLive(int delta);
// Deletes every record and the table (shut-down).
void TaskTableDispose();
