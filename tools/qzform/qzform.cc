// qzform RESOURCE-FILE FORM-NAME [--png FILE] [--array NAME=TEXT,...]... [--print NAME]...
//
// Runs one form of a resource file as the program runs its dialogs: the
// program's start-up, the resource file opened into the chain, the form
// opened by name in a dialog context of its own and run until it closes.
// It prints the name of the object whose action closed it and whether it
// was accepted; with --png the dialog's window as it was at the end is
// written to FILE.  --array fills a text array variable before the form
// opens, as the program fills its dialogs' arrays ("<>" in front of the
// name: interprocess); --print writes an array's elements after it closed,
// one line "NAME: first|second|..." (a variable of the dialog's own that
// is no array: "NAME: its text").  With QZ_PLATFORM=x11 (or a DISPLAY) a person sees the
// dialog and clicks it; headless, a script (QZ_SCRIPT) gives the input.
//
// Exit status: 0 accepted, 1 cancelled, 2 a usage or start-up error, 3 no
// such form in the file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/module/entry/chart_start.h"
#include "commands/builtin/commands_start.h"
#include "drawing/start/drawing_start.h"
#include "forms/entry/dialog_by_name.h"
#include "forms/start/forms_start.h"
#include "grid/model/grid_data.h"
#include "grid/start/grid_start.h"
#include "gui/clipboard/clipboard_bridge.h"
#include "gui/start/gui_start.h"
#include "kernel/system/platform_system_hooks.h"
#include "kernel/values/vstring_kinds.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_services.h"
#include "language/dialogs/dialog_step.h"
#include "language/start/language_start.h"
#include "language/values/value_cell.h"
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
#include "shell/app/startup_windows.h"
#include "shell/app/tools_app_main.h"
#include "shell/entry/compressed_pictures.h"
#include "shell/entry/file_type_table.h"
#include "shell/entry/frame_procedures.h"
#include "shell/entry/startup_records.h"
#include "structure/check_repair_structure.h"

namespace {

constexpr char kUsage[] =
    "usage: qzform RESOURCE-FILE FORM-NAME [--png FILE] [--array NAME=TEXT,...]... [--print "
    "NAME]...\n";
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
  std::vector<std::pair<std::string, std::vector<std::string>>> arrays;
  std::vector<std::string> printed;
  std::vector<std::string> printLines;
  std::vector<std::pair<std::string, std::string>> variableLines;
};
Run gRun;

// A text array of the elements, by name.
void FillArray(const std::string& name, const std::vector<std::string>& elements) {
  VGridVarData data(name, kGridVarNone);
  data.arrayKind = 0;
  data.ResolveReference();
  data.CreateVariableIfUndefined();
  data.SetElementCount(int32_t(elements.size()));
  for (size_t i = 0; i < elements.size(); ++i) {
    VMacText text;
    text.FromCString(elements[i].c_str(), kEncodingMacRoman);
    data.SetElement(int32_t(i) + 1, &text);
  }
}

std::string ArrayLine(const std::string& name) {
  VGridVarData data(name, kGridVarNone);
  data.ResolveReference();
  data.Refresh();
  std::string line = name + ":";
  for (int32_t i = 1; i <= data.GetCount(); ++i) {
    std::unique_ptr<VValue> v(data.GetElement(i));
    VMacText text;
    v->GetString(&text);
    std::string bytes(size_t(text.GetLength()), '\0');
    if (!bytes.empty()) bytes.resize(size_t(text.ToBlock(bytes.data(), int32_t(bytes.size()), 0)));
    line += (i == 1 ? " " : "|") + bytes;
  }
  // Element 0 (what a combo box's typed text goes into), when it holds one.
  std::unique_ptr<VValue> zero(data.GetElement(0));
  if (zero) {
    VMacText text;
    zero->GetString(&text);
    std::string bytes(size_t(text.GetLength()), '\0');
    if (!bytes.empty()) bytes.resize(size_t(text.ToBlock(bytes.data(), int32_t(bytes.size()), 0)));
    if (!bytes.empty()) line += " (0: " + bytes + ")";
  }
  return line;
}

bool ParseArray(const std::string& item) {
  const size_t eq = item.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  std::vector<std::string> elements;
  std::string rest = item.substr(eq + 1);
  for (size_t at = 0; at <= rest.size();) {
    const size_t comma = rest.find(',', at);
    elements.push_back(
        rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  gRun.arrays.emplace_back(item.substr(0, eq), elements);
  return true;
}

// At the dialog's close: each printed name that is one of the dialog's own
// variables and no array, as "NAME: text" (its variables go with it).
void NoteDialogVariables(DialogContext* dialog) {
  for (const std::string& n : gRun.printed) {
    ValueCell v;
    if (n.rfind("<>", 0) == 0 || !DialogGetVariable(dialog, n.c_str(), &v) || IsArrayType(v.type))
      continue;  // a view of the variable's value: not cleared
    unsigned char text[256] = {0};
    DialogGetStringVariable(dialog, n.c_str(), text);
    gRun.variableLines.emplace_back(
        n, n + ": " + std::string(reinterpret_cast<char*>(text + 1), text[0]));
  }
}

// At the dialog's close: its window, as drawn, into the PNG file.
void WriteWindow(DialogContext* dialog, void*) {
  NoteDialogVariables(dialog);
  if (gRun.pngPath.empty()) return;
  const DialogEntryFields* fields = DialogFields(dialog);
  const TbxPort port = fields && fields->window ? TbxWindowPort(fields->window) : TbxPort{};
  const TbxRaster* raster = port ? TbxPortRaster(port) : nullptr;
  gRun.pngFailed = !raster || TbxPngWrite(*raster, gRun.pngPath) != kNoErr;
}

void FormProcess() {
  ProcessYield();
  // The start-up picture goes before the form opens, as the program's own
  // process takes it away before its first window: left up, it covered the
  // dialog a person is to see and click.
  CloseSplashWindow();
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
    for (const auto& a : gRun.arrays) FillArray(a.first, a.second);
    gRun.accepted = RunDialogByNameThen(name, &gRun.result, &WriteWindow, nullptr);
    for (const std::string& n : gRun.printed) {
      const auto own = std::find_if(gRun.variableLines.begin(), gRun.variableLines.end(),
                                    [&](const auto& line) { return line.first == n; });
      gRun.printLines.push_back(own != gRun.variableLines.end() ? own->second : ArrayLine(n));
    }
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

// Nobody is left to answer the form once a quit was asked for (a signal, the
// frame closed) or, without a display, once the script has run out: the form
// is then cancelled, so that the run ends instead of waiting for ever.
bool NobodyAnswersForm() {
  if (tbx::FrameClosed() || tbx::QuitRequested()) return true;
  return TbxBackEndCurrent() == TbxBackEnd::kHeadless && tbx::InputSourceDone();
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
  SetNobodyAnswersCheck(&NobodyAnswersForm);
}

void RemoveServices() {
  SetNobodyAnswersCheck(nullptr);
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
  for (const std::string& line : gRun.printLines) std::printf("%s\n", line.c_str());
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
    } else if (a == "--array" && i + 1 < argc) {
      if (!ParseArray(argv[++i])) {
        std::fputs(kUsage, stderr);
        return 2;
      }
    } else if (a == "--print" && i + 1 < argc) {
      gRun.printed.push_back(argv[++i]);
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
