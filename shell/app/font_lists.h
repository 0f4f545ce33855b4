// The font lists of the start-up: the fonts the platform draws with, the
// families they belong to, and both in collated name order, as the pickers
// of fonts list them.
//
// A font is a number and a name (Mac Roman); its family is the face it is
// drawn with (platform/tbx_fonts.h maps every number to one).  A font whose
// name is empty or begins with '@' (a vertical font) is not offered.  A
// family record holds at most 50 member fonts; members beyond that are left
// out of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FontListEntry {
  int16_t number = 0;
  std::string name;
  int16_t family = 0;    // 1-based index into the family names
  bool offered = false;  // set by BuildFontLists
};

constexpr int kFontFamilyMembers = 50;

struct FontFamilyRecord {
  int16_t count = 0;
  int16_t members[kFontFamilyMembers] = {};  // 1-based indexes into the fonts
};

struct FontLists {
  std::vector<FontListEntry> fonts;
  std::vector<std::string> familyNames;
  std::vector<FontFamilyRecord> families;  // one per family name
  // 1-based indexes of the offered fonts and of the families that have
  // members, in collated order of their names once SortFontLists ran.
  std::vector<int16_t> fontIndexes;
  std::vector<int16_t> familyIndexes;
};

// Builds lists from fonts and familyNames: marks the offered fonts, fills the
// family records from each offered font's family (a family number outside
// the names is left out) and lists the families that have members.  The
// index lists are in list order; SortFontLists sorts them.
void BuildFontLists(std::vector<FontListEntry> fonts, std::vector<std::string> familyNames,
                    FontLists* lists);
// Sorts both index lists by the script comparison of their names; equal
// names keep their list order.
void SortFontLists(FontLists* lists);

// The platform's fonts: every font number 0-1023 that has a name of its own
// (numbers that only name another font, such as the application font, are
// left out), in number order, with the family of its face.
void PlatformFontLists(std::vector<FontListEntry>* fonts, std::vector<std::string>* familyNames);

// The lists built at start-up (AppGlobalsInit); sorted again when the sort
// tables change (UpdateSortTables).
FontLists& AppFontLists();
