// Handing a document, a web address or a mail address to the desktop.
//
// The hand-off runs a program with an argument vector: the program is looked
// up on the search path and receives each argument as it stands.  No shell
// ever reads the arguments, so no character in them changes what runs.  The
// program is started in the background and not waited for; its exit status is
// collected so that it leaves no zombie.
//
// A hand-off has no visible effect on this program, so tests switch the layer
// to recording (tbx::SetShellOpenRecording): calls are then kept instead of
// run.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

// How the started program's window is asked to appear.
enum TbxShowMode : int32_t {
  kTbxShowNormal = 1,
  kTbxShowHidden = 0,
};

// Starts argv[0] (found on the search path) with the arguments argv[1..].
// kNoErr when it was started (or recorded); kParamErr for an empty vector, an
// empty program name or an argument holding a zero byte; kFnfErr when the
// program cannot be started.
OSErr TbxShellOpen(const std::vector<std::string>& argv, TbxShowMode show);

namespace tbx {

// One recorded hand-off.
struct ShellOpenCall {
  std::vector<std::string> argv;
  TbxShowMode show;
};

// With on, later TbxShellOpen calls are recorded and nothing is started; off
// runs them again.  Either way the record is emptied.
void SetShellOpenRecording(bool on);
bool IsShellOpenRecording();
// The hand-offs recorded since recording was switched on, oldest first.
const std::vector<ShellOpenCall>& ShellOpenCalls();

}  // namespace tbx
