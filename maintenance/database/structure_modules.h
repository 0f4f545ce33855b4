// The modules of the open structure ('MOD4' and 'MAP4', read by the module
// manager), loaded at opening and again when a compaction replaces the
// structure.
#pragma once

#include <cstdint>

class ModuleMgr;

// Makes a fresh module manager for the current structure and loads its
// modules.  0; 1 a module older than the program reads, 2 a newer one, 3 the
// modules cannot be used (each told to the person).  A manager that failed is
// not kept.
int16_t LoadStructureModules();
// The manager of the open structure, or null.
ModuleMgr* StructureModules();
// Disposes the manager (the database is closed).
void ForgetStructureModules();
