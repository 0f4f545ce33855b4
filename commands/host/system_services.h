// The system services of the host entry: special folders and the spelling
// library.
#pragma once

#include "kernel/system/plugin_param_block.h"

// 551: the special folder of the kind in the low 16 bits of paramA
// (shell/app/special_folders.h), made when missing and the low byte of
// paramB is not 0.  pointer = the id of the folder object (host object kind
// kFolder), text = its path (at most 247 characters); pointer 0 and an empty
// text when there is none or its path does not fit (a cut path would name
// another folder).  The host keeps the object of each kind until the same
// kind is asked again (the earlier id then resolves to nothing) or the
// entry is removed.
void ServeSpecialFolder(PluginParamBlock* block);
// 335: text = the program file's path.  403: text = the current user's
// name (at most 80 characters; empty without one).  411: text = the
// structure file's folder (empty without an open structure, or when its
// path does not fit).
void ServeProgramPath(PluginParamBlock* block);
void ServeCurrentUserName(PluginParamBlock* block);
void ServeStructureFolder(PluginParamBlock* block);
// 565: this program has no spelling library, so none is ever loaded: pointer,
// paramA, paramB and paramC are 0 whatever is asked.
void ServeSpellingLibrary(PluginParamBlock* block);

// Frees the folder objects 551 answered (their ids end).
void ReleaseHostFolders();
