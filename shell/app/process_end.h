// Ending a task and quitting the application.
//
// A task ends in two steps: EndProcess releases what the task owns and leaves
// an ended copy of its record in the task table; its fiber then ends with
// ProcessYieldMarked, or, when another process ends it, the ender deletes its
// entry.  QuitApplication ends the whole application in order: the language
// windows, the cache flush, every other process (asked first, forced after 780
// ticks), the cache-flush process, then the application's and the database's
// state.  Every path writes the cache and closes the structure file with
// update before the program can end.
//
// Times are ticks of the platform clock (a fake one in tests).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class TaskUserBasic;
class taskuser;

// ---- The run state ----

// A quit sequence is under way (byte).
extern uint8_t AppQuitting;
// Set by QuitApplication for the main routine's loop.
extern int16_t QuitRequested;
// Set by the main routine when another database is to be opened afterwards;
// a forced or partial quit clears it.
extern int16_t ReopenRequested;
// The application itself ends (not only the database).
extern uint8_t QuitFinal;
// Set by a full quit when other processes did not end when asked and had to
// be ended by force; cleared by a full quit whose processes all ended.
extern uint8_t QuitEndedByForce;
// The cache-flush task and the task it starts (0 none), set by whoever starts
// them, with that task's pending-work count.
extern int16_t CacheFlushTaskIndex;
extern int16_t IndexingTaskIndex;
extern int32_t IndexingPendingCount;
// Pending work of the processes being ended; the wait for them lasts while it
// is above 0.
extern int32_t EndingPendingCount;
// Asks the cache-flush process to finish: it flushes once more and ends.
extern uint8_t CacheFlushStopFlag;

// The quit sequence's tick limits.
constexpr uint32_t kQuitForcedAbortTicks = 600;
constexpr uint32_t kQuitForcedEndTicks = 780;
constexpr uint32_t kLanguageWindowQuietTicks = 600;
// CacheFlushAll's limit in the quit sequence: release everything.
constexpr int32_t kQuitFlushLimit = 0x7ffffffe;

// What the quit sequence asks of the application layer beside it, installed
// whole by shell/app (InstallQuitServices).  Every member is optional; an
// absent one does nothing (or as said).
struct QuitHooks {
  // Releases what other layers keep for a task that ends: the plug-in message
  // of a process end, record reservations and shared-use counts, language
  // resources, the document file, windows, objects and variables.  The task is
  // current meanwhile.
  void (*task_ending)(taskuser* task) = nullptr;

  // Writes the database cache to disk now.  Absent: CacheFlushNow in the
  // calling process.
  void (*flush_cache)() = nullptr;
  // Closes the open structure's pseudo resource file with update (installed
  // by the maintenance layer); nothing when none is open.  0 or the error.
  OSErr (*close_structure_file)() = nullptr;

  // The other layers' parts of the database and final release steps.
  void (*release_database_state)(bool final) = nullptr;
  void (*release_final_state)(bool final) = nullptr;
  // Takes out the event-call patches (end of EndOtherProcesses).
  void (*remove_event_call_patches)() = nullptr;
};
void SetQuitHooks(const QuitHooks& hooks);
const QuitHooks& GetQuitHooks();

// What the quit sequence asks of the language, installed whole by
// language/variables (InstallLanguageTaskHooks).  Every member is optional;
// an absent one does nothing.
struct QuitLanguageHooks {
  // The language window table: count, the owner process of window i
  // (1-based), its closing state (0 open, 1 close requested, 2 closing), and
  // the two ways of closing it.  Absent count: no language windows.
  int16_t (*language_window_count)() = nullptr;
  int16_t (*language_window_owner)(int16_t index) = nullptr;
  int16_t (*language_window_state)(int16_t index) = nullptr;
  void (*language_window_request_close)(int16_t index) = nullptr;
  void (*language_window_close)(int16_t index) = nullptr;
  // The language's part of the application release step.
  void (*release_application_state)(bool final) = nullptr;
};
void SetQuitLanguageHooks(const QuitLanguageHooks& hooks);
const QuitLanguageHooks& GetQuitLanguageHooks();

// What the application release step asks of the command library, installed
// whole by its start (InstallCommands).  An absent member does nothing.
struct QuitCommandHooks {
  // Loads the animated cursor again (while a structure is open).
  void (*reload_animated_cursor)() = nullptr;
  // Broadcasts a process's plug-in message (-3 a process starts, -4 it
  // ends) with its task index.
  void (*process_plugin_message)(int16_t selector, int16_t taskIndex) = nullptr;
};
void SetQuitCommandHooks(const QuitCommandHooks& hooks);
// The plug-in messages of a process: -3 when its task is set up, -4 when
// EndProcess ends it.  Nothing while the command library is not installed.
constexpr int16_t kPluginMessageProcessInit = -3;
constexpr int16_t kPluginMessageProcessDeInit = -4;
void SendProcessPluginMessage(int16_t selector, int16_t taskIndex);

// Ends a task: releases its engine state, semaphores and what the other
// layers keep (QuitHooks::task_ending), then replaces its record by an ended
// copy (RetireTaskUser) and lowers the live count.  Returns the ended copy,
// owned by the task table; the record itself when it was already ending;
// null for index 0 or out of range.  The task's process is not deleted: it
// ends with ProcessYieldMarked, or its ender deletes the entry.  When the
// ended task was current, none is current afterwards; else the previous one
// is current again.
TaskUserBasic* EndProcess(int16_t taskIndex);

// Asks every other process to end and ends by force those that do not within
// kQuitForcedEndTicks (the forced-abort mark after kQuitForcedAbortTicks);
// lets the cache-flush process finish.  *success in: whether to ask first
// (false ends them by force at once); out: false when some had to be forced.
// Unless final, releases the whole cache afterwards.  Inside a process whose
// task is current, that task is ended too (its caller ends the fiber).
// May yield: yes, repeatedly.
void EndOtherProcesses(bool final, bool* success);

// The application quits (full) or is only marked as quitting (partial).  A
// call during a quit starts nothing: in the scheduler it returns, a process
// whose task is live ends itself (never returns), an ending one waits until
// the quit is over.  May yield: yes.
void QuitApplication(bool full);

// Closes the language windows: the current process's at once, the others are
// asked to close; waits, yielding, until none is left or
// kLanguageWindowQuietTicks pass without any window closing (every window seen
// closing starts the wait again).
void CloseLanguageWindowsForQuit();

// The three release steps of a successful quit.  *flag is set false when a
// step fails (the structure file could not be closed).
void ReleaseApplicationState(bool final, bool* flag);
void ReleaseDatabaseState(bool final, bool* flag);
void ReleaseFinalState(bool final, bool* flag);

// True when the quit sequence has marked the task for a forced abort (it did
// not end within kQuitForcedAbortTicks).  The language's break test reads it.
bool TaskForcedAbortMarked(const taskuser* task);

// Puts the run state back to its start values (start-up, tests).
void ResetQuitState();
