// What the program's own start-up installs in the layers below it: the
// comparison tables searches use, the event log, the shared-memory name
// deleter, the keyboard settings through the host entry, the questions and
// the read-only opening of pseudo resource files, the account records of the
// structure, the upward tables that refuse while absent.  Each is checked after ProgramStartUp, as
// the running program has it, never with a hook set by the test.
#include "shell/app/tools_app_main.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/context/engine_services.h"
#include "engine/context/write_section.h"
#include "engine/index/index_build.h"
#include "kernel/system/host_services.h"
#include "maintenance/database/database_open_hooks.h"
#include "maintenance/start/command_line.h"
#include "kernel/intl/intl_root.h"
#include "kernel/intl/keyboard_host.h"
#include "kernel/intl/keyboard_mapping_file.h"
#include "kernel/system/shared_memory.h"
#include "kernel/system/win32_utils_dialogs.h"
#include "platform/syslog_sink.h"
#include "platform/tbx_files.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/windows/window_table.h"
#include "shell/windows/window_searches.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_printing.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_screen.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/resource_access.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/event_log.h"
#include "resources/runtime/memory_shortage.h"
#include "resources/runtime/settings_store.h"
#include "resources/runtime/text_compare.h"
#include "resources/runtime/text_compare_tables.h"
#include "shell/icons/icons.h"
#include "processes/process_create.h"
#include "processes/process_hooks.h"
#include "processes/process_test_support.h"
#include "processes/scheduler.h"
#include "shell/security/account_tables.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_manager.h"
#include "shell/app/startup_windows.h"
#include "shell/toolbar/toolbar.h"
#include "tests/fixtures/structure_builder.h"
#include "tests/golden.h"

namespace {

namespace fs = std::filesystem;

int16_t Compare(const char* a, const char* b, bool search) {
  return TextCompare(reinterpret_cast<const unsigned char*>(a),
                     reinterpret_cast<const unsigned char*>(b), int32_t(std::strlen(a)),
                     int32_t(std::strlen(b)), search);
}

class ProgramStartTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qz_start_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    SettingsStoreSetFolder(dir_ + "/settings");
    tbx::RecordSyslog(true);
    tbx::ClearRecordedSyslog();
    TbxFileSpec app;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
    SetAppResourceFileSpec(app);
    ASSERT_TRUE(ResOpenAppFile(kTbxReadPerm));
    ASSERT_TRUE(ProgramStartUp()) << int(LastStartFailure());
    // The screen with the start-up picture, then the splash window closed
    // as the application process closes it first thing.
    splashAtStart_ = SplashWindow() != 0;
    if (splashAtStart_) ASSERT_EQ(TbxScreenCompose(&startScreen_), kNoErr);
    CloseSplashWindow();
  }
  void TearDown() override {
    ProgramTearDown();
    SetAppResourceFileSpec(TbxFileSpec{});
    tbx::ClearRecordedSyslog();
    tbx::RecordSyslog(false);
    SettingsStoreSetFolder("");
    ResetTextCompareSettings();
    fs::remove_all(dir_);
  }
  bool splashAtStart_ = false;
  TbxRaster startScreen_;
  TbxFileSpec SpecOf(const std::string& name) const {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/" + name, &fileSpec);
    return fileSpec;
  }
  std::string dir_;
};

// Searches fold case and keep accents as the shipped pair says, and order
// texts as the index order does; the wildcard stands anywhere until a
// structure limits it to the ends.
TEST_F(ProgramStartTest, SearchesUseTheShippedCollationPair) {
  EXPECT_EQ(Compare("Maier", "ma@", true), 0);
  EXPECT_EQ(Compare("M\212ier", "maier", true), 1) << "accents count (Mac Roman a-umlaut)";
  EXPECT_EQ(Compare("M\212ier", "m\200IER", true), 0) << "case does not";
  EXPECT_EQ(Compare("\210b", "ac", true), 1) << "a-grave b after a c";
  EXPECT_EQ(Compare("\210b", "ac", false), 1);
  EXPECT_EQ(Compare("Maier", "m@r", true), 0);
  EXPECT_EQ(Compare("abc", "ABD", false), 2);
  EXPECT_EQ(Compare("Maier", "mb@", true), 2);
}

// The toolbar object exists without a window, and the memory-shortage
// routine empties the icon cache.
// The start-up picture shows in its window, centred on the screen, and
// draws again whole when the window is shown again.
TEST_F(ProgramStartTest, TheStartUpPictureShowsInTheSplashWindow) {
  ASSERT_TRUE(splashAtStart_);
  EXPECT_EQ(SplashWindow(), 0u);
  EXPECT_TRUE(MatchesGolden(startScreen_, "shell/splash_window"));
  ASSERT_NE(ShowSplashWindow(), 0u);
  DrawSplashPicture(SplashWindow());
  TbxRaster again;
  ASSERT_EQ(TbxScreenCompose(&again), kNoErr);
  EXPECT_TRUE(MatchesGolden(again, "shell/splash_window"));
  CloseSplashWindow();
  EXPECT_EQ(SplashWindow(), 0u);
}

// The main window is open after the start-up, in front of every window but
// off the screen, titled with the program's name; the temporary window made
// before it is gone; it never takes the activation, so a window opened
// after it is the active one.
TEST_F(ProgramStartTest, TheMainWindowStandsInFrontOffTheScreenAndIsNeverActive) {
  const TbxWindow main = MainWindow();
  ASSERT_NE(main, 0u);
  EXPECT_EQ(TbxWindowListFirst(), main);
  EXPECT_EQ(TbxWindowGetTitle(main), "QzTools");
  EXPECT_EQ(WindowEntryData(main), kWindowKindDefinition255);
  const TbxRect content = TbxWindowContentRect(main);
  EXPECT_EQ(content.bottom, -10000);
  EXPECT_EQ(content.right, -10000);
  EXPECT_EQ(content.bottom - content.top, 200);
  EXPECT_TRUE(TbxWindowIsVisible(main));
  EXPECT_FALSE(TbxWindowTakesActivation(main));
  EXPECT_NE(TbxWindowActive(), main);
  for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w))
    EXPECT_GT(TbxWindowContentRect(w).top, -19000) << "the temporary window is left";
  const unsigned char title[] = "\004Next";
  const TbxWindow next = OpenLanguageWindow(TbxRect{100, 100, 200, 300}, false, title, true, 0, 0,
                                            kTbxWindowInFront, false, 0);
  ASSERT_NE(next, 0u);
  EXPECT_EQ(TbxWindowListFirst(), main);
  EXPECT_EQ(TbxWindowActive(), next);
  WindowDisposeChecked(next);
}

TEST_F(ProgramStartTest, TheToolBarAndTheIconCacheAreInPlace) {
  ASSERT_NE(GetToolBar(), nullptr);
  EXPECT_EQ(GetToolBar()->mode(), -1);
  ASSERT_NE(GetMemoryShortageHooks().release_icon_cache, nullptr);
  AIconArray* icons = GetAppIconList()->icons();
  const CachedResourceEntry unused{128, 0, TbxHandleNew(100), nullptr};
  ASSERT_GE(icons->Add(&unused), 0);
  EXPECT_EQ(GetMemoryShortageHooks().release_icon_cache(), 100);
  CachedResourceEntry after{};
  ASSERT_TRUE(icons->EntryAt(0, &after));
  EXPECT_FALSE(after.handle);
}

// The platform's print dialog gets the program's option check box.
TEST_F(ProgramStartTest, PrintDialogsCarryTheOptionCheckBox) {
  PrintDialogHooksEnabled = true;
  EXPECT_FALSE(TbxPrintDialogRun(TbxHandle{}));
  EXPECT_EQ(tbx::LastPrintDialogControls(),
            (std::vector<std::string>{"OK", "Cancel", "Print as layout"}));
  tbx::ResetPrinting();
}

TEST_F(ProgramStartTest, EventsGoToTheSystemLogUnderTheProgramsSource) {
  LogEvent(0x80000001u, {3});
  const auto& posted = tbx::RecordedSyslog();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].ident, "QzTools");
  EXPECT_EQ(posted[0].message, "event 0x80000001: 3");
  std::string file;
  EXPECT_EQ(SettingsGet("EventLog/Application/QzTools/EventMessageFile", &file), 0);
  EXPECT_EQ(file, "QzMSG.DLL");
}

// A reader that finds a stale block name removes it from the settings.
TEST_F(ProgramStartTest, StaleSharedMemoryNamesAreRemoved) {
  const std::string name = "qz_gone_" + std::to_string(::getpid());
  const std::string key = "SOFTWARE/Qz/SharedMemory 6.7/" + name;
  ASSERT_EQ(SettingsSet(key, "1"), 0);
  ASSERT_EQ(SettingsSet("SOFTWARE/Qz/SharedMemory 6.7/other", "1"), 0);
  SharedMemoryBlock block;
  uint8_t opened = 1;
  VText text;
  text.FromCString(name.c_str(), kEncodingMacRoman);
  block.Open(text, &opened);
  EXPECT_EQ(opened, 0);
  std::string value;
  EXPECT_EQ(SettingsGet(key, &value), kFnfErr);
  EXPECT_EQ(SettingsGet("SOFTWARE/Qz/SharedMemory 6.7/other", &value), 0) << "others stay";
}

// The framework's keyboard settings reach the mapping file through the host
// entry the program started it with; the file is made when missing.
TEST_F(ProgramStartTest, KeyboardSettingsAreServedByTheHostEntry) {
  ASSERT_NE(GetHostServiceEntry(), nullptr);
  TbxHandle record;
  ASSERT_EQ(HostLoadKeyboardRecord(&record), 0) << "the host serves the mapping record";
  EXPECT_EQ(ReadKeyboardMappingRecord(record).itemSize, kKeyboardItemSize);
  HostFreeKeyboardRecord(record);
  EXPECT_TRUE(fs::exists(KeyboardMappingFilePath())) << KeyboardMappingFilePath();
  const VKeyboardSettingsV2* settings = GetIntlManagerRoot()->GetKeyboardManager().GetSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->version, 2);
}

// The upward calls that answer "not available" while nobody installed them
// (every access refused, nobody logged in, the open-mark question refused, no
// segment added, no damage registered) are all installed by the start-up.
TEST_F(ProgramStartTest, EveryUpwardTableThatRefusesWhenAbsentIsInstalled) {
  EXPECT_NE(GetUserAccessProc(), nullptr);
  const DatabaseOpenHooks& open = GetDatabaseOpenHooks();
  EXPECT_NE(open.login_designer, nullptr);
  EXPECT_NE(open.has_token, nullptr);
  EXPECT_NE(open.is_super_user, nullptr);
  EXPECT_NE(GetPseudoManagerHooks().confirm_open_unmarked, nullptr);
  const EngineMaintenanceServices& maintenance = GetEngineMaintenanceServices();
  EXPECT_NE(maintenance.register_damaged_record, nullptr);
  EXPECT_NE(maintenance.add_data_segment, nullptr);
  EXPECT_NE(maintenance.locate_missing_segment, nullptr);
  EXPECT_NE(GetStructureAccountHooks().user_records, nullptr);
  EXPECT_NE(GetStructureResourceHooks().structure_path, nullptr);
  EXPECT_NE(GetIndexProgressHooks().field_marks_changed, nullptr);
  EXPECT_NE(GetSecurityHooks().structure_save_changes, nullptr);
}

// The process layer's calls into the engine and the application: delivered
// calls wait while the process holds the engine's exclusive section, and a
// process coming back makes the program's own resource file current.
TEST_F(ProgramStartTest, TheProcessLayerReachesTheEngineAndTheProgramsResourceFile) {
  const ProcessShellHooks& shell = GetProcessShellHooks();
  ASSERT_NE(shell.holds_exclusive_section, nullptr);
  ASSERT_NE(shell.application_res_file, nullptr);
  EXPECT_EQ(shell.application_res_file(), AppResFileRef);

  // A process of the program enters and leaves the section.
  static int16_t self;
  static bool heldInside, heldByOther, heldAfter;
  self = 0;
  heldInside = heldByOther = heldAfter = true;
  process_test::PendingBody() = [&shell] {
    self = EngineCurrentProcess();
    EngineWriteSectionEnter();
    heldInside = shell.holds_exclusive_section(self);
    heldByOther = shell.holds_exclusive_section(int16_t(self + 1));
    EngineWriteSectionLeave();
    heldAfter = shell.holds_exclusive_section(self);
    ProcessYieldMarked();
  };
  ASSERT_NE(NewProcess(&process_test::RunBody, -1, 0x40000, nullptr, false, kTaskKindNew), 0);
  for (int i = 0; i < 3; ++i) ProcessScheduleRound(true);
  ASSERT_GT(self, 0);
  EXPECT_TRUE(heldInside);
  EXPECT_FALSE(heldByOther);
  EXPECT_FALSE(heldAfter);
}

// The engine's window calls reach the window table and the drawing layer.
TEST_F(ProgramStartTest, TheEnginesWindowCallsAreInstalled) {
  const EngineProcessServices& services = GetEngineProcessServices();
  EXPECT_NE(services.window_set_active_flag, nullptr);
  EXPECT_NE(services.window_dispose_checked, nullptr);
  ASSERT_NE(services.set_port, nullptr);
  const TbxPort saved = TbxPortGet();
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 20, 20}, 0);
  services.set_port(port);
  EXPECT_EQ(TbxPortGet(), port);
  TbxPortSet(saved);
  TbxPortDispose(port);
}

// An open mark that cannot be written is a question, refused unattended (the
// opening stops); a structure the user cannot write opens read-only.
TEST_F(ProgramStartTest, PseudoFilesAskTheQuestionsAndOpenReadOnly) {
  const TbxFileSpec fileSpec = SpecOf("Locked.QzB");
  const int16_t ref = fixtures::BuildStructure(fileSpec, {});
  ASSERT_GT(ref, 0);
  // 'RWDB' -2 whose first byte is 0 asks for the question.
  TbxHandle ask = TbxHandleNew(4);
  ASSERT_EQ(PseudoAddResource(ask, TbxFourCC("RWDB"), -2), kNoErr);
  ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);

  tbx::FailFileWrite(1, kDskFulErr);  // the open mark
  EXPECT_EQ(PseudoOpenResFile(fileSpec, false), 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrCancelled);
  tbx::ResetFileControls();
  const int16_t again = PseudoOpenResFile(fileSpec, false);
  EXPECT_GT(again, 0) << "marked: no question";
  PseudoCloseResFile(again, false);

  EXPECT_FALSE(GetPseudoManagerHooks().file_is_not_writable(fileSpec));
  ASSERT_EQ(::chmod((dir_ + "/Locked.QzB").c_str(), 0444), 0);
  if (::access((dir_ + "/Locked.QzB").c_str(), W_OK) == 0) GTEST_SKIP() << "runs as root";
  EXPECT_TRUE(GetPseudoManagerHooks().file_is_not_writable(fileSpec));
  const int16_t readOnly = PseudoOpenResFile(fileSpec, false);
  EXPECT_GT(readOnly, 0) << ResErrorCode;
  PseudoCloseResFile(readOnly, false);
}

// Saving the accounts writes the users and groups of the security layer
// into the structure, scrambled with the account key.
TEST_F(ProgramStartTest, SavingAccountsWritesTheUsersAndGroups) {
  const TbxFileSpec fileSpec = SpecOf("Accounts.QzB");
  const int16_t ref = fixtures::BuildStructure(fileSpec, {});
  ASSERT_GT(ref, 0);
  PseudoUseResFile(ref);
  SecurityManagerInit()->CreateProvider(true);
  SaveUsersAndGroups(true);
  for (int16_t id : {kUsersResId, kGroupsResId}) {
    TbxHandle h = PseudoGet1Resource(kAccountsResType, id);
    ASSERT_TRUE(h) << id;
    ASSERT_EQ(TbxHandleGetSize(h), 6) << "the current layout's head, no accounts";
    uint8_t bytes[6];
    std::memcpy(bytes, TbxHandleDeref(h), 6);
    ScrambleBuffer(bytes, 6, SecurityAccountKey());
    uint16_t mark;
    std::memcpy(&mark, bytes, 2);
    EXPECT_EQ(mark, kAccountsCurrentMark) << id;
  }
  SecurityManagerExit();
  PseudoCloseResFile(ref, false);
}

// Whatever memory the program is given, it either gets as far as reading its
// command line or names the start-up step that lacked memory: an unattended
// run never ends as one that was given no command (the usage line).
TEST(ProgramStartMemoryTest, TooLittleMemoryIsAStartFailureNeverAnUnreadCommandLine) {
  std::string pattern = (fs::temp_directory_path() / "qz_start_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string dir = pattern;
  SettingsStoreSetFolder(dir + "/settings");
  const std::vector<std::string> args = {"qztools", "-compdata", dir + "/No.QzB", dir + "/No.QzD",
                                         dir + "/New.QzD"};
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  SetProcessArguments(int(argv.size()), argv.data());
  TbxFileSpec app;
  ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
  SetAppResourceFileSpec(app);
  int memoryFailures = 0;
  for (int64_t limit = 0; limit <= (int64_t(6) << 20); limit += 256 << 10) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    gCommandLine = CommandLineState{};
    ASSERT_TRUE(ResOpenAppFile(kTbxReadPerm));
    tbx::SetMemoryLimit(tbx::MemoryInUse() + limit);
    ToolsAppMain();
    tbx::SetMemoryLimit(0);
    ResCloseAppFile();
    if (LastStartFailure() != StartFailure::kNone) {
      ++memoryFailures;
    } else {
      EXPECT_EQ(gCommandLine.unattended, 1) << "started, but the command line was never read";
      EXPECT_FALSE(gCommandLine.missingFile.empty());
    }
  }
  EXPECT_GT(memoryFailures, 0) << "no limit was low enough";
  gCommandLine = CommandLineState{};
  SetProcessArguments(0, nullptr);
  SetAppResourceFileSpec(TbxFileSpec{});
  SettingsStoreSetFolder("");
  fs::remove_all(dir);
}

}  // namespace
