// The routines the maintenance operations install in the layers below them
// at start-up: the engine's damage register, missing-segment search and
// segment addition; the runtime's alerts; the structure's remembered path in
// the data file's preferences; the index read-ahead's default.  The engine's
// tables between its own areas are its own (EngineStart, called first).  The
// main routine calls this once before it opens a database.
#pragma once

void InstallMaintenanceServices();

// Whether InstallMaintenanceServices ran: an operation that needs the
// services (the table sort renumbers records through the index layer and
// the cache's flush) refuses without them, rather than write a file the
// services would have kept whole.
bool MaintenanceServicesInstalled();
