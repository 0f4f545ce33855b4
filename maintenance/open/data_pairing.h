// The pairing of a data file with its structure: a short text kept by the
// structure as 'WEDD' -1 (a length-prefixed string) and by the data file in
// its XML preferences (older data files: 'WEDD' 0 of their resource
// companion).  A data file whose text differs from the structure's is
// refused; the super user may pair a data file that has none.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

constexpr TbxResType kPairingType = TbxFourCC("WEDD");
constexpr int16_t kStructurePairingId = -1;
constexpr int16_t kCompanionPairingId = 0;
constexpr int16_t kPairingRefused = 125;

// What the pairing asks of the login layer (installed by the shell).  Absent
// routines answer as a run without login: no token, not the super user.
struct PairingHooks {
  // Runs the login step once when it has not run yet.
  void (*run_login_once)() = nullptr;
  bool (*has_login_token)() = nullptr;
  bool (*current_user_is_super)() = nullptr;
};
void SetPairingHooks(const PairingHooks& hooks);

// fromCompanion: the data file's text is read from 'WEDD' 0 of its resource
// companion, not from its preferences.  True when the pairing is accepted (a
// text the super user typed is then written to the data file's side).  A
// refusal leaves LastOSError 3 (no token or no super user) or 125.
bool CheckDataStructurePairing(bool fromCompanion);

// The decision itself.  *writeData is set when the structure's text must be
// written to the data file.  False (refused, alert shown) leaves LastOSError
// 3 or 125.
bool ComparePairing(bool structureHas, TbxConstPString structureText, bool dataHas,
                    TbxConstPString dataText, uint8_t* writeData);

// Asks the person to type the structure's pairing text; true when the text
// entered is exactly the structure's.
bool RunPairingDialog(TbxConstPString structureText, TbxConstPString dataText);

// Moves 'WEDD' 0 of the data file's companion into the preferences (the
// resource is removed once stored).  0, or -1 when it could not be stored.
int16_t MovePairingToPreferences();

// Carries the pairing link ('WEDD' 0 of the data file's companion) of an old
// data file into the companion of its new one (compaction, repair by tags),
// replacing any there.  An old companion without one is no failure.  0 or
// the resource layer's code.
int16_t CarryPairingLink(const TbxFileSpec& oldData, const TbxFileSpec& newData);
