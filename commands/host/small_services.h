// Small answers of the host entry: the table check (146) and the value size
// of a four-character code (153).
//
//   146 result 4001 unless number is a table of the structure (1 to the
//       number of tables) or -1; nothing at all while a quiet section is
//       open in process 1
//   153 shortOut = the bytes of a value of the type in longOut: 'pass' 0,
//       'real' and 'reel' 8; any other code answers 55595 and leaves
//       shortOut as it was
//   427 text = a folder's path: with paramC 'GQzF' the special folder of
//       the kind in paramA (shell/app/special_folders.h), made when missing
//       and paramB is 1; with another paramC the preferences folder (kind
//       5), never made.  Empty when there is none or its path does not fit.
#pragma once

#include "kernel/system/plugin_param_block.h"

void ServeCheckTable(PluginParamBlock* block);
void ServeValueSize(PluginParamBlock* block);
void ServeFolderPath(PluginParamBlock* block);
