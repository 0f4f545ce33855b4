#include "chart/module/document/ct_host_data.h"

#include <string>
#include <vector>

#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_text_edit.h"

namespace {

class HostDataTest : public ChartModelTest {
 protected:
  void SetUp() override {
    ChartModelTest::SetUp();
    tbx::ResetClipboard();
    TbxPortSet(area_->ownWindow);
    area_->contentRect = {0, 0, 300, 400};
    // The expression's tokens read back as its source.
    host_.Serve(116, [](PluginParamBlock* b) {
      const TbxTextEdit source = TbxTextEditNew("vTotal*2");
      b->pointer = source;
      b->result = 0;
    });
    host_.Serve(84, [](PluginParamBlock* b) { b->result = 0; });
    host_.Serve(31, [](PluginParamBlock* b) { b->result = 0; });
  }
  void TearDown() override {
    tbx::ResetClipboard();
    ChartModelTest::TearDown();
  }
  // A text object "x" whose one character is an expression attachment.
  TbxHandle ExpressionText() {
    TbxHandle textHandle = CtNewHandle(1);
    std::memcpy(CtHandleData(textHandle), "x", 1);
    TbxHandle text{};
    EXPECT_EQ(CtNewTextObjectFromText(area_, textHandle, &text), 0);
    CtDisposeHandle(textHandle);
    TbxHandle attachment{};
    EXPECT_EQ(CtNewAttachment(-3, -1, 3, 0, &attachment), 0);
    auto* a = static_cast<uint8_t*>(CtHandleData(attachment));
    CtStore<int16_t>(a, kCtAttachStart, 1);
    CtStore<int16_t>(a, kCtAttachLength, 1);
    std::memcpy(a + kCtAttachTexts, "\x07\x08\x09", 3);
    TbxHandle list = CtNewHandle(2);
    CtSetListCount(1, list);
    CtStore(CtHandleData(list), 2, attachment);
    CtStore(CtHandleData(text), kCtTextAttachments, list);
    return text;
  }
  std::string TextOf(TbxHandle object) {
    return TbxTextEditText(CtLoad<TbxTextEdit>(CtHandleData(object), kCtTextEdit));
  }
  int Evaluations() const { return host_.Count(84) + host_.Count(31); }
};

// A document read from a file shows its expressions as references, and
// runs none of them, until values are allowed.
TEST_F(HostDataTest, ADocumentFromOutsideEvaluatesNothingUntilAllowed) {
  Add(ExpressionText());
  area_->settings.showValues = 1;
  TbxHandle block = CtNewHandle(0);
  ASSERT_EQ(CtWriteDocument(area_, block, 0), 0);
  ASSERT_EQ(CtReadDocument(area_, block, 0), 0);
  CtDisposeHandle(block);
  ASSERT_EQ(area_->settings.showValues, 1) << "the stored setting stays";
  EXPECT_EQ(area_->editor.valuesAllowed, 0);
  const TbxHandle text = CtListAt(area_->objectList, 0);
  EXPECT_TRUE(CtRefreshHostData(area_, false, area_->objectList));
  EXPECT_EQ(Evaluations(), 0);
  EXPECT_NE(TextOf(text).find("vTotal*2"), std::string::npos) << TextOf(text);
  // Allowed (the user turned values on): the expression is evaluated.
  area_->editor.valuesAllowed = 1;
  CtRefreshHostData(area_, false, area_->objectList);
  EXPECT_EQ(host_.Count(84), 1);
}

TEST_F(HostDataTest, PastingObjectsFromTheSystemClipboardEvaluatesNothing) {
  Add(ExpressionText());
  TbxHandle filled = Rect({0, 0, -1024, 1024});
  CtStore(CtHandleData(filled), kCtShapeFill, CtSolidFill(0, 10000));
  Add(filled);
  CtSelectAll(area_);
  CtRebuildSelection(area_);
  ASSERT_EQ(CtCopyObjects(area_, true), 0);
  // The objects come back from the system clipboard, not the module's copy.
  CtForgetClipboard(area_);
  area_->settings.showValues = 1;
  area_->editor.valuesAllowed = 1;
  ASSERT_EQ(CtPasteObjects(area_), 0);
  ASSERT_EQ(CtListCount(area_->objectList), 4);
  EXPECT_EQ(area_->editor.valuesAllowed, 0);
  EXPECT_EQ(Evaluations(), 0);
}

// A refresh replaces each attachment's text and moves the ones after it.
TEST_F(HostDataTest, AttachmentsFollowTheirNewTexts) {
  TbxHandle textHandle = CtNewHandle(5);
  std::memcpy(CtHandleData(textHandle), "ab.cd", 5);
  TbxHandle text{};
  ASSERT_EQ(CtNewTextObjectFromText(area_, textHandle, &text), 0);
  CtDisposeHandle(textHandle);
  TbxHandle first{}, second{};
  ASSERT_EQ(CtNewAttachment(0, 0, 1, 0, &first), 0);  // variable "v"
  ASSERT_EQ(CtNewAttachment(0, 0, 1, 0, &second), 0);
  for (auto [a, start] : {std::pair{first, 1}, std::pair{second, 4}}) {
    auto* b = static_cast<uint8_t*>(CtHandleData(a));
    CtStore<int16_t>(b, kCtAttachStart, int16_t(start));
    CtStore<int16_t>(b, kCtAttachLength, 2);
    b[kCtAttachTexts] = 'v';
  }
  TbxHandle list = CtNewHandle(2);
  CtSetListCount(2, list);
  CtStore(CtHandleData(list), 2, first);
  CtStore(CtHandleData(list), 6, second);
  CtStore(CtHandleData(text), kCtTextAttachments, list);
  Add(text);
  ASSERT_TRUE(CtRefreshTextObject(area_, false, text));
  const std::string shown = TextOf(text);
  SCOPED_TRACE(shown);
  // Each "v" between the module's list characters, the "." kept between.
  const int16_t length = CtLoad<int16_t>(CtHandleData(first), kCtAttachLength);
  EXPECT_EQ(int32_t(shown.size()), 2 * length + 1);
  EXPECT_EQ(shown[size_t(length)], '.');
  EXPECT_EQ(CtLoad<int16_t>(CtHandleData(second), kCtAttachStart), length + 2);
  EXPECT_EQ(Evaluations(), 0) << "references shown: nothing evaluated";
}

// Detaching leaves plain content: a text's references become the names
// they stand for (values shown stay), a picture loses its binding or its
// link, and a list collects what its objects read of the host.
TEST_F(HostDataTest, DetachingLeavesPlainContentAndTheFieldsAreCollectedFirst) {
  TbxHandle text = ExpressionText();
  Add(text);
  TbxHandle picture = CtNewObject(area_, kCtPicture);
  CtStore<int16_t>(CtHandleData(picture), kCtPictureTable, 2);
  CtStore<int16_t>(CtHandleData(picture), kCtPictureField, 5);
  Add(picture);
  TbxHandle pairs = CtNewHandle(0);
  ASSERT_EQ(CtCollectReferencedFields(area_, pairs, area_->objectList), 0);
  ASSERT_EQ(CtHandleSize(pairs), 12);
  const auto* p = static_cast<const int16_t*>(CtHandleData(pairs));
  EXPECT_EQ(std::vector<int16_t>(p, p + 6), (std::vector<int16_t>{-3, 0, -2, 0, 2, 5}));
  CtDisposeHandle(pairs);

  area_->settings.showValues = 0;
  ASSERT_TRUE(CtRefreshTextObject(area_, false, text));
  EXPECT_TRUE(CtDetachList(area_, area_->objectList));
  EXPECT_EQ(TextOf(text), "vTotal*2");  // the source, without list characters
  EXPECT_FALSE(CtObjectHandleField(text, kCtTextAttachments));
  EXPECT_EQ(CtLoad<int16_t>(CtHandleData(picture), kCtPictureTable), 0);
  EXPECT_EQ(CtLoad<int16_t>(CtHandleData(picture), kCtPictureField), 0);
  // Nothing is left to detach, and nothing to collect.
  EXPECT_FALSE(CtDetachList(area_, area_->objectList));
  pairs = CtNewHandle(0);
  EXPECT_EQ(CtCollectReferencedFields(area_, pairs, area_->objectList), 0);
  EXPECT_EQ(CtHandleSize(pairs), 0);
  CtDisposeHandle(pairs);
}

TEST_F(HostDataTest, DetachingWhileValuesAreShownKeepsTheValues) {
  TbxHandle text = ExpressionText();
  Add(text);
  area_->settings.showValues = 1;
  area_->editor.valuesAllowed = 1;
  ASSERT_TRUE(CtRefreshTextObject(area_, false, text));
  const std::string shown = TextOf(text);
  ASSERT_TRUE(CtDetachTextObject(area_, false, text));
  EXPECT_EQ(TextOf(text), shown);
  EXPECT_FALSE(CtObjectHandleField(text, kCtTextAttachments));
}

}  // namespace
