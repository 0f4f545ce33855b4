#include "chart/module/document/ct_text_references.h"

#include <string>

#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/document/ct_style_queries.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/testing/text_object_fixture.h"
#include "platform/tbx_sound.h"

namespace {

class TextReferenceTest : public TextObjectTest {
 protected:
  void SetUp() override {
    TextObjectTest::SetUp();
    // "[T]F" names field 3 of table 2; "[Z]F" a table the host calls 0;
    // anything else does not parse.
    host_.Serve(50, [](PluginParamBlock* b) {
      const std::string text(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
      b->result = text == "[T]F" || text == "[Z]F" ? 0 : -1;
      b->number = text == "[T]F" ? 2 : 0;
      b->subNumber = 3;
    });
    // Expressions tokenize to their characters and read back as "src".
    host_.Serve(82, [](PluginParamBlock* b) {
      TbxHandle tokens = TbxHandle{b->pointer};
      b->result = CtHandToHand(&tokens);
      b->paramA = int32_t(tokens.id);
    });
    host_.Serve(116, [](PluginParamBlock* b) {
      b->pointer = TbxTextEditNew("src");
      b->result = 0;
    });
    host_.Serve(12, [](PluginParamBlock* b) {
      b->paramA = 1;
      b->result = 0;
    });
  }
  static TbxHandle Characters(const std::string& s) {
    TbxHandle h = CtNewHandle(int32_t(s.size()));
    if (!s.empty()) std::memcpy(CtHandleData(h), s.data(), s.size());
    return h;
  }
  static int16_t Field16(TbxHandle a, int32_t at) { return CtLoad<int16_t>(CtHandleData(a), at); }
  static std::string Listed(const std::string& body) {
    std::string s;
    if (gCtGlobals->charListC) s += char(gCtGlobals->charListC);
    s += body;
    if (gCtGlobals->charListD) s += char(gCtGlobals->charListD);
    return s;
  }
};

// A reference text names a field when the host reads it as one of a table
// above 0; anything else becomes an expression of its characters.
TEST_F(TextReferenceTest, AnAttachmentFromAReferenceText) {
  struct Case {
    const char* text;
    int16_t table, field;  // the attachment's
    int tokenizations;
  } cases[] = {
      {"[T]F", 2, 3, 0},
      {"[Z]F", -3, -1, 1},
      {"vTotal*2", -3, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host_.ClearLog();
    TbxHandle text = Characters(c.text);
    TbxHandle a{};
    ASSERT_EQ(CtAttachmentFromText(text, &a), 0);
    CtDisposeHandle(text);
    EXPECT_EQ(Field16(a, kCtAttachTable), c.table);
    EXPECT_EQ(Field16(a, kCtAttachField), c.field);
    EXPECT_EQ(host_.Count(82), c.tokenizations);
    EXPECT_EQ(Field16(a, kCtAttachReferenceLength), c.table > 0 ? 0 : int16_t(strlen(c.text)));
    CtDisposeHandle(a);
  }
}

// "Make a reference" takes 1 to 253 selected characters that meet no
// attachment; the new attachment shows its reference, and undo takes it
// back.
TEST_F(TextReferenceTest, MakingAReferenceFromTheSelection) {
  struct Case {
    const char* what;
    int length;  // selected characters from offset 1
    bool attachmentInside;
    bool made;
  } cases[] = {
      {"nothing selected", 0, false, false},
      {"one character", 1, false, true},
      {"253 characters", 253, false, true},
      {"254 characters", 254, false, false},
      {"a selection meeting an attachment", 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = "a" + std::string(300, 'x');
    TbxHandle text = Edited(Text(shown, c.attachmentInside ? Spans{{2, 1}} : Spans{}));
    Select(text, 1, 1 + c.length);
    const int32_t beeps = tbx::BeepCount();
    int16_t error = 0;
    EXPECT_EQ(CtMakeReferenceFromSelection(area_, &error), c.made);
    EXPECT_EQ(error, 0);
    if (!c.made) {
      EXPECT_EQ(tbx::BeepCount(), beeps + 1);
      EXPECT_EQ(TextOf(text), shown);
      CtEndTextEdit(area_, text);
      continue;
    }
    const std::string reference = Listed("src");
    EXPECT_EQ(TextOf(text), "a" + reference + std::string(size_t(300 - c.length), 'x'));
    EXPECT_EQ(SpansOf(text), (Spans{{1, int(reference.size())}}));
    CtUndo(area_);
    EXPECT_EQ(TextOf(text), shown) << "undone";
    EXPECT_TRUE(SpansOf(text).empty());
    CtUndo(area_);
    EXPECT_EQ(SpansOf(text), (Spans{{1, int(reference.size())}})) << "redone";
    CtEndTextEdit(area_, text);
  }
}

// A field's reference goes into the edited text at its selection, or
// into a new text object, selected, when no text is being edited; a
// boolean field takes the yes/no format.
TEST_F(TextReferenceTest, InsertingAFieldReference) {
  TbxHandle text = Edited(Text("ab"));
  Select(text, 1, 1);
  ASSERT_EQ(CtInsertFieldReference(area_, 2, 3, 6), 0);
  ASSERT_EQ(SpansOf(text).size(), 1u);
  EXPECT_EQ(SpansOf(text)[0].first, 1);
  const TbxHandle a = CtListAt(CtTextAttachmentsOf(text), 0);
  EXPECT_EQ(Field16(a, kCtAttachTable), 2);
  EXPECT_EQ(CtGetAttachmentFormat(a), "True;;False");
  EXPECT_NE(TextOf(text).find(";True;;False"), std::string::npos) << TextOf(text);
  CtEndTextEdit(area_, text);

  CtDeselectAll(area_);
  const int32_t before = CtListCount(area_->objectList);
  ASSERT_EQ(CtInsertFieldReference(area_, 2, 3, 1), 0);
  ASSERT_EQ(CtListCount(area_->objectList), before + 1);
  const TbxHandle added = CtListAt(area_->objectList, before);
  EXPECT_EQ(CtObjectKindOf(added), kCtText);
  EXPECT_TRUE(CtObjectOf(added)->flags & kCtSelected);
  EXPECT_EQ(SpansOf(added), (Spans{{0, int(TextOf(added).size())}}));
  EXPECT_EQ(CtGetAttachmentFormat(CtListAt(CtTextAttachmentsOf(added), 0)), "");
  uint8_t kind = 0;
  EXPECT_TRUE(CtUndoIsDone(area_, &kind));
  EXPECT_EQ(kind, kCtUndoCreate);
}

// A publication's announcement carries the fields its objects refer to.
TEST_F(TextReferenceTest, AnAnnouncementCarriesTheReferencedFields) {
  TbxHandle fieldText = Text("F");
  TbxHandle a{};
  ASSERT_EQ(CtNewAttachment(2, 3, 0, 0, &a), 0);
  Select(fieldText, 0, 1);
  ASSERT_TRUE(CtInsertAttachmentText(area_, false, a, "F", 1, fieldText));
  CtPublicationRef ref{TbxFourCC("PICT"), {3, 'p', 'u', 'b'}};
  CtAppendPublication(area_, ref, List({Add(fieldText), Add(Text("v", {{0, 1}}))}));
  CtAnnounceInField(area_, 1, 1);
  EXPECT_EQ(CtLastAnnouncement().fields, (std::vector<int16_t>{2, 3, -3, 0, -2, 0}));
  CtPublicationRef plain{TbxFourCC("PICT"), {5, 'p', 'l', 'a', 'i', 'n'}};
  CtRemovePublication(area_, CtFindPublication(area_, ref));
  CtAppendPublication(area_, plain, List({Add(Text("no data"))}));
  CtAnnounceInField(area_, 1, 1);
  EXPECT_TRUE(CtLastAnnouncement().fields.empty());
}

// The format command starts from the format the attachments it would
// change have in common: those the edited selection meets, else those of
// the selected objects.
TEST_F(TextReferenceTest, TheCommonFormatOfTheTarget) {
  auto formatted = [&](const std::string& shown, const Spans& spans,
                       std::initializer_list<const char*> formats) {
    TbxHandle text = Add(Text(shown, spans));
    int32_t i = 0;
    for (const char* f : formats)
      CtSetAttachmentFormat(CtListAt(CtTextAttachmentsOf(text), i++), int32_t(strlen(f)), f);
    return text;
  };
  struct Case {
    const char* what;
    int start, end;      // the selection in "aXbYc"
    const char* second;  // the format of Y's attachment (X's is "0.00")
    int16_t want;
    const char* format;
  } cases[] = {
      {"a caret inside one", 1, 1, "#", kCtStyleCommon, "0.00"},
      {"two agreeing", 0, 5, "0.00", kCtStyleCommon, "0.00"},
      {"two differing", 0, 5, "#", kCtStyleMixed, ""},
      {"none met", 4, 5, "#", kCtStyleAbsent, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbxHandle text = formatted("aXbYc", {{1, 1}, {3, 1}}, {"0.00", c.second});
    CtSetObjectSelected(area_, true, text);
    CtRebuildSelection(area_);
    CtBeginTextEdit(area_, text);
    Select(text, c.start, c.end);
    uint8_t out[256] = {9};
    EXPECT_EQ(CtQueryRefText(area_, out), c.want);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), c.format);
    CtEndTextEdit(area_, text);
  }
  // Selected objects: the texts with attachments count, one without does
  // not.
  CtDeselectAll(area_);
  TbxHandle one = formatted("X", {{0, 1}}, {"#"});
  TbxHandle two = formatted("Y", {{0, 1}}, {"#"});
  TbxHandle plain = Add(Text("plain"));
  for (TbxHandle o : {one, two, plain}) CtSetObjectSelected(area_, true, o);
  CtRebuildSelection(area_);
  uint8_t out[256] = {0};
  EXPECT_EQ(CtQueryRefText(area_, out), kCtStyleCommon);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), "#");
  CtSetAttachmentFormat(CtListAt(CtTextAttachmentsOf(two), 0), 1, "0");
  EXPECT_EQ(CtQueryRefText(area_, out), kCtStyleMixed);
  EXPECT_EQ(out[0], 0);
}

}  // namespace
