#include "chart/module/editor/ct_text_undo.h"

#include <string>

#include "chart/module/editor/ct_attribute_commands.h"
#include "chart/module/editor/ct_edited_text.h"
#include "chart/module/editor/ct_menu_handlers.h"
#include "chart/module/editor/ct_text_clipboard.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/testing/text_object_fixture.h"
#include "platform/tbx_memory.h"

namespace {

constexpr OSType kTextType = 0x54455854;  // 'TEXT'

class TextUndoTest : public TextObjectTest {
 protected:
  void Type(const std::string& keys) {
    for (char c : keys) CtEditedTextKey(area_, uint8_t(c));
  }
  static std::string Clipboard() {
    const TbxHandle h = TbxHandleNew(0);
    const int32_t n = TbxClipboardGet(h, kTextType, nullptr);
    std::string s = n > 0 ? std::string(static_cast<const char*>(CtHandleData(h)), size_t(n)) : "";
    TbxHandleDispose(h);
    return s;
  }
  static void PutClipboard(const std::string& s) {
    TbxClipboardClear();
    TbxClipboardPut(int32_t(s.size()), kTextType, s.data());
  }
};

// Undo takes an edit of the text being edited back, redo makes it again,
// and a second undo takes it back once more: the text and its
// attachments are as they were each time.
TEST_F(TextUndoTest, UndoAndRedoOfTypingAndClearing) {
  struct Case {
    const char* what;
    const char* shown;
    Spans spans;
    int start, end;
    const char* keys;  // \b is backspace, \x1c the left arrow; "" clears
    const char* edited;
  } cases[] = {
      {"typing at the end", "xy", {}, 2, 2, "abc", "xyabc"},
      {"typing over a selection", "hello", {}, 1, 4, "a", "hao"},
      {"backspaces before the typed run", "hello", {}, 5, 5, "\b\b", "hel"},
      {"typing then a backspace", "ab", {}, 2, 2, "cd\b", "abc"},
      {"typing over an attachment", "aXYb", {{1, 2}}, 2, 2, "q", "aqb"},
      {"a backspace taking an attachment", "aXYb", {{1, 2}}, 3, 3, "\b", "ab"},
      {"clearing a selection", "hello", {}, 0, 2, "", "llo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbxHandle text = Edited(Text(c.shown, c.spans));
    Select(text, c.start, c.end);
    if (*c.keys) Type(c.keys);
    else CtEditMenu(area_, 6);
    ASSERT_EQ(TextOf(text), c.edited);
    const Spans editedSpans = SpansOf(text);
    CtUndo(area_);
    EXPECT_EQ(TextOf(text), c.shown) << "undone";
    EXPECT_EQ(SpansOf(text), c.spans);
    CtUndo(area_);
    EXPECT_EQ(TextOf(text), c.edited) << "redone";
    EXPECT_EQ(SpansOf(text), editedSpans);
    CtUndo(area_);
    EXPECT_EQ(TextOf(text), c.shown) << "undone again";
    EXPECT_EQ(SpansOf(text), c.spans);
    CtEndTextEdit(area_, text);
  }
}

// Two swaps bring back the text's styles and attachments exactly.
TEST_F(TextUndoTest, TheTextSwapKeepsStylesAndAttachments) {
  TbxHandle text = Edited(Text("one XY two", {{4, 2}}));
  TbxTextStyle bold;
  bold.face = 1;
  Select(text, 4, 6);
  TbxTextEditSetStyle(kTbxDoFace, bold, false, Record(text));
  Select(text, 2, 8);
  Type("Q");
  EXPECT_EQ(TextOf(text), "onQwo");
  CtUndo(area_);
  EXPECT_EQ(TextOf(text), "one XY two");
  EXPECT_EQ(SpansOf(text), (Spans{{4, 2}}));
  EXPECT_EQ(NamesOf(text), "v");
  EXPECT_EQ(TbxTextEditStyleAt(Record(text), 4).face, 1);
  EXPECT_EQ(TbxTextEditStyleAt(Record(text), 6).face, 0);
  CtUndo(area_);
  CtUndo(area_);
  EXPECT_EQ(TbxTextEditStyleAt(Record(text), 5).face, 1);
  EXPECT_EQ(SpansOf(text), (Spans{{4, 2}}));
}

// Moving the insertion point closes the typed run: undo then takes back
// only what was typed after the move.
TEST_F(TextUndoTest, AMoveOfTheInsertionPointStartsANewStep) {
  TbxHandle text = Edited(Text("ab"));
  Select(text, 2, 2);
  Type("cd");
  Type("\x1c");
  Type("X");
  EXPECT_EQ(TextOf(text), "abcXd");
  CtUndo(area_);
  EXPECT_EQ(TextOf(text), "abcd");
  CtUndo(area_);
  EXPECT_EQ(TextOf(text), "abcXd");
}

// Cut, copy and paste of the edited text are steps too: the clipboard
// gets back what it held before, and redo does the command again.
TEST_F(TextUndoTest, CutCopyAndPasteUndoWithTheClipboard) {
  TbxHandle text = Edited(Text("hello"));
  PutClipboard("old");
  Select(text, 0, 2);
  ASSERT_EQ(CtCutText(area_), 0);
  EXPECT_EQ(TextOf(text), "llo");
  EXPECT_EQ(Clipboard(), "he");
  CtUndo(area_);
  EXPECT_EQ(TextOf(text), "hello");
  EXPECT_EQ(Clipboard(), "old");
  CtUndo(area_);
  EXPECT_EQ(TextOf(text), "llo") << "redo cuts again";
  EXPECT_EQ(Clipboard(), "he");

  PutClipboard("old");
  Select(text, 1, 3);
  ASSERT_EQ(CtCopyText(area_), 0);
  EXPECT_EQ(Clipboard(), "lo");
  CtUndo(area_);
  EXPECT_EQ(Clipboard(), "old");
  CtUndo(area_);
  EXPECT_EQ(Clipboard(), "lo");
  EXPECT_EQ(TextOf(text), "llo") << "a copy leaves the text alone";

  PutClipboard("ZZ");
  Select(text, 1, 1);
  ASSERT_EQ(CtPasteText(area_), 0);
  EXPECT_EQ(TextOf(text), "lZZlo");
  CtUndo(area_);
  EXPECT_EQ(TextOf(text), "llo");
  CtUndo(area_);
  EXPECT_EQ(TextOf(text), "lZZlo");
}

// Copied text keeps its attachments for a paste while the clipboard is the
// module's own; once another program changes it, its plain text is pasted.
TEST_F(TextUndoTest, PastedModuleTextBringsItsAttachments) {
  TbxHandle text = Edited(Text("aXYb", {{1, 2}}));
  Select(text, 0, 3);
  ASSERT_EQ(CtCopyText(area_), 0);
  Select(text, 4, 4);
  ASSERT_EQ(CtPasteText(area_), 0);
  EXPECT_EQ(TextOf(text).substr(0, 4), "aXYb");
  EXPECT_EQ(SpansOf(text).size(), 2u);
  CtUndo(area_);
  EXPECT_EQ(TextOf(text), "aXYb");
  EXPECT_EQ(SpansOf(text), (Spans{{1, 2}}));
  PutClipboard("plain");
  Select(text, 0, 0);
  ASSERT_EQ(CtPasteText(area_), 0);
  EXPECT_EQ(TextOf(text), "plainaXYb");
  EXPECT_EQ(SpansOf(text), (Spans{{6, 2}}));
}

// A style or justification change of the edited text's selection is undo
// kind 9: undo swaps the old styles back, redo the new ones.
TEST_F(TextUndoTest, StyleChangesOfTheEditedTextUndo) {
  TbxHandle text = Edited(Text("plain words"));
  Select(text, 0, 5);
  CtCmdTextStyle(area_, 1, false);
  uint8_t kind = 0;
  CtUndoIsDone(area_, &kind);
  EXPECT_EQ(kind, kCtUndoTextStyle);
  EXPECT_EQ(TbxTextEditStyleAt(Record(text), 0).face, 1);
  EXPECT_EQ(TbxTextEditStyleAt(Record(text), 6).face, 0) << "only the selection";
  CtUndo(area_);
  EXPECT_EQ(TbxTextEditStyleAt(Record(text), 0).face, 0);
  CtUndo(area_);
  EXPECT_EQ(TbxTextEditStyleAt(Record(text), 4).face, 1);
  CtCmdJustification(area_, 1);
  EXPECT_EQ(TbxTextEditGetAlign(Record(text)), 1);
  CtUndo(area_);
  EXPECT_EQ(TbxTextEditGetAlign(Record(text)), 0);
  EXPECT_EQ(TbxTextEditStyleAt(Record(text), 4).face, 1) << "the styles stay";
}

// Selected text objects (not being edited) take a style over their whole
// text as undo kind 8: undo gives each its own styles and justification
// back, redo the new ones.
TEST_F(TextUndoTest, StyleChangesOfSelectedTextObjectsUndo) {
  TbxHandle mixed = Add(Text("ab cd"));
  TbxTextStyle big;
  big.size = 18;
  Select(mixed, 3, 5);
  TbxTextEditSetStyle(kTbxDoSize, big, false, Record(mixed));
  TbxHandle plain = Add(Text("ef"));
  CtSetObjectSelected(area_, true, mixed);
  CtSetObjectSelected(area_, true, plain);
  CtRebuildSelection(area_);
  CtCmdTextStyle(area_, 1, false);
  CtCmdJustification(area_, -1);
  EXPECT_EQ(TbxTextEditStyleAt(Record(mixed), 0).face, 1);
  EXPECT_EQ(TbxTextEditGetAlign(Record(plain)), -1);
  CtUndo(area_);
  EXPECT_EQ(TbxTextEditGetAlign(Record(plain)), 0) << "the justification undone";
  EXPECT_EQ(TbxTextEditStyleAt(Record(mixed), 0).face, 1) << "the earlier step stays";
  CtUndo(area_);
  EXPECT_EQ(TbxTextEditGetAlign(Record(plain)), -1);
  CtCmdTextStyle(area_, 0, false);
  EXPECT_EQ(TbxTextEditStyleAt(Record(plain), 1).face, 0);
  CtUndo(area_);
  EXPECT_EQ(TbxTextEditStyleAt(Record(plain), 1).face, 1);
  EXPECT_EQ(TbxTextEditStyleAt(Record(mixed), 4).face, 1);
  EXPECT_EQ(TbxTextEditStyleAt(Record(mixed), 4).size, 18) << "each run keeps its size";
  EXPECT_EQ(TbxTextEditStyleAt(Record(mixed), 0).size, 12);
  CtUndo(area_);
  EXPECT_EQ(TbxTextEditStyleAt(Record(mixed), 4).face, 0);
}

}  // namespace
