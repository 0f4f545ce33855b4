#include "shell/app/font_lists.h"

#include <algorithm>

#include "platform/tbx_fonts.h"
#include "resources/runtime/text_compare_script.h"

namespace {

constexpr int16_t kHighestFontNumber = 1023;

FontLists app_lists;

bool Offered(const std::string& name) { return !name.empty() && name[0] != '@'; }

int16_t CompareNames(const std::string& a, const std::string& b) {
  return TextCompareScript(reinterpret_cast<const unsigned char*>(a.data()),
                           reinterpret_cast<const unsigned char*>(b.data()), int32_t(a.size()),
                           int32_t(b.size()));
}

// Sorts 1-based indexes into names by the script comparison of the names.
void SortByName(std::vector<int16_t>* indexes,
                const std::string& (*nameOf)(const FontLists&, int16_t), const FontLists& lists) {
  std::stable_sort(indexes->begin(), indexes->end(), [&](int16_t a, int16_t b) {
    return CompareNames(nameOf(lists, a), nameOf(lists, b)) < 0;
  });
}

const std::string& FontName(const FontLists& lists, int16_t i) {
  return lists.fonts[size_t(i - 1)].name;
}
const std::string& FamilyName(const FontLists& lists, int16_t i) {
  return lists.familyNames[size_t(i - 1)];
}

// The name of the face each family of the platform is drawn with.
const char* FamilyNameOf(TbxFontFamily family) {
  switch (family) {
    case TbxFontFamily::kSerif: return "DejaVu Serif";
    case TbxFontFamily::kMono: return "DejaVu Sans Mono";
    case TbxFontFamily::kBullets: return "Bullets";
    case TbxFontFamily::kSans: break;
  }
  return "DejaVu Sans";
}

}  // namespace

void BuildFontLists(std::vector<FontListEntry> fonts, std::vector<std::string> familyNames,
                    FontLists* lists) {
  *lists = FontLists{};
  lists->fonts = std::move(fonts);
  lists->familyNames = std::move(familyNames);
  lists->families.resize(lists->familyNames.size());
  for (size_t i = 0; i < lists->fonts.size(); ++i) {
    FontListEntry& font = lists->fonts[i];
    font.offered = Offered(font.name);
    if (!font.offered) continue;
    lists->fontIndexes.push_back(int16_t(i + 1));
    if (font.family < 1 || size_t(font.family) > lists->families.size()) continue;
    FontFamilyRecord& family = lists->families[size_t(font.family - 1)];
    if (family.count < kFontFamilyMembers) family.members[family.count++] = int16_t(i + 1);
  }
  for (size_t f = 0; f < lists->families.size(); ++f)
    if (lists->families[f].count > 0) lists->familyIndexes.push_back(int16_t(f + 1));
}

void SortFontLists(FontLists* lists) {
  SortByName(&lists->fontIndexes, &FontName, *lists);
  SortByName(&lists->familyIndexes, &FamilyName, *lists);
}

void PlatformFontLists(std::vector<FontListEntry>* fonts, std::vector<std::string>* familyNames) {
  constexpr TbxFontFamily kFamilies[] = {TbxFontFamily::kSans, TbxFontFamily::kSerif,
                                         TbxFontFamily::kMono, TbxFontFamily::kBullets};
  familyNames->clear();
  for (TbxFontFamily f : kFamilies) familyNames->push_back(FamilyNameOf(f));
  fonts->clear();
  for (int16_t number = 0; number <= kHighestFontNumber; ++number) {
    const std::string name = TbxFontGetName(number);
    if (name.empty() || TbxFontGetNumber(name) != number) continue;
    FontListEntry entry;
    entry.number = number;
    entry.name = name;
    entry.family = int16_t(int(TbxFontFamilyOf(number)) + 1);
    fonts->push_back(entry);
  }
}

FontLists& AppFontLists() { return app_lists; }
