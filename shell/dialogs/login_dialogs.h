// The login when a database whose structure has passwords opens: the
// default user without a dialog where its password is empty, else one of
// the two login forms of the program's resource file, "PassBootList" (the
// accounts in a list) or "PassBootNoList" (the name typed).
//
// Passwords are never logged or shown: the forms draw "password" in the
// bullet font, and every copy of a typed password here is wiped after use,
// the dialog's variable included.
//
// The structure's login options are its database properties: 'dusr' -1
// (32-bit, the default user's id, 0 none) and 'umod' -1, whose byte 0 bit 1
// lets users change their passwords, byte 1 chooses the name form when not
// 0, and byte 2 asks for the account list sorted.
//
// Runs inside the application process; may yield (the dialogs).
#pragma once

#include <cstdint>

#include "commands/lists/hlist.h"
#include "language/dialogs/dialog_context.h"

class VSecurityToken;

constexpr int16_t kLoginCancelled = -128;
constexpr int16_t kLoginNotCurrent = -9978;

struct LoginOptions {
  int16_t defaultUser = 0;
  bool passwordChangeAllowed = false;
  bool listForm = true;
  bool sortedList = false;
};
// The open structure's options (the defaults without a structure).
LoginOptions ReadLoginOptions();

// The preset user name and password of the start-up (length-prefixed, each
// cleared once used).  Nothing in this program presets them: no password
// is taken from settings or arguments.
void SetLoginPresets(TbxConstPString name, TbxConstPString password);

// 0 logged in (or nobody to log in), -128 cancelled, -9978 the token could
// not be made current, or the password module's result.
int16_t LoginAtOpen(bool useDefaultUser);
// The login dialog: a token with one reference (the caller's), or null when
// cancelled.  name (may be null) is shown; enterable says whether it may be
// changed.
VSecurityToken* RunLoginDialog(TbxConstPString name, bool enterable, bool listForm);
// The accounts (users, then groups) into the list, given to "listpass".
void FillLoginList(HListRec* list, DialogContext* context);
// The password module's own login (none is loaded here).
int16_t ExternalLogin();
// The opening's login hook: LoginAtOpen with the default user; true when it
// answered 0 (a login, or nobody to log in).
bool LoginDialogAtOpen();
