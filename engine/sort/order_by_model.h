// The model of the Order By dialog: the criteria being built for a table
// (the dialog's criteria array), what each of the dialog's objects does to
// them, and which buttons are enabled.  The form "Order By" itself (its
// lists, drawing and drag and drop) runs on the forms layer, which calls
// these operations.
//
// The criteria are 6-byte entries (sort_criteria.h): direction (1 ascending,
// 0 descending), is-field, field number and table number (0 for the table's
// own fields), or a formula handle.  The model takes over the table's
// criteria list when it is made and hands it back when it is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/records/sort_criteria.h"

constexpr int32_t kMaxOrderByCriteria = 30;
constexpr int32_t kOrderByDelete = -2;  // MoveCriterion's target that deletes

struct OrderByButtons {
  bool edit = false;       // "bEdit"
  bool removeOne = false;  // "bRemoveOne"
  bool removeAll = false;  // "bRemoveAll"
  bool ok = false;         // "bOK"
};

class OrderByModel {
 public:
  // Takes the table's criteria list (of the running process).
  explicit OrderByModel(int16_t table);
  // Hands the criteria back to the table: count = entries; no entries leave
  // the table without a list.
  ~OrderByModel();
  OrderByModel(const OrderByModel&) = delete;
  OrderByModel& operator=(const OrderByModel&) = delete;

  int16_t Table() const { return table_; }
  int32_t Count() const { return int32_t(criteria_.size()); }
  const SortCriterion& At(int32_t row) const { return criteria_[size_t(row)]; }

  // Position (0-based) of the field criterion, -1 when absent.
  int32_t FindCriterion(int16_t field, int16_t table) const;
  // Inserts a field criterion at position (0-based; negative or beyond the
  // end appends).  False when 30 criteria exist, the field is already a
  // criterion, does not exist, or has a type that cannot be sorted (text,
  // picture, subtable, 10, BLOB).
  bool InsertCriterion(const SortCriterion& criterion, int32_t position);
  // Moves the criterion at from to row to (kOrderByDelete removes it,
  // another negative row appends).  Rows outside the list do nothing.
  void MoveCriterion(int32_t from, int32_t to);
  // Ascending <-> descending (a click on the row's arrow).
  void ToggleDirection(int32_t row);
  // "bRemoveAll": formula handles are freed.
  void RemoveAll();

  // "bOne" and a double-click in "tFields": appends the field (ascending) of
  // the table (0 its own).  The next field row to select, -1 after the last
  // of fieldCount rows.
  int32_t AddField(int16_t field, int16_t table, int32_t fieldRow, int32_t fieldCount);
  // Delete (127) and Backspace (8) remove the selected row; true when the
  // key was one of them.
  bool HandleKey(uint8_t character, int32_t selectedRow);
  // The buttons after a click, for the selected criterion row (-1 none).
  OrderByButtons Buttons(int32_t selectedRow) const;
  // The buttons when the form opens.
  OrderByButtons OpeningButtons() const;

 private:
  void Free(SortCriterion* c);
  int16_t table_;
  std::vector<SortCriterion> criteria_;
};

// True for the field types a criterion may have.
bool OrderByTypeAllowed(uint8_t type);
