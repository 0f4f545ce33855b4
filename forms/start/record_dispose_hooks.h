// What the forms free when the language frees a chain of object records
// (ObjectTreeDispose): a live object still attached to its record, and the
// list a text-input variable object keeps its choices in.  Installed with the
// other forms services at start-up.
#pragma once

#include "platform/tbx_types.h"

void InstallFormRecordDisposeHooks();
void RemoveFormRecordDisposeHooks();

// The routines the hooks call, for the tests.
// Deletes the live object at the record's byte 4 when one is still attached.
void DisposeAttachedFormObject(TbxHandle record);
// Frees the live list whose id the record keeps at its link field and sets
// the field back to "none" (-2); an id that names no live list is left alone.
void DisposeTextInputList(TbxHandle record);
