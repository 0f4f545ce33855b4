// The native text edit without a window: the limit, line ends, undo runs,
// incremental layout against a full one, keys and the mouse, the clipboard
// flavours, drops and the rich-text reader.
#include "gui/text/native_text_edit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gui/frames/key_switch.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_scrap.h"

namespace {

std::u16string U(const char* s) {
  std::u16string out;
  while (*s) out.push_back(char16_t(uint8_t(*s++)));
  return out;
}

std::string A(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 128 ? char(c) : '#');
  return out;
}

struct Edit : testing::Test {
  void SetUp() override { tbx::ResetScrap(); }
  void TearDown() override { tbx::ResetScrap(); }
  NativeTextEdit edit{VRect(10, 20, 200, 100), 0, 0, 2, 1};
  std::string Sel() {
    int32_t s, e;
    edit.GetSelection(&s, &e);
    return std::to_string(s) + ".." + std::to_string(e);
  }
  void Type(const char* s) {
    for (; *s; ++s) edit.KeyDown(uint16_t(std::toupper(*s)), uint16_t(uint8_t(*s)), false, false);
  }
};

TEST_F(Edit, TheTextStopsAt32000CharactersWhateverPutsItThere) {
  edit.SetText(std::u16string(40000, u'x'), false);
  EXPECT_EQ(edit.GetTextLength(), 32000);
  edit.SetSelection(10, 20);
  edit.ReplaceSelection(std::u16string(50, u'y'), false);  // 10 replaced: room for 10
  EXPECT_EQ(edit.GetTextLength(), 32000);
  EXPECT_EQ(edit.GetTextRange(10, 21), std::u16string(10, u'y') + u"x");
  edit.MoveCaret(5);
  Type("z");
  EXPECT_EQ(edit.GetTextLength(), 32000);
  EXPECT_EQ(edit.GetTextRange(5, 6), u"x");
  ASSERT_TRUE(edit.ReadRichText(reinterpret_cast<const uint8_t*>("{\\rtf1 abc}"), 11, true));
  EXPECT_EQ(edit.GetTextLength(), 32000);
}

TEST_F(Edit, LineEndsBecomeCarriageReturns) {
  edit.SetText(U("a\r\nb\nc\rd"), false);
  EXPECT_EQ(edit.GetText(), U("a\rb\rc\rd"));
  EXPECT_EQ(edit.LayoutLineCount(), 4);
  edit.SetText(U("a\r"), false);
  EXPECT_EQ(edit.LayoutLineCount(), 2);  // the empty paragraph after the CR
  edit.SetText(std::u16string(), false);
  EXPECT_EQ(edit.LayoutLineCount(), 1);
  EXPECT_EQ(edit.GetTextRange(0, -1), u"");
}

TEST_F(Edit, ARunOfTypingIsOneChangeAndRedoComesBack) {
  Type("abc");
  edit.KeyDown(kKeyLeft, 0, false, false);
  Type("X");  // not after the run: a change of its own
  EXPECT_EQ(A(edit.GetText()), "abXc");
  edit.Undo();
  EXPECT_EQ(A(edit.GetText()), "abc");
  EXPECT_EQ(Sel(), "2..2");
  edit.Undo();
  EXPECT_EQ(A(edit.GetText()), "");
  EXPECT_FALSE(edit.CanUndo());
  edit.Redo();
  EXPECT_EQ(A(edit.GetText()), "abc");
  edit.Redo();
  EXPECT_EQ(A(edit.GetText()), "abXc");
  EXPECT_FALSE(edit.CanRedo());
  edit.Undo();
  Type("Q");  // a new change drops what could be redone
  EXPECT_FALSE(edit.CanRedo());
  EXPECT_EQ(A(edit.GetText()), "abQc");
}

TEST_F(Edit, FormatChangesUndoToo) {
  edit.SetText(U("bold"), false);
  edit.SetSelection(0, 4);
  NativeCharFormat f;
  f.bold = true;
  edit.SetCharFormat(f, kFormatBold, true);
  edit.SetSelection(1, 1);
  EXPECT_TRUE(edit.GetCharFormat(true).bold);
  edit.Undo();
  edit.SetSelection(1, 2);
  EXPECT_FALSE(edit.GetCharFormat(true).bold);
}

TEST_F(Edit, TypedTextTakesTheFormatSetOnAnEmptySelection) {
  edit.SetText(U("ab"), false);
  edit.MoveCaret(1);
  NativeCharFormat f;
  f.italic = true;
  edit.SetCharFormat(f, kFormatItalic, true);
  Type("x");
  edit.SetSelection(1, 2);
  EXPECT_TRUE(edit.GetCharFormat(true).italic);
  edit.SetSelection(0, 1);
  EXPECT_FALSE(edit.GetCharFormat(true).italic);
}

// Random edits in a wrapping edit: the lines kept incrementally are the
// lines a fresh layout of the same text makes.
TEST_F(Edit, IncrementalLayoutMatchesAFreshOne) {
  edit.SetOption(1, true);
  std::mt19937 random(7);
  const char16_t alphabet[] = u"aaaa bbb cc d eeeeeeeeeeeeeeeeeeeeeee  \r";
  for (int step = 0; step < 600; ++step) {
    const int32_t length = edit.GetTextLength();
    const int32_t at = int32_t(random() % uint32_t(length + 1));
    if (random() % 4 == 0 && length > 0) {
      edit.SetSelection(at, std::min(length, at + int32_t(random() % 12)));
      edit.Clear();
    } else {
      edit.MoveCaret(at);
      std::u16string piece;
      for (uint32_t n = random() % 9 + 1; n > 0; --n)
        piece.push_back(alphabet[random() % (sizeof(alphabet) / 2 - 1)]);
      edit.ReplaceSelection(piece, false);
    }
    if (step % 50 != 49) continue;
    NativeTextEdit fresh(VRect(10, 20, 200, 100), 0, 2, 2, 1);  // bit 1: wrap
    fresh.SetText(edit.GetText(), false);
    ASSERT_EQ(edit.LayoutLineCount(), fresh.LayoutLineCount()) << "step " << step;
    for (int32_t p = 0; p <= edit.GetTextLength(); p += 7) {
      int32_t h1 = 0, h2 = 0;
      const VPoint a = edit.PointFromChar(p, &h1), b = fresh.PointFromChar(p, &h2);
      ASSERT_TRUE(a == b && h1 == h2) << "step " << step << " position " << p;
    }
  }
}

TEST_F(Edit, WrappingBreaksAfterTheLastSpaceThatFits) {
  NativeTextEdit narrow(VRect(0, 0, 60, 100), 0, 2, 0, 0);
  narrow.SetText(U("aaa bbb ccc"), false);
  const int32_t lines = narrow.LayoutLineCount();
  EXPECT_GE(lines, 2);
  int32_t h = 0;
  // The word that does not fit starts a line at the left edge; the space
  // before it stays on the line above.
  int32_t breakAt = 4;
  while (breakAt < 11 && narrow.PointFromChar(breakAt, &h).h != 0) breakAt += 4;
  ASSERT_LT(breakAt, 11);
  EXPECT_GT(narrow.PointFromChar(breakAt, &h).v, narrow.PointFromChar(breakAt - 1, &h).v);
  narrow.SetOption(1, false);
  EXPECT_EQ(narrow.LayoutLineCount(), 1);
  NativeTextEdit tight(VRect(0, 0, 3, 100), 0, 2, 0, 0);
  tight.SetText(U("abc"), false);  // a line holds at least one character
  EXPECT_EQ(tight.LayoutLineCount(), 3);
}

TEST_F(Edit, KeysMoveExtendAndDelete) {
  edit.SetText(U("one two three"), false);
  edit.MoveCaret(0);
  edit.KeyDown(kKeyRight, 0, true, false);  // Control-right: the word's end
  EXPECT_EQ(Sel(), "3..3");
  edit.KeyDown(kKeyRight, 0, true, true);
  EXPECT_EQ(Sel(), "3..7");
  edit.KeyDown(kKeyBackspace, 0, false, false);
  EXPECT_EQ(A(edit.GetText()), "one three");
  edit.KeyDown(145, 0, false, false);  // End
  EXPECT_EQ(Sel(), "9..9");
  edit.KeyDown(144, 0, false, true);  // Shift-Home
  EXPECT_EQ(Sel(), "0..9");
  edit.KeyDown(kKeyLeft, 0, false, false);  // collapses to the start
  EXPECT_EQ(Sel(), "0..0");
  edit.KeyDown(147, 0, false, false);  // forward delete
  EXPECT_EQ(A(edit.GetText()), "ne three");
  edit.KeyDown(kKeyReturn, 13, false, false);
  EXPECT_EQ(A(edit.GetText()), "\rne three");
  edit.KeyDown(kKeyUp, 0, false, false);
  EXPECT_EQ(Sel(), "0..0");
  edit.KeyDown(kKeyDown, 0, false, false);
  EXPECT_EQ(Sel(), "1..1");
  edit.KeyDown('A', 'a', true, false);  // Control-A
  EXPECT_EQ(Sel(), "0..9");
}

// A character of two UTF-16 units (an emoji, a rare CJK character) is one
// character: arrows step over it, Backspace and Delete take it whole, a
// selection never ends inside it, and the 32000 cut keeps it or leaves it.
TEST_F(Edit, ACharacterOfTwoUnitsIsOneCharacter) {
  const std::u16string smile = u"\U0001F600";  // two units
  ASSERT_EQ(smile.size(), 2u);
  edit.SetText(u"a" + smile + u"b", false);
  edit.MoveCaret(1);
  edit.KeyDown(kKeyRight, 0, false, false);
  EXPECT_EQ(Sel(), "3..3") << "over the pair";
  edit.KeyDown(kKeyLeft, 0, false, false);
  EXPECT_EQ(Sel(), "1..1");
  edit.KeyDown(kKeyRight, 0, false, true);
  EXPECT_EQ(Sel(), "1..3") << "a selection takes it whole";
  edit.SetSelection(2, 2);
  EXPECT_EQ(Sel(), "1..1") << "a position inside it is its start";
  edit.MoveCaret(3);
  edit.KeyDown(kKeyBackspace, 0, false, false);
  EXPECT_EQ(edit.GetText(), u"ab");
  edit.SetText(u"a" + smile + u"b", false);
  edit.MoveCaret(1);
  edit.KeyDown(147, 0, false, false);  // forward delete
  EXPECT_EQ(edit.GetText(), u"ab");

  // 31999 units and a pair: the pair does not fit and is left out whole.
  edit.SetText(std::u16string(31999, u'x') + smile + u"y", false);
  EXPECT_EQ(edit.GetTextLength(), 31999);
  EXPECT_EQ(edit.GetTextRange(31998, 31999), u"x");
  edit.SetText(std::u16string(31998, u'x') + smile + u"y", false);
  EXPECT_EQ(edit.GetTextLength(), 32000);
  EXPECT_EQ(edit.GetTextRange(31998, 32000), smile);
}

TEST_F(Edit, ClicksPlaceDoubleClicksTakeAWordShiftClicksExtend) {
  edit.SetText(U("alpha beta gamma"), false);
  int32_t h = 0;
  const VPoint beta = edit.PointFromChar(7, &h);
  edit.MouseDown(beta.h + 1, beta.v + 2, false, 2);
  edit.MouseUp(beta.h + 1, beta.v + 2);
  EXPECT_EQ(Sel(), "6..10");
  const VPoint gamma = edit.PointFromChar(13, &h);
  edit.MouseDown(gamma.h, gamma.v + 2, true, 1);
  edit.MouseUp(gamma.h, gamma.v + 2);
  EXPECT_EQ(Sel(), "6..13");
  const VPoint a = edit.PointFromChar(1, &h);
  edit.MouseDown(a.h, a.v + 2, false, 1);
  edit.MouseMove(beta.h, beta.v + 2);
  edit.MouseUp(beta.h, beta.v + 2);
  EXPECT_EQ(Sel(), "1..7");
  EXPECT_EQ(edit.CharFromPoint(0, 0), 0);         // above and left: the start
  EXPECT_EQ(edit.CharFromPoint(5000, 5000), 16);  // below and right: the end
}

TEST_F(Edit, CopyPutsUnicodeAndMacRomanAndPasteTakesEither) {
  edit.SetText(u"caf\u00e9 \u20ac", false);
  edit.SetSelection(0, 6);
  edit.Copy();
  const TbxHandle h = TbxHandleNew(0);
  EXPECT_EQ(TbxClipboardGet(h, TbxFourCC("utxt"), nullptr), 12);
  EXPECT_EQ(TbxClipboardGet(h, TbxFourCC("TEXT"), nullptr), 6);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(h));
  EXPECT_EQ(bytes[3], 0x8E);  // e acute in Mac Roman
  EXPECT_EQ(bytes[5], 0xDB);  // the euro sign
  TbxClipboardClear();
  TbxClipboardPut(3, TbxFourCC("TEXT"), "x\ry");
  edit.SetSelection(0, -1);
  edit.Paste();
  EXPECT_EQ(A(edit.GetText()), "x\ry");
  TbxHandleDispose(h);
  edit.SetSelection(0, 1);
  edit.Cut();
  EXPECT_EQ(A(edit.GetText()), "\ry");
  edit.Undo();
  EXPECT_EQ(A(edit.GetText()), "x\ry");
}

TEST_F(Edit, PasswordCopiesBullets) {
  edit.SetOption(10, true);
  edit.SetText(U("secret"), false);
  edit.SelectAll();
  edit.Copy();
  const TbxHandle h = TbxHandleNew(0);
  ASSERT_EQ(TbxClipboardGet(h, TbxFourCC("TEXT"), nullptr), 6);
  EXPECT_EQ(std::string(static_cast<const char*>(TbxHandleDeref(h)), 6),
            std::string(6, char(0xA5)));
  TbxHandleDispose(h);
}

TEST_F(Edit, OptionsOutsideTheRangeAndFourteenAreIgnored) {
  EXPECT_EQ(edit.SetOption(14, true), 1);
  EXPECT_FALSE(edit.GetOption(14));
  EXPECT_EQ(edit.SetOption(24, true), 1);
  EXPECT_EQ(edit.SetOption(0, true), 1);
  EXPECT_EQ(edit.SetOption(23, true), 0);
  EXPECT_TRUE(edit.GetOption(23));
  NativeTextEdit flagged(VRect(), 0, (1u << 3) | (1u << 14) | (1u << 21), 0, 0);
  EXPECT_TRUE(flagged.GetOption(3));
  EXPECT_FALSE(flagged.GetOption(14));
  EXPECT_TRUE(flagged.GetOption(21));
}

struct DropLog {
  int32_t kind = 0, length = 0;
  uint8_t value = 0, bytes[3] = {};
  int32_t answer = 0;
};

int32_t LogDrop(NativeTextEdit*, void* host, int32_t kind, const void*, int32_t length, VPoint,
                uint8_t value, const uint8_t* eventBytes) {
  auto* log = static_cast<DropLog*>(host);
  log->kind = kind;
  log->length = length;
  log->value = value;
  std::copy(eventBytes, eventBytes + 3, log->bytes);
  return log->answer;
}

TEST_F(Edit, DropsOfEachKindInsertTheirTextUnlessTheRoutineTakesThem) {
  struct Case {
    int32_t kind;
    std::string data;
    const char* want;
  };
  const std::u16string wide = u"wide";
  const Case cases[] = {
      {kDropRichText, "{\\rtf1 {\\b rich}}", "richAB"},
      {kDropUnicodeText,
       std::string(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * 2), "wideAB"},
      {kDropMacText, std::string("mac\0junk", 8), "macAB"},
      {kDropMacText2, std::string("m2\0", 3), "m2AB"},
  };
  const uint8_t bytes[3] = {6, 7, 8};
  for (const Case& c : cases) {
    edit.SetText(U("AB"), false);
    DropLog log;
    edit.SetDropRoutine(&LogDrop, &log);
    EXPECT_EQ(edit.Drop(c.kind, c.data.data(), int32_t(c.data.size()), VPoint{0, 0}, 9, bytes), 1);
    EXPECT_EQ(A(edit.GetText()), c.want) << c.kind;
    EXPECT_EQ(log.kind, c.kind);
    EXPECT_EQ(log.value, 9);
    EXPECT_EQ(log.bytes[2], 8);
    log.answer = 5;  // taken: the edit leaves its text
    EXPECT_EQ(edit.Drop(c.kind, c.data.data(), int32_t(c.data.size()), VPoint{0, 0}, 9, bytes), 5);
    EXPECT_EQ(A(edit.GetText()), c.want);
  }
  EXPECT_EQ(edit.Drop(5, "x", 1, VPoint{}, 0, bytes), 0);
}

// --- The rich-text reader ---------------------------------------------------------------

struct RtfCase {
  const char* name;
  std::string rtf;
  const char* text;
};

TEST(RichText, ReadsTextAndSkipsWhatItDoesNotShow) {
  const RtfCase cases[] = {
      {"plain", "{\\rtf1 Hello}", "Hello"},
      {"paragraphs", "{\\rtf1 a\\par b\\line c\\tab d}", "a\rb\rc\td"},
      {"escapes", "{\\rtf1 \\{x\\}\\\\}", "{x}\\"},
      {"hex", "{\\rtf1 caf\\'e9}", "caf#"},
      {"unicode with its stand-in skipped", "{\\rtf1 \\u8364?euro}", "#euro"},
      {"negative unicode", "{\\rtf1 \\u-4064?}", "#"},
      {"uc2", "{\\rtf1 \\uc2\\u233 xy!}", "#!"},
      {"destinations", "{\\rtf1{\\*\\generator Gen;}{\\info{\\title T}}x}", "x"},
      {"font and colour tables",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}y}", "y"},
      {"file line ends", "{\\rtf1 a\r\nb}", "ab"},
      {"unclosed", "{\\rtf1 open {\\b bold", "open bold"},
      {"text after the outer group", "{\\rtf1 in}out", "in"},
      {"a hex escape at the end", "{\\rtf1 x\\'", "x"},
      {"a control word at the end", "{\\rtf1 x\\b", "x"},
  };
  for (const RtfCase& c : cases) {
    NativeRichText out;
    ASSERT_TRUE(ReadRichTextBuffer(reinterpret_cast<const uint8_t*>(c.rtf.data()),
                                   int32_t(c.rtf.size()), NativeCharFormat{}, &out))
        << c.name;
    EXPECT_EQ(A(out.text), c.text) << c.name;
    EXPECT_EQ(out.formats.size(), out.text.size()) << c.name;
  }
  NativeRichText out;
  EXPECT_FALSE(ReadRichTextBuffer(reinterpret_cast<const uint8_t*>("plain"), 5, {}, &out));
  EXPECT_FALSE(ReadRichTextBuffer(nullptr, 0, {}, &out));
}

TEST(RichText, FormatsFollowTheControlWordsAndGroups) {
  const std::string rtf =
      "{\\rtf1{\\fonttbl{\\f0 Courier;}{\\f1 Times;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "a{\\b b{\\i c}}\\ul d\\ulnone\\strike e\\strike0\\fs48 f\\cf1 g\\f1 h}";
  NativeRichText out;
  ASSERT_TRUE(ReadRichTextBuffer(reinterpret_cast<const uint8_t*>(rtf.data()), int32_t(rtf.size()),
                                 NativeCharFormat{}, &out));
  ASSERT_EQ(A(out.text), "abcdefgh");
  EXPECT_FALSE(out.formats[0].bold);
  EXPECT_TRUE(out.formats[1].bold);
  EXPECT_TRUE(out.formats[2].bold && out.formats[2].italic);
  EXPECT_TRUE(out.formats[3].underline && !out.formats[3].bold);
  EXPECT_TRUE(out.formats[4].strikeout && !out.formats[4].underline);
  EXPECT_EQ(out.formats[5].points, 24);
  EXPECT_EQ(out.formats[6].color, 0x0000FFu);  // COLORREF red
  EXPECT_EQ(out.formats[7].face, "Times");
}

// Deep nesting, long words and numbers, and a text past the limit stay
// inside the buffer and the limits.
TEST(RichText, HostileInputStaysBounded) {
  std::string deep = "{\\rtf1 a";
  for (int i = 0; i < 10000; ++i) deep += "{\\b ";
  deep += "hidden";
  for (int i = 0; i < 10000; ++i) deep += "}";
  deep += "z}";
  NativeRichText out;
  ASSERT_TRUE(ReadRichTextBuffer(reinterpret_cast<const uint8_t*>(deep.data()),
                                 int32_t(deep.size()), {}, &out));
  EXPECT_EQ(A(out.text).substr(0, 1), "a");
  EXPECT_EQ(A(out.text).back(), 'z');
  EXPECT_EQ(A(out.text).find("hidden"), std::string::npos);  // beyond 64 groups: skipped

  const std::string word = "{\\rtf1 \\" + std::string(5000, 'q') + "123456789012345678901 x}";
  ASSERT_TRUE(ReadRichTextBuffer(reinterpret_cast<const uint8_t*>(word.data()),
                                 int32_t(word.size()), {}, &out));
  EXPECT_EQ(A(out.text), "x");

  const std::string fs = "{\\rtf1 \\fs99999999999999 y}";
  ASSERT_TRUE(ReadRichTextBuffer(reinterpret_cast<const uint8_t*>(fs.data()), int32_t(fs.size()),
                                 {}, &out));
  EXPECT_GT(out.formats[0].points, 0);

  const std::string longText = "{\\rtf1 " + std::string(40000, 'w') + "}";
  ASSERT_TRUE(ReadRichTextBuffer(reinterpret_cast<const uint8_t*>(longText.data()),
                                 int32_t(longText.size()), {}, &out));
  EXPECT_EQ(out.text.size(), 32000u);
}

}  // namespace
