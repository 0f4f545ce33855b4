// Names and paths of documents as length-prefixed strings.
#pragma once

#include "platform/tbx_types.h"

// Cuts name before its last '.' when that '.' is among its last four
// characters (an extension of at most three characters); other names stay.
void PStringStripExtension(TbxPString name);
// folder: path up to and including its last separator ('/', the native one,
// or '\' of paths written on other systems; a byte that is the second of a
// double-byte character does not count); name: the rest.  Without a
// separator the folder is empty and the name is the whole path.  Either
// output may be null.
void SplitPathAtLastSeparator(TbxConstPString path, TbxPString folder, TbxPString name);
// Whether the name part of path holds a '.'.
bool PathNameHasExtension(TbxConstPString path);
