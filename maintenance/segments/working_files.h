// New files of the segment and data-file operations are written under a
// working name beside their final name and renamed into place when complete:
// a failure or a crash never leaves a partial file under the final name, and
// an old file of that name is replaced only by a whole new one.
//
// The working name is ".qzi<k>-" followed by the final name (cut to 255
// characters), k the first number from 1 for which neither that name nor the
// engine's working name for it (".qznew-" followed by it, which runs of
// earlier versions left) exists, so no file that is already there is ever
// touched.  (The new data file itself is written through tbx::FileBeside.)
#pragma once

#include <cstdint>

#include "platform/file_beside.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// A free working name beside final into *working.  0, or the platform's code
// when final's folder cannot be reached (kDupFNErr when no number up to 999
// is free).
OSErr MakeWorkingSpec(const TbxFileSpec& final, TbxFileSpec* working);

// Removes the working files a killed run left for the new data file final:
// each name tbx::FileBeside gives a file beside final ("NAME~n.tmp", NAME
// final's name) with its companion (that name with "QzR" for its extension,
// and the companion's own files beside it) and, as runs of earlier versions named them, each
// ".qzi<k>-NAME" with the engine's ".qznew-" form of it and its companion ".qzi<k>-" followed by
// the companion's name.  A run holds its working data file locked until it closes it, so a set
// whose data file another run holds, or that cannot be opened, is left alone; so is a
// companion-named file without its data file (an old companion kept aside).
// Never fails: what cannot be removed stays, and MakeWorkingSpec passes it.
void RemoveLeftoverWorkingFiles(const TbxFileSpec& final);

// Puts working, written and closed by its maker, in place over final through
// tbx::FileBeside (Adopt, Commit): its bytes are forced to the disk, then it
// is renamed, replacing an old file of that name.  Refused with kDupFNErr,
// nothing renamed, when final names one of the open database's files
// (TargetNamesDatabaseFile); the platform refuses (kFBsyErr) to replace a
// file that is open.  On failure working is left for its maker to delete.
OSErr PutInPlace(const TbxFileSpec& working, const TbxFileSpec& final);
// The same for a file written through beside (FileBeside::Commit).
OSErr PutInPlace(tbx::FileBeside& beside, const TbxFileSpec& final);

// Gives a file made for the open database (a new data file, its companion or
// segment) the permission bits of the database's data file, so that it is
// readable by no one who cannot read the data file; nothing when no data file
// is named.  0 or the platform's code.
OSErr TakeDataFilePermissions(const TbxFileSpec& made);

// Reports a failure to create or write a file: an alert with the first line
// of the error dialog for the kind ('STR#' 91 item kind), the file's name and
// the code.  The code is also left in LastOSError.
void ReportFileFailure(int16_t kind, OSErr err, const TbxFileSpec& fileSpec);

// The error-dialog kinds of these operations.
constexpr int16_t kNewDataFileErrorKind = 8;
constexpr int16_t kSegmentFileErrorKind = 57;
