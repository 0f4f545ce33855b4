// Entered texts turned into values: limits, number kinds, dates and times,
// the true word, lists and their range items, the stored lengths, and the
// messages shown (caught by a fake attention alert).
#include "forms/entry/entry_validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "commands/lists/list_test_support.h"
#include "resources/pseudo/swap_template.h"
#include "forms/context/form_test_support.h"
#include "forms/entry/entry_checks.h"
#include "forms/layout/entry_info.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_sound.h"
#include "resources/runtime/alerts.h"
#include "resources/runtime/dates_words.h"

namespace {

std::string P(const std::string& s) { return std::string(1, char(s.size())) + s; }
const unsigned char* U(const std::string& p) {
  return reinterpret_cast<const unsigned char*>(p.data());
}

class FakeAlerts : public AlertPresenter {
 public:
  bool Confirm(const char*, uint32_t, TbxConstPString) override { return false; }
  void Attention(TbxConstPString message) override {
    shown.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
  }
  void Note(TbxConstPString) override {}
  void StackFull() override {}
  std::vector<std::string> shown;
};

class EntryValidation : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    SetAlertPresenter(&alerts_);
    info_ = NewEntryInfo();
    tbx::ResetSound();
  }
  void TearDown() override {
    TbxHandleDispose(info_);
    SetAlertPresenter(nullptr);
    FormsTest::TearDown();
  }
  void RealLimit(int32_t at, double v, uint8_t type = 1) {
    auto* p = static_cast<uint8_t*>(TbxHandleDeref(info_)) + at;
    p[0] = type;
    std::memcpy(p + 2, &v, 8);
  }
  void DateLimit(int32_t at, DateRec d) {
    auto* p = static_cast<uint8_t*>(TbxHandleDeref(info_)) + at;
    p[0] = 4;
    std::memcpy(p + 2, &d, 6);
  }
  // Converts text into a cell of type; the message's list and item (0, 0
  // when none was shown).
  bool Convert(const std::string& text, uint8_t type, ValueCell* cell, bool quiet = false) {
    alerts_.shown.clear();
    cell->type = type;
    return ConvertEnteredText(text, cell, quiet, info_);
  }
  std::pair<int, int> Message() const {
    if (alerts_.shown.empty()) return {0, 0};
    int16_t list, item;
    LastEntryMessage(&list, &item);
    return {list, item};
  }
  FakeAlerts alerts_;
  TbxHandle info_{};
};

TEST_F(EntryValidation, LimitsAndNumberKinds) {
  RealLimit(kEntryUpper, 100);
  RealLimit(kEntryLower, 10);
  struct Case {
    const char* text;
    uint8_t type;
    bool ok;
    int list, item;
  };
  const Case cases[] = {
      {"100", kValReal, true, 0, 0},      {"100.5", kValReal, false, 122, 2},
      {"9.99", kValReal, false, 122, 3},  {"abc", kValReal, false, 80, 5},
      {"50", kValInteger, true, 0, 0},    {"40000", kValInteger, false, 80, 3},
      {"40000", kValLong, false, 122, 2}, {"3000000000", kValLong, false, 80, 4},
  };
  for (const Case& c : cases) {
    ValueCell cell;
    EXPECT_EQ(Convert(c.text, c.type, &cell), c.ok) << c.text;
    EXPECT_EQ(Message(), std::make_pair(c.list, c.item)) << c.text;
  }
  // The limit goes into the message.
  ValueCell cell;
  Convert("100.5", kValReal, &cell);
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_NE(alerts_.shown[0].find("100"), std::string::npos) << alerts_.shown[0];
  // Numbers are stored by their kind.
  ASSERT_TRUE(Convert("42.4", kValInteger, &cell));
  EXPECT_EQ(CellInteger(cell), 42);
  ASSERT_TRUE(Convert("12.5", kValReal, &cell));
  EXPECT_DOUBLE_EQ(CellReal(cell), 12.5);
}

TEST_F(EntryValidation, DatesTimesAndTheTrueWord) {
  DateLimit(kEntryUpper, DateRec{31, 12, 2026});
  ValueCell cell;
  EXPECT_FALSE(Convert("1/2/2027", kValDate, &cell));
  EXPECT_EQ(Message(), std::make_pair(122, 4));
  EXPECT_TRUE(Convert("1/2/2026", kValDate, &cell));
  // 31 February is no date: message 14/7, and nothing at all when quiet.
  EXPECT_FALSE(Convert("2/31/2026", kValDate, &cell));
  EXPECT_EQ(Message(), std::make_pair(14, 7));
  EXPECT_FALSE(Convert("2/31/2026", kValDate, &cell, true));
  EXPECT_TRUE(alerts_.shown.empty());
  // Quiet skips the limits too.
  EXPECT_TRUE(Convert("1/2/2027", kValDate, &cell, true));
  EXPECT_TRUE(alerts_.shown.empty());

  EXPECT_FALSE(Convert("10:75:00", kValTime, &cell));
  EXPECT_EQ(Message(), std::make_pair(132, 2));
  ASSERT_TRUE(Convert("1:30:00", kValTime, &cell));
  EXPECT_EQ(CellLong(cell), 5400);

  unsigned char word[256];
  GetBooleanWord(word, true);
  ASSERT_TRUE(Convert(std::string(reinterpret_cast<char*>(word + 1), word[0]), kValBoolean, &cell));
  EXPECT_EQ(CellBoolean(cell), 1);
  ASSERT_TRUE(Convert("no such word", kValBoolean, &cell));
  EXPECT_EQ(CellBoolean(cell), 0);
}

TEST_F(EntryValidation, StoredLengthsAreCutWithABeep) {
  ValueCell cell;
  ASSERT_TRUE(Convert(std::string(40000, 'x'), kValText, &cell));
  EXPECT_EQ(CellTextLength(cell), 32000);
  EXPECT_EQ(tbx::BeepCount(), 1);
  ValueClear(&cell);
  ASSERT_TRUE(Convert(std::string(90, 'y'), kValString, &cell));
  EXPECT_EQ(CellString(cell)[0], 80);
  EXPECT_EQ(tbx::BeepCount(), 2);
  ASSERT_TRUE(Convert("short", kValString, &cell));
  EXPECT_EQ(tbx::BeepCount(), 2);
}

// A required and an excluded choice list of the structure: in the first,
// not in the second; a text longer than any item is in no list.
TEST_F(EntryValidation, ChoiceListsOfTheStructure) {
  list_test::LoadProjectTemplates();
  HListRec towns{};
  HListInit(&towns, false, 255);
  for (const char* item : {"Paris", "Lyon", "10..20"})
    HListAppendItem(&towns, U(P(item)), 0, 0, 0, 0, true, false, 0, &towns.rootItem,
                    &towns.lastRootItem);
  int16_t number = 0, index = 0;
  ASSERT_EQ(ChoiceListCreate(U(P("Towns")), &number, &index), 0);
  ASSERT_EQ(SaveChoiceList(number, &towns), 0);
  HListDispose(&towns);
  EntryPut16(info_, kEntrySecondList, number);
  ValueCell cell;
  EXPECT_TRUE(Convert("Paris", kValText, &cell));
  ValueClear(&cell);
  EXPECT_FALSE(Convert("Rome", kValText, &cell));
  EXPECT_EQ(Message(), std::make_pair(122, 1));
  EXPECT_FALSE(Convert(std::string(300, 'P'), kValText, &cell));
  EXPECT_EQ(Message(), std::make_pair(122, 1));
  EXPECT_TRUE(Convert("15", kValReal, &cell));
  EXPECT_FALSE(Convert("25", kValReal, &cell));
  EntryPut16(info_, kEntrySecondList, -1);
  EntryPut16(info_, kEntryThirdList, number);
  EXPECT_FALSE(Convert("Lyon", kValText, &cell));
  EXPECT_TRUE(Convert("Rome", kValText, &cell));
  ValueClear(&cell);
  ResetSwapTemplates();
}

// ---- ranges and choice lists ----

TEST(EntryRanges, NumberKindsAndValidReals) {
  EXPECT_TRUE(RealFitsInteger(32767.0));
  EXPECT_FALSE(RealFitsInteger(32768.0));
  EXPECT_TRUE(RealFitsInteger(-32768.0));
  EXPECT_TRUE(RealFitsLongInt(-2147483648.0));
  EXPECT_FALSE(RealFitsLongInt(2147483648.0));
  EXPECT_TRUE(RealIsValidForEntry(1.5));
  EXPECT_FALSE(RealIsValidForEntry(std::nan("")));
  EXPECT_FALSE(RealIsValidForEntry(1.0 / 0.0));
}

TEST(EntryRanges, ItemsMatchValuesAndRanges) {
  struct Case {
    const char* item;
    double value;
    bool match;
  };
  const Case cases[] = {
      {"10..20", 15, true},     {"10..20", 20, true}, {"10..20", 20.5, false},
      {"10", 10.0000001, true}, {"10", 10.1, false},  {"-5..-1", -3, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChoiceItemMatchesReal(U(P(c.item)), &c.value), c.match) << c.item << " " << c.value;
  const DateRec inside{15, 6, 2026}, outside{1, 1, 2027};
  EXPECT_TRUE(ChoiceItemMatchesDate(U(P("6/1/2026..6/30/2026")), &inside));
  EXPECT_FALSE(ChoiceItemMatchesDate(U(P("6/1/2026..6/30/2026")), &outside));
  const int32_t noon = 43200;
  EXPECT_TRUE(ChoiceItemMatchesTime(U(P("11:00:00..13:00:00")), &noon));
  EXPECT_TRUE(ChoiceItemEqualsText(U(P("Paris")), U(P("Paris"))));
  EXPECT_FALSE(ChoiceItemEqualsText(U(P("Paris")), U(P("paris"))));
}

TEST(EntryRanges, WalksGoThroughSublistsAndListMinusOneHoldsNothing) {
  HListRec list{};
  HListInit(&list, false, 255);
  const TbxHandle a = HListAppendItem(&list, U(P("1..5")), 0, 0, 1, 0, true, false, 0,
                                      &list.rootItem, &list.lastRootItem);
  TbxHandle head{}, tail{};
  HListAppendItem(&list, U(P("42")), 0, 0, 2, 0, true, false, 0, &head, &tail);
  static_cast<HListItem*>(TbxHandleDeref(a))->firstChild = head;
  HListAppendItem(&list, U(P("100")), 0, 0, 3, 0, true, false, 0, &list.rootItem,
                  &list.lastRootItem);
  for (const double v : {3.0, 42.0, 100.0})
    EXPECT_TRUE(ChoiceListWalk(ChoiceItemMatchesReal, list.rootItem, &v)) << v;
  const double missing = 7;
  EXPECT_FALSE(ChoiceListWalk(ChoiceItemMatchesReal, list.rootItem, &missing));
  HListDispose(&list);
  EXPECT_FALSE(ChoiceListHasReal(3, -1));
}

}  // namespace
