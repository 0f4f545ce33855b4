// Command 905 over a stand-in dialog: what it is asked (a folder path or a
// remembered folder's key, the types, the text, the options), and what the
// method gets back (the first name, "DOCUMENT", OK, the array of paths),
// chosen or cancelled, and with no dialog installed.
#include "commands/builtin/document_choice.h"

#include <string>
#include <vector>

#include "commands/builtin/command_test_support.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/files/vfile.h"
#include "kernel/values/vstring.h"

namespace {

using command_test::ArrayElementsText;
using command_test::CommandTest;
using value_test::P;

std::string Ascii(const VString& v) {
  std::string out;
  for (int32_t i = 1; i <= v.GetLength(); ++i) out.push_back(char(v.GetUniChar(i)));
  return out;
}

// What the stand-in was asked, and what it answers.
struct Asked {
  int calls = 0;
  bool byKey = false;
  int32_t key = 0;
  std::string path, types, text;
  int32_t options = 0;
};
Asked asked;
std::vector<std::string> answer;  // the files chosen; empty: cancelled

bool Answer(VChainListPtrOf<VFile*>* files) {
  for (const std::string& p : answer) files->Add(new VFile(p.c_str(), kEncodingUtf8, 0, 0, 1));
  return !answer.empty();
}
bool ByPath(const VString& path, const VString& types, const VString& text, int32_t options,
            VChainListPtrOf<VFile*>* files) {
  asked = Asked{asked.calls + 1, false, 0, Ascii(path), Ascii(types), Ascii(text), options};
  return Answer(files);
}
bool ByKey(int32_t key, const VString& types, const VString& text, int32_t options,
           VChainListPtrOf<VFile*>* files) {
  asked = Asked{asked.calls + 1, true, key, "", Ascii(types), Ascii(text), options};
  return Answer(files);
}

class DocumentChoice : public CommandTest {
 protected:
  // The dialog's file list takes its nodes from the memory manager.
  DocumentChoice() { CreateGlobalMemoryMgr(); }
  void SetUp() override {
    CommandTest::SetUp();
    asked = Asked{};
    answer.clear();
    SetDocumentDialogServices(DocumentDialogServices{&ByPath, &ByKey});
    SetVar("OK", MakeLongCell(-1));
    SetVar("DOCUMENT", MakeStringCell(P("before").data()));
  }
  void TearDown() override {
    SetDocumentDialogServices(DocumentDialogServices{});
    ValueCell list = Var("list");
    ValueClear(&list);
    SetVar("list", ValueCell{});
    ValueCell doc = Var("DOCUMENT");
    ValueClear(&doc);
    SetVar("DOCUMENT", ValueCell{});
    CommandTest::TearDown();
  }
  int32_t Ok() { return CellLong(Var("OK")); }
  std::string Document() { return value_test::Describe(Var("DOCUMENT")); }
};

TEST_F(DocumentChoice, ThreeFilesChosenFillTheArrayTheResultAndDocument) {
  answer = {"/data/one/a.txt", "/data/one/b.txt", "/data/two/c.txt"};
  SetVar("list", ValueCell{});
  EXPECT_EQ(RunCommand(905, {TextValue("/data/one"), TextValue("TEXT;.txt"), TextValue("Pick"),
                             Value(MakeLongCell(8)), VarParam("list")}),
            "2:a.txt");
  EXPECT_EQ(asked.calls, 1);
  EXPECT_FALSE(asked.byKey);
  EXPECT_EQ(asked.path, "/data/one");
  EXPECT_EQ(asked.types, "TEXT;.txt");
  EXPECT_EQ(asked.text, "Pick");
  EXPECT_EQ(asked.options, 8);
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Document(), "2:/data/one/a.txt");
  const ValueCell list = Var("list");
  EXPECT_EQ(list.type, kValTextArray);
  EXPECT_EQ(ArrayElementsText(list), "/data/one/a.txt /data/one/b.txt /data/two/c.txt");
}

TEST_F(DocumentChoice, ANumberIsTheKeyOfARememberedFolder) {
  answer = {"/data/x.txt"};
  // A real is rounded to the key; a long integer is taken as it is.
  RunCommand(905, {Value(MakeRealCell(4.6)), TextValue("txt")});
  EXPECT_TRUE(asked.byKey);
  EXPECT_EQ(asked.key, 5);
  EXPECT_EQ(asked.types, "txt");
  RunCommand(905, {Value(MakeLongCell(12))});
  EXPECT_TRUE(asked.byKey);
  EXPECT_EQ(asked.key, 12);
  EXPECT_EQ(asked.options, 0);
}

TEST_F(DocumentChoice, WithoutParametersTheDialogOpensOnAnEmptyPath) {
  answer = {"/data/x.txt"};
  EXPECT_EQ(RunCommand(905, {}), "2:x.txt");
  EXPECT_EQ(asked.calls, 1);
  EXPECT_FALSE(asked.byKey);
  EXPECT_EQ(asked.path, "");
  EXPECT_EQ(asked.types, "");
  EXPECT_EQ(asked.text, "");
  EXPECT_EQ(Ok(), 1);
}

TEST_F(DocumentChoice, CancelledOrNoDialogGivesOkZeroAndEmptyDocumentAndArray) {
  for (bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "cancelled" : "no dialog");
    if (!installed) SetDocumentDialogServices(DocumentDialogServices{});
    ValueCell old = Var("DOCUMENT");
    ValueClear(&old);
    SetVar("DOCUMENT", MakeStringCell(P("before").data()));
    SetVar("OK", MakeLongCell(-1));
    ValueCell texts;
    ASSERT_TRUE(ValueMakeArray(&texts, kValText, 2, true, 0, true));
    ValueCell prev = Var("list");
    ValueClear(&prev);
    SetVar("list", texts);
    EXPECT_EQ(RunCommand(905, {TextValue(""), TextValue(""), TextValue(""), Value(MakeLongCell(0)),
                               VarParam("list")}),
              "2:");
    EXPECT_EQ(Ok(), 0);
    EXPECT_EQ(Document(), "2:");
    EXPECT_EQ(CellCount(Var("list")), 0);
  }
}

TEST_F(DocumentChoice, AFixedStringDocumentIsCutToItsCapacity) {
  ValueCell old = Var("DOCUMENT");
  ValueClear(&old);
  SetVar("DOCUMENT", MakeFixedStringCell(20, P("").data()));
  answer = {"/a/rather/long/folder/name/file.txt"};
  RunCommand(905, {});
  EXPECT_EQ(Document(), "24:/a/rather/long/folde");
}

}  // namespace
