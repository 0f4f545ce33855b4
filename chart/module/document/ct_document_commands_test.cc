#include "chart/module/document/ct_document_commands.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "chart/module/document/ct_doc_file.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/testing/chart_model_fixture.h"
#include "chart/testing/fake_options_dialog.h"
#include "platform/tbx_files.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_script.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void SetName(uint8_t* out, const std::string& s) {
  out[0] = uint8_t(s.size());
  std::memcpy(out + 1, s.data(), s.size());
}

std::string NameOf(const uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

class DocumentCommandsTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    std::string pattern = std::filesystem::temp_directory_path().string() + "/ctfile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    host_.Serve(411, [this](PluginParamBlock* b) {
      const std::string f = folder_ + "/";
      SetName(b->text, f);
      b->result = 0;
    });
    // Alerts (249) and confirmations (250) are counted; a confirmation
    // answers as the test sets.
    host_.Serve(249, [this](PluginParamBlock*) { ++alerts_; });
    host_.Serve(250, [this](PluginParamBlock* b) {
      ++questions_;
      b->paramB = confirm_ ? 1 : 0;
    });
    dialog_.Install(host_);
    SetName(area_->docName, "Sales");
    // Menu commands run with the area's port current.
    TbxPortSet(area_->ownWindow);
  }
  void TearDown() override {
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    std::filesystem::remove_all(folder_);
    ChartModelTest::TearDown();
  }
  void Box(int32_t left) { Add(Rect({0, left, -10240, left + 10240})); }
  int32_t Count() { return CtListCount(area_->objectList); }
  size_t FilesInFolder() {
    return size_t(std::distance(std::filesystem::directory_iterator(folder_), {}));
  }

  std::string folder_;
  FakeOptionsDialog dialog_;
  int alerts_ = 0, questions_ = 0;
  bool confirm_ = true;
};

TEST_F(DocumentCommandsTest, SaveOnAnUntitledDocumentSavesAsThenSavesToItsFile) {
  Box(0);
  CtMarkChanged(area_);
  const std::string path = folder_ + "/Sales.KCT";
  tbx::QueueFileAnswer(path);
  ASSERT_EQ(CtFileMenu(area_, kCtFileSave), 0);
  ASSERT_EQ(tbx::FileDialogRequests().size(), 1u);
  EXPECT_TRUE(tbx::FileDialogRequests()[0].save);
  EXPECT_EQ(tbx::FileDialogRequests()[0].prompt, "Save the chart document as:");
  EXPECT_EQ(tbx::FileDialogRequests()[0].name, "Sales") << "the document's name is proposed";
  const Bytes first = FileBytes(path);
  ASSERT_GT(first.size(), 16u);
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes{0x43, 0x44, 0x54, 0x43}));
  EXPECT_TRUE(area_->hasDocFile);
  EXPECT_EQ(area_->docDirty, 0);
  EXPECT_EQ(NameOf(area_->docName), "Sales.KCT");
  // Save again: the document's own file, no dialog.
  Box(20480);
  CtMarkChanged(area_);
  ASSERT_EQ(CtFileMenu(area_, kCtFileSave), 0);
  EXPECT_EQ(tbx::FileDialogRequests().size(), 1u);
  EXPECT_GT(FileBytes(path).size(), first.size());
  EXPECT_EQ(FilesInFolder(), 1u);
  // A cancelled Save As is silent and changes nothing.
  tbx::QueueFileCancel();
  EXPECT_EQ(CtFileMenu(area_, kCtFileSaveAs), kCtErrCancelled);
  EXPECT_EQ(alerts_, 0);
  EXPECT_EQ(NameOf(area_->docName), "Sales.KCT");
}

// A save that fails at its first write keeps the file there byte for byte,
// leaves nothing beside it, keeps the document modified and tells the user.
TEST_F(DocumentCommandsTest, AFailedSaveKeepsTheOldFile) {
  Box(0);
  const std::string path = folder_ + "/Sales.KCT";
  tbx::QueueFileAnswer(path);
  ASSERT_EQ(CtFileMenu(area_, kCtFileSaveAs), 0);
  const Bytes old = FileBytes(path);
  Box(20480);
  CtMarkChanged(area_);
  tbx::FailFileWrite(1, -34);
  EXPECT_EQ(CtFileMenu(area_, kCtFileSave), -34);
  tbx::ResetFileControls();
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(FilesInFolder(), 1u);
  EXPECT_EQ(area_->docDirty, 1);
  EXPECT_EQ(alerts_, 1);
}

TEST_F(DocumentCommandsTest, OpenReplacesTheDocumentAndNewClearsIt) {
  Box(0);
  Box(20480);
  const std::string path = folder_ + "/Two.KCT";
  tbx::QueueFileAnswer(path);
  ASSERT_EQ(CtFileMenu(area_, kCtFileSaveAs), 0);
  ASSERT_EQ(CtFileMenu(area_, kCtFileNew), 0);
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(area_->hasDocFile);
  EXPECT_EQ(NameOf(area_->docName).rfind("Untitled chart ", 0), 0u) << NameOf(area_->docName);
  Box(40960);
  tbx::QueueFileAnswer(path);
  ASSERT_EQ(CtFileMenu(area_, kCtFileOpen), 0);
  EXPECT_EQ(Count(), 2);
  EXPECT_TRUE(area_->hasDocFile);
  EXPECT_EQ(NameOf(area_->docName), "Two.KCT");
  EXPECT_EQ(area_->docDirty, 0);
  // A file that is no chart document and no picture is refused, the
  // document kept.
  const std::string text = folder_ + "/notes.txt";
  std::ofstream(text) << "plain text";
  tbx::QueueFileAnswer(text);
  EXPECT_EQ(CtFileMenu(area_, kCtFileOpen), kCtErrShortDocument);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(alerts_, 1);
}

// Open takes a picture file in place of the document; Import adds it.
TEST_F(DocumentCommandsTest, OpenAndImportOfAPictureFile) {
  Add(Rect({0, 0, -20480, 40960}));
  CtStore(CtHandleData(CtListAt(area_->objectList, 0)), kCtShapeFill, CtSolidFill(0, 10000));
  const std::string picture = folder_ + "/Chart.pict";
  tbx::QueueFileAnswer(picture);
  ASSERT_EQ(CtFileMenu(area_, kCtFileExportAll), 0);
  EXPECT_EQ(tbx::FileDialogRequests().back().prompt, "Export the chart as a picture:");
  EXPECT_GT(FileBytes(picture).size(), 512u + 10u);
  tbx::QueueFileAnswer(picture);
  ASSERT_EQ(CtFileMenu(area_, kCtFileImport), 0);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(CtObjectKindOf(CtListAt(area_->objectList, 1)), kCtPicture);
  tbx::QueueFileAnswer(picture);
  ASSERT_EQ(CtFileMenu(area_, kCtFileOpen), 0);
  ASSERT_EQ(Count(), 1) << "Open clears the document first";
  EXPECT_EQ(CtObjectKindOf(CtListAt(area_->objectList, 0)), kCtPicture);
  // Exporting the selection with nothing selected: 16, shown.
  CtDeselectAll(area_);
  EXPECT_EQ(CtFileMenu(area_, kCtFileExportSelection), kCtErrNoObjects);
  EXPECT_EQ(alerts_, 1);
}

// The save-changes check by the answer of "ct_SaveChanges".
TEST_F(DocumentCommandsTest, TheSaveChangesCheckBeforeNew) {
  struct Case {
    const char* hit;
    bool asks;         // the area asks to save
    bool cleared;      // New went on
    bool fileWritten;  // the changes were saved first
  };
  const Case cases[] = {
      {"vOk", true, true, true},
      {"vCancel", true, false, false},
      {"vDiscard", true, true, false},
      {"vOk", false, true, false},  // no question at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hit) + (c.asks ? " asked" : " not asked"));
    CtFileMenu(area_, kCtFileNew);
    SetName(area_->docName, "Sales");
    std::filesystem::remove(folder_ + "/Sales.KCT");
    Box(0);
    CtMarkChanged(area_);
    area_->settings.askToSave = c.asks ? 1 : 0;
    dialog_.form.clear();
    dialog_.hits = {c.hit};
    dialog_.Reset();
    tbx::QueueFileAnswer(folder_ + "/Sales.KCT");
    const int16_t e = CtFileMenu(area_, kCtFileNew);
    EXPECT_EQ(dialog_.form, c.asks ? "ct_SaveChanges" : "");
    EXPECT_EQ(e, c.cleared ? 0 : kCtErrCancelled);
    EXPECT_EQ(Count(), c.cleared ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(folder_ + "/Sales.KCT"), c.fileWritten);
    tbx::ResetScript();
  }
  EXPECT_EQ(dialog_.texts["vMessage"], "Save the changes to the chart \"Sales\"?");
  EXPECT_EQ(alerts_, 0);
}

// Closing an area without a way back (no Cancel): Cancel is disabled and
// the area goes whatever the user answers.
TEST_F(DocumentCommandsTest, TheQuestionWithoutCancel) {
  Box(0);
  CtMarkChanged(area_);
  area_->settings.askToSave = 1;
  dialog_.hits = {"vCancel"};
  EXPECT_FALSE(CtSaveQuestion(handle_, false));
  EXPECT_FALSE(dialog_.enabled["vCancel"]);
  dialog_.Reset();
  dialog_.hits = {"vCancel"};
  EXPECT_TRUE(CtSaveQuestion(handle_, true)) << "with Cancel the area stays";
}

TEST_F(DocumentCommandsTest, SaveNextToTheDatabase) {
  Box(0);
  const std::string path = folder_ + "/Sales.KCT";
  ASSERT_EQ(CtFileMenu(area_, kCtFileSaveNextToDatabase), 0);
  const Bytes first = FileBytes(path);
  ASSERT_GT(first.size(), 16u);
  EXPECT_EQ(questions_, 0) << "nothing there to replace";
  // A file there is replaced only when the user agrees.
  Box(20480);
  confirm_ = false;
  EXPECT_EQ(CtFileMenu(area_, kCtFileSaveNextToDatabase), kCtErrCancelled);
  EXPECT_EQ(FileBytes(path), first);
  confirm_ = true;
  ASSERT_EQ(CtFileMenu(area_, kCtFileSaveNextToDatabase), 0);
  EXPECT_GT(FileBytes(path).size(), first.size());
  EXPECT_EQ(questions_, 2);
  // A title that would name another folder is refused.
  for (const char* title : {"../Sales", "a/b", "", ".."}) {
    SetName(area_->docName, title);
    EXPECT_EQ(CtFileMenu(area_, kCtFileSaveNextToDatabase), kCtErrShortDocument) << title;
  }
  EXPECT_EQ(FilesInFolder(), 1u);
}

// The untitled name: the counter of untitled documents, one more for each
// New in a chart window; a form area keeps its own name.
TEST_F(DocumentCommandsTest, TheDocumentsName) {
  area_->kind = kCtAreaWindow;
  G().documentCount = 3;
  ASSERT_EQ(CtFileMenu(area_, kCtFileNew), 0);
  EXPECT_EQ(NameOf(area_->docName), "Untitled chart 4");
  SetName(area_->docName, "Kept");
  CtSetDocumentName(area_, false);
  EXPECT_EQ(NameOf(area_->docName), "Kept") << "a chart window keeps its title";
  area_->kind = kCtAreaForm;
  SetName(area_->name, "Sales");
  CtSetDocumentName(area_, true);
  EXPECT_EQ(NameOf(area_->docName), "Sales");
  area_->name[0] = 0;
  CtSetDocumentName(area_, false);
  EXPECT_EQ(NameOf(area_->docName), "Untitled chart 4");
}

}  // namespace
