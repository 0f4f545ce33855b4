// qzform RESOURCE-FILE FORM-NAME [--png FILE]
//
// Runs one form of a resource file as the program runs its dialogs: the
// program's start-up, the resource file opened into the chain, the form
// opened by name in a dialog context of its own and run until it closes.
// It prints the name of the object whose action closed it and whether it
// was accepted; with --png the dialog's window as it was at the end is
// written to FILE.  With QZ_PLATFORM=x11 (or a DISPLAY) a person sees the
// dialog and clicks it; headless, a script (QZ_SCRIPT) gives the input.
//
// Exit status: 0 accepted, 1 cancelled, 2 a usage or start-up error, 3 no
// such form in the file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/module/entry/chart_start.h"
#include "commands/builtin/commands_start.h"
#include "drawing/start/drawing_start.h"
#include "forms/entry/dialog_by_name.h"
#include "forms/start/forms_start.h"
#include "grid/start/grid_start.h"
#include "gui/clipboard/clipboard_bridge.h"
#include "gui/start/gui_start.h"
#include "kernel/system/platform_system_hooks.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_services.h"
#include "language/start/language_start.h"
#include "language/variables/language_services.h"
#include "maintenance/start/command_line.h"
#include "platform/tbx_back_end.h"
#include "platform/tbx_files.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_png.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_script.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/process_create.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "resources/pseudo/resource_access.h"
#include "shell/app/process_end.h"
#include "shell/app/tools_app_main.h"
#include "shell/entry/compressed_pictures.h"
#include "shell/entry/file_type_table.h"
#include "shell/entry/frame_procedures.h"
#include "shell/entry/startup_records.h"
#include "structure/check_repair_structure.h"

namespace {

constexpr char kUsage[] = "usage: qzform RESOURCE-FILE FORM-NAME [--png FILE]\n";
constexpr char kProgramResourceFile[] = "QzTools.rsr";

struct Run {
  std::string resourcePath;
  std::string formName;
  bool fileOpened = false;
  std::string pngPath;
  DialogRunResult result;
  bool accepted = false;
  bool done = false;
  bool pngFailed = false;
};
Run gRun;

// At the dialog's close: its window, as drawn, into the PNG file.
void WriteWindow(DialogContext* dialog, void*) {
  if (gRun.pngPath.empty()) return;
  const DialogEntryFields* fields = DialogFields(dialog);
  const TbxPort port = fields && fields->window ? TbxWindowPort(fields->window) : TbxPort{};
  const TbxRaster* raster = port ? TbxPortRaster(port) : nullptr;
  gRun.pngFailed = !raster || TbxPngWrite(*raster, gRun.pngPath) != kNoErr;
}

void FormProcess() {
  ProcessYield();
  // The file joins the chain of this process (each process keeps its own
  // current resource file).
  TbxFileSpec file;
  int16_t ref = 0;
  if (TbxPathToFileSpec(gRun.resourcePath, &file) == kNoErr)
    ref = TbxResourceFileOpenSpec(file, kTbxReadPerm);
  gRun.fileOpened = ref > 0;
  unsigned char name[256];
  name[0] = uint8_t(std::min<size_t>(gRun.formName.size(), 255));
  std::memcpy(name + 1, gRun.formName.data(), name[0]);
  if (gRun.fileOpened) {
    gRun.accepted = RunDialogByNameThen(name, &gRun.result, &WriteWindow, nullptr);
    TbxResourceFileClose(ref);
  }
  gRun.done = true;
  // The process ends its own task before its fiber ends.
  if (CurrentTaskUser != nullptr) EndProcess(CurrentTaskUser->taskIndex);
  ProcessYieldMarked();
}

bool OpenProgramResourceFile() {
  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(tbx::ProgramFolder() + "/" + kProgramResourceFile, &fileSpec) != kNoErr)
    return false;
  SetAppResourceFileSpec(fileSpec);
  return ResOpenAppFile(kTbxReadPerm);
}

void InstallServices() {
  InstallDrawingServices();
  InstallGuiServices();
  InstallClipboardBridge();
  InstallLanguageServices();
  InstallDialogServices();
  InstallLanguageVariableServices();
  InstallStructureCheck();
  InstallCompressedPictureProc();
  InstallCommands();
  InstallFormsServices();
  InstallGridServices();
  InstallChartModule();
}

void RemoveServices() {
  RemoveCompressedPictureProc();
  RemoveFormsServices();
  RemoveChartModule();
  RemoveCommands();
  RemoveLanguageVariableServices();
  RemoveDialogServices();
  RemoveLanguageServices();
  RemoveClipboardBridge();
}

// The program started, the form run in a process of its own; the exit status.
int RunForm(const std::string& resourcePath) {
  InstallFileTypeTable();
  TbxMainFrameOpen(TbxNativeWorkArea(), "qzform");
  InstallFrameProcedures();
  std::string error;
  if (!StartToolboxGlobals(&error)) {
    std::fprintf(stderr, "qzform: %s\n", error.c_str());
    return 2;
  }
  InstallPlatformSystemHooks();
  tbx::PollInput();
  if (!OpenProgramResourceFile()) {
    std::fprintf(stderr, "qzform: the program's resource file %s/%s cannot be opened\n",
                 tbx::ProgramFolder().c_str(), kProgramResourceFile);
    return 2;
  }
  InstallServices();
  int status = 2;
  gRun.resourcePath = resourcePath;
  if (ProgramStartUp()) {
    if (NewProcess(&FormProcess, 1, 0x80000, nullptr, false, kTaskKindNew) == 0) {
      std::fputs("qzform: not enough memory for the form's process\n", stderr);
    } else {
      while (!gRun.done && TaskLiveCount() > 0) ProcessScheduleRound(true);
      status = 0;
    }
  } else {
    std::fputs("qzform: the program cannot start\n", stderr);
  }
  ProgramTearDown();
  RemoveServices();
  if (status != 0) return status;
  if (!gRun.fileOpened) {
    std::fprintf(stderr, "qzform: %s: not a resource file that can be opened\n",
                 resourcePath.c_str());
    return 2;
  }
  if (!gRun.result.opened) {
    std::fprintf(stderr, "qzform: %s: no form named \"%s\"\n", resourcePath.c_str(),
                 gRun.formName.c_str());
    return 3;
  }
  if (gRun.pngFailed) {
    std::fprintf(stderr, "qzform: %s: the window cannot be written\n", gRun.pngPath.c_str());
    return 2;
  }
  std::printf("%.*s %s\n", int(gRun.result.hitName[0]),
              reinterpret_cast<const char*>(gRun.result.hitName + 1),
              gRun.accepted ? "accepted" : "cancelled");
  return gRun.accepted ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string resourcePath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--png" && i + 1 < argc) {
      gRun.pngPath = argv[++i];
    } else if (resourcePath.empty()) {
      resourcePath = a;
    } else if (gRun.formName.empty()) {
      gRun.formName = a;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (resourcePath.empty() || gRun.formName.empty() || gRun.formName.size() > 31) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  SetProcessArguments(1, argv);
  std::string error;
  if (!tbx::ScriptStartFromEnvironment(&error) || !TbxFontsStart(&error) ||
      !TbxBackEndStart(false, &error)) {
    std::fprintf(stderr, "qzform: %s\n", error.c_str());
    return 2;
  }
  const int status = RunForm(resourcePath);
  if (!TbxBackEndStop(&error)) std::fprintf(stderr, "qzform: %s\n", error.c_str());
  return status;
}
