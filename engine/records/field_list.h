// The hierarchical list of a table's fields that the sort and query editors
// show: one item per visible field, a subtable field or a field with an
// automatic relation to another table expanding into that table's fields.
//
// The list is an engine-level model; the windowing layer shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

constexpr int16_t kFieldTypeIconBase = 1150;  // icon of type t: 1150 + t
constexpr int16_t kFieldTypeIconCount = 31;   // 1150 .. 1180

struct FieldListItem {
  std::string title;     // Mac Roman, at most 31 characters
  int32_t value = 0;     // the field number
  int16_t icon = 0;      // 1150 + type with icons, else 0
  int16_t table = 0;     // table number of the level (0 in a subtable)
  TbxHandle descriptor;  // the descriptor of the level (not owned)
  bool expandable = false;
  std::vector<FieldListItem> children;
};

struct FieldList {
  std::vector<FieldListItem> items;
  int16_t indent = 0;  // with icons: the widest type icon + 3
};

struct FieldListOptions {
  bool followSubtables = false;
  bool followRelations = false;
  bool alternateTitles = false;
  bool withIcons = false;
  // Types excluded: a field is left out when its type + 1 is a byte of it.
  std::string excludedTypes;
  int16_t alternateKind = 0;
  // The alternate title of (descriptor, field) into out (256 bytes); false
  // when the table has none.  Used with alternateTitles.
  std::function<bool(TbxHandle, int16_t, TbxPString)> alternateTitle;
  // The width of icon id in pixels; absent: 16.
  std::function<int16_t(int16_t)> iconWidth;
};

// Fills *out (replacing it) with the levels of the table's fields.  False for
// a descriptor that cannot be read (out then empty).
bool BuildTableFieldList(TbxHandle descriptor, FieldList* out, const FieldListOptions& options);

// One level: the items of the descriptor's fields.  visited holds the
// descriptors of the levels above (a table on it is not expanded again);
// topLevel the tables expanded from the top level, which deeper levels do not
// expand again.
std::vector<FieldListItem> BuildFieldListLevel(TbxHandle descriptor,
                                               std::vector<TbxHandle>* visited,
                                               const std::vector<TbxHandle>& topLevel,
                                               const FieldListOptions& options);
