// The program's entry point: the program's own resource file, the main
// routine, and the outcome of an unattended operation as one line and the
// exit status (0 success, 1 failure, also of a file the database's close could
// not write, 2 a named file missing, a path that cannot be used, or nothing to
// do).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/module/entry/chart_start.h"
#include "commands/builtin/commands_start.h"
#include "forms/start/forms_start.h"
#include "grid/start/grid_start.h"
#include "drawing/start/drawing_start.h"
#include "gui/clipboard/clipboard_bridge.h"
#include "gui/start/gui_start.h"
#include "kernel/system/platform_system_hooks.h"
#include "language/dialogs/dialog_services.h"
#include "language/dialogs/dialog_step.h"
#include "language/documents/document_questions.h"
#include "language/start/language_start.h"
#include "language/variables/language_services.h"
#include "maintenance/maintain/maintenance_context.h"
#include "maintenance/database/open_database.h"
#include "maintenance/start/command_line.h"
#include "maintenance/window/maintenance_window_start.h"
#include "structure/check_repair_structure.h"
#include "platform/memory_guard.h"
#include "platform/tbx_back_end.h"
#include "platform/tbx_files.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_input.h"
#include "platform/tbx_script.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/x11/x11_display.h"
#include "resources/pseudo/resource_access.h"
#include "processes/app_font.h"
#include "shell/app/quit_signals.h"
#include "shell/app/tools_app_main.h"
#include "shell/dialogs/shell_dialogs_start.h"
#include "shell/entry/compressed_pictures.h"
#include "shell/entry/file_type_table.h"
#include "shell/entry/frame_position.h"
#include "shell/entry/frame_procedures.h"
#include "shell/entry/single_instance.h"
#include "shell/entry/startup_records.h"
#include "shell/entry/startup_switches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr char kProgramResourceFile[] = "QzTools.rsr";

bool OpenProgramResourceFile() {
  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(tbx::ProgramFolder() + "/" + kProgramResourceFile, &fileSpec) != kNoErr)
    return false;
  SetAppResourceFileSpec(fileSpec);
  return ResOpenAppFile(kTbxReadPerm);
}

const char* StartFailureText(StartFailure failure) {
  switch (failure) {
    case StartFailure::kSwapTemplates:
      return "the byte-swap templates (Qz Extensions/ByteSwap.txt beside the program) cannot be read";
    case StartFailure::kMemory: return "not enough memory to start";
    case StartFailure::kCache: return "not enough memory for the database cache";
    default: return "cannot start";
  }
}

// What a failed compaction's code means to the person who ran it.
const char* CompactionFailureText(int16_t code) {
  switch (code) {
    case kDamagesRecordedRefusal:
      return ": damage is recorded in this database; check and repair it first";
    case -128: return ": stopped";
    case -48: return ": the new data file would replace a file of the open database";
    case -34: return ": the disk is full";
    case kMemFullErr: return ": not enough memory";
    default: return "";
  }
}

// What a failed write at a close means to the person who ran it.
const char* CloseFailureText(int16_t code) {
  switch (code) {
    case kDskFulErr: return ": the disk is full";
    case kWrPermErr: return ": the file may not be written";
    default: return "";
  }
}

int ReportCompaction(double seconds) {
  const CommandLineParams& p = gCommandLine.params;
  if (gUnattendedOutcome.result != 0) {
    std::fprintf(stderr,
                 "qztools: the compaction of %s into %s failed (error %d)%s; the old "
                 "files are unchanged\n",
                 p.dataPath.c_str(), p.newDataPath.c_str(), int(gUnattendedOutcome.result),
                 CompactionFailureText(gUnattendedOutcome.result));
    return 1;
  }
  const CompactDataCounts& c = gUnattendedOutcome.counts;
  const std::string rebuilt =
      c.indexesRebuilt > 0 ? ", " + std::to_string(c.indexesRebuilt) + " indexes rebuilt" : "";
  std::fprintf(stderr,
               "qztools: compacted %s into %s: %d records and %lld bytes copied, %d damaged "
               "records left out%s, in %.2f s\n",
               p.dataPath.c_str(), p.newDataPath.c_str(), int(c.recordsCopied),
               static_cast<long long>(c.bytesCopied), int(c.recordsSkipped), rebuilt.c_str(),
               seconds);
  // Records behind address tables that could not be read come from their
  // tags alone, and a deleted record's block may be among them: the old
  // file is damaged, so this is no success either.
  if (c.recordsFromTags > 0)
    std::fprintf(stderr,
                 "qztools: %d records of %s behind address tables that could not be read were "
                 "found by their tags (deleted records among them may have come back)\n",
                 int(c.recordsFromTags), p.dataPath.c_str());
  // Records that could not be read are lost in the new file: never a success.
  if (c.recordsSkipped > 0)
    std::fprintf(stderr,
                 "qztools: %d records of %s could not be read and are not in %s; check and "
                 "repair the old data file to recover them\n",
                 int(c.recordsSkipped), p.dataPath.c_str(), p.newDataPath.c_str());
  return c.recordsSkipped > 0 || c.recordsFromTags > 0 ? 1 : 0;
}

// One line for each file a close of the database could not write; true when
// there was one.
bool ReportCloseFailures() {
  for (const DatabaseCloseFailure& f : DatabaseCloseFailures()) {
    std::string path;
    if (TbxFileSpecToPath(f.file, &path) != kNoErr)
      path.assign(reinterpret_cast<const char*>(f.file.name + 1), f.file.name[0]);
    std::fprintf(stderr,
                 f.structure
                     ? "qztools: the structure file %s could not be updated at its close (error "
                       "%d)%s; its changes since it was last written are lost\n"
                     : "qztools: the data file %s could not be updated at its close (error "
                       "%d)%s; check and repair it before its next use\n",
                 path.c_str(), int(f.code), CloseFailureText(f.code));
  }
  return !DatabaseCloseFailures().empty();
}

bool NobodyIsThere() { return true; }

// The window's close button was pressed: the quit it asked for is the run's
// outcome.
bool gClosedByWindow = false;

// How often the program looks for later instances' requests while it waits
// for events (ticks).
constexpr uint32_t kInstanceRequestTicks = 15;

// A later instance asked this one to come to the front: the frame is
// restored and its front window selected.
void ComeToFront() {
  const TbxNativeWindow frame = TbxNativeMainFrame();
  if (frame != 0 && TbxNativeWindowShowState(frame) == TbxShowState::kMinimized)
    TbxNativeSendMessage(frame, kNativeMsgSysCommand, kSysCommandRestore, 0);
  if (const TbxNativeWindow front = FrontDocumentWindow(); front != 0) WindowSelect(front);
}

void ServeLaterInstances() {
  static uint32_t last = 0;
  const uint32_t now = TbxTickCount();
  if (now - last < kInstanceRequestTicks) return;
  last = now;
  ServeInstanceRequests(&ComeToFront);
}

// The frame's rectangle is remembered for the next start.
void SaveFrame() {
  TbxRect frame{};
  if (TbxNativeMainFrame() != 0 && TbxNativeWindowGetFrame(TbxNativeMainFrame(), &frame) &&
      !SaveFramePosition(frame))
    std::fprintf(stderr, "qztools: the frame's position cannot be written to %s\n", kWinIniName);
}

// The run after the start-up: the main frame, the program, its outcome as
// the exit status.
int RunProgram(bool unattended) {
  // The main frame, its menu bar and its MDI client hold every window; an
  // interactive run puts it where it was left, when that is on the screen.
  const TbxRect workArea = TbxNativeWorkArea();
  // The layer knows the program's file types by their extensions from now.
  InstallFileTypeTable();
  TbxMainFrameOpen(unattended ? workArea : RememberedFrameRectangle(workArea), "QzTools");
  InstallFrameProcedures();
  // The layer's records: a layer that does not start ends the run here.
  std::string startError;
  if (!StartToolboxGlobals(&startError)) {
    std::fprintf(stderr, "qztools: %s\n", startError.c_str());
    return 1;
  }
  ReadClipboardSettings();
  // Files are chosen in the document dialogs, filtered by the types asked for.
  static DocumentQuestions programQuestions;
  if (!unattended) SetMaintenanceQuestions(&programQuestions);
  // The maintenance window, its dialogs and the progress windows, when a
  // person on a display or a script is there to answer them.
  const bool windows = !unattended && (TbxBackEndCurrent() == TbxBackEnd::kX11 ||
                                       std::getenv("QZ_SCRIPT") != nullptr);
  if (windows) InstallMaintenanceWindow();
  // Without a person on a display or a script, no dialog of the forms
  // waits: the error dialogs are refused and said on standard error.
  else SetNobodyAnswersCheck(&NobodyIsThere);
  // The system object's screen, input and file dialogs are the layer's.
  InstallPlatformSystemHooks();
  // What the script has for the start, now that the frame is up.
  tbx::PollInput();
  if (!OpenProgramResourceFile()) {
    std::fprintf(stderr, "qztools: the program's resource file %s/%s cannot be opened\n",
                 tbx::ProgramFolder().c_str(), kProgramResourceFile);
    return 1;
  }
  // The drawing layer's modules and appearance handlers, before the
  // framework starts them.
  InstallDrawingServices();
  // The windowing layer's engine and menus module, made by the framework start.
  InstallGuiServices();
  // The platform's scrap reaches the system clipboard through the bridge.
  InstallClipboardBridge();
  InstallLanguageServices();
  // The dialogs' step, object bounds, modal windows and window type, which
  // the start-up puts in the engine's and the window-type tables.
  InstallDialogServices();
  // The language's task records, interprocess variables and the engine's
  // variable services, before the start-up makes the first of them.
  InstallLanguageVariableServices();
  // The structure check and repair of the opening and the maintenance.
  InstallStructureCheck();
  // Compressed images in pictures are read away: the program has no codec.
  InstallCompressedPictureProc();
  // The built-in commands: the interpreter runs them through the dispatcher,
  // and the tokenizer knows them by the names of the command-name list.
  InstallCommands();
  // The forms: dialogs open on their data-entry contexts, the object
  // commands act on the live form, the debug log names forms and objects.
  InstallFormsServices();
  InstallGridServices();
  // The chart module, reached by the language's chart commands; it calls
  // the host through the host service entry.
  InstallChartModule();
  // The About box's dialog, help and the login dialog of an opening, for a
  // person at the program; an unattended run keeps its own login rule.
  if (!unattended) InstallShellDialogs();
  const auto start = std::chrono::steady_clock::now();
  // The program's last line: a memory failure no operation caught ends the
  // run with its message, never with an abort.
  if (CatchMemoryErrors([] {
        ToolsAppMain();
        return 0;
      }) != 0) {
    std::fputs("qztools: not enough memory\n", stderr);
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RemoveCompressedPictureProc();
  RemoveFormsServices();
  RemoveChartModule();
  RemoveCommands();
  RemoveLanguageVariableServices();
  RemoveDialogServices();
  RemoveLanguageServices();
  RemoveClipboardBridge();
  if (windows) RemoveMaintenanceWindow();
  else SetNobodyAnswersCheck(nullptr);
  SetMaintenanceQuestions(nullptr);
  if (!unattended) SaveFrame();

  if (LastStartFailure() != StartFailure::kNone) {
    std::fprintf(stderr, "qztools: %s\n", StartFailureText(LastStartFailure()));
    return 1;
  }
  // A file the close could not write fails the run, whatever ran before.
  if (gClosedByWindow || !unattended) return ReportCloseFailures() ? 1 : 0;
  if (gCommandLine.tooFewPaths) {
    std::fputs(kUsageLine, stderr);
    return 2;
  }
  if (gCommandLine.tooManySegmentPaths) {
    std::fputs(kUsageLine, stderr);
    std::fprintf(stderr,
                 "qztools: at most %d segment paths: a data file has at most %d segments, the "
                 "new data file being the first\n",
                 int(kMostCommandLineSegmentPaths), int(kMaxCommandLineSegments));
    return 2;
  }
  if (!gCommandLine.refusal.empty()) {
    std::fprintf(stderr, "qztools: %s\n", gCommandLine.refusal.c_str());
    return 2;
  }
  if (!gCommandLine.missingFile.empty()) {
    std::fprintf(stderr, "qztools: %s: no such file\n", gCommandLine.missingFile.c_str());
    return 2;
  }
  if (gUnattendedOutcome.ran) {
    const int status = ReportCompaction(seconds);
    return ReportCloseFailures() && status == 0 ? 1 : status;
  }
  if (ReportCloseFailures()) return 1;
  if (gCommandLine.unattended) {
    // Both files: the opening's own message may name neither (a data file
    // whose header cannot be used).  A structure refused for damage was
    // named with the damage and the repair: that line is the outcome.
    if (!StructureRefusedForDamage())
      std::fprintf(stderr, "qztools: the database %s could not be opened with the data file %s\n",
                   gCommandLine.params.structurePath.c_str(), gCommandLine.params.dataPath.c_str());
    return 1;
  }
  std::fputs(kUsageLine, stderr);
  return 2;
}

// Whether the command line asks for the unattended compaction, which never
// opens a window.
bool UnattendedRun(int argc, char** argv) {
  return argc > 1 && std::strncmp(argv[1], "-compdata", 9) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strncmp(argv[1], "-h", 2) == 0 || std::strncmp(argv[1], "-H", 2) == 0)) {
    std::fputs(kUsageLine, stdout);
    return 0;
  }
  SetProcessArguments(argc, argv);
  const bool unattended = UnattendedRun(argc, argv);
  // One interactive program per program folder and user: a later one asks
  // the running one to come to the front and ends.  (The unattended
  // compaction opens no window and runs beside it.)
  if (!unattended) {
    std::string report;
    const InstanceClaim claim = ClaimInstance(tbx::ProgramFolder(), "", &report);
    if (!report.empty()) std::fprintf(stderr, "qztools: %s\n", report.c_str());
    if (claim == InstanceClaim::kSecond) return 0;
  }
  ReadDebugSwitches();
  // The scripted input and the fixed clock of end-to-end runs come first:
  // everything after reads the clock.
  std::string scriptError;
  if (!tbx::ScriptStartFromEnvironment(&scriptError)) {
    std::fprintf(stderr, "qztools: %s\n", scriptError.c_str());
    return 2;
  }
  // Text is drawn in the DejaVu faces and no other: a missing face stops the
  // start, naming the package that has it, before anything is drawn or opened.
  std::string fontError;
  if (!TbxFontsStart(&fontError)) {
    std::fprintf(stderr, "qztools: %s\n", fontError.c_str());
    return 1;
  }
  // The application font's line height, which the lists' rows take.
  SetAppFont(AppFontNumber, AppFontSize);
  // The screen, and on a display the window that shows it (a script keeps
  // running inside the display's input).
  std::string backEndError;
  if (!TbxBackEndStart(unattended, &backEndError)) {
    std::fprintf(stderr, "qztools: %s\n", backEndError.c_str());
    return 2;
  }
  // The window's close button is the frame's close (the quit message), and
  // ends the run in order wherever it stands, as a quit signal does.
  tbx::X11SetCloseHandler([] {
    gClosedByWindow = true;
    TbxNativeSendMessage(TbxNativeMainFrame(), kNativeMsgClose, 0, 0);
    RequestOrderlyQuit();
  });
  tbx::SetEventPump(&ServeLaterInstances);
  const int status = RunProgram(unattended);
  tbx::SetEventPump(nullptr);
  ReleaseInstance();
  if (!TbxBackEndStop(&backEndError)) {
    std::fprintf(stderr, "qztools: %s\n", backEndError.c_str());
    return status == 0 ? 1 : status;
  }
  return status;
}
