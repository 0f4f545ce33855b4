#include "shell/entry/program_questions.h"

#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_files.h"

namespace {

bool Run(const TbxFileDialogRequest& request, TbxFileSpec* out, bool* cancelled) {
  std::string path;
  *cancelled = !TbxFileDialogRun(request, &path);
  if (*cancelled) return false;
  // The path is only handed back: the caller opens and judges the file.
  return TbxPathToFileSpec(path, out) == kNoErr;
}

}  // namespace

bool ProgramQuestions::ChooseFile(OSType, const std::string& prompt, TbxFileSpec* out) {
  TbxFileDialogRequest request;
  request.prompt = prompt;
  return Run(request, out, &cancelled_);
}

bool ProgramQuestions::ChooseNewFile(OSType, const std::string& prompt, const std::string& proposed,
                                     TbxFileSpec* out) {
  TbxFileDialogRequest request;
  request.save = true;
  request.prompt = prompt;
  request.name = proposed;
  return Run(request, out, &cancelled_);
}
