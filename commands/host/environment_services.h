// The host's environment services: its description (56), whether it runs
// with its user interface (431), its instance handle (432), the accepted
// 430, and the open-database dialog (552).
//
// 56 answers: number = the open structure file's reference (0 none),
// shortOut = its companion resource file's (-1 none), longOut = the
// program's resource file's, subNumber = longIn = 0, paramB = the token
// format version, text = the structure file's name (at most 248
// characters), date[0] its folder's volume and real its folder id, paramC =
// paramD = 0 (this host keeps no working-directory references), name = the
// data file's name (at most 81 characters), flagB = 0, and two flag words
// in which flag n is bit 31 - n: paramA flag 1 always, flag 3 while a
// process runs whose option flag (service 57) is clear, flag 7 while the
// program quits; pointer flag 2 when the host runs without its user
// interface (the unattended compaction).
//
// 552 asks the person for a database (a structure file) through the
// maintenance questions: text = the chosen file's name, zero-terminated
// from its first byte (no length byte); pointer = 0xFFFFFFFF, for no server
// is ever chosen here.  Cancelled (as every run without a person is), text
// is empty.
#pragma once

#include "kernel/system/plugin_param_block.h"

void ServeEnvironment(PluginParamBlock* block);
void ServeRunsWithInterface(PluginParamBlock* block);
void ServeInstanceHandle(PluginParamBlock* block);
void ServeOpenDatabaseDialog(PluginParamBlock* block);
