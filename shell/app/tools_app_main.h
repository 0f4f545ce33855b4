// The application's main routine: start-up, the two cooperative processes of
// the program (the application process, which opens a database and runs the
// maintenance loop, and the cache-flush process), the scheduling loop until
// the program is to end, the quit sequence, and the teardown.
//
// With a display or a script the maintenance loop runs the maintenance
// window (maintenance/window, installed by the entry point); without either
// it ends after its first wait, and only the unattended operations of the
// command line ("-compdata") do work.
#pragma once

#include <cstdint>

// Set by the application process after its final cache flush, and by the end
// of the maintenance loop.
extern int16_t AppProcessDone;

// Runs the program once; returns when it is to end (after VFrameworkExit).
void ToolsAppMain();
// The start-up steps the program needs without a display (the program's
// resource file open); false when the program cannot go on (LastStartFailure
// says why).  ProgramTearDown undoes them, also after a failed start-up.
// ToolsAppMain runs both; tests call them to check what the running program
// has installed.
bool ProgramStartUp();
void ProgramTearDown();
// The body of the application process.
void ToolsAppProcess();
// The maintenance loop of the application process.
void MaintenanceLoop();
// Posts the application message 'QUIT' to process 0; 0.
int32_t PostQuit(int32_t, int32_t, int32_t);
// CacheFlushNow with 0.
void CacheFlushNowDefault();

// What the start-up could not do: 0 when the program started, else the step
// that failed (for the entry point's exit status and message).
enum class StartFailure : int16_t {
  kNone = 0,
  kSwapTemplates,  // the byte-swap templates could not be read
  kMemory,         // the memory shortage reserve or the application process could not be made
  kCache,          // no cache could be allocated
};
StartFailure LastStartFailure();

// Set when the start-up has finished and cleared by the tear-down: the
// clipboard bridge takes the system clipboard's changes only from then on.
bool ProgramStartUpFinished();
void SetProgramStartUpFinished(bool finished);
