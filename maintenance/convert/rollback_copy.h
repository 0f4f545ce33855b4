// The rollback copies made before a data file is converted in place: a
// byte-for-byte copy of each file, named after it with the date and time of
// the copy and ".rollback" ("Base.QzD.20261229-101500.rollback"; when that
// name is taken, "-2", "-3", ... follow the time).  Each copy is written
// under a working name beside its final name and renamed into place when it
// is complete, so a copy under the final name is always whole.
#pragma once

#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// The copy's name for a file name and a date-time (seconds since 1904) and
// an attempt number (1: no suffix).
std::string RollbackCopyName(const std::string& name, uint32_t dateTime, int32_t attempt);

// Copies the file (read through its own read-only reference, 64 KB at a
// time) into a new rollback copy beside it.  0 with *made (when given) naming
// the copy; otherwise the platform's code and nothing is left.
OSErr MakeRollbackCopy(const TbxFileSpec& file, TbxFileSpec* made = nullptr);

// Copies every file; on the first failure the copies made so far are
// deleted and the code is returned.  *made receives the copies.
OSErr MakeRollbackCopies(const std::vector<TbxFileSpec>& files, std::vector<TbxFileSpec>* made);
