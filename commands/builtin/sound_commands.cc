#include "commands/builtin/sound_commands.h"

#include "commands/builtin/command_frame.h"
#include "kernel/system/win32_utils_sound.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/top_res_file.h"
#include "platform/tbx_resources.h"

namespace {

// 'STR#' 91 item 97 and the code of a picture codec that is not there.
constexpr int16_t kMsgNoPictureCodec = 97;
constexpr int16_t kErrNoPictureCodec = -9955;

}  // namespace

void CmdPlaySound(CommandFrame* f, int16_t) {
  unsigned char name[256] = {};
  CmdGetParamPString(f, 1, name);
  const int16_t saved = TbxResourceFileCurrent();
  UseTopResFile();
  PlaySoundResource(name, f->count < 2);
  TbxResourceFileUse(saved);
}

void CmdCompressPicture(CommandFrame*, int16_t) {
  // The compression service is missing whatever the parameters: nothing is
  // read and the picture stays.
  lang::SignalError(kMsgNoPictureCodec, kErrNoPictureCodec);
}
