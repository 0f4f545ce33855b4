#include "language/documents/document_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/system/platform_system_hooks.h"
#include "kernel/system/vsystem.h"
#include "kernel/system/vsystem_test_support.h"
#include "language/documents/document_questions.h"
#include "language/documents/file_types.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_file_types.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_script.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/string_lists.h"

namespace {

std::vector<uint8_t> Record(const char* type, const char* extension, const char* description) {
  std::vector<uint8_t> r(kFileTypeRecordSize, 0);
  const OSType t = TbxFourCC(*reinterpret_cast<const char(*)[5]>(type));
  std::memcpy(r.data(), &t, 4);
  std::memcpy(r.data() + kFileTypeExtension, extension, 3);
  std::memcpy(r.data() + kFileTypeDescription, description, std::strlen(description));
  return r;
}

std::string S(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void P(const std::string& s, unsigned char out[256]) {
  out[0] = uint8_t(s.size());
  std::memcpy(out + 1, s.data(), s.size());
}

// The program's resource file (file types and the file prompts) at the
// bottom of the chain, and another file over it, current, whose prompts the
// dialogs must not take.
class DocumentDialogTest : public qz_test::SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    InstallPlatformSystemHooks();
    MakeSystem();
    appRef_ = NewResourceFile("App.rsr");
    std::vector<uint8_t> types;
    for (const auto& r :
         {Record("BAS5", "QzB", "Database v5"), Record("BASY", "QzC", "Compiled databases"),
          Record("dat5", "QzD", "Data file"), Record("dax5", "DAX", "Segment file"),
          Record("KLOG", "LOG", "Log file")})
      types.insert(types.end(), r.begin(), r.end());
    Add(kFileTypeResourceType, 128, types);
    std::vector<std::string> prompts(21);
    prompts[1] = "Choose the file:";
    prompts[4] = "Name of the data file:";
    prompts[6] = "Document";
    prompts[20] = "Where is the segment?";
    Add(TbxFourCC("STR#"), 128, qz_test::StringList(prompts));
    AppResFileRef = appRef_;
    otherRef_ = NewResourceFile("Other.rsr");
    Add(TbxFourCC("STR#"), 128, qz_test::StringList({"wrong", "wrong", "wrong", "wrong", "wrong"}));
    StringListCacheReset();
    BuildFileTypeTable();
  }
  void TearDown() override {
    AppResFileRef = -1;
    DisposeFileTypeTable();
    TbxFileTypesSet(nullptr, 0, nullptr);
    TbxResourceFileClose(otherRef_);
    TbxResourceFileClose(appRef_);
    StringListCacheReset();
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    tbx::ResetToolboxWindows();
    SystemTest::TearDown();
  }
  int16_t NewResourceFile(const std::string& name) {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(folder_.Join(name), &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    const int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    EXPECT_GT(ref, 0);
    return ref;
  }
  static void Add(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, type, id, nullptr);
  }
  std::string Touch(const std::string& name) {
    std::ofstream(folder_.Join(name)) << "x";
    return folder_.Join(name);
  }
  const TbxFileDialogRequest& LastRequest() const { return tbx::FileDialogRequests().back(); }

  int16_t appRef_ = 0, otherRef_ = 0;
};

TEST_F(DocumentDialogTest, AGivenPathIsTakenWithoutADialog) {
  Touch("Existing");
  const struct {
    const char* what;
    const char* type;
    std::string path, want;
  } cases[] = {
      {"a missing structure gets its extension", "BAS5", "Base", "Base.QzB"},
      {"an existing file stays as it is", "BAS5", "Existing", "Existing"},
      {"a code offering structures: theirs", "!!!!", "New", "New.QzB"},
      {"data files and segments: the data file's", "$$$$", "Data", "Data.QzD"},
      {"an unknown type: its first characters", "QzXX", "Odd", "Odd.QZX"},
      {"every file counts as text", "@@@@", "Notes", "Notes.TEX"},
  };
  for (const auto& c : cases) {
    unsigned char path[256];
    P(folder_.Join(c.path), path);
    DocumentReply reply;
    const OSType type = TbxFourCC(*reinterpret_cast<const char(*)[5]>(c.type));
    EXPECT_EQ(DocumentGetDialog(path, type, &reply, nullptr, nullptr), 0) << c.what;
    EXPECT_EQ(S(path), folder_.Join(c.want)) << c.what;
    EXPECT_EQ(reply.chosen, 1) << c.what;
    EXPECT_EQ(S(reply.fileSpec.name), c.want) << c.what;
    EXPECT_EQ(int32_t(reply.folder), int32_t(reply.fileSpec.folder)) << c.what;
  }
  EXPECT_TRUE(tbx::FileDialogRequests().empty());
}

TEST_F(DocumentDialogTest, TheOpenDialogOffersTheTypesOfItsCode) {
  const struct {
    const char* code;
    std::vector<std::string> filters;
    std::string prompt;
  } cases[] = {
      {"!!!!", {"Database v5 (*.QzB)", "Compiled databases (*.QzC)"}, "given"},
      {"$$$$", {"Data file (*.QzD)", "Segment file (*.DAX)"}, "given"},
      {"////",
       {"Data file (*.QzD)", "Document (*.DAT)", "Document (*.QZB)", "Document (*.QZB)"},
       "Choose the file:"},
      {"daxx", {"Segment file (*.DAX)"}, "Where is the segment?"},
      {"KLOG", {"Log file (*.LOG)"}, "Choose the file:"},
      {"RECH", {"Document (*.REC)", "Custom"}, "given"},
      {"WSDL", {"Wsdl", "Document (*.XML)"}, "given"},
      {"@@@@", {"Custom"}, "given"},
      {"***+", {"Custom"}, "given"},  // no 'QzTY' 0 in the program's file
  };
  const std::string chosen = Touch("Chosen.QzB");
  unsigned char prompt[256];
  P("given", prompt);
  for (const auto& c : cases) {
    tbx::QueueFileAnswer(chosen);
    unsigned char path[256] = {0};
    DocumentReply reply;
    const OSType code = TbxFourCC(*reinterpret_cast<const char(*)[5]>(c.code));
    EXPECT_EQ(DocumentGetDialog(path, code, &reply, nullptr, prompt), 1) << c.code;
    EXPECT_EQ(LastRequest().filters, c.filters) << c.code;
    EXPECT_EQ(LastRequest().prompt, c.prompt) << c.code;
    EXPECT_FALSE(LastRequest().save) << c.code;
    EXPECT_EQ(S(path), chosen) << c.code;
    EXPECT_EQ(reply.chosen, 1) << c.code;
    EXPECT_EQ(S(reply.fileSpec.name), "Chosen.QzB") << c.code;
  }
  // The file that was current is current again.
  EXPECT_EQ(TbxResourceFileCurrent(), otherRef_);
}

TEST_F(DocumentDialogTest, ACancelledDialogGivesAnEmptyPathAndFlagZero) {
  for (bool save : {false, true}) {
    tbx::QueueFileCancel();
    unsigned char path[256] = {0};
    DocumentReply reply;
    reply.chosen = 7;
    const int16_t filter =
        save ? DocumentPutDialog(path, nullptr, false, TbxFourCC("dat5"), &reply, false, nullptr,
                                 nullptr)
             : DocumentGetDialog(path, TbxFourCC("BAS5"), &reply, nullptr, nullptr);
    EXPECT_EQ(filter, 0) << save;
    EXPECT_EQ(path[0], 0) << save;
    EXPECT_EQ(reply.chosen, 0) << save;
  }
  // A chosen path longer than a path may be is not taken either.
  tbx::QueueFileAnswer("/" + std::string(300, 'n'));
  unsigned char path[256] = {0};
  DocumentReply reply;
  EXPECT_EQ(DocumentGetDialog(path, TbxFourCC("BAS5"), &reply, nullptr, nullptr), 0);
  EXPECT_EQ(path[0], 0);
  EXPECT_EQ(reply.chosen, 0);
}

TEST_F(DocumentDialogTest, APutPathGetsTheTypesExtensionOnlyWithoutOne) {
  Touch("Kept.txt");
  std::filesystem::create_directory(folder_.Join("sub.d"));
  const struct {
    const char* what;
    OSType type;
    std::string path, want;
    OSErr error;
  } cases[] = {
      {"an extension stays", TbxFourCC("KLOG"), "Kept.txt", "Kept.txt", kNoErr},
      {"none: the type's", TbxFourCC("KLOG"), "Run", "Run.LOG", kFnfErr},
      {"a dot in the folder is no extension", TbxFourCC("dat5"), "sub.d/Run", "sub.d/Run.QzD",
       kFnfErr},
      {"no type given: none", 0, "Plain", "Plain", kFnfErr},
  };
  for (const auto& c : cases) {
    unsigned char path[256];
    P(folder_.Join(c.path), path);
    DocumentReply reply;
    OSErr error = 0;
    EXPECT_EQ(DocumentPutDialog(path, nullptr, false, c.type, &reply, false, &error, nullptr), 0)
        << c.what;
    EXPECT_EQ(S(path), folder_.Join(c.want)) << c.what;
    EXPECT_EQ(folder_.Join(c.want).substr(folder_.Join(c.want).rfind('/') + 1),
              S(reply.fileSpec.name))
        << c.what;
    EXPECT_EQ(reply.chosen, 1) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  EXPECT_TRUE(tbx::FileDialogRequests().empty());
}

TEST_F(DocumentDialogTest, TheSaveDialogProposesTheNameInThePathsFolder) {
  const std::string chosen = folder_.Join("New.QzD");
  tbx::QueueFileAnswer(chosen);
  unsigned char path[256], name[256];
  P(folder_.Join("Old.QzD"), path);
  P("Proposed.QzD", name);
  DocumentReply reply;
  OSErr error = 0;
  EXPECT_EQ(DocumentPutDialog(path, name, true, TbxFourCC("dat5"), &reply, true, &error, nullptr),
            1);
  ASSERT_EQ(tbx::FileDialogRequests().size(), 1u);
  EXPECT_TRUE(LastRequest().save);
  EXPECT_EQ(LastRequest().name, "Proposed.QzD");
  EXPECT_EQ(LastRequest().startFolder, folder_.path() + "/");
  // A data file's dialog also offers its segment files.
  EXPECT_EQ(LastRequest().filters,
            (std::vector<std::string>{"Data file (*.QzD)", "Segment file (*.DAX)"}));
  EXPECT_EQ(LastRequest().prompt, "Name of the data file:");
  EXPECT_EQ(S(path), chosen);
  EXPECT_EQ(S(reply.fileSpec.name), "New.QzD");
  EXPECT_EQ(error, kDocumentSpecNotMade) << "made by the dialog, not from the path";
  EXPECT_EQ(TbxResourceFileCurrent(), otherRef_);
}

// The interactive program's file questions go through the document dialogs.
TEST_F(DocumentDialogTest, TheProgramsFileQuestionsAreTheDocumentDialogs) {
  DocumentQuestions questions;
  const std::string structure = Touch("Base.QzB");
  tbx::QueueFileAnswer(structure);
  TbxFileSpec out;
  ASSERT_TRUE(questions.ChooseFile(TbxFourCC("!!!!"), "Open which database?", &out));
  EXPECT_EQ(S(out.name), "Base.QzB");
  EXPECT_EQ(LastRequest().prompt, "Open which database?");
  EXPECT_EQ(LastRequest().filters.size(), 2u);
  tbx::QueueFileAnswer(folder_.Join("Base.QzD"));
  ASSERT_TRUE(questions.ChooseNewFile(TbxFourCC("dat5"), "Name:", "Base.QzD", &out));
  EXPECT_EQ(S(out.name), "Base.QzD");
  EXPECT_EQ(LastRequest().name, "Base.QzD");
  EXPECT_EQ(LastRequest().prompt, "Name:");
  tbx::QueueFileCancel();
  EXPECT_FALSE(questions.ChooseFile(TbxFourCC("dat5"), "", &out));
}

// The new data file's save dialog lists the data file and its segment files
// as two kinds; the answer chosen under the second asks for the segments.
// A kind the dialog does not list chooses nothing.
TEST_F(DocumentDialogTest, TheDataFileDialogOffersItsSegmentsAsASecondKind) {
  DocumentQuestions questions;
  struct Case {
    std::string script;
    NewDataFileChoice choice;
  };
  const Case cases[] = {
      {"save " + folder_.Join("New.QzD"), NewDataFileChoice::kChosen},
      {"savekind 1 " + folder_.Join("New.QzD"), NewDataFileChoice::kChosen},
      {"savekind 2 " + folder_.Join("New.QzD"), NewDataFileChoice::kSegments},
      {"savekind 3 " + folder_.Join("New.QzD"), NewDataFileChoice::kCancelled},
      {"cancel", NewDataFileChoice::kCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string error;
    ASSERT_TRUE(tbx::ScriptLoad(c.script + "\n", &error)) << error;
    TbxFileSpec out;
    out.name[0] = 0;
    EXPECT_EQ(questions.ChooseNewDataFile("Name:", "Base.QzD", &out), c.choice);
    EXPECT_EQ(S(out.name), c.choice == NewDataFileChoice::kChosen ? "New.QzD" : "");
    ASSERT_EQ(LastRequest().filters.size(), 2u);
    EXPECT_EQ(LastRequest().filters[1], "Segment file (*.DAX)");
    EXPECT_EQ(LastRequest().name, "Base.QzD");
    tbx::ResetScript();
  }
  // Any other new file keeps its one kind.
  tbx::QueueFileAnswer(folder_.Join("New.QzD"));
  TbxFileSpec out;
  ASSERT_TRUE(questions.ChooseNewFile(TbxFourCC("dat5"), "Name:", "Base.QzD", &out));
  EXPECT_EQ(LastRequest().filters.size(), 1u);
}

// A file chosen whose path is longer than a path can hold, or in a folder
// that does not exist, is not taken: the question ends as cancelled, and the
// person is told why, with the file's name.  A cancel says nothing.
TEST_F(DocumentDialogTest, AChosenFileThatCannotBeTakenIsSaidNotSilentlyDropped) {
  struct Told : DocumentQuestions {
    void Alert(const std::string& message) override { alerts.push_back(message); }
    std::vector<std::string> alerts;
  } questions;
  const std::string longName = std::string(250, 'a') + ".QzD";
  struct Case {
    const char* name;
    std::string path;
    std::string said;  // a part of the alert
  };
  const Case cases[] = {
      {"too long", folder_.Join(longName),
       "A path longer than 254 characters cannot be used: \"" + longName + "\"."},
      {"no such folder", folder_.Join("none/New.QzD"),
       "cannot be named there (error -120): \"New.QzD\""},
  };
  for (const Case& c : cases) {
    questions.alerts.clear();
    tbx::QueueFileAnswer(c.path);
    TbxFileSpec out;
    EXPECT_FALSE(questions.ChooseNewFile(TbxFourCC("dat5"), "Name:", "Base.QzD", &out)) << c.name;
    ASSERT_EQ(questions.alerts.size(), 1u) << c.name;
    EXPECT_NE(questions.alerts[0].find(c.said), std::string::npos) << questions.alerts[0];
    EXPECT_TRUE(DocumentChoiceRefused().size() > 0) << c.name;
  }
  questions.alerts.clear();
  tbx::QueueFileAnswer(folder_.Join(longName));
  TbxFileSpec out;
  EXPECT_FALSE(questions.ChooseFile(TbxFourCC("dat5"), "", &out));
  EXPECT_EQ(questions.alerts.size(), 1u);
  questions.alerts.clear();
  tbx::QueueFileCancel();
  EXPECT_FALSE(questions.ChooseNewFile(TbxFourCC("dat5"), "Name:", "Base.QzD", &out));
  EXPECT_TRUE(questions.alerts.empty());
  EXPECT_TRUE(DocumentChoiceRefused().empty());
}

}  // namespace
