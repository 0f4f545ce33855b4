#include "language/forms/form_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/tbx_memory.h"

namespace {

struct Entry {
  std::string name;
  int16_t number = 0;
  int16_t helpKind = 0;
  int32_t helpTopic = 0;
};

constexpr int32_t kCountOfEntries = 0x10000;

// A form list of the entries; count, when given, is stored in place of theirs.
TbxHandle FormList(const std::vector<Entry>& entries, int32_t count = kCountOfEntries) {
  std::vector<uint8_t> b(size_t(kFormListHeadSize + kFormEntrySize * int32_t(entries.size())), 0);
  const int16_t n = int16_t(count == kCountOfEntries ? int32_t(entries.size()) : count);
  std::memcpy(b.data(), &n, 2);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* e = b.data() + kFormListHeadSize + kFormEntrySize * int32_t(i);
    e[0] = uint8_t(entries[i].name.size());
    std::memcpy(e + 1, entries[i].name.data(), entries[i].name.size());
    std::memcpy(e + kFormEntryNumber, &entries[i].number, 2);
    std::memcpy(e + kFormEntryHelpKind, &entries[i].helpKind, 2);
    std::memcpy(e + kFormEntryHelpTopic, &entries[i].helpTopic, 4);
  }
  const TbxHandle h = TbxHandleNew(int32_t(b.size()));
  std::memcpy(TbxHandleDeref(h), b.data(), b.size());
  return h;
}

std::vector<uint8_t> P(const std::string& s) {
  std::vector<uint8_t> p(1, uint8_t(s.size()));
  p.insert(p.end(), s.begin(), s.end());
  return p;
}

TEST(FormListTest, FindsTheFirstEntryOfThatName) {
  const TbxHandle list = FormList({{"Input", 1001}, {"Output", 1002}, {"Output", 1003}});
  EXPECT_EQ(FindFormEntryByName(P("Input").data(), 0, list), 1);
  EXPECT_EQ(FindFormEntryByName(P("Output").data(), 0, list), 2);
  EXPECT_EQ(FindFormEntryByName(P("Missing").data(), 7, list), 7);
  EXPECT_EQ(FindNamedForm(list, P("Output").data()), 2);
  EXPECT_EQ(FindNamedForm(list, P("").data()), 0);
  EXPECT_EQ(FindNamedForm(TbxHandle{}, P("Output").data()), 0);
  EXPECT_EQ(FormListEntryCount(list), 3);
  int16_t number = 0;
  std::memcpy(&number, FormListEntry(list, 3) + kFormEntryNumber, 2);
  EXPECT_EQ(number, 1003);
  EXPECT_EQ(FormListEntry(list, 4), nullptr);
  EXPECT_EQ(FormListEntry(list, 0), nullptr);
  TbxHandleDispose(list);
}

TEST(FormListTest, ACountPastTheListsSizeReadsOnlyWhatIsThere) {
  // Counts of 5 and -1 over one entry: no entry past the end is read.
  for (int32_t count : {5, -1}) {
    const TbxHandle list = FormList({{"Only", 1}}, count);
    EXPECT_EQ(FormListEntryCount(list), count < 0 ? 0 : 1) << count;
    EXPECT_EQ(FindFormEntryByName(P("Nothere").data(), 0, list), 0) << count;
    TbxHandleDispose(list);
  }
  const TbxHandle tiny = TbxHandleNew(3);
  EXPECT_EQ(FormListEntryCount(tiny), 0);
  TbxHandleDispose(tiny);
}

TEST(FormListTest, HelpTopicOnlyForTheTwoHelpKinds) {
  const TbxHandle list = FormList({{"a", 1, 13877, 41}, {"b", 2, 2004, 42}, {"c", 3, 2003, 43}});
  EXPECT_EQ(FormHelpValue(FormListEntry(list, 1)), 41);
  EXPECT_EQ(FormHelpValue(FormListEntry(list, 2)), 42);
  EXPECT_EQ(FormHelpValue(FormListEntry(list, 3)), 0);
  EXPECT_EQ(FormHelpValue(nullptr), 0);
  TbxHandleDispose(list);
}

}  // namespace
