#include "chart/module/document/ct_text_editing.h"

#include <string>

#include "chart/testing/text_object_fixture.h"
#include "platform/tbx_sound.h"

namespace {

class TextEditingTest : public TextObjectTest {};

enum Op { kType, kBackspace, kDelete, kArrowRight };

// Edits around attachments keep each attachment whole: an edit touching
// one takes all of it, and the ones after the edit move with the text.
TEST_F(TextEditingTest, EditsKeepAttachmentsWhole) {
  struct Case {
    const char* what;
    const char* shown;
    Spans spans;
    int start, end;
    Op op;
    const char* wantText;
    Spans wantSpans;
    std::pair<int, int> wantSelection;
  } cases[] = {
      {"typing at a caret inside an attachment replaces it",
       "abXYZcd",
       {{2, 3}},
       3,
       3,
       kType,
       "abqcd",
       {},
       {3, 3}},
      {"typing before an attachment moves it",
       "abXYZcd",
       {{2, 3}},
       1,
       1,
       kType,
       "aqbXYZcd",
       {{3, 3}},
       {2, 2}},
      {"typing right after an attachment leaves it",
       "abXYZcd",
       {{2, 3}},
       5,
       5,
       kType,
       "abXYZqcd",
       {{2, 3}},
       {6, 6}},
      {"backspace after an attachment deletes all of it",
       "abXYZcd",
       {{2, 3}},
       5,
       5,
       kBackspace,
       "abcd",
       {},
       {2, 2}},
      {"backspace after a plain character deletes it",
       "abXYZcd",
       {{2, 3}},
       7,
       7,
       kBackspace,
       "abXYZc",
       {{2, 3}},
       {6, 6}},
      {"backspace at the start changes nothing",
       "abXYZcd",
       {{2, 3}},
       0,
       0,
       kBackspace,
       "abXYZcd",
       {{2, 3}},
       {0, 0}},
      {"a deletion meeting part of an attachment takes it whole",
       "abXYZcd",
       {{2, 3}},
       1,
       3,
       kDelete,
       "acd",
       {},
       {1, 1}},
      {"a deletion between attachments moves the later one",
       "aXXbYYc",
       {{1, 2}, {4, 2}},
       3,
       4,
       kDelete,
       "aXXYYc",
       {{1, 2}, {3, 2}},
       {3, 3}},
      {"an arrow into an attachment selects it whole",
       "abXYZcd",
       {{2, 3}},
       2,
       2,
       kArrowRight,
       "abXYZcd",
       {{2, 3}},
       {2, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbxHandle text = Text(c.shown, c.spans);
    Select(text, c.start, c.end);
    switch (c.op) {
      case kType: CtTypeKey(area_, 'q', text); break;
      case kBackspace: CtBackspaceKey(area_, text); break;
      case kDelete: CtDeleteTextSelection(area_, text); break;
      case kArrowRight: CtMoveKey(area_, 29, text); break;
    }
    EXPECT_EQ(TextOf(text), c.wantText);
    EXPECT_EQ(SpansOf(text), c.wantSpans);
    EXPECT_EQ(SelectionOf(text), c.wantSelection);
    if (c.wantSpans.empty()) {
      EXPECT_FALSE(CtTextAttachmentsOf(text)) << "an emptied list goes";
    }
    CtDisposeObject(area_, &text);
  }
}

TEST_F(TextEditingTest, AClickInsideAnAttachmentSelectsItWhole) {
  TbxHandle text = Edited(Text("abXYZcd", {{2, 3}}));
  CtSyncTextRects(area_, text);
  TbxPoint p = TbxTextEditGetPoint(3, Record(text));
  p.v = int16_t(p.v - 2);  // within the line, above its baseline
  CtClickText(area_, p, false, text);
  EXPECT_EQ(SelectionOf(text), std::make_pair(2, 5));
}

// An attachment inserted between two others keeps the list ordered; a
// deletion covering the first and the new one removes exactly those.
TEST_F(TextEditingTest, AnAttachmentInsertedBetweenTwoKeepsTheOrder) {
  TbxHandle text = Text("aXXbYYc", {{1, 2}, {4, 2}});
  Select(text, 3, 3);
  ASSERT_TRUE(CtInsertAttachmentText(area_, false, Variable('z'), "ZZ", 2, text));
  EXPECT_EQ(TextOf(text), "aXXZZbYYc");
  EXPECT_EQ(SpansOf(text), (Spans{{1, 2}, {3, 2}, {6, 2}}));
  EXPECT_EQ(NamesOf(text), "vzw");
  Select(text, 1, 5);
  ASSERT_TRUE(CtDeleteTextSelection(area_, text));
  EXPECT_EQ(TextOf(text), "abYYc");
  EXPECT_EQ(SpansOf(text), (Spans{{2, 2}}));
  EXPECT_EQ(NamesOf(text), "w");
  CtDisposeObject(area_, &text);
}

// 32760 characters are the most a text holds: typing, inserting an
// attachment and pasting stop there with a beep, changing nothing.
TEST_F(TextEditingTest, EditsStopAtTheTextLimit) {
  struct Case {
    const char* what;
    bool paste;      // else an attachment's text
    int32_t before;  // characters in the text
    int32_t added;
    bool passes;
  } cases[] = {
      {"an attachment reaching 32760 passes", false, 32757, 3, true},
      {"an attachment reaching 32761 beeps", false, 32758, 3, false},
      {"a paste reaching 32760 passes", true, 32750, 10, true},
      {"a paste reaching 32761 beeps", true, 32751, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbxHandle text = Text(std::string(size_t(c.before), 'a'));
    Select(text, c.before, c.before);
    const int32_t beeps = tbx::BeepCount();
    bool done = false;
    if (c.paste) {
      TbxHandle source = Text(std::string(size_t(c.added), 'b'));
      Select(source, 0, c.added);
      TbxTextEditCopy(Record(source));
      CtDisposeObject(area_, &source);
      done = CtPasteTextChecked(area_, c.added, text);
    } else {
      done = CtInsertAttachmentText(area_, false, Variable('z'), "ZZZ", c.added, text);
    }
    EXPECT_EQ(done, c.passes);
    EXPECT_EQ(int32_t(TextOf(text).size()), c.before + (c.passes ? c.added : 0));
    EXPECT_EQ(tbx::BeepCount(), beeps + (c.passes ? 0 : 1));
    EXPECT_EQ(SpansOf(text).size(), c.passes && !c.paste ? 1u : 0u);
    CtDisposeObject(area_, &text);
  }
}

// A copied range brings its characters with their styles and copies of
// its attachments, counted from where it lands.
TEST_F(TextEditingTest, ACopiedRangeBringsItsStylesAndAttachments) {
  TbxHandle source = Text("one XY two", {{4, 2}});
  TbxTextStyle bold;
  bold.face = 1;
  Select(source, 4, 6);
  TbxTextEditSetStyle(kTbxDoFace, bold, false, Record(source));
  TbxHandle destination = Text("ab", {{0, 1}});
  Select(source, 3, 7);
  Select(destination, 2, 2);
  TbxHandle list = CtTextAttachmentsOf(destination);
  ASSERT_TRUE(CtCopyTextRange(area_, false, Record(source), Record(destination),
                              CtTextAttachmentsOf(source), &list));
  CtSetTextAttachments(destination, list);
  EXPECT_EQ(TextOf(destination), "ab XY ");
  EXPECT_EQ(SpansOf(destination), (Spans{{0, 1}, {3, 2}}));
  EXPECT_EQ(NamesOf(destination), "vv");
  EXPECT_EQ(TbxTextEditStyleAt(Record(destination), 3).face, 1);
  EXPECT_EQ(TbxTextEditStyleAt(Record(destination), 2).face, 0);
  EXPECT_EQ(SpansOf(source), (Spans{{4, 2}})) << "the source keeps its own";
  CtDisposeObject(area_, &source);
  CtDisposeObject(area_, &destination);
}

// A replaced attachment text moves only the attachments after it, also
// when the attachment was empty.
TEST_F(TextEditingTest, AReplacedAttachmentTextMovesTheLaterOnes) {
  TbxHandle text = Text("aXbYc", {{1, 1}, {3, 1}});
  CtReplaceAttachmentText(area_, 1, "LONG", 4, text);
  EXPECT_EQ(TextOf(text), "aLONGbYc");
  EXPECT_EQ(SpansOf(text), (Spans{{1, 4}, {6, 1}}));
  CtReplaceAttachmentText(area_, 1, "", 0, text);
  EXPECT_EQ(TextOf(text), "abYc");
  EXPECT_EQ(SpansOf(text), (Spans{{1, 0}, {2, 1}}));
  CtReplaceAttachmentText(area_, 1, "Q", 1, text);
  EXPECT_EQ(TextOf(text), "aQbYc");
  EXPECT_EQ(SpansOf(text), (Spans{{1, 1}, {3, 1}}));
  CtDisposeObject(area_, &text);
}

// Damaged attachment blocks (too small to hold their fields) are passed
// over by every list operation.
TEST_F(TextEditingTest, ABlockTooSmallForAnAttachmentIsPassedOver) {
  TbxHandle text = Text("aXXb", {{1, 2}});
  TbxHandle list = CtTextAttachmentsOf(text);
  TbxHandle tiny = CtNewHandle(3);
  ASSERT_EQ(CtInsertAttachment(list, 1, tiny), 0);
  int32_t start = 2, end = 2;
  CtSnapToAttachments(list, &start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(CtAttachmentIndexAt(4, list), 2);
  Select(text, 3, 4);
  EXPECT_TRUE(CtTypeKey(area_, 'q', text));
  EXPECT_EQ(TextOf(text), "aXXq");
  EXPECT_EQ(CtGetAttachmentText(tiny), "");
  CtDisposeObject(area_, &text);
}

}  // namespace
