// Tests of text objects and their attachments: the model fixture with the
// area's port current and helpers that make a text object whose ranges
// are variable attachments, and read back its text and attachment spans.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/document/ct_text_attachment_list.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/testing/chart_model_fixture.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_text_edit.h"

class TextObjectTest : public ChartModelTest {
 protected:
  using Spans = std::vector<std::pair<int, int>>;  // (S, length) per attachment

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

  // A text object showing shown, with a variable attachment (named 'v',
  // 'w', ...) over each span.
  TbxHandle Text(const std::string& shown, const Spans& spans = {}) {
    TbxHandle characters = CtNewHandle(int32_t(shown.size()));
    if (!shown.empty()) std::memcpy(CtHandleData(characters), shown.data(), shown.size());
    TbxHandle text{};
    EXPECT_EQ(CtNewTextObjectFromText(area_, characters, &text), 0);
    CtDisposeHandle(characters);
    if (spans.empty()) return text;
    TbxHandle list = CtNewHandle(2);
    for (size_t i = 0; i < spans.size(); ++i) {
      TbxHandle a = Variable(char('v' + i));
      CtStore<int16_t>(CtHandleData(a), kCtAttachStart, int16_t(spans[i].first + 1));
      CtStore<int16_t>(CtHandleData(a), kCtAttachLength, int16_t(spans[i].second));
      EXPECT_EQ(CtInsertAttachment(list, int32_t(i), a), 0);
    }
    CtSetTextAttachments(text, list);
    return text;
  }
  // A variable attachment of a one-character name, not yet placed.
  static TbxHandle Variable(char name) {
    TbxHandle a{};
    EXPECT_EQ(CtNewAttachment(0, 0, 1, 0, &a), 0);
    static_cast<uint8_t*>(CtHandleData(a))[kCtAttachTexts] = uint8_t(name);
    return a;
  }
  // Adds the text to the document, selected and being edited.
  TbxHandle Edited(TbxHandle text) {
    Add(text);
    CtSetObjectSelected(area_, true, text);
    CtRebuildSelection(area_);
    CtBeginTextEdit(area_, text);
    return text;
  }
  static TbxTextEdit Record(TbxHandle text) { return CtTextRecordOf(text); }
  static std::string TextOf(TbxHandle text) { return TbxTextEditText(Record(text)); }
  static Spans SpansOf(TbxHandle text) {
    Spans out;
    const TbxHandle list = CtTextAttachmentsOf(text);
    for (int32_t i = 0; i < CtListCount(list); ++i) {
      int32_t S = 0, E = 0;
      if (CtAttachmentSpan(CtListAt(list, i), &S, &E)) out.push_back({S, E - S});
    }
    return out;
  }
  // The attachments' names in list order.
  static std::string NamesOf(TbxHandle text) {
    std::string out;
    const TbxHandle list = CtTextAttachmentsOf(text);
    for (int32_t i = 0; i < CtListCount(list); ++i) out += CtGetAttachmentText(CtListAt(list, i));
    return out;
  }
  static void Select(TbxHandle text, int32_t start, int32_t end) {
    TbxTextEditSetSelection(Record(text), start, end);
  }
  static std::pair<int, int> SelectionOf(TbxHandle text) {
    int32_t s = 0, e = 0;
    TbxTextEditGetSelection(Record(text), &s, &e);
    return {s, e};
  }
};
