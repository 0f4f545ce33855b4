// The per-process progress indicator: ThermoStart opens a level, ThermoUpdate
// reports a value out of a maximum, ThermoEnd closes the level.  Levels nest;
// one progress object serves all levels of a process.  Long operations test
// OperationInterrupted, which a stop request sets.
//
// The object is made by the installed factory: the forms give the windowed
// indicator; without one, a text bar on standard error when it is a terminal,
// else an object that only counts and yields.
#pragma once

#include <cstdint>
#include <functional>

#include "maintenance/progress/cadran.h"
#include "platform/tbx_types.h"

// The stop flag of the running long operation.
extern uint8_t OperationInterrupted;

void ThermoStart(TbxConstPString title, int16_t kind, uint32_t style, uint8_t look);
// Style 3 when kind is 1, else 0; look 255.
void ThermoStartSimple(TbxConstPString title, int16_t kind);
void ThermoUpdate(int32_t value, int32_t maximum, bool keep);
void ThermoEnd();
void ThermoSetText(TbxConstPString text);
void ThermoRefresh();

// Makes the progress object of a new first level; null: counting only.
using ProgressFactory = std::function<ACadran*(TbxConstPString title, uint8_t kind,
                                               uint32_t style, uint8_t look)>;
void SetProgressFactory(ProgressFactory factory);
// The default factory (terminal bar when standard error is a terminal).
ACadran* DefaultProgressObject(TbxConstPString title, uint8_t kind, uint32_t style, uint8_t look);

// Per-process settings: whether a new progress object may be made (default
// true), and the abort request the process layer raises (read at each draw).
void ProgressSetAllowed(int16_t process, bool allowed);
void ProgressSetAbortRequested(int16_t process, bool requested);

// The running process's level count and object (for tests and nesting callers).
int16_t ThermoLevel();
ACadran* ThermoObject();
// Drops every process's state (tests; and a process's when it ends).
void ThermoResetForTests();
void ThermoProcessEnded(int16_t process);
