#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/shell_open.h"
#include "platform/tbx_app_init.h"
#include "platform/tbx_files.h"
#include "platform/tbx_input.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_options.h"
#include "platform/tbx_toolbox_windows.h"
#include "maintenance/start/command_line.h"
#include "platform/tbx_file_types.h"
#include "shell/entry/compressed_pictures.h"
#include "shell/entry/file_type_table.h"
#include "shell/entry/frame_position.h"
#include "shell/entry/frame_procedures.h"
#include "shell/entry/ini_write.h"
#include "shell/entry/startup_records.h"
#include "shell/entry/startup_switches.h"
#include "processes/event_queues.h"
#include "processes/ini_profile.h"
#include "processes/process_test_support.h"
#include "shell/toolbar/toolbar.h"
#include "shell/windows/event_routing.h"
#include "shell/windows/startup_flags.h"
#include "shell/windows/window_hooks.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const TbxRect& r) { return FrameRectangleText(r); }

class IniFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("qz_entry_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    SetIniFolder(folder_.string());
  }
  void TearDown() override {
    SetIniFolder("");
    fs::remove_all(folder_);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name) << text;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path folder_;
};

TEST(FramePositionTest, TheRememberedRectangleMustLieInTheWorkArea) {
  const TbxRect work{0, 0, 738, 1024};
  struct Case {
    const char* name;
    const char* text;  // null: no key
    TbxRect want;
  };
  const Case cases[] = {
      {"inside: used as it is", "100 80 900 700", TbxRect{80, 100, 700, 900}},
      {"left of the work area", "-5, 10, 900, 700", work},
      {"three numbers", "100 80 900", work},
      {"no key", nullptr, work},
      {"beyond the bottom", "100 80 900 800", work},
  };
  for (const Case& c : cases) {
    const std::string text = c.text != nullptr ? c.text : "";
    const TbxRect got = FrameRectangleWithin(ParseFrameRectangle(c.text ? &text : nullptr), work);
    EXPECT_EQ(Text(got), Text(c.want)) << c.name;
  }
}

TEST_F(IniFolderTest, TheFramePositionIsSavedAndReadBackKeepingTheRest) {
  Write(kWinIniName, "[Windows]\nload=x\n[Qz]\nOther=1\nMDI=1 2 3 4\n\n[Later]\nk=v\n");
  ASSERT_TRUE(SaveFramePosition(TbxRect{80, 100, 700, 900}));
  EXPECT_EQ(Read(kWinIniName),
            "[Windows]\nload=x\n[Qz]\nOther=1\nMDI=100 80 900 700\n\n[Later]\nk=v\n");
  EXPECT_EQ(Text(RememberedFrameRectangle(TbxRect{0, 0, 738, 1024})), "100 80 900 700");
  fs::remove(folder_ / kWinIniName);
  ASSERT_TRUE(SaveFramePosition(TbxRect{-4, -4, 700, 900}));
  EXPECT_EQ(Read(kWinIniName), "[Qz]\nMDI=-4 -4 900 700\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
      << "nothing left beside the file";
}

// A key far into a long file is read where the writer rewrites it, and a
// file too long to read is neither read nor rewritten.
TEST_F(IniFolderTest, KeysPastTheFirst64KBAreReadAndWrittenAlike) {
  const std::string filler = "[Filler]\n" + std::string(100 * 1024, ';') + "\n";
  Write("LONG.INI", filler + "[Late]\nKey=7\n");
  EXPECT_EQ(IniGetInt("LONG.INI", "Late", "Key", -1), 7);
  ASSERT_TRUE(IniWriteString((folder_ / "LONG.INI").string(), "Late", "Key", "8"));
  EXPECT_EQ(IniGetInt("LONG.INI", "Late", "Key", -1), 8);

  const std::string huge =
      filler + std::string(size_t(kIniFileMaxBytes), ';') + "\n[Late]\nKey=1\n";
  Write("HUGE.INI", huge);
  EXPECT_EQ(IniGetInt("HUGE.INI", "Late", "Key", -1), -1);
  EXPECT_FALSE(IniWriteString((folder_ / "HUGE.INI").string(), "Late", "Key", "2"));
  EXPECT_EQ(fs::file_size(folder_ / "HUGE.INI"), huge.size()) << "left as it was";
}

TEST_F(IniFolderTest, DebugSwitches) {
  ReadDebugSwitches();
  EXPECT_EQ(GetStartupFlags(), kStartupFlagsInitial | kStartupFlag3dLook | kStartupFlagMdi |
                                   kStartupFlagNoDebugStrings)
      << "no file: MDI on, DEBUGSTR absent sets bit 17";
  Write(kDebugIniName,
        "[TESTING]\nMDI=0\nDEBUGSTR=1\nCHECK_LEAKS=1\n[PRINTING]\nClipping=2\nMethod=1\n");
  const DebugSwitches d = ReadDebugSwitches();
  EXPECT_EQ(d.startupFlags & kStartupFlagMdi, 0u);
  EXPECT_EQ(d.startupFlags & kStartupFlagNoDebugStrings, 0u);
  EXPECT_NE(d.startupFlags & kStartupFlagCheckLeaks, 0u);
  EXPECT_EQ(d.clipping, 1) << "Method 1 forces Clipping to 1";
  SetStartupFlags(kStartupFlagsInitial | kStartupFlag3dLook);
}

TEST_F(IniFolderTest, ClipboardSettingsTheLastDibKeyWins) {
  EXPECT_EQ(ReadClipboardSettings().dibSetting, 0x1000);
  Write(kAppIniName, "[All]\nDIB=1\nDIB8=1\nPrintEPS=0\n");
  const ClipboardSettings c = ReadClipboardSettings();
  EXPECT_EQ(c.dibSetting, 0x400);
  EXPECT_EQ(c.formats[2], 0x1400);
  EXPECT_EQ(c.formats[3], 0x400);
  EXPECT_FALSE(c.printEps);
  EXPECT_TRUE(c.delayClipConversion);
}

// ---- The frame's procedure ------------------------------------------------------

class FrameProcedureTest : public process_test::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    tbx::ResetToolboxWindows();
    TbxMainFrameOpen(TbxNativeWorkArea(), "QzTools");
    InstallWindowLayer();
    InstallFrameProcedures();
    app_ = ProcessOf(Spawn(process_test::YieldForever));
    FrontProcessNumber = app_;
  }
  void TearDown() override {
    RemoveWindowLayer();
    tbx::ResetToolboxWindows();
    ProcessTest::TearDown();
  }
  // The messages (kind 40) queued for the application process: (code, argument).
  std::vector<std::pair<uint32_t, uint16_t>> Messages() {
    std::vector<std::pair<uint32_t, uint16_t>> out;
    for (VQzEventIterator it(ProcessEntryAt(app_)->queue, kEventMaskAll); it.Current() != nullptr;
         it.Next())
      if (it.Current()->Kind() == kEventMessage)
        out.emplace_back(it.Current()->Message(), it.Current()->Record().modifiers);
    return out;
  }
  int16_t app_ = 0;
};

TEST_F(FrameProcedureTest, CloseAndCommandsBecomeTheApplicationsMessages) {
  const TbxNativeWindow frame = TbxNativeMainFrame();
  TbxNativeSendMessage(frame, kNativeMsgCommand, 0x0005, 0);
  TbxNativeSendMessage(frame, kNativeMsgClose, 0, 0);
  TbxNativeSendMessage(frame, kNativeMsgSysCommand, kSysCommandClose, 0);
  const std::vector<std::pair<uint32_t, uint16_t>> want = {
      {TbxFourCC("HELP"), 5}, {TbxFourCC("QUIT"), 0}, {TbxFourCC("QUIT"), 0}};
  EXPECT_EQ(Messages(), want);
}

// A menu command reaches the layer as the menu bar's choice: a mouse-down in
// the bar, which the routing gives the application, and whose menu selection
// answers the command without tracking.
TEST_F(FrameProcedureTest, MenuCommandsBecomeTheMenuBarsChoice) {
  tbx::ResetMenus();
  const TbxMenu menu = TbxMenuNew(1, reinterpret_cast<TbxConstPString>("\004File"));
  TbxMenuAppend(menu, reinterpret_cast<TbxConstPString>("\015New;Open;Quit"));
  TbxMenuInsert(menu, kTbxMenuAtEnd);
  TbxMenuItemDisable(menu, 3);
  const TbxNativeWindow frame = TbxNativeMainFrame();
  struct Case {
    uintptr_t code;
    int32_t choice;  // 0: the selection answers nothing
  };
  for (const Case c : {Case{0x0102, 0x00010002}, Case{0x0103, 0}, Case{0x0901, 0}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(TbxNativeSendMessage(frame, kNativeMsgCommand, c.code, 0), 1);
    TbxEvent event{};
    ASSERT_TRUE(TbxEventAvail(1 << kTbxMouseDown, &event));
    TbxNativeWindow hit = 0;
    EXPECT_EQ(TbxWindowFind(event.where, &hit), kTbxInMenuBar);
    ProcessEventRecord record;
    record.kind = kEventMouseDown;
    record.where = event.where;
    EXPECT_EQ(RouteEventToProcess(&record), 1) << "the application's";
    EXPECT_EQ(TbxMenuSelect(event.where), c.choice);
    TbxEventsFlush(0xFFFF, 0);
  }
  EXPECT_EQ(TbxNativeSendMessage(frame, kNativeMsgCommand, 0x0005, 0), 1);
  EXPECT_FALSE(TbxEventAvail(1 << kTbxMouseDown, nullptr)) << "a help id is no menu command";
  tbx::ResetMenus();
}

// The Help menu's topics open the help file beside the program; with Shift
// held the frame also leaves the command to the default handling.
TEST_F(FrameProcedureTest, HelpMenuOpensTheHelpFile) {
  tbx::SetShellOpenRecording(true);
  const TbxNativeWindow frame = TbxNativeMainFrame();
  const std::string help = tbx::ProgramFolder() + "/" + kHelpFileName;
  EXPECT_EQ(TbxNativeSendMessage(frame, kNativeMsgCommand, 129, 0), 1);
  EXPECT_TRUE(tbx::ShellOpenCalls().empty()) << "no help file: nothing is started";
  std::ofstream(help) << "help";
  for (uintptr_t id : {129, 131, 136})
    EXPECT_EQ(TbxNativeSendMessage(frame, kNativeMsgCommand, id, 0), 1);
  EXPECT_EQ(TbxNativeSendMessage(frame, kNativeMsgCommand, 135, 0), 0);
  EXPECT_EQ(TbxNativeSendMessage(frame, kNativeMsgCommand, 128, 0), 0);
  ASSERT_EQ(tbx::ShellOpenCalls().size(), 3u);
  EXPECT_EQ(tbx::ShellOpenCalls()[0].argv, (std::vector<std::string>{"xdg-open", help}));
  TbxInputPost(TbxInputRecord{0, kTbxMsgKeyDown, 0x10, 0, 0, 0, 0});  // Shift down
  EXPECT_EQ(TbxNativeSendMessage(frame, kNativeMsgCommand, 129, 0), 0);
  EXPECT_EQ(tbx::ShellOpenCalls().size(), 4u);
  tbx::ResetInput();
  fs::remove(help);
  tbx::SetShellOpenRecording(false);
}

// The frame's new size lays the MDI client out over its client area.
TEST_F(FrameProcedureTest, ResizedFrameResizesTheClient) {
  const TbxNativeWindow frame = TbxNativeMainFrame();
  TbxRect before{};
  ASSERT_TRUE(TbxNativeWindowGetFrame(frame, &before));
  ASSERT_TRUE(TbxNativeWindowSetFrame(
      frame,
      TbxRect{before.top, before.left, int16_t(before.top + 300), int16_t(before.left + 400)}));
  TbxRect client{}, mdi{};
  ASSERT_TRUE(TbxNativeWindowGetClientRect(frame, &client));
  ASSERT_TRUE(TbxNativeWindowGetFrame(TbxNativeMdiClient(), &mdi));
  EXPECT_EQ(mdi.right - mdi.left, client.right - client.left);
  EXPECT_EQ(mdi.bottom - mdi.top, client.bottom - client.top);
}

// A compressed image's data is read away after its length, in pieces of
// 128 bytes and a last one; a short opcode stops the reading.
TEST(CompressedPictures, TheDataIsReadAwayInPieces) {
  struct Case {
    uint32_t length;
    size_t available;  // bytes the opcode has after its length
    std::vector<size_t> pieces;
  };
  for (const Case& c : {Case{300, 300, {4, 128, 128, 44}}, Case{0, 0, {4}},
                        Case{256, 256, {4, 128, 128}}, Case{300, 200, {4, 128}}}) {
    std::vector<size_t> pieces;
    size_t left = 4 + c.available;
    const TbxPictureReadProc read = [&](void* buffer, size_t n) {
      if (n > left) return false;
      if (n == 4) {
        auto* b = static_cast<uint8_t*>(buffer);
        b[0] = uint8_t(c.length >> 24), b[1] = uint8_t(c.length >> 16);
        b[2] = uint8_t(c.length >> 8), b[3] = uint8_t(c.length);
      }
      left -= n;
      pieces.push_back(n);
      return true;
    };
    DrawCompressedPictureOpcode(read, TbxRect{}, TbxRect{}, 0x8200);
    EXPECT_EQ(pieces, c.pieces) << c.length;
  }
}

// The table as the layer gets it: the type's bytes reversed, the extension
// without dot or terminator, the description padded, the end record.
TEST(FileTypeTable, RecordsAsTheLayerReadsThem) {
  const std::vector<uint8_t> bytes = FileTypeTableBytes();
  ASSERT_EQ(bytes.size(), 17 * kTbxFileTypeRecordSize);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 19),
            std::string("5SABQzBDatabase v5\0", 19));
  EXPECT_EQ(std::count(bytes.begin() + 19, bytes.begin() + 40, 0), 21);
  const auto last = bytes.end() - kTbxFileTypeRecordSize;
  EXPECT_EQ(std::string(last, last + 7), std::string("\0\0\0\0???", 7));
  InstallFileTypeTable();
  ASSERT_EQ(TbxFileTypes().size(), 16u);
  EXPECT_EQ(TbxFileTypes()[10].description, "Label file") << "the second, identical record";
  EXPECT_EQ(TbxFileTypes()[15].type, TbxFourCC("QzCB"));
  EXPECT_EQ(TbxFileTypesOptions(), 0x8000u);
  TbxFileTypesSet(nullptr, 0, nullptr);
}

// A drop on the frame keeps the program's documents for the next database
// choice and nothing else; the choice takes them once.
TEST_F(FrameProcedureTest, DroppedFilesOfTheProgramsTypesWaitForTheNextChoice) {
  InstallFileTypeTable();
  const fs::path folder = fs::temp_directory_path() / ("qz_drop_" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const char* name : {"Base.QzB", "notes.txt", "Other.QzB"})
    std::ofstream(folder / name) << "x";
  tbx::DropFiles({(folder / "Base.QzB").string(), (folder / "notes.txt").string(),
                  (folder / "Missing.QzB").string()});
  TbxEvent event{};
  EXPECT_FALSE(TbxEventAvail(0xFFFF, &event)) << "the frame took the drop: no 'odoc' event";
  TbxFileSpec structure;
  ASSERT_TRUE(TakeDroppedDocuments(&structure));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(structure.name + 1), structure.name[0]),
            "Base.QzB");
  EXPECT_FALSE(TakeDroppedDocuments(&structure)) << "taken once";
  tbx::DropFiles({(folder / "notes.txt").string()});
  TbxEventAvail(0xFFFF, &event);
  EXPECT_FALSE(TakeDroppedDocuments(&structure)) << "no document of the program";
  tbx::ResetInput();
  fs::remove_all(folder);
  TbxFileTypesSet(nullptr, 0, nullptr);
}

// The layer gets the frame, its client, the flags and the folders; records
// of another size or version are refused, and the start-up error says why.
TEST_F(FrameProcedureTest, TheLayersRecordsAtStartUp) {
  ResetAppInit();
  std::string error;
  ASSERT_TRUE(StartToolboxGlobals(&error)) << error;
  EXPECT_EQ(TbxAppRecord().frame, TbxNativeMainFrame());
  EXPECT_EQ(TbxAppRecord().client, TbxNativeMdiClient());
  EXPECT_EQ(TbxAppRecord().startupFlags, GetStartupFlags());
  EXPECT_EQ(TbxAppRecord().programFolder, tbx::ProgramFolder());
  EXPECT_EQ(TbxAppRecord().currentFolder, fs::current_path().string());
  TbxApplicationRecord other;
  other.version = 0x0101;
  EXPECT_EQ(TbxAppInit(other), kParamErr);
  EXPECT_EQ(TbxAppRecord().frame, TbxNativeMainFrame()) << "the refused record is not kept";
  TbxGlobalsRecord globals;
  globals.size = 240;
  EXPECT_NE(TbxGlobalsInit(globals), 0);
  EXPECT_EQ(TbxStartupCheck(), 0);
  struct Case {
    int16_t code;
    const char* text;
  };
  for (const Case c : {Case{1, "Windows version must be 3.0 or higher."},
                       Case{102, "Not enough free memory to run \"Qz Tools\"."},
                       Case{100, "Problem during initialization. \"Qz Tools\" cannot be run."},
                       Case{103, "Problem during initialization. \"Qz Tools\" cannot be run."}})
    EXPECT_STREQ(StartupErrorText(c.code), c.text);
  ResetAppInit();
}

// Clicks through the platform's input: on a document behind its process's
// modal dialog the click is swallowed (no event, no activation); on the
// dialog it is a mouse-down; Ctrl + right button drags a window.
TEST_F(FrameProcedureTest, ClicksOnTheProgramsWindows) {
  const TbxRect r{100, 100, 200, 300};
  SetNextWindowKind(1);
  const TbxNativeWindow document = TbxWindowNew(r, nullptr, true, 0, kTbxWindowInFront, true, 0);
  SetNextWindowKind(4);
  const TbxNativeWindow dialog =
      TbxWindowNew(TbxRect{120, 120, 160, 200}, nullptr, true, 1, kTbxWindowInFront, true, 0);
  ASSERT_NE(dialog, 0u);
  const auto post = [](uint32_t message, uintptr_t wParam, int x, int y) {
    TbxInputPost(TbxInputRecord{0, message, wParam, intptr_t(y << 16 | x), 0, x, y});
  };
  TbxEvent event{};
  post(kTbxMsgLButtonDown, kTbxMkLButton, 280, 190);  // the document, beside the dialog
  post(kTbxMsgLButtonUp, 0, 280, 190);
  EXPECT_FALSE(TbxEventAvail(1 << kTbxMouseDown, &event)) << "swallowed";
  EXPECT_FALSE(WindowEntryFind(document, false)->active);
  TbxEventsFlush(0xFFFF, 0);
  post(kTbxMsgLButtonDown, kTbxMkLButton, 150, 140);  // the dialog
  post(kTbxMsgLButtonUp, 0, 150, 140);
  EXPECT_TRUE(TbxEventAvail(1 << kTbxMouseDown, &event));
  TbxEventsFlush(0xFFFF, 0);

  TbxWindowDispose(dialog);
  const TbxRect before = TbxWindowContentRect(document);
  post(kTbxMsgRButtonDown, kTbxMkRButton | kTbxMkControl, 200, 150);
  post(kTbxMsgMouseMove, kTbxMkRButton | kTbxMkControl, 230, 170);
  post(kTbxMsgRButtonUp, kTbxMkControl, 230, 170);
  EXPECT_FALSE(TbxEventAvail(1 << kTbxMouseDown, &event)) << "the drag took the press";
  const TbxRect after = TbxWindowContentRect(document);
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  tbx::ResetInput();
}

TEST_F(FrameProcedureTest, MayActivateWindow) {
  const TbxRect r{100, 100, 200, 300};
  SetNextWindowKind(1);
  const TbxNativeWindow document = TbxWindowNew(r, nullptr, true, 0, kTbxWindowInFront, true, 0);
  EXPECT_TRUE(MayActivateWindow(document));
  SetNextWindowKind(4);
  const TbxNativeWindow dialog = TbxWindowNew(r, nullptr, true, 1, kTbxWindowInFront, true, 0);
  SetNextWindowKind(4);
  const TbxNativeWindow behind = TbxWindowNew(r, nullptr, true, 1, dialog, true, 0);
  EXPECT_FALSE(MayActivateWindow(document)) << "a modal dialog is up";
  EXPECT_TRUE(MayActivateWindow(dialog));
  EXPECT_FALSE(MayActivateWindow(behind)) << "behind a dialog of its own process";
  EXPECT_TRUE(MayActivateWindow(TbxNativeMdiClient())) << "unknown to the table";
}

// The windows of the list, front to back.
std::vector<TbxNativeWindow> WindowOrder() {
  std::vector<TbxNativeWindow> out;
  for (TbxNativeWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) out.push_back(w);
  return out;
}

// A window brought forward keeps behind the modal dialog the table keeps in
// front; with the dialog gone it comes to the very front.
TEST_F(FrameProcedureTest, SelectingKeepsTheLayersOfTheWindowTable) {
  const TbxRect r{100, 100, 200, 300};
  SetNextWindowKind(1);
  const TbxNativeWindow first = TbxWindowNew(r, nullptr, true, 0, kTbxWindowInFront, true, 0);
  SetNextWindowKind(1);
  const TbxNativeWindow second = TbxWindowNew(r, nullptr, true, 0, kTbxWindowInFront, true, 0);
  SetNextWindowKind(4);
  const TbxNativeWindow dialog = TbxWindowNew(r, nullptr, true, 1, kTbxWindowInFront, true, 0);
  ASSERT_EQ(WindowOrder(), (std::vector<TbxNativeWindow>{dialog, second, first}));

  TbxWindowSelect(first);
  EXPECT_EQ(WindowOrder(), (std::vector<TbxNativeWindow>{dialog, first, second}))
      << "behind the dialog, in front of the other document";
  TbxWindowSelect(first);
  EXPECT_EQ(WindowOrder(), (std::vector<TbxNativeWindow>{dialog, first, second}));
  TbxWindowSelect(dialog);
  EXPECT_EQ(WindowOrder().front(), dialog);
  TbxWindowOrderingLockSet(true);
  TbxWindowSelect(second);
  EXPECT_EQ(WindowOrder(), (std::vector<TbxNativeWindow>{second, dialog, first}))
      << "the layer's ordering lock: the place asked for";
  TbxWindowOrderingLockSet(false);
  TbxWindowSelect(dialog);
  EXPECT_EQ(WindowOrder().front(), dialog);

  TbxWindowDispose(dialog);
  TbxWindowSelect(second);
  EXPECT_EQ(WindowOrder(), (std::vector<TbxNativeWindow>{second, first}));
  EXPECT_TRUE(SameWindowLayer(first, second));
  EXPECT_FALSE(SameWindowLayer(first, TbxNativeMdiClient()));
}

// A form window of fixed size: sizing keeps to the form's limits (and the
// screen's), and fixed both ways it has no grow box.
TEST_F(FrameProcedureTest, AFormOfFixedSizeLimitsItsWindow) {
  SetNextWindowKind(1);
  const TbxNativeWindow w =
      TbxWindowNew(TbxRect{100, 100, 200, 300}, nullptr, true, 0, kTbxWindowInFront, true, 0);
  const TbxRect box = TbxWindowGrowBoxOf(TbxWindowGetLook(w), TbxWindowContentRect(w));
  const TbxPoint corner{int16_t(box.top + 2), int16_t(box.left + 2)};
  const auto grow = [&](int dx, int dy) {
    const auto post = [](uint32_t message, uintptr_t wParam, int x, int y) {
      TbxInputPost(TbxInputRecord{0, message, wParam, intptr_t(y << 16 | x), 0, x, y});
    };
    post(kTbxMsgLButtonDown, kTbxMkLButton, corner.h, corner.v);
    post(kTbxMsgMouseMove, kTbxMkLButton, corner.h + dx, corner.v + dy);
    post(kTbxMsgLButtonUp, 0, corner.h + dx, corner.v + dy);
    TbxEvent event{};
    EXPECT_TRUE(TbxEventNext(1 << kTbxMouseDown, &event, 0));
    const int32_t size = TbxWindowGrow(w, event.where, TbxRect{0, 0, 2000, 2000});
    TbxEventsFlush(0xFFFF, 0);
    return std::pair<int32_t, int32_t>{size & 0xFFFF, size >> 16};
  };
  EXPECT_EQ(grow(100, 60), (std::pair<int32_t, int32_t>{300, 160})) << "no form: free";
  TbxWindow hit = 0;
  EXPECT_EQ(TbxWindowFind(corner, &hit), kTbxInGrow);

  ASSERT_TRUE(WindowSetFixedFormSize(w, TbxPoint{80, 150}, TbxPoint{80, 250}));
  EXPECT_EQ(grow(100, 60), (std::pair<int32_t, int32_t>{250, 80})) << "height fixed, width kept";
  EXPECT_EQ(TbxWindowFind(corner, &hit), kTbxInGrow) << "still sized across";
  ASSERT_TRUE(WindowSetFixedFormSize(w, TbxPoint{80, 150}, TbxPoint{3000, 4000}));
  const TbxRect screen = TbxNativeScreenRect();
  EXPECT_EQ(grow(1500, 1500),
            (std::pair<int32_t, int32_t>{screen.right - screen.left, screen.bottom - screen.top}))
      << "never more than the screen";
  ASSERT_TRUE(WindowSetFixedFormSize(w, TbxPoint{80, 150}, TbxPoint{80, 150}));
  EXPECT_EQ(TbxWindowFind(corner, &hit), kTbxInContent) << "fixed both ways";
  TbxLayerOptionSet(kLayerOptionFreeFormSize, 1);
  EXPECT_EQ(grow(100, 60), (std::pair<int32_t, int32_t>{300, 160})) << "the layer frees the size";
  TbxLayerOptionSet(kLayerOptionFreeFormSize, 0);
  WindowClearFixedFormSize(w);
  EXPECT_EQ(TbxWindowFind(corner, &hit), kTbxInGrow);
  EXPECT_FALSE(WindowSetFixedFormSize(TbxNativeMdiClient(), TbxPoint{}, TbxPoint{}));
  tbx::ResetInput();
}

// A document made behind a modal dialog of the floating look is not
// activated while the dialog stands; once it goes, the document is.
TEST_F(FrameProcedureTest, ADocumentBehindAModalWindowIsNotActivated) {
  const TbxRect r{100, 100, 200, 300};
  SetNextWindowKind(4);
  const TbxNativeWindow dialog = TbxWindowNew(r, nullptr, true, 1985, kTbxWindowInFront, true, 0);
  ASSERT_TRUE(TbxWindowGetLook(dialog).floating);
  SetNextWindowKind(1);
  const TbxNativeWindow document = TbxWindowNew(r, nullptr, true, 0, kTbxWindowInFront, true, 0);
  EXPECT_EQ(TbxWindowActive(), 0u);
  EXPECT_FALSE(TbxWindowIsHilited(document));
  TbxWindowDispose(dialog);
  EXPECT_EQ(TbxWindowActive(), document);
  SetNextWindowKind(2);
  const TbxNativeWindow palette = TbxWindowNew(r, nullptr, true, 1985, kTbxWindowInFront, true, 0);
  ASSERT_NE(palette, 0u);
  TbxWindowHide(document);
  TbxWindowShow(document);
  EXPECT_EQ(TbxWindowActive(), document) << "a floating palette does not stand in the way";
}

// With the icon bar in the toolbar's window: a floating palette moved
// forward keeps its top below the toolbar (a move alone may go anywhere, as
// may the toolbar's own window), a window of the frame's brought to the
// front stands behind the toolbar's window, and a new window made over the
// toolbar is moved down.
TEST_F(FrameProcedureTest, TheToolBarStaysInFrontAndUncovered) {
  TbxPoint client{};
  ASSERT_TRUE(TbxNativeWindowClientOrigin(TbxNativeMainFrame(), &client));
  CreateToolBar();
  SetNextWindowKind(kWindowKindFloating);
  const TbxNativeWindow bar =
      TbxWindowNew(TbxRect{int16_t(client.v + 12), 0, int16_t(client.v + 42), 600}, nullptr, true,
                   1985, kTbxWindowInFront, false, 0);
  GetToolBar()->SetWindow(bar);
  GetToolBar()->SetMode(2);
  ASSERT_EQ(ToolBarHeightForMode(-1), 30);
  SetNextWindowKind(kWindowKindFloating);
  const TbxNativeWindow palette =
      TbxWindowNew(TbxRect{200, 300, 260, 400}, nullptr, true, 1985, kTbxWindowInFront, true, 0);
  ASSERT_TRUE(TbxWindowGetLook(palette).floating);
  const auto top = [](TbxNativeWindow w) { return TbxWindowStructureRect(w).top; };
  const int16_t titleBar = int16_t(TbxWindowContentRect(palette).top - top(palette));

  TbxWindowMove(palette, 300, int16_t(client.v + 5), false);
  EXPECT_EQ(top(palette), client.v + 5 - titleBar) << "a move alone";
  TbxWindowMove(palette, 300, int16_t(client.v + 5), true);
  EXPECT_EQ(top(palette), client.v + 30) << "kept below the toolbar";
  EXPECT_EQ(TbxWindowContentRect(palette).left, 300);
  EXPECT_EQ(WindowOrder().front(), bar) << "and behind it";
  TbxWindowMove(palette, 300, 400, true);
  EXPECT_EQ(TbxWindowContentRect(palette).top, 400) << "lower down, where it was asked";
  TbxWindowMove(bar, 0, int16_t(client.v + 2), true);
  EXPECT_EQ(TbxWindowContentRect(bar).top, client.v + 2) << "the toolbar's own window";

  TbxWindowSelect(palette);
  EXPECT_EQ(WindowOrder()[0], bar);
  EXPECT_EQ(WindowOrder()[1], palette);
  // A window made above the toolbar's bottom is moved down by its height
  // less 10; a language window, or one made below it, is not.
  const TbxRect high{int16_t(client.v + 5), 100, int16_t(client.v + 105), 300};
  SetNextWindowKind(kWindowKindDocument);
  const TbxNativeWindow moved = TbxWindowNew(high, nullptr, false, 0, kTbxWindowInFront, true, 0);
  EXPECT_EQ(TbxWindowContentRect(moved).top, client.v + 25);
  const TbxNativeWindow language = OpenLanguageWindow(
      high, false, nullptr, false, 0, kWindowKindDocument, kTbxWindowInFront, true, 0);
  EXPECT_EQ(TbxWindowContentRect(language).top, client.v + 5);
  SetNextWindowKind(kWindowKindDocument);
  const TbxNativeWindow low =
      TbxWindowNew(TbxRect{int16_t(client.v + 30), 100, int16_t(client.v + 130), 300}, nullptr,
                   false, 0, kTbxWindowInFront, true, 0);
  EXPECT_EQ(TbxWindowContentRect(low).top, client.v + 30);
  SetNextWindowKind(kWindowKindDocument);
  const TbxNativeWindow document =
      TbxWindowNew(TbxRect{100, 100, 200, 300}, nullptr, true, 0, kTbxWindowInFront, true, 0);
  TbxWindowSelect(document);
  EXPECT_EQ(WindowOrder()[2], document) << "the front of its own layer";
  DisposeToolBar();
  EXPECT_EQ(GetToolBarWindow(), 0u);
  TbxWindowSelect(palette);
  EXPECT_EQ(WindowOrder().front(), palette) << "no toolbar to stay behind";
  SetNextWindowKind(kWindowKindDocument);
  const TbxNativeWindow kept = TbxWindowNew(high, nullptr, false, 0, kTbxWindowInFront, true, 0);
  EXPECT_EQ(TbxWindowContentRect(kept).top, client.v + 5) << "no toolbar to keep clear of";
}

// A window the layer makes with the latent tag exists hidden: showing it
// and activating it are refused until the mark goes.
TEST_F(FrameProcedureTest, ALatentWindowIsNeitherShownNorActivated) {
  const TbxRect r{100, 100, 200, 300};
  TbxWindowSetNextCreateParam(kSubWndNcCreateTag);
  SetNextWindowKind(kWindowKindDocument);
  const TbxNativeWindow latent = TbxWindowNew(r, nullptr, true, 0, kTbxWindowInFront, true, 0);
  ASSERT_NE(latent, 0u);
  EXPECT_FALSE(TbxWindowIsVisible(latent));
  EXPECT_EQ(TbxNativeGetProp(latent, kLatentVisibleProperty), 1);
  TbxWindowShow(latent);
  EXPECT_FALSE(TbxWindowIsVisible(latent));
  EXPECT_NE(TbxWindowActive(), latent);
  SetNextWindowKind(kWindowKindDocument);
  const TbxNativeWindow plain = TbxWindowNew(r, nullptr, true, 0, kTbxWindowInFront, true, 0);
  EXPECT_TRUE(TbxWindowIsVisible(plain)) << "the tag is taken by one creation";
  EXPECT_EQ(TbxNativeGetProp(plain, kLatentVisibleProperty), 0);

  TbxNativeRemoveProp(latent, kLatentVisibleProperty);
  TbxWindowShow(latent);
  TbxWindowSelect(latent);
  EXPECT_TRUE(TbxWindowIsVisible(latent));
  EXPECT_EQ(TbxWindowActive(), latent);
}

// Presses through the platform's input: (x, y) on the screen.
void Press(int x, int y) {
  TbxInputPost(
      TbxInputRecord{0, kTbxMsgLButtonDown, kTbxMkLButton, intptr_t(y << 16 | x), 0, x, y});
  TbxInputPost(TbxInputRecord{0, kTbxMsgLButtonUp, 0, intptr_t(y << 16 | x), 0, x, y});
}

// The mouse-down events the platform queued: their messages, oldest first.
std::vector<uint32_t> MouseDowns() {
  std::vector<uint32_t> out;
  TbxEvent event{};
  while (TbxEventNext(1 << kTbxMouseDown, &event, 0)) {
    const uint32_t message = event.message;  // the record is packed
    out.push_back(message);
  }
  TbxEventsFlush(0xFFFF, 0);
  return out;
}

// While the layer's popup is open, a press in another window closes it and
// goes no further; a press in the popup is the popup's.
TEST_F(FrameProcedureTest, APressElsewhereClosesThePopup) {
  SetNextWindowKind(kWindowKindDocument);
  const TbxNativeWindow document =
      TbxWindowNew(TbxRect{100, 100, 200, 300}, nullptr, true, 0, kTbxWindowInFront, true, 0);
  const TbxNativeWindow popup =
      TbxWindowNew(TbxRect{300, 400, 360, 500}, nullptr, true, 3, kTbxWindowInFront, false, 0);
  ASSERT_NE(document, 0u);
  SetPopupWindow(popup);
  Press(450, 330);
  EXPECT_EQ(MouseDowns().size(), 1u) << "in the popup";
  EXPECT_EQ(GetPopupWindow(), popup);
  Press(200, 150);
  EXPECT_TRUE(MouseDowns().empty()) << "swallowed";
  EXPECT_EQ(GetPopupWindow(), 0u);
  EXPECT_FALSE(TbxWindowIsVisible(popup));
  Press(200, 150);
  EXPECT_EQ(MouseDowns().size(), 1u) << "no popup: the document's press";
  tbx::ResetInput();
}

// A left press in the language's front window brings it forward when its
// definition is 1, unless a popup is open; a window of another definition
// is left where it is.
TEST_F(FrameProcedureTest, ALeftPressSelectsTheFrontWindowOfDefinitionOne) {
  struct Case {
    const char* name;
    int32_t definition;
    bool popup;
    bool selected;
  };
  const Case cases[] = {
      {"definition 1", 1, false, true},
      {"definition 0", 0, false, false},
      {"definition 1 with a popup open", 1, true, false},
  };
  for (const Case& c : cases) {
    const TbxRect r{100, 100, 200, 300};
    const TbxNativeWindow popup =
        TbxWindowNew(TbxRect{300, 400, 360, 500}, nullptr, true, 3, kTbxWindowInFront, false, 0);
    SetNextWindowKind(kWindowKindDocument);
    const TbxNativeWindow window = TbxWindowNew(r, nullptr, true, 0, kTbxWindowInFront, true, 0);
    // A help tag in front: not a language window, and the active one.
    SetNextWindowKind(kWindowKindDocument);
    const TbxNativeWindow tag = TbxWindowNew(r, nullptr, true, 0, kTbxWindowInFront, true, 0);
    TbxWindowSetKind(tag, kWindowKindHelpTag);
    ASSERT_EQ(FirstLanguageWindow(), window) << c.name;
    ASSERT_FALSE(TbxWindowIsHilited(window)) << c.name;
    TbxWindowSetDefinition(window, c.definition);
    if (c.popup) SetPopupWindow(popup);
    TbxNativeSendMessage(window, kTbxMsgLButtonDown, kTbxMkLButton, 150 << 16 | 200);
    EXPECT_EQ(WindowOrder().front() == window, c.selected) << c.name;
    SetPopupWindow(0);
    TbxWindowDispose(tag);
    TbxWindowDispose(window);
    TbxWindowDispose(popup);
  }
}

// A press on a window's frame (a palette's title bar, the main frame's
// caption) while a modal window stands is the 'EXIT' click in its place;
// a press on the modal window's own title bar stays the dialog's.
TEST_F(FrameProcedureTest, APressOnAFrameWithAModalWindowIsTheExitClick) {
  SetNextWindowKind(kWindowKindFloating);
  const TbxNativeWindow palette =
      TbxWindowNew(TbxRect{100, 100, 200, 300}, nullptr, true, 1985, kTbxWindowInFront, true, 0);
  const TbxRect title =
      TbxWindowTitleBarOf(TbxWindowGetLook(palette), TbxWindowContentRect(palette));
  ASSERT_LT(title.top, title.bottom);
  const int x = (title.left + title.right) / 2, y = (title.top + title.bottom) / 2;
  TbxRect frame{};
  ASSERT_TRUE(TbxNativeWindowGetFrame(TbxNativeMainFrame(), &frame));
  constexpr uint32_t kExit = TbxFourCC("EXIT");

  Press(x, y);
  ASSERT_EQ(MouseDowns().size(), 1u);
  SetNextWindowKind(kWindowKindModal);
  const TbxNativeWindow dialog =
      TbxWindowNew(TbxRect{300, 400, 360, 500}, nullptr, true, 5, kTbxWindowInFront, true, 0);
  SetModalWindow(dialog);
  const TbxRect bar = TbxWindowTitleBarOf(TbxWindowGetLook(dialog), TbxWindowContentRect(dialog));
  ASSERT_LT(bar.top, bar.bottom);
  Press((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
  const std::vector<uint32_t> own = MouseDowns();
  EXPECT_EQ(own.size(), 1u) << "the dialog's own title bar";
  EXPECT_NE(own, std::vector<uint32_t>{kExit}) << "the dialog's own title bar";
  Press(x, y);
  EXPECT_EQ(MouseDowns(), std::vector<uint32_t>{kExit});
  Press(frame.left + 60, frame.top + 5);
  EXPECT_EQ(MouseDowns(), std::vector<uint32_t>{kExit}) << "the main frame's caption";
  Press(200, 150);
  EXPECT_NE(MouseDowns(), std::vector<uint32_t>{kExit}) << "the content is no frame";
  tbx::ResetInput();
}

}  // namespace
