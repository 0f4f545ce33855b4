// The engine's start: the tables between its own areas, each installed by
// the engine itself, once, before any database is opened.  A lower area calls
// a higher one only through such a table (the records reach the indexes and
// the selections, the data file and the zone reach the flush, the flush
// reaches the indexes, selections and transactions); the program's start-up
// calls EngineStart, so none of them is left to a layer above the engine.
//
// Installed here: the index layer's tables (InstallIndexLayer: the flush's
// index pages and descriptors, the records' key insertion and removal and
// key lookups, the rebuild mark), the selection layer's (record selection,
// the flush's spill, the process release), the sort's selection access,
// the transaction layer's (its temporary file, the flush's commit) and the
// flush's own (the zone's and the data file's memory and flush requests).
// May yield: no.
#pragma once

void EngineStart();
