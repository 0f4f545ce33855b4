// The per-process progress indicator: ThermoStart opens a level, ThermoUpdate
// reports a value out of a maximum, ThermoEnd closes the level.  Levels nest;
// one progress object serves all levels of a process.  Long operations test
// OperationInterrupted, which a stop request sets: the progress object's stop
// button, or the abort request of the running process (the quit sequence
// asks every process to stop), seen at each ThermoUpdate.
//
// The object is made by the installed factory: the forms give the windowed
// indicator; without one, a text bar on standard error when it is a terminal,
// else an object that only counts and yields.
#pragma once

#include <cstdint>
#include <functional>

#include "maintenance/progress/cadran.h"
#include "platform/tbx_types.h"
#include "processes/progress_slot.h"

// The stop flag of the running long operation.
extern uint8_t OperationInterrupted;

// The progress calls.  May yield: yes (each update may let the other
// processes run).
void ThermoStart(TbxConstPString title, int16_t kind, uint32_t style, uint8_t look);
// Style 3 when kind is 1, else 0; look 255.
void ThermoStartSimple(TbxConstPString title, int16_t kind);
void ThermoUpdate(int32_t value, int32_t maximum, bool keep);
void ThermoEnd();
void ThermoSetText(TbxConstPString text);
void ThermoRefresh();

// Makes the progress object of a new first level; null: counting only.
using ProgressFactory =
    std::function<ACadran*(TbxConstPString title, uint8_t kind, uint32_t style, uint8_t look)>;
void SetProgressFactory(ProgressFactory factory);
// The default factory (terminal bar when standard error is a terminal).
ACadran* DefaultProgressObject(TbxConstPString title, uint8_t kind, uint32_t style, uint8_t look);

// The progress state of one process (ProgressSlot) is kept in each process's
// record: processes/progress_slot.h.

// Each process's progress state is its task record's (the process layer's
// CurrentTaskUser); outside a process one state serves the program.  The quit
// sequence's abort request to the running process stops its operation at the
// next update.

// The running process's settings: whether a new progress object may be made
// (default true), and an abort request of its own (read at each update, as
// the process layer's is).
void ProgressSetAllowed(bool allowed);
void ProgressSetAbortRequested(bool requested);
// While the running process's progress is suppressed, ThermoStart shows no
// progress object (the levels are still counted).
void ProgressSetSuppressed(bool suppressed);
bool ProgressSuppressed();

// The running process's level count and object (for tests and nesting callers).
int16_t ThermoLevel();
ACadran* ThermoObject();
// Deletes a slot's object and empties it (a process that ends; the process
// layer calls it with the ending process's slot).
void ProgressSlotRelease(ProgressSlot* slot);
// Drops the program's own slot and the factory (tests).
void ThermoResetForTests();
