// The per-table part of a process's engine state: each process's TableState
// of every table of the engine's list, and the release of what a process's
// state owns.
//
// The states themselves live in the process's EngineProcessState
// (engine/context/engine_process.h); the table list decides how many there
// are, and the records, relations, sort lists and transaction maps they hold
// are freed here, where their owners are known.  Nothing is stored in a file.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/context/engine_process.h"
#include "engine/datafile/table_list.h"  // CurrentTableState
// Gives the running process's state, and the state of process `other` (a
// process number; 0 or the running one: none more), a fresh state for every
// table of the engine's list it lacks (the tables added since it was made);
// states already there are kept.  A process without an engine state yet gets
// its states on first use.
void EnsureTableStates(int16_t other);
// Frees what a process state owns (its buffers and per-table handles) and
// empties it; the process layer calls it when a process ends.  The release
// proc (the selection layer's: pages, spill files, named sets) runs first.
void EngineProcessStateRelease(EngineProcessState* state);
using EngineProcessReleaseProc = void (*)(EngineProcessState* state);
void SetEngineProcessReleaseProc(EngineProcessReleaseProc proc);

// The running process's per-table states taken away for a while (the error
// dialog runs without them): *saved gets them and the process has none, so a
// table's state asked for meanwhile is a fresh one.  GiveBackTableStates
// frees what the fresh states came to hold and puts *saved back.
void TakeTableStates(std::vector<TableState>* saved);
void GiveBackTableStates(std::vector<TableState>* saved);
