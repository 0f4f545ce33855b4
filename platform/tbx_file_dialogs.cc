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

std::string& LastChosen() {
  static std::string last;
  return last;
}

}  // namespace

bool TbxFileDialogRun(const TbxFileDialogRequest& request, std::string* path, int32_t* filter) {
  Requests().push_back(request);
  std::string answer;
  int32_t kind = 0;
  int32_t chosenFilter = request.filter;
  if (tbx::TakeFileAnswer(&answer, &kind)) {
    // A kind the list does not hold chooses nothing the caller could take.
    if (kind > int32_t(request.filters.size())) return false;
    if (kind > 0) chosenFilter = kind - 1;
  } else if (TbxBackEndCurrent() != TbxBackEnd::kX11 ||
             !tbx::RunFileChooser(request, &answer, &chosenFilter)) {
    return false;
  }
  if (answer.empty()) return false;
  if (filter) *filter = chosenFilter;
  LastChosen() = answer;
  if (path) *path = answer;
  return true;
}

const std::string& TbxFileDialogLastChosen() { return LastChosen(); }

namespace tbx {

const std::vector<TbxFileDialogRequest>& FileDialogRequests() { return Requests(); }
void ResetFileDialogs() {
  Requests().clear();
  LastChosen().clear();
}

}  // namespace tbx
