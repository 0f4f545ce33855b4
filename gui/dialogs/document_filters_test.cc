// The open-document dialog's filters and remembered folders: the type list
// read into entries, wildcards anywhere, codes registered only while the
// dialog runs, chosen files checked against the types, key 5 remembered,
// a cancel leaving everything as it was.
#include "gui/dialogs/document_filters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/files/vfile.h"
#include "kernel/system/platform_system_hooks.h"
#include "kernel/system/vsystem_test_support.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_script.h"

namespace {

using qz_test::Code;

// Plain ASCII as a text (no international layer in these tests).
VText T(const char* s) {
  VText t;
  for (; *s; ++s) t.AppendUniChar(UniChar(uint8_t(*s)));
  return t;
}

std::string S(const VString& v) {
  std::string out;
  for (int32_t i = 1; i <= v.GetLength(); ++i) out.push_back(char(v.GetUniChar(i)));
  return out;
}

// The dialog's list of chosen files, whose files it deletes at the end.
struct FileList : VChainListPtrOf<VFile*> {
  ~FileList() { RemoveAll(false); }
};

class DocumentDialog : public qz_test::SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    InstallPlatformSystemHooks();
    MakeSystem();
    std::filesystem::create_directories(folder_.Join("one"));
    std::filesystem::create_directories(folder_.Join("two"));
    for (const char* name : {"one/a.txt", "one/b.dat", "two/c.txt"})
      std::ofstream(folder_.Join(name)) << "x";
  }
  void TearDown() override {
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    SystemTest::TearDown();
  }
  // The dialog's answer.
  void Answer(const std::string& relative) { tbx::QueueFileAnswer(folder_.Join(relative)); }
};

TEST_F(DocumentDialog, TypeListsGiveEntriesCodesAndWildcards) {
  std::vector<uint32_t> codes;
  ParseDocumentTypeList(T("TEXT;;.txt"), &codes);
  EXPECT_EQ(codes, (std::vector<uint32_t>{Code("TEXT"), Code("txt")}));
  ParseDocumentTypeList(T(";ab;.*;toolong"), &codes);
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[0], Code("ab"));
  EXPECT_TRUE(IsAllFilesWildcard(codes[1]));
  EXPECT_EQ(codes[2], Code("tool"));
  for (const char* w : {"*", "**", "***", "****", "??^"})
    EXPECT_TRUE(IsAllFilesWildcard(Code(w))) << w;
  EXPECT_FALSE(IsAllFilesWildcard(Code("TEXT")));
  EXPECT_FALSE(IsAllFilesWildcard(Code("?")));
  // At most 255 characters are read.
  std::string longList(253, 'x');
  longList += ";ABCD";
  ParseDocumentTypeList(T(longList.c_str()), &codes);
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[1], Code("A"));
}

TEST_F(DocumentDialog, TwoFilterEntriesAndTheChosenFileChecked) {
  Answer("one/a.txt");
  FileList files;
  EXPECT_TRUE(BuildOpenDialogFilters(T(folder_.Join("one").c_str()), T("TEXT;;.txt"),
                                     T("Pick a text"), 0, &files));
  ASSERT_EQ(tbx::FileDialogRequests().size(), 1u);
  const TbxFileDialogRequest& request = tbx::FileDialogRequests()[0];
  EXPECT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.prompt, "Pick a text");
  EXPECT_EQ(request.startFolder, folder_.Join("one"));
  EXPECT_FALSE(request.several);
  EXPECT_EQ(files.GetCount(), 1);
  // A file of no requested type: the dialog returned it, the answer is false.
  Answer("one/b.dat");
  FileList other;
  EXPECT_FALSE(BuildOpenDialogFilters(T(""), T("txt"), T(""), 8, &other));
  EXPECT_TRUE(tbx::FileDialogRequests()[1].several);
  EXPECT_FALSE(BuildOpenDialogFilters(T(""), T("txt"), T(""), 0, nullptr));
}

TEST_F(DocumentDialog, AWildcardAnywhereOrNoTypeAtAllTakesEveryFile) {
  for (const char* list : {"txt;*;TEXT", "", ";;"}) {
    SCOPED_TRACE(list);
    Answer("one/b.dat");
    FileList files;
    EXPECT_TRUE(BuildOpenDialogFilters(T(""), T(list), T(""), 0, &files));
    EXPECT_EQ(files.GetCount(), 1);
  }
}

TEST_F(DocumentDialog, AnUnknownCodeIsRegisteredOnlyWhileTheDialogRuns) {
  const OSType code = Code("zqzq");
  ASSERT_FALSE(gSystem->IsRegisteredType(code));
  Answer("one/a.txt");
  FileList files;
  BuildOpenDialogFilters(T(""), T("zqzq"), T(""), 0, &files);
  EXPECT_FALSE(gSystem->IsRegisteredType(code));
  ASSERT_EQ(tbx::FileDialogRequests().size(), 1u);
  EXPECT_EQ(tbx::FileDialogRequests()[0].filters.size(), 1u);
}

TEST_F(DocumentDialog, AKeyRemembersTheFolderOfItsFirstFile) {
  Answer("two/c.txt");
  FileList first;
  ASSERT_TRUE(BuildDialogFiltersWithFolder(5, T("txt"), T(""), 0, &first));
  VText remembered;
  ASSERT_TRUE(GetRememberedDocumentFolder(5, &remembered));
  EXPECT_EQ(S(remembered), folder_.Join("two"));
  Answer("two/c.txt");
  FileList second;
  ASSERT_TRUE(BuildDialogFiltersWithFolder(5, T("txt"), T(""), 0, &second));
  EXPECT_EQ(tbx::FileDialogRequests()[1].startFolder, folder_.Join("two"));
  // Key 6 has no folder: the default one.
  tbx::QueueFileCancel();
  FileList third;
  EXPECT_FALSE(BuildDialogFiltersWithFolder(6, T("txt"), T(""), 0, &third));
  EXPECT_NE(tbx::FileDialogRequests()[2].startFolder, folder_.Join("two"));
  EXPECT_FALSE(tbx::FileDialogRequests()[2].startFolder.empty());
  EXPECT_FALSE(GetRememberedDocumentFolder(6, &remembered));
  // A cancel leaves key 5 as it was.
  tbx::QueueFileCancel();
  FileList fourth;
  EXPECT_FALSE(BuildDialogFiltersWithFolder(5, T("txt"), T(""), 0, &fourth));
  ASSERT_TRUE(GetRememberedDocumentFolder(5, &remembered));
  EXPECT_EQ(S(remembered), folder_.Join("two"));
  EXPECT_EQ(fourth.GetCount(), 0);
}

}  // namespace
