#include "chart/module/document/ct_host_data.h"

#include <string>
#include <vector>

#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/module/entry/ct_globals.h"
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
  // A text object of text whose attachments are variables named by one
  // character each, at (start from 1, length).
  TbxHandle VariableText(const std::string& shown,
                         const std::vector<std::pair<int16_t, int16_t>>& runs, char name = 'v') {
    TbxHandle textHandle = CtNewHandle(int32_t(shown.size()));
    std::memcpy(CtHandleData(textHandle), shown.data(), shown.size());
    TbxHandle text{};
    EXPECT_EQ(CtNewTextObjectFromText(area_, textHandle, &text), 0);
    CtDisposeHandle(textHandle);
    TbxHandle list = CtNewHandle(2);
    CtSetListCount(int16_t(runs.size()), list);
    for (size_t i = 0; i < runs.size(); ++i) {
      TbxHandle a{};
      EXPECT_EQ(CtNewAttachment(0, 0, 1, 0, &a), 0);
      auto* b = static_cast<uint8_t*>(CtHandleData(a));
      CtStore<int16_t>(b, kCtAttachStart, runs[i].first);
      CtStore<int16_t>(b, kCtAttachLength, runs[i].second);
      b[kCtAttachTexts] = uint8_t(name + char(i));
      CtStore(CtHandleData(list), 2 + 4 * int32_t(i), a);
    }
    CtStore(CtHandleData(text), kCtTextAttachments, list);
    return text;
  }
  static TbxHandle AttachmentOf(TbxHandle text, int32_t i) {
    return CtLoad<TbxHandle>(CtHandleData(CtObjectHandleField(text, kCtTextAttachments)),
                             2 + 4 * i);
  }
  static std::string FormatOf(TbxHandle a) {
    const auto* b = static_cast<const uint8_t*>(CtHandleData(a));
    return std::string(reinterpret_cast<const char*>(b) + kCtAttachTexts +
                           CtLoad<int16_t>(b, kCtAttachReferenceLength),
                       size_t(CtLoad<int16_t>(b, kCtAttachFormatLength)));
  }
  static std::string Listed(const std::string& body) {
    std::string s;
    if (gCtGlobals->charListC) s += char(gCtGlobals->charListC);
    s += body;
    if (gCtGlobals->charListD) s += char(gCtGlobals->charListD);
    return s;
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

// A format change reaches the attachments asked for (all, or those the
// text's selection meets), stores the format bytes and text in each and
// shows the new reference text; the others keep theirs.
TEST_F(HostDataTest, FormatsReachTheChosenAttachmentsAndShowInTheirText) {
  struct Case {
    const char* what;
    bool selectionOnly;
    int32_t selStart, selEnd;
    std::vector<bool> formatted;
  } cases[] = {
      {"all", false, 0, 0, {true, true}},
      {"selection over the second", true, 3, 4, {false, true}},
      {"caret in the first", true, 0, 0, {true, false}},
      {"selection over the dot only", true, 2, 3, {false, false}},
  };
  const uint8_t format[] =
      "\x04"
      "0.00";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbxHandle text = VariableText("ab.cd", {{1, 2}, {4, 2}});
    Add(text);
    TbxTextEditSetSelection(CtLoad<TbxTextEdit>(CtHandleData(text), kCtTextEdit), c.selStart,
                            c.selEnd);
    area_->editor.changeFlags = 0;
    const bool any = c.formatted[0] || c.formatted[1];
    EXPECT_EQ(CtFormatAttachments(area_, 3, 2, format, c.selectionOnly, false, text), any);
    EXPECT_EQ((area_->editor.changeFlags >> 22) & 1, any ? 1u : 0u);
    std::string expected;
    size_t firstEnd = 0;
    for (int32_t i = 0; i < 2; ++i) {
      const TbxHandle a = AttachmentOf(text, i);
      const auto* b = static_cast<const uint8_t*>(CtHandleData(a));
      if (c.formatted[size_t(i)]) {
        EXPECT_EQ(FormatOf(a), "0.00");
        EXPECT_EQ(b[kCtAttachDateFormat], 3);
        EXPECT_EQ(b[kCtAttachTimeFormat], 2);
        EXPECT_EQ(CtHandleSize(a), kCtAttachTexts + 1 + 4);
        expected += Listed(std::string(1, char('v' + i)) + ";0.00");
      } else {
        EXPECT_EQ(FormatOf(a), "");
        expected += i == 0 ? "ab" : "cd";
      }
      if (i == 0) firstEnd = expected.size();
      if (i == 0) expected += ".";
    }
    EXPECT_EQ(TextOf(text), expected);
    // The starts follow the new lengths.
    const auto* second = static_cast<const uint8_t*>(CtHandleData(AttachmentOf(text, 1)));
    EXPECT_EQ(CtLoad<int16_t>(second, kCtAttachStart), int16_t(firstEnd + 2));
  }
}

// Removing the format shrinks the attachment back; a text without
// attachments is left alone and marks nothing.
TEST_F(HostDataTest, AnEmptyFormatShrinksTheAttachmentAndPlainTextIsLeftAlone) {
  TbxHandle text = VariableText("ab", {{1, 2}});
  Add(text);
  const uint8_t format[] =
      "\x03"
      "#.0";
  ASSERT_TRUE(CtFormatAttachments(area_, 0, 0, format, false, false, text));
  ASSERT_TRUE(CtFormatAttachments(area_, 0, 0, nullptr, false, false, text));
  EXPECT_EQ(CtHandleSize(AttachmentOf(text, 0)), kCtAttachTexts + 1);
  EXPECT_EQ(TextOf(text), Listed("v"));

  TbxHandle plain{};
  TbxHandle chars = CtNewHandle(3);
  std::memcpy(CtHandleData(chars), "abc", 3);
  ASSERT_EQ(CtNewTextObjectFromText(area_, chars, &plain), 0);
  CtDisposeHandle(chars);
  Add(plain);
  CtObjectOf(plain)->flags &= ~kCtChanged;
  area_->editor.changeFlags = 0;
  EXPECT_FALSE(CtFormatAttachments(area_, 1, 1, format, false, true, plain));
  EXPECT_EQ(TextOf(plain), "abc");
  EXPECT_EQ(CtObjectOf(plain)->flags & kCtChanged, 0u);
  EXPECT_EQ(area_->editor.changeFlags, 0u);
}

// The field format command formats the selected objects' attachments,
// inside groups too, and leaves unselected objects as they were.
TEST_F(HostDataTest, TheFieldFormatCommandFormatsTheSelectedObjects) {
  TbxHandle selected = VariableText("a", {{1, 1}});
  TbxHandle other = VariableText("b", {{1, 1}});
  Add(selected);
  Add(other);
  CtObjectOf(selected)->flags |= kCtSelected;
  CtRebuildSelection(area_);
  area_->docDirty = 0;
  const uint8_t format[] =
      "\x02"
      "00";
  CtFormatTargetAttachments(area_, 1, 0, format);
  EXPECT_EQ(FormatOf(AttachmentOf(selected, 0)), "00");
  EXPECT_EQ(TextOf(selected), Listed("v;00"));
  EXPECT_EQ(FormatOf(AttachmentOf(other, 0)), "");
  EXPECT_EQ(TextOf(other), "b");
  EXPECT_EQ(area_->docDirty, 1);

  // Grouped: the list walk reaches the members and marks the group.
  TbxHandle members{};
  ASSERT_EQ(CtNewObjectList(1, &members), 0);
  CtListPut(members, 0, VariableText("c", {{1, 1}}));
  TbxHandle group{};
  ASSERT_EQ(CtNewGroup(area_, members, &group), 0);
  TbxHandle list{};
  ASSERT_EQ(CtNewObjectList(1, &list), 0);
  CtListPut(list, 0, group);
  EXPECT_TRUE(CtFormatListAttachments(area_, 0, 0, format, list));
  EXPECT_EQ(TextOf(CtListAt(members, 0)), Listed("v;00"));
  EXPECT_NE(CtObjectOf(group)->flags & kCtChanged, 0u);
  Add(group);
  CtDisposeHandle(list);
}

// Reformatting an expression of a document from outside while values are
// shown still shows its reference and runs nothing of it.
TEST_F(HostDataTest, FormattingAnExpressionRunsNothingUntilValuesAreAllowed) {
  TbxHandle text = ExpressionText();
  Add(text);
  area_->settings.showValues = 1;
  area_->editor.valuesAllowed = 0;
  const uint8_t format[] =
      "\x01"
      "0";
  ASSERT_TRUE(CtFormatAttachments(area_, 0, 0, format, false, false, text));
  EXPECT_EQ(Evaluations(), 0);
  EXPECT_EQ(TextOf(text), Listed("vTotal*2;0"));
  area_->editor.valuesAllowed = 1;
  ASSERT_TRUE(CtFormatAttachments(area_, 0, 0, format, false, false, text));
  EXPECT_EQ(host_.Count(84), 1);
}

// A new expression attachment holds the host's tokens of its text; the
// host's refusal gives its error and no attachment.
TEST_F(HostDataTest, AnExpressionAttachmentHoldsTheHostsTokens) {
  struct Case {
    const char* what;
    int16_t hostResult;
  } cases[] = {{"tokenized", 0}, {"refused", 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string seen;
    host_.Serve(82, [&](PluginParamBlock* b) {
      const TbxHandle source{b->pointer};
      seen.assign(static_cast<const char*>(CtHandleData(source)), size_t(CtHandleSize(source)));
      b->result = c.hostResult;
      if (c.hostResult != 0) return;
      TbxHandle tokens = CtNewHandle(3);
      std::memcpy(CtHandleData(tokens), "\x01\x02\x03", 3);
      b->paramA = int32_t(tokens.id);
    });
    TbxHandle text = CtNewHandle(5);
    std::memcpy(CtHandleData(text), "a+b*2", 5);
    TbxHandle attachment{};
    EXPECT_EQ(CtNewExpressionAttachment(text, &attachment), c.hostResult);
    CtDisposeHandle(text);
    EXPECT_EQ(seen, "a+b*2");
    if (c.hostResult != 0) {
      EXPECT_FALSE(attachment);
      continue;
    }
    ASSERT_TRUE(attachment);
    const auto* b = static_cast<const uint8_t*>(CtHandleData(attachment));
    EXPECT_EQ(CtLoad<int16_t>(b, kCtAttachTable), -3);
    EXPECT_EQ(CtLoad<int16_t>(b, kCtAttachField), -1);
    EXPECT_EQ(CtLoad<int16_t>(b, kCtAttachReferenceLength), 3);
    EXPECT_EQ(CtLoad<int16_t>(b, kCtAttachFormatLength), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + kCtAttachTexts, 3), "\x01\x02\x03");
    CtDisposeHandle(attachment);
  }
}

}  // namespace
