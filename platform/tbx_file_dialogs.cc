// File dialogs answered from the scripted queue, or on a display by the
// chooser the layer draws.
#include "platform/tbx_file_dialogs.h"

#include "platform/tbx_back_end.h"
#include "platform/tbx_script.h"

namespace {

std::vector<TbxFileDialogRequest>& Requests() {
  static std::vector<TbxFileDialogRequest> requests;
  return requests;
}

}  // namespace

bool TbxFileDialogRun(const TbxFileDialogRequest& request, std::string* path) {
  Requests().push_back(request);
  std::string answer;
  if (!tbx::TakeFileAnswer(&answer)) {
    return TbxBackEndCurrent() == TbxBackEnd::kX11 && tbx::RunFileChooser(request, path);
  }
  if (answer.empty()) return false;
  if (path) *path = answer;
  return true;
}

namespace tbx {

const std::vector<TbxFileDialogRequest>& FileDialogRequests() { return Requests(); }
void ResetFileDialogs() { Requests().clear(); }

}  // namespace tbx
