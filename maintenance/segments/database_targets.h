// Whether a file an operation is about to create, replace or delete is one of
// the open database's own files.
//
// The database's files are: the structure file, its companions (the resource
// file "RSR" and the custom file "QzA"), the data file named in
// gDatabaseFiles and its companion "QzR", and every segment in the engine's
// segment table (gDataFile) with, for segment 1, its companion.  Two names
// denote the same file when they resolve to the same device and inode (a
// symbolic link, another spelling of the folder, a name differing in case
// that the platform finds without regard to case), or, for a file that does
// not exist yet, when their folders resolve to the same folder and the names
// are equal without regard to case (the platform would later find the one
// under the other's name).
#pragma once

#include "platform/tbx_files.h"

// True when target names one of the open database's files (see above).  A
// target whose folder cannot be reached names none.  Never changes anything.
bool TargetNamesDatabaseFile(const TbxFileSpec& target);
