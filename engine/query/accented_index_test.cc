// Alpha indexes over words with accents, in both cases, as the program
// compares them (its built-in collation pair): an index built in one pass
// over the records, and one built again by the table sort that renumbers
// them, find every value, and give the records a scan gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/records/sort_criteria.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/sort_table.h"
#include "engine/sort/table_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/text_compare.h"
#include "resources/runtime/text_compare_tables.h"
#include "tests/fixtures/accented_words.h"

namespace {

using table_test::Row;

constexpr int16_t kId = 1, kWord = 2;
constexpr int32_t kWords = 20000;

class AccentedIndexTest : public table_test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // The program's own resource file, whose pair the start-up loads.
    TbxFileSpec fileSpec;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &fileSpec), kNoErr);
    resources_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm);
    ASSERT_GT(resources_, 0);
    ASSERT_EQ(LoadBuiltInCollationPair(), kNoErr);
    SelectionAccessHooks hooks;
    hooks.write = [](int16_t, const std::vector<int32_t>&) { return true; };
    hooks.write_bitmap = [](int16_t, const std::vector<uint8_t>&) { return true; };
    SetSelectionAccessHooks(hooks);
  }
  void TearDown() override {
    SetSelectionAccessHooks({});
    ResetSortTableForTests();
    ResetTextCompareSettings();
    if (resources_ > 0) TbxResourceFileClose(resources_);
    TableTest::TearDown();
  }

  // kWords records, the word of record r words_[r]; the word field indexed
  // in one pass over the sorted keys.
  void Fill() {
    MakeTable({{"Id", kFieldLongInteger}, {"Word", kFieldAlpha, 20}});
    words_ = fixtures::AccentedWords(kWords);
    for (int32_t r = 0; r < kWords; ++r) {
      Row row(2);
      row[0].integer = r;
      row[1].alpha = words_[size_t(r)];
      ASSERT_EQ(AddRecord(row), r);
    }
    IndexField(kWord);
  }

  std::vector<std::string> StoredWords() {
    std::vector<std::string> out;
    for (int32_t r = 0; r < kWords; ++r) {
      const FieldValueCell c = Stored(r, kWord);
      out.emplace_back(reinterpret_cast<const char*>(c.alpha + 1), c.alpha[0]);
    }
    return out;
  }

  int16_t resources_ = 0;
  std::vector<std::string> words_;
};

TEST_F(AccentedIndexTest, AnIndexBuiltFromTheSortedKeysFindsEveryWord) {
  Fill();
  fixtures::ExpectIndexFindsEveryWord(1, kWord, words_, 300);
}

TEST_F(AccentedIndexTest, TheTableSortOrdersTheWordsAndItsNewIndexFindsThemAll) {
  Fill();
  ASSERT_TRUE(AddSortCriterion(1, true, 1, kWord, 0, TbxHandle{}));
  ASSERT_TRUE(SortTableSelection(1, false, true, false));
  const std::vector<std::string> sorted = StoredWords();
  // Each word at or after the one before it ("à" with the a's, "À" with
  // "à"), and every word still there.
  for (size_t i = 1; i < sorted.size(); ++i) {
    const std::string& a = sorted[i - 1];
    const std::string& b = sorted[i];
    ASSERT_NE(TextCompare(reinterpret_cast<const unsigned char*>(a.data()),
                          reinterpret_cast<const unsigned char*>(b.data()), int32_t(a.size()),
                          int32_t(b.size()), false),
              1)
        << i << ": " << a << " / " << b;
  }
  std::vector<std::string> before = words_, after = sorted;
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  ASSERT_EQ(before, after);
  fixtures::ExpectIndexFindsEveryWord(1, kWord, sorted, 300);
}

}  // namespace
