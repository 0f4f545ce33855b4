// The users and groups commands: listing, reading and changing the accounts
// of the open database's password system (the security layer's tables,
// shell/security/account_changes.h), and the access groups of plug-ins.
//
//   609 the users: names into a text array, ids into a numeric array (first
//       table 1 ..., then second -11 ...; deleted users left out)
//   610 the groups likewise (15001 ..., then -15001 ...)
//   611 reads a user (the password always comes back empty)
//   612 creates (-1, -2) or changes a user     614 the same for a group;
//       both answer the id, 0 on failure
//   613 reads a group   615 deletes a user   616 true when the id names no
//       live account   186 a check of the current user's password
//   845 sets a plug-in's access group ('grac' of the plug-in's number in the
//       structure), 846 reads it, 847 lists the plug-ins
//
// Who may change what: a user himself; user 1 the Designer; anybody else,
// and a new user, only a user of the highest access level (the Designer or
// the Administrator), as for a new group, for deleting a user and for
// setting a plug-in's group; otherwise error 106 with -9937.  An existing
// group is changed by its owner or such a user (else -9979).  Every change
// is saved at once; a failed save is reported (106 with its code), the
// command answers 0 and the tables keep what the file holds.
#pragma once

#include <cstdint>

#include "commands/builtin/command_frame.h"

void CmdListUsers(CommandFrame* f, int16_t);
void CmdListGroups(CommandFrame* f, int16_t);
void CmdGetUserProperties(CommandFrame* f, int16_t);
void CmdSetUserProperties(CommandFrame* f, int16_t);
void CmdGetGroupProperties(CommandFrame* f, int16_t);
void CmdSetGroupProperties(CommandFrame* f, int16_t);
void CmdDeleteUser(CommandFrame* f, int16_t);
void CmdIsUserDeleted(CommandFrame* f, int16_t);
void CmdValidatePassword(CommandFrame* f, int16_t);
void CmdSetPluginAccess(CommandFrame* f, int16_t);
void CmdGetPluginAccess(CommandFrame* f, int16_t);
void CmdListPlugins(CommandFrame* f, int16_t);
