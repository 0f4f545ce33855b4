// Entry filters: parsing, templates and sets, typing over masks, clicks,
// pastes, values laid into masks, the length limit, named filters, and the
// same rules on platform text-edit records.
#include "forms/entry/entry_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "drawing/looks/appearance_manager.h"
#include "forms/context/form_test_support.h"
#include "forms/entry/filtered_text_edit.h"
#include "gui/frames/key_switch.h"
#include "gui/frames/vwindow.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_scrap.h"
#include "platform/tbx_script.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "maintenance/open/database_files.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

std::string P(const std::string& s) { return std::string(1, char(s.size())) + s; }
const unsigned char* U(const std::string& p) {
  return reinterpret_cast<const unsigned char*>(p.data());
}

struct Parsed {
  explicit Parsed(const std::string& text) {
    const std::string p = P(text);
    filter = ParseEntryFilter(U(p), templ);
  }
  ~Parsed() { DisposeEntryFilter(filter); }
  std::string Template() const {
    return std::string(reinterpret_cast<const char*>(templ + 1), templ[0]);
  }
  TbxHandle filter{};
  unsigned char templ[256] = {};
};

// Types keys into a masked text from its first placeholder; the last result.
int16_t Type(const Parsed& f, std::string* text, int32_t* caret, const std::string& keys) {
  int16_t result = kMaskKeyTaken;
  for (const char k : keys) result = MaskedKey(f.filter, text, caret, uint8_t(k));
  return result;
}

TEST(EntryFilters, TemplatesAndRuns) {
  struct Case {
    const char* filter;
    const char* templ;
    int32_t positions;
  };
  const Case cases[] = {
      {"(###) ###-####", "(___) ___-____", 10},
      {"!*###", "***", 3},
      {"&9(###) ###", "(___) ___", 6},
      {"abc", "abc", 0},
  };
  for (const Case& c : cases) {
    Parsed f(c.filter);
    EXPECT_EQ(f.Template(), c.templ) << c.filter;
    EXPECT_TRUE(FilterHasMask(f.filter)) << c.filter;
    EXPECT_EQ(CountFilterPositions(f.filter), c.positions) << c.filter;
  }
  Parsed none("");
  EXPECT_FALSE(none.filter);
  EXPECT_EQ(CountFilterPositions(none.filter), -1);
  Parsed setOnly("&9");
  EXPECT_TRUE(IsSetOnlyFilter(setOnly.filter));
  EXPECT_FALSE(FilterHasMask(setOnly.filter));
  EXPECT_EQ(CountFilterPositions(setOnly.filter), -1);
  EXPECT_EQ(setOnly.Template(), "");
  // A selector at the very end does nothing.
  Parsed trailing("##&");
  EXPECT_EQ(trailing.Template(), "__");
}

TEST(EntryFilters, SetsOfRuns) {
  struct Case {
    const char* filter;
    const char* allowed;
    const char* refused;
  };
  const Case cases[] = {
      {"&9###", "0123456789", "aZ-"},
      {"&A#", "AZ", "az0"},
      {"&a#", "AZaz", "0-"},
      {"&@#", "09AZaz", "-_ "},
      {"&\"a-e;x\"##", "abcdex", "fwyzA"},
      {"&\"-;0-9\"##", "-0459", "a+"},
      {"###", "a-Z \x80", ""},
  };
  for (const Case& c : cases) {
    Parsed f(c.filter);
    EntryFilterRun run;
    ASSERT_TRUE(FilterRunAt(f.filter, 0, &run)) << c.filter;
    for (const char* a = c.allowed; *a; ++a) EXPECT_TRUE(run.Allows(uint8_t(*a))) << c.filter << *a;
    for (const char* r = c.refused; *r; ++r)
      EXPECT_FALSE(run.Allows(uint8_t(*r))) << c.filter << *r;
  }
}

TEST(EntryFilters, TypingOverAPhoneMask) {
  Parsed f("(###) ###-####");
  std::string text = f.Template();
  int32_t caret = 1;
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(MaskedKey(f.filter, &text, &caret, uint8_t('0' + i)), kMaskKeyTaken);
  EXPECT_EQ(text, "(012) 345-678_");
  EXPECT_EQ(MaskedKey(f.filter, &text, &caret, '9'), kMaskKeyLeft);
  EXPECT_EQ(text, "(012) 345-6789");
  EXPECT_EQ(caret, int32_t(text.size()));
}

TEST(EntryFilters, RefusalsUpperCaseAndBackspace) {
  Parsed digits("&9###");
  std::string text = digits.Template();
  int32_t caret = 0;
  tbx::ResetSound();
  EXPECT_EQ(Type(digits, &text, &caret, "a"), kMaskKeyRefused);
  EXPECT_EQ(text, "___");
  EXPECT_EQ(caret, 0);
  EXPECT_EQ(tbx::BeepCount(), 0);
  // Up and down are never typed.
  EXPECT_EQ(Type(digits, &text, &caret, "\x1e"), kMaskKeyRefused);

  Parsed upper("~a##");
  text = upper.Template();
  caret = 0;
  Type(upper, &text, &caret, "ab");
  EXPECT_EQ(text, "AB");

  // Backspace on the first position of the second run: the placeholder
  // goes back where it was, the caret to the first run's last position.
  Parsed two("##-##");
  text = "12-34";
  caret = 3;
  EXPECT_EQ(Type(two, &text, &caret, "\b"), kMaskKeyTaken);
  EXPECT_EQ(text, "12-_4");
  EXPECT_EQ(caret, 1);
  EXPECT_EQ(FilterPositionWord(two.filter), 1);
  // Arrows move without typing; Delete on the last position stays there.
  caret = 4;
  Type(two, &text, &caret, "\x7f");
  EXPECT_EQ(text, "12-__");
  EXPECT_EQ(caret, 4);
  Type(two, &text, &caret, "\x1c\x1c");
  EXPECT_EQ(caret, 1);
  EXPECT_EQ(text, "12-__");
  // Before the first position Backspace stays put.
  caret = 0;
  Type(two, &text, &caret, "\b");
  EXPECT_EQ(caret, 0);
  EXPECT_EQ(text, "_2-__");
}

TEST(EntryFilters, ClicksSnapToPlaceholders) {
  Parsed f("(###) ###");
  EXPECT_EQ(SnapMaskCaret(f.filter, 2, 9), 2);  // inside a run
  EXPECT_EQ(SnapMaskCaret(f.filter, 4, 9), 6);  // on ") ": the next run
  EXPECT_EQ(SnapMaskCaret(f.filter, 0, 9), 1);  // on "(": the next run
  EXPECT_EQ(SnapMaskCaret(f.filter, 9, 9), 8);  // past the end: the last run's end
  Parsed tail("##ab");
  EXPECT_EQ(SnapMaskCaret(tail.filter, 3, 4), 1);  // a literal after the last run
}

TEST(EntryFilters, ValuesLaidIntoMasks) {
  int32_t caret = -1;
  Parsed digits("&9(###) ###");
  EXPECT_EQ(LayValueIntoMask(digits.filter, digits.Template(), "(555) 123", &caret), "(555) 123");
  EXPECT_EQ(caret, 1);
  Parsed any("(###) ###");
  EXPECT_EQ(LayValueIntoMask(any.filter, any.Template(), "(555) 123", &caret), "((55) 5) ");
  Parsed literals("abc");
  LayValueIntoMask(literals.filter, literals.Template(), "x", &caret);
  EXPECT_EQ(caret, kCaretAtEnd);
  EXPECT_EQ(ExtractMaskedText(digits.filter, "(555) 1_3"), "5551_3");
}

TEST(EntryFilters, SetOnlyFiltersAndTheLengthLimit) {
  Parsed digits("&9");
  EXPECT_EQ(FilterThroughSet(digits.filter, "a1b2"), "12");
  for (const uint8_t k : {uint8_t('5'), uint8_t(8), uint8_t(127), uint8_t(28), uint8_t(31)}) {
    uint8_t key = k;
    EXPECT_TRUE(SetFilterPasses(digits.filter, &key)) << int(k);
  }
  uint8_t letter = 'x';
  EXPECT_FALSE(SetFilterPasses(digits.filter, &letter));
  Parsed upper("~a");
  uint8_t lower = 'q';
  EXPECT_TRUE(SetFilterPasses(upper.filter, &lower));
  EXPECT_EQ(lower, 'Q');

  const int32_t limit = UnmaskedLengthLimit(TbxHandle{});
  EXPECT_EQ(limit, kEntryTextLimit);
  EXPECT_FALSE(RefusedByLengthLimit(limit, kEntryTextLimit - 1, true, 'a'));
  EXPECT_TRUE(RefusedByLengthLimit(limit, kEntryTextLimit, true, 'a'));
  EXPECT_FALSE(RefusedByLengthLimit(limit, kEntryTextLimit, false, 'a'));
  EXPECT_FALSE(RefusedByLengthLimit(limit, kEntryTextLimit, true, 8));
  SetFilterPositionWord(digits.filter, 5);
  EXPECT_EQ(UnmaskedLengthLimit(digits.filter), 5);
}

// ---- the filtered edit in a window ----

class FilteredEdits : public testing::Test {
 protected:
  void SetUp() override {
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    tbx::ResetInput();
    tbx::ResetScript();
    tbx::ResetScrap();
    tbx::ResetSound();
    tbx::SetClock(&clock_);
    VI_CreateManager();
    window_ = new VWindow(nullptr, kWindowDocument, true, false, true);
    window_->SetSize(240, 120, 0);
    const VRect rect(10, 10, 220, 30);
    edit_ = new VFilteredTextEdit(window_, 0x1 | 0x40000, &rect, nullptr, nullptr);
  }
  void TearDown() override {
    delete window_;
    DeleteVIManager();
    tbx::ResetScrap();
    tbx::ResetToolboxWindows();
    tbx::ResetPorts();
    if (madeMgr_) DeleteGlobalMemoryMgr();
  }
  int16_t Key(uint8_t c) {
    uint16_t key = 0;
    if (c == 8) key = kKeyBackspace;
    if (c == 28) key = kKeyLeft;
    if (c == 29) key = kKeyRight;
    const VKeySwitch k(c >= 32 ? uint16_t(c) : 0, key != 0 ? key : c, false, false, false);
    return edit_->HandleKeyDown(k);
  }
  int16_t Keys(const std::string& keys) {
    int16_t r = 0;
    for (const char c : keys) r = Key(uint8_t(c));
    return r;
  }
  void Format(const std::string& f) {
    const std::string p = P(f);
    edit_->SetFormat(U(p));
  }
  void SetValue(const std::string& v) {
    VMacText text;
    text.FromBlock(v.data(), 0, int32_t(v.size()), kEncodingMacRoman);
    edit_->SetText(text, false);
  }
  tbx::FakeClock clock_;
  VWindow* window_ = nullptr;
  VFilteredTextEdit* edit_ = nullptr;
  bool madeMgr_ = false;
};

TEST_F(FilteredEdits, MasksTypeOverTheirTemplate) {
  Format("(###) ###-####");
  EXPECT_EQ(edit_->AllText(), "(___) ___-____");
  uint8_t laid = 9;
  edit_->SetResultFlag(&laid);
  SetValue("");
  EXPECT_EQ(laid, 1);
  int32_t s, e;
  edit_->GetSelection(&s, &e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(Keys("123456789"), 0);
  EXPECT_EQ(Key('0'), 2);
  EXPECT_EQ(edit_->AllText(), "(123) 456-7890");
  std::string value;
  edit_->GetValueText(&value);
  EXPECT_EQ(value, "1234567890");
  EXPECT_TRUE(edit_->IsModified());
  // A paste into a mask does nothing.
  TbxClipboardPut(3, TbxFourCC("TEXT"), "999");
  edit_->Paste();
  EXPECT_EQ(edit_->AllText(), "(123) 456-7890");
}

TEST_F(FilteredEdits, SetOnlyFiltersDropAndPasteThroughTheSet) {
  Format("&9");
  Keys("1a2");
  EXPECT_EQ(edit_->AllText(), "12");
  EXPECT_EQ(tbx::BeepCount(), 0);
  TbxClipboardPut(4, TbxFourCC("TEXT"), "a1b2");
  edit_->Paste();
  EXPECT_EQ(edit_->AllText(), "1212");
  // Nothing allowed on the clipboard: nothing changes.
  TbxClipboardPut(3, TbxFourCC("TEXT"), "abc");
  edit_->Paste();
  EXPECT_EQ(edit_->AllText(), "1212");
  uint8_t laid = 9;
  edit_->SetResultFlag(&laid);
  SetValue("77");
  EXPECT_EQ(laid, 0);
  EXPECT_EQ(edit_->AllText(), "77");
}

// The edit holds what its native edit can (32000 characters): the next
// character is refused with a beep, as the 32701st is in a text-edit record.
TEST_F(FilteredEdits, TheLimitRefusesTheNextCharacterWithABeep) {
  const int32_t limit = kNativeTextMaxChars;
  edit_->SetAllText(std::string(size_t(limit), 'x'));
  edit_->SetSelection(limit, limit);
  EXPECT_EQ(Key('y'), 1);
  EXPECT_EQ(tbx::BeepCount(), 1);
  EXPECT_EQ(int32_t(edit_->AllText().size()), limit);
  // With text selected the key replaces it.
  edit_->SetSelection(0, 1);
  Key('y');
  EXPECT_EQ(edit_->AllText()[0], 'y');
  // A paste beyond the limit is cut, with a beep, and what fits is shown.
  edit_->SetSelection(0, 10);
  TbxClipboardPut(20, TbxFourCC("TEXT"), "abcdefghijklmnopqrst");
  edit_->Paste();
  EXPECT_EQ(int32_t(edit_->AllText().size()), limit);
  EXPECT_EQ(edit_->AllText().substr(0, 10), "abcdefghij");
  EXPECT_EQ(tbx::BeepCount(), 2);
}

// ---- platform text-edit records ----

TEST(FilteredTextEditRecords, KeysAndClicksFollowTheMask) {
  Parsed f("##-##");
  const TbxTextEdit te = TbxTextEditNew(f.Template());
  TbxTextEditSetSelection(te, 0, 1);
  for (const char c : std::string("123"))
    EXPECT_EQ(FilteredTextEditKey(uint8_t(c), 0, te, f.filter), 0);
  EXPECT_EQ(TbxTextEditText(te), "12-3_");
  EXPECT_EQ(FilteredTextEditKey('4', 0, te, f.filter), 1);
  EXPECT_EQ(TbxTextEditText(te), "12-34");
  EXPECT_EQ(ExtractMaskedText(f.filter, TbxTextEditText(te)), "1234");
  TbxTextEditDispose(te);
}

TEST(FilteredTextEditRecords, The32701stCharacterIsRefusedWithABeep) {
  tbx::ResetSound();
  const TbxTextEdit te = TbxTextEditNew(std::string(size_t(kEntryTextLimit), 'x'));
  FilteredTextEditKey('y', 0, te, TbxHandle{});
  EXPECT_EQ(int32_t(TbxTextEditText(te).size()), kEntryTextLimit);
  EXPECT_EQ(tbx::BeepCount(), 1);
  TbxTextEditSetSelection(te, 0, 1);
  FilteredTextEditKey('y', 0, te, TbxHandle{});
  EXPECT_EQ(TbxTextEditText(te)[0], 'y');
  EXPECT_EQ(tbx::BeepCount(), 1);
  TbxTextEditDispose(te);
}

// ---- named filters ----

class NamedFilters : public formtest::FormsTest {};

TEST_F(NamedFilters, ANameUsesTheStoredTextAndAnUnknownOneAllowsAll) {
  std::vector<uint8_t> res(2 + 114, 0);
  res[0] = 1;  // native order count
  const std::string name = "Zip", text = "&9#####";
  res[2] = uint8_t(name.size());
  std::memcpy(&res[3], name.data(), name.size());
  res[2 + 32] = uint8_t(text.size());
  std::memcpy(&res[2 + 33], text.data(), text.size());
  AddPseudo(TbxFourCC("STQz"), 0, res);
  // Written, as a structure's resources are: the lookup releases it.
  ASSERT_EQ(PseudoUpdateResFile(gDatabaseFiles.structureRef), 0);
  Parsed zip("|Zip");
  EXPECT_EQ(zip.Template(), "_____");
  EXPECT_EQ(CountFilterPositions(zip.filter), 5);
  Parsed unknown("|nothing");
  EXPECT_TRUE(IsSetOnlyFilter(unknown.filter));
  EXPECT_EQ(unknown.Template(), "");
  EXPECT_EQ(FilterThroughSet(unknown.filter, "any \x80 text"), "any \x80 text");
}

}  // namespace
