#include "chart/module/document/ct_clipboard.h"

#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr OSType kPict = 0x50494354;

class ClipboardTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    tbx::ResetClipboard();
    TbxPortSet(area_->ownWindow);
    area_->contentRect = {0, 0, 300, 400};
  }
  void TearDown() override {
    tbx::ResetClipboard();
    ChartModelTest::TearDown();
  }
  TbxHandle Filled(CtLongRect bounds) {
    TbxHandle r = Rect(bounds);
    CtStore(CtHandleData(r), kCtShapeFill, CtSolidFill(0, 10000));
    return r;
  }
  void SelectAllObjects() {
    CtSelectAll(area_);
    CtRebuildSelection(area_);
  }
  int32_t Count() const { return CtListCount(area_->objectList); }
  // The system clipboard's picture, with the embedded document's objects.
  int32_t ObjectsOnClipboard() {
    TbxHandle picture = TbxHandleNew(0);
    int32_t n = -1;
    if (TbxClipboardGet(picture, kPict, nullptr) > 0) {
      TbxHandle objects{};
      n = CtReadEmbeddedDocument(area_, picture, nullptr, &objects) == 0 ? CtListCount(objects) : 0;
      CtDisposeList(area_, &objects);
    }
    TbxHandleDispose(picture);
    return n;
  }
};

TEST_F(ClipboardTest, CopyAndPasteObjects) {
  Add(Filled({0, 0, -10240, 10240}));
  Add(Filled({0, 20480, -10240, 30720}));
  SelectAllObjects();
  ASSERT_EQ(CtCopyObjects(area_, true), 0);
  EXPECT_EQ(ObjectsOnClipboard(), 2) << "the picture carries the objects";
  ASSERT_EQ(CtPasteObjects(area_), 0);
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(area_->editor.pendingEvent, 5);
}

// A copy made without objects (the Option key) puts a plain picture on
// the system clipboard: once the module's own copy is gone, pasting it
// gives one picture object.
TEST_F(ClipboardTest, APlainPicturePastesAsOnePictureObject) {
  Add(Filled({0, 0, -10240, 10240}));
  Add(Filled({0, 20480, -10240, 30720}));
  SelectAllObjects();
  ASSERT_EQ(CtCopyObjects(area_, false), 0);
  EXPECT_EQ(ObjectsOnClipboard(), 0);
  CtForgetClipboard(area_);
  ASSERT_EQ(CtPasteObjects(area_), 0);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(CtObjectKindOf(CtListAt(area_->objectList, 2)), kCtPicture);
}

// What another program put on the clipboard wins over the module's copy.
TEST_F(ClipboardTest, AClipboardChangedByAnotherProgramWins) {
  Add(Filled({0, 0, -10240, 10240}));
  SelectAllObjects();
  ASSERT_EQ(CtCopyObjects(area_, true), 0);
  const char text[] = "Hello";
  tbx::ClipboardSetByOtherProgram(kTbxCfText, text, 5);
  ASSERT_EQ(CtPasteObjects(area_), 0);
  ASSERT_EQ(Count(), 2);
  const TbxHandle pasted = CtListAt(area_->objectList, 1);
  ASSERT_EQ(CtObjectKindOf(pasted), kCtText);
  EXPECT_EQ(TbxTextEditText(CtLoad<TbxTextEdit>(CtHandleData(pasted), kCtTextEdit)), "Hello");
}

// One copied text object gives both a picture and its text.
TEST_F(ClipboardTest, ACopiedTextObjectGivesPictureAndText) {
  TbxHandle textHandle = CtNewHandle(5);
  std::memcpy(CtHandleData(textHandle), "Chart", 5);
  TbxHandle text{};
  ASSERT_EQ(CtNewTextObjectFromText(area_, textHandle, &text), 0);
  CtDisposeHandle(textHandle);
  Add(text);
  SelectAllObjects();
  ASSERT_EQ(CtCopyObjects(area_, true), 0);
  EXPECT_EQ(ObjectsOnClipboard(), 1);
  TbxHandle got = TbxHandleNew(0);
  ASSERT_EQ(TbxClipboardGet(got, 0x54455854, nullptr), 5);
  EXPECT_EQ(std::memcmp(TbxHandleDeref(got), "Chart", 5), 0);
  TbxHandleDispose(got);
}

TEST_F(ClipboardTest, ADuplicateWithNoRoomBeepsOnceAndLandsOnItsSource) {
  const CtLongRectState& d = area_->editor.docBounds;
  // At the document's right edge: 10 pixels right leaves the document.
  TbxHandle r = Add(Filled({d.top, d.right - 2048, d.top - 2048, d.right}));
  SelectAllObjects();
  const int32_t beeps = tbx::BeepCount();
  ASSERT_EQ(CtDuplicateSelection(area_), 0);
  ASSERT_EQ(Count(), 2);
  const TbxHandle copy = CtListAt(area_->objectList, 1);
  EXPECT_TRUE(CtLongRectEqual(CtObjectOf(copy)->bounds, CtObjectOf(r)->bounds));
  EXPECT_EQ(tbx::BeepCount(), beeps + 1);
  // With room the copy goes 10 pixels right and down.
  CtDeselectAll(area_);
  TbxHandle inside = Add(Filled({d.top - 20480, d.left + 20480, d.top - 22528, d.left + 22528}));
  CtObjectOf(inside)->flags |= kCtSelected;
  CtRebuildSelection(area_);
  area_->editor.duplicateOffsetSet = 0;
  ASSERT_EQ(CtDuplicateSelection(area_), 0);
  const TbxHandle moved = CtListAt(area_->objectList, Count() - 1);
  EXPECT_EQ(Val(CtObjectOf(moved)->bounds.left), d.left + 20480 + 10240);
  EXPECT_EQ(Val(CtObjectOf(moved)->bounds.top), d.top - 20480 - 10240);
  EXPECT_EQ(tbx::BeepCount(), beeps + 1);
}

TEST_F(ClipboardTest, TypingStopsAtTheTextLimit) {
  TbxHandle textHandle = CtNewHandle(32759);
  std::memset(CtHandleData(textHandle), 'a', 32759);
  TbxHandle text{};
  ASSERT_EQ(CtNewTextObjectFromText(area_, textHandle, &text), 0);
  CtDisposeHandle(textHandle);
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(text), kCtTextEdit);
  TbxTextEditSetSelection(edit, 32759, 32759);
  const int32_t beeps = tbx::BeepCount();
  EXPECT_TRUE(CtTypeKey(area_, 'b', text)) << "32760 characters pass";
  EXPECT_FALSE(CtTypeKey(area_, 'c', text)) << "the 32761st beeps";
  EXPECT_EQ(tbx::BeepCount(), beeps + 1);
  EXPECT_EQ(TbxTextEditText(edit).size(), 32760u);
  CtDisposeObject(area_, &text);
}

}  // namespace
