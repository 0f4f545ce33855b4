// Small routines of the application's start-up and shut-down: the empty
// semaphore list, an object's release, the saved variables the start-up
// keeps, the ROM resource test and the access grant for a
// file specification.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"

class ASemaList;
class IRefCountable;
class VObject;

// A new, empty list of named semaphores; the caller owns it.  Null when
// memory is short.
ASemaList* NewSemaList();
// Deletes object through its destructor; nothing for null.
void ReleaseObject(VObject* object);
// The variables kept aside by the start-up (a reference the keeper gave up
// to this slot): ReleaseSavedVariables releases them and forgets them.
void KeepSavedVariables(IRefCountable* variables);
IRefCountable* SavedVariables();
void ReleaseSavedVariables();
// Whether resource 'BROM' 128 is in the open resource files.
bool HasRomResource();
// Nothing widens a file's permissions on this system (GrantEveryoneAccess):
// the same answer, 0, for any file specification of the file layer.
int16_t GrantEveryoneAccessSpec(const TbxFileSpec& file);
