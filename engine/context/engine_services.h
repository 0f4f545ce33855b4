// The engine's calls to its neighbours.
//
// The process layer (processes) lies beneath the engine: bit locks,
// yielding, the running process, waits, states, the busy slot and process
// creation go straight to it.  While no process table exists (tools and tests
// that run the engine alone) the engine acts as a program of one process:
// locks are plain bits, yielding does nothing, the running process is 1, no
// process starts.  Tests of the engine stand in for single answers of that
// program through the process layer's test seam (processes/process_seam.h).
//
// What lies above the engine is reached through tables its owners install
// whole at start-up, one per owner: the security manager's access test
// (SetUserAccessProc), the language's variables (EngineVariableServices),
// dialogs and windows (EngineProcessServices: engine/select/process_services.h)
// and the maintenance operations (EngineMaintenanceServices).  An absent entry
// answers "not available": refused, false or nothing, never success.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// A lock area: an array of lock bits, one per table, index, segment or page.
struct EngineLockArea {
  uint8_t* bits = nullptr;  // bit n is bit n & 7 of byte n >> 3
  int32_t bitCount = 0;
};

// The security manager's access test: true when the current user belongs to
// the access group.  Installed by shell/app (InstallEngineProcessServices).
// Absent: refused, since without the security layer no user's access is known.
using UserAccessProc = bool (*)(int16_t group);
void SetUserAccessProc(UserAccessProc proc);
UserAccessProc GetUserAccessProc();
// The access test of a database without users: every group is open.  Tools
// and tests that run the engine without the security layer install it
// themselves (SetUserAccessProc(&EveryAccessGroupOpen)); the program never does.
bool EveryAccessGroupOpen(int16_t group);

// The language's variables, installed by language/variables
// (InstallLanguageVariableServices).  Reads / sets a variable of the kind
// (1 = process) by name for the running process; false when there is none.
// Absent: false (no language runtime).
struct EngineVariableServices {
  bool (*get_variable)(int16_t kind, const char* name, struct ValueCell* out) = nullptr;
  bool (*set_variable)(int16_t kind, const char* name, struct ValueCell* value) = nullptr;
};
void SetEngineVariableServices(const EngineVariableServices& services);
const EngineVariableServices& GetEngineVariableServices();

// Dialogs and modal windows (engine/select/process_services.h), for the
// window layer to install.
struct EngineProcessServices {
  // One pass of a dialog's event loop (yielding); non-zero once the dialog
  // has ended, *cancel then telling how.  Absent: ended and cancelled.
  int16_t (*dialog_step)(void* dialog, int32_t* item, uint8_t* cancel,
                         void* eventCallback) = nullptr;
  // The object's bounds through its own bounds operation.  Absent: all 0.
  void (*object_bounds)(const void* object, TbxRect* out) = nullptr;
  // The running process's stack of modal windows.  Absent: one for the program.
  struct ModalWindowStack* (*modal_window_stack)() = nullptr;
  // Sets the active flag of a window's entry; hides a visible window and
  // disposes it; makes a drawing port current.  Absent: nothing.
  void (*window_set_active_flag)(uint32_t window, uint8_t flag) = nullptr;
  void (*window_dispose_checked)(uint32_t window) = nullptr;
  void (*set_port)(uint32_t port) = nullptr;
};

struct EngineMaintenanceServices {
  // Enters a damaged record in the damage register.  Absent: nothing.
  void (*register_damaged_record)(int16_t table, int32_t record) = nullptr;
  // Adds a data segment (automatically when automatic is set); true when one
  // was added.  Absent: false.
  bool (*add_data_segment)(bool automatic, int32_t segmentCount, bool takePath) = nullptr;
  // A further segment file (1-based number, its stored name) could not be
  // opened or is not that segment: asks the user for another file.  True with
  // *replacement filled when one was chosen.  Absent: false.
  bool (*locate_missing_segment)(int32_t segment, TbxConstPString storedName,
                                 struct TbxFileSpec* replacement) = nullptr;
};

void SetEngineProcessServices(const EngineProcessServices& services);
const EngineProcessServices& GetEngineProcessServices();
void SetEngineMaintenanceServices(const EngineMaintenanceServices& services);
const EngineMaintenanceServices& GetEngineMaintenanceServices();

// The calls the engine makes, each falling back as described above.
void BitLockAcquire(EngineLockArea* area, int32_t bit);
void BitLockRelease(EngineLockArea* area, int32_t bit);
bool BitLockIsSet(const EngineLockArea* area, int32_t bit);
void EngineYield();
void EngineYieldIfDue();
int16_t EngineCurrentProcess();
bool EngineInFlushProcess();
void EngineSetWaitTime(int16_t process, int32_t ticks);
void EngineAdjustHoldCount(int16_t process, bool release);
int16_t EngineProcessStateCode(int16_t process);
void EngineWaitForObjectRelease(TbxHandle object);
bool UserHasAccess(int16_t group);
int32_t EngineStackSpaceLeft();
int16_t EngineRunningProcessCount();
// False while EngineStartProcess would start nothing (no process table exists).
bool EngineCanStartProcess();
// Starts a process running entry, without waiting for its start handshake
// (such a body never answers it); its task index, or 0 or less on failure.
// May yield: yes (the new process's first stretch runs).
int16_t EngineStartProcess(void (*entry)(), int32_t stackSize, TbxConstPString name, int32_t kind);
// A new value of the global record counter (record buffer stamps).
int32_t NextCounterValue();
void RegisterDamagedRecord(int16_t table, int32_t record);
bool AddDataSegment(bool automatic, int32_t segmentCount, bool takePath);

// Busy-waits ticks on the platform clock without yielding (the 10-tick retry
// waits); a fake clock in tests just advances.
void EngineBusyWait(int32_t ticks);
