#include "shell/entry/startup_records.h"

#include <unistd.h>

#include <climits>

#include "maintenance/start/command_line.h"
#include "platform/tbx_app_init.h"
#include "platform/tbx_files.h"
#include "platform/tbx_windows.h"
#include "shell/windows/startup_flags.h"

namespace {

constexpr char kStartupErrorCaption[] = "Initialization Error";
constexpr char kProblemText[] = "Problem during initialization. \"Qz Tools\" cannot be run.";

std::string CommandLineText() {
  std::string text;
  for (const std::string& argument : ProcessArguments()) {
    if (!text.empty()) text += ' ';
    text += argument;
  }
  return text;
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

const char* StartupErrorText(int16_t code) {
  switch (code) {
    case 1: return "Windows version must be 3.0 or higher.";
    case 2: return "CPU must be Intel 386 or higher.";
    case 3: return "Windows must be in enhanced and protected mode.";
    case 102: return "Not enough free memory to run \"Qz Tools\".";
    default:
      // 100 and 101 have no text of their own either.
      return kProblemText;
  }
}

bool StartToolboxGlobals(std::string* error) {
  TbxApplicationRecord application;
  application.frame = TbxNativeMainFrame();
  application.client = TbxNativeMdiClient();
  application.startupFlags = GetStartupFlags();
  application.commandLine = CommandLineText();
  application.currentFolder = CurrentFolder();
  application.programFolder = tbx::ProgramFolder();
  int16_t code = TbxAppInit(application) == kNoErr ? TbxGlobalsInit(TbxGlobalsRecord()) : -1;
  if (code == 0 && TbxStartupCheck() != 0) return true;
  if (error != nullptr)
    *error = std::string(kStartupErrorCaption) + ": " + StartupErrorText(code == 0 ? -1 : code);
  return false;
}
