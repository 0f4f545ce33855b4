// The resource file commands on files in a folder of the test's own: the
// open list (once per file, files open before), replacing a file only once
// the new one is made, resources written and read back through a reference,
// the refusals, and the current file put back after every command.
#include "commands/builtin/resource_file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "kernel/system/platform_system_hooks.h"
#include "kernel/system/vsystem_test_support.h"
#include "language/documents/document_dialogs.h"
#include "language/interpreter/error_reports.h"
#include "language/values/array_elements.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_script.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

using command_test::P;

// The text after the type of a described result.
std::string After(const std::string& described) {
  return described.substr(described.find(':') + 1);
}

class ResourceFileCommandsTest : public command_test::CommandTest {
 protected:
  void SetUp() override {
    CreateGlobalMemoryMgr();
    saved_conventions_ = GetStringConventions();
    saved_hooks_ = GetSystemHooks();
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    InstallPlatformSystemHooks();
    gSystem = new VSystem();
    gSystem->LoadFileTypeMap();
    base_ = qz_test::NewResourceFile(folder_, "Base.rsr");
    ClearOpenResourceFilesForTests();
    // The save dialog builds the file-type table on first use (freed when
    // the language stops), and the error dialog makes its emergency reserve
    // (freed by the final release): both are shown once before the fixture
    // counts the handles.
    tbx::QueueFileAnswer(MadeFile("Warm.rsr"));
    unsigned char path[256] = {0};
    DocumentReply reply;
    const unsigned char name[5] = {4, 'W', 'a', 'r', 'm'};
    const unsigned char none[1] = {0};
    OSErr specError = 0;
    DocumentPutDialog(path, name, true, TbxFourCC("res "), &reply, false, &specError, none);
    lang::SignalError(112, kDskFulErr);
    tbx::ResetScript();
    CommandTest::SetUp();
    RuntimeErrorCode = 0;
  }
  void TearDown() override {
    RuntimeErrorCode = 0;
    for (int16_t ref : opened_) TbxResourceFileClose(ref);
    ClearOpenResourceFilesForTests();
    tbx::ResetMemoryControls();
    tbx::ResetFileControls();
    CommandTest::TearDown();
    TbxResourceFileClose(base_);
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    delete gSystem;
    gSystem = nullptr;
    SetSystemHooks(saved_hooks_);
    SetStringConventions(saved_conventions_);
  }
  // A resource file made and closed; its path.
  std::string MadeFile(const std::string& name) {
    const int16_t ref = qz_test::NewResourceFile(folder_, name);
    TbxResourceFileClose(ref);
    TbxResourceFileUse(base_);
    return folder_.Join(name);
  }
  // 497 (or 496) answered with path; the reference it gave.
  int16_t Open(const std::string& path, int16_t command = 497) {
    tbx::QueueFileAnswer(path);
    const std::string r = RunCommand(command, {TextValue("Doc")});
    const int16_t ref = int16_t(std::stoi(After(r)));
    if (ref > 0) opened_.push_back(ref);
    return ref;
  }
  void* Ref(int16_t ref) {
    ValueCell c;
    c.type = kValTime;
    SetCellLong(c, ref);
    return Value(c);
  }
  void* Long(int32_t v) { return Value(MakeLongCell(v)); }
  int16_t Ok() { return CurrentLanguageTask()->okWord; }
  bool IsOpen(int16_t ref) {
    const int16_t current = TbxResourceFileCurrent();
    TbxResourceFileUse(ref);
    const bool open = TbxResourceError() == 0;
    TbxResourceFileUse(current);
    return open;
  }

  qz_test::TempFolder folder_;
  int16_t base_ = -1;
  std::vector<int16_t> opened_;
  VStringConventions saved_conventions_;
  VSystemHooks saved_hooks_;
};

TEST_F(ResourceFileCommandsTest, AFileIsListedOnceAndClosedUnlessItWasOpenBefore) {
  const std::string path = MadeFile("Doc.rsr");
  const int16_t ref = Open(path);
  ASSERT_GT(ref, 0);
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(TbxResourceFileCurrent(), base_) << "the file current before stays current";
  EXPECT_EQ(TopOpenResourceFile(), ref);
  EXPECT_EQ(Open(path), ref) << "the same file again: the same reference";
  RunCommand(498, {Ref(ref)});
  EXPECT_FALSE(IsOpen(ref));
  EXPECT_EQ(TopOpenResourceFile(), -1) << "listed once, forgotten at once";
  opened_.clear();

  // A file the program had open before: listed, updated and forgotten, never closed.
  const int16_t before = qz_test::NewResourceFile(folder_, "Before.rsr");
  opened_.push_back(before);
  TbxResourceFileUse(base_);
  EXPECT_EQ(Open(folder_.Join("Before.rsr")), before);
  RunCommand(498, {Ref(before)});
  EXPECT_TRUE(IsOpen(before));
  EXPECT_EQ(TopOpenResourceFile(), -1);

  // A reference nobody listed does nothing, and a cancelled dialog answers 0.
  RunCommand(498, {Ref(base_)});
  EXPECT_TRUE(IsOpen(base_));
  tbx::QueueFileCancel();
  EXPECT_EQ(After(RunCommand(497, {TextValue("Doc")})), "0");
  EXPECT_EQ(Ok(), 0);
}

TEST_F(ResourceFileCommandsTest, CreatingOverAFileReplacesItOnlyOnceTheNewOneIsMade) {
  const std::string path = folder_.Join("Old.rsr");
  std::ofstream(path) << "not a resource file";
  const int16_t ref = Open(path, 496);
  ASSERT_GT(ref, 0);
  EXPECT_EQ(Ok(), 1);
  RunCommand(505, {Long(128), TextValue("fresh"), Ref(ref)});
  RunCommand(498, {Ref(ref)});
  opened_.clear();
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  const int16_t again = Open(path);
  ASSERT_GT(again, 0) << "the new file is a resource file";
  EXPECT_EQ(After(RunCommand(504, {Long(128), Ref(again)})), "fresh");
  RunCommand(498, {Ref(again)});
  opened_.clear();
}

TEST_F(ResourceFileCommandsTest, ResourcesWrittenThroughAReferenceReadBack) {
  const int16_t ref = Open(MadeFile("Doc.rsr"));
  ASSERT_GT(ref, 0);
  RunCommand(505, {Long(128), TextValue("some text"), Ref(ref)});
  EXPECT_EQ(Ok(), 1);
  RunCommand(507, {Long(5), TextValue("a string"), Ref(ref)});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(TbxResourceFileCurrent(), base_);

  EXPECT_EQ(After(RunCommand(504, {Long(128), Ref(ref)})), "some text");
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(After(RunCommand(506, {Long(5), Ref(ref)})), "a string");
  EXPECT_EQ(After(RunCommand(504, {Long(129), Ref(ref)})), "") << "missing: empty";
  EXPECT_EQ(Ok(), 0);
  EXPECT_EQ(After(RunCommand(504, {Long(128), Ref(base_)})), "")
      << "an unlisted reference: the chain from the current file, which lacks it";

  // A string list: written, read whole and by item; an empty array makes a
  // list of 0 items.
  ValueCell list;
  InitTextArrayValue(&list);
  AppendArrayElement(&list, P("one").data());
  AppendArrayElement(&list, P("two").data());
  SetVar("list", list);
  RunCommand(512, {VarParam("list"), Long(300), Ref(ref)});
  EXPECT_EQ(Ok(), 1);
  struct Item {
    int32_t index;
    const char* text;
    int16_t ok;
  };
  for (const Item& i : {Item{1, "one", 1}, Item{2, "two", 1}, Item{0, "", 0}, Item{3, "", 0}}) {
    EXPECT_EQ(After(RunCommand(510, {Long(300), Long(i.index), Ref(ref)})), i.text) << i.index;
    EXPECT_EQ(Ok(), i.ok) << i.index;
  }
  RunCommand(511, {Long(300), VarParam("back"), Ref(ref)});
  ValueCell back = Var("back");
  EXPECT_EQ(command_test::ArrayElementsText(back), "one two");
  ValueClear(&back);
  ValueCell empty;
  InitTextArrayValue(&empty);
  SetVar("empty", empty);
  RunCommand(512, {VarParam("empty"), Long(301), Ref(ref)});
  RunCommand(511, {Long(301), VarParam("back"), Ref(ref)});
  EXPECT_EQ(Ok(), 1);
  back = Var("back");
  EXPECT_EQ(CellCount(back), 0);
  ValueClear(&back);

  // Names and attributes, the types and the ids, and removing.
  RunCommand(513, {TextValue("TEXT"), Long(128), TextValue("Notes"), Ref(ref)});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(After(RunCommand(514, {TextValue("TEXT"), Long(128), Ref(ref)})), "Notes");
  RunCommand(515, {TextValue("TEXT"), Long(128), Long(kTbxResPurgeable), Ref(ref)});
  EXPECT_EQ(After(RunCommand(516, {TextValue("TEXT"), Long(128), Ref(ref)}, MakeLongCell(0))),
            std::to_string(kTbxResPurgeable));
  RunCommand(500, {TextValue("TEXT"), VarParam("ids"), VarParam("names"), Ref(ref)});
  ValueCell ids = Var("ids"), names = Var("names");
  EXPECT_EQ(command_test::ArrayElementsText(ids), "128");
  EXPECT_EQ(command_test::ArrayElementsText(names), "Notes");
  ValueClear(&ids);
  ValueClear(&names);
  RunCommand(499, {VarParam("types"), Ref(ref)});
  ValueCell types = Var("types");
  EXPECT_EQ(command_test::ArrayElementsText(types), "TEXT STR  STR#");
  ValueClear(&types);
  RunCommand(501, {TextValue("TEXT"), Long(128), Ref(ref)});
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(After(RunCommand(504, {Long(128), Ref(ref)})), "");
  EXPECT_EQ(TbxResourceFileCurrent(), base_);
}

TEST_F(ResourceFileCommandsTest, AShortTypeDoesNothing) {
  const int16_t ref = Open(MadeFile("Doc.rsr"));
  RunCommand(505, {Long(128), TextValue("kept"), Ref(ref)});
  for (const int16_t command : {501, 513, 515}) {
    RunCommand(command, {TextValue("TEX"), Long(128), Long(0), Ref(ref)});
    EXPECT_EQ(Ok(), 0) << command;
  }
  EXPECT_EQ(After(RunCommand(514, {TextValue("TEX"), Long(128), Ref(ref)})), "");
  EXPECT_EQ(After(RunCommand(504, {Long(128), Ref(ref)})), "kept");
}

TEST_F(ResourceFileCommandsTest, AFailedUpdateIsReportedAndTheFileStaysListed) {
  const int16_t ref = Open(MadeFile("Doc.rsr"));
  ASSERT_GT(ref, 0);
  RunCommand(505, {Long(128), TextValue("unsaved"), Ref(ref)});
  tbx::FailFileWrite(1, kDskFulErr, true);
  RunCommand(498, {Ref(ref)});
  tbx::ResetFileControls();
  EXPECT_EQ(RuntimeErrorCode, kDskFulErr);
  RuntimeErrorCode = 0;
  EXPECT_TRUE(IsOpen(ref));
  EXPECT_EQ(TopOpenResourceFile(), ref);
  // Tried again once the disk has room: written and closed.
  RunCommand(498, {Ref(ref)});
  EXPECT_EQ(RuntimeErrorCode, 0);
  EXPECT_FALSE(IsOpen(ref));
  opened_.clear();
  const int16_t again = Open(folder_.Join("Doc.rsr"));
  EXPECT_EQ(After(RunCommand(504, {Long(128), Ref(again)})), "unsaved");
  RunCommand(498, {Ref(again)});
  opened_.clear();
}

}  // namespace
