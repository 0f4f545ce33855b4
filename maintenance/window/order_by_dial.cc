#include "maintenance/window/order_by_dial.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/sort/alternate_titles.h"
#include "engine/sort/order_by_model.h"
#include "forms/entry/form_drag.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_objects.h"
#include "language/values/array_elements.h"
#include "maintenance/window/host_dialog.h"
#include "maintenance/window/list_rows.h"

namespace {

// The arrows of the criteria.
constexpr int16_t kPictureAscending = 652;
constexpr int16_t kPictureDescending = 653;
// The arrow column of "tSortedFields": from here to the list's right edge
// (the form's coordinates).
constexpr int16_t kArrowZoneLeft = 532;
constexpr int16_t kArrowZoneRight = 560;
constexpr int16_t kListTop = 28;
// The list of the table's fields, "tFields".
constexpr int16_t kFieldsLeft = 10;
constexpr int16_t kFieldsRight = 200;
constexpr uint8_t kDeleteChar = 127;
constexpr uint8_t kBackspaceChar = 8;
constexpr int16_t kListBottom = 250;
// The list of the criteria, "tSortedFields".
constexpr int16_t kCriteriaLeft = 310;
constexpr int16_t kCriteriaRight = 560;

bool InColumn(TbxPoint p, int16_t left, int16_t right) {
  return p.h >= left && p.h < right && p.v >= kListTop && p.v < kListBottom;
}

std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

class ADialOrderBy : public VDialQz {
 public:
  explicit ADialOrderBy(int16_t table)
      : VDialQz("Order By", 54), model_(table), dragsSeen_(FormDragCount()) {}

 protected:
  void Init() override {
    FillFields();
    FillCriteria();
  }
  void OnOpened() override {
    ShowButtons(model_.OpeningButtons());
    Show("bAdd", false);
    Show("bEdit", false);
  }
  // Delete or Backspace in the criteria removes the chosen one.
  bool BeforeKey(const ProcessEventRecord& event) override {
    const uint8_t c = uint8_t(event.message & 0xFF);
    if (c != kDeleteChar && c != kBackspaceChar) return false;
    unsigned char current[256] = {};
    DialogCurrentObjectName(context(), current);
    if (!PNameEqualsCString(current, "tSortedFields") || SelectedCriterion() < 0) return false;
    model_.MoveCriterion(SelectedCriterion(), kOrderByDelete);
    FillCriteria();
    ShowButtons(model_.Buttons(SelectedCriterion()));
    return true;
  }
  void HandleClick(const std::string& name) override {
    if (name == "bOne") {
      AddSelectedField();
    } else if (name == "bRemoveOne") {
      model_.MoveCriterion(SelectedCriterion(), kOrderByDelete);
      FillCriteria();
    } else if (name == "bRemoveAll") {
      model_.RemoveAll();
      FillCriteria();
    }
    ShowButtons(model_.Buttons(SelectedCriterion()));
  }
  // A click on a criterion's arrow turns its direction over; any click in
  // the lists changes which buttons apply.
  void AfterMouseDown() override {
    if (TakeDrop()) return;
    const int32_t row = SelectedCriterion();
    const TbxPoint at = LastClickInWindow();
    // A double click on a field of the table appends it, as "bOne" does.
    if (LastClickWasDouble() && at.h >= kFieldsLeft && at.h < kFieldsRight && at.v >= kListTop &&
        at.v < kListBottom) {
      AddSelectedField();
      ShowButtons(model_.Buttons(SelectedCriterion()));
      return;
    }
    if (row >= 0 && at.h >= kArrowZoneLeft && at.h < kArrowZoneRight && at.v >= kListTop &&
        at.v < kListBottom) {
      model_.ToggleDirection(row);
      FillCriteria();
      SelectListRow(*this, "tSortedFields", row + 1);
    }
    ShowButtons(model_.Buttons(SelectedCriterion()));
  }

 private:
  // A press that dragged a row: a field of the table dropped on the
  // criteria becomes a criterion at the drop row (below the last row: at
  // the end); a criterion dragged inside them has been moved there by the
  // list itself, and the criteria follow.  A drop elsewhere, or among the
  // fields, leaves every list as it was.
  bool TakeDrop() {
    if (FormDragCount() == dragsSeen_) return false;
    dragsSeen_ = FormDragCount();
    const FormDropInfo& drop = LastFormDrop();
    const bool fromFields = InColumn(LastClickInWindow(), kFieldsLeft, kFieldsRight);
    const bool onCriteria = drop.target && drop.window == Window() &&
                            InColumn(drop.where, kCriteriaLeft, kCriteriaRight);
    int32_t placed = -1;
    if (fromFields) {
      const std::vector<int32_t> rows = SelectedListRows(*this, "tFields");
      if (onCriteria && !rows.empty()) placed = DropField(rows.front(), drop.row);
      FillFields();
    } else if (onCriteria) {
      placed = FollowMovedCriterion();
    }
    FillCriteria();
    if (placed >= 0) SelectListRow(*this, "tSortedFields", placed + 1);
    ShowButtons(model_.Buttons(SelectedCriterion()));
    return true;
  }
  // Field row fieldRow (1-based) goes before criterion row (1-based; -1
  // appends).  Its place, or -1 when it cannot be a criterion.
  int32_t DropField(int32_t fieldRow, int32_t row) {
    if (fieldRow < 1 || size_t(fieldRow) > fields_.size()) return -1;
    SortCriterion c;
    c.direction = 1;
    c.isField = true;
    c.field = fields_[size_t(fieldRow - 1)];
    if (!model_.InsertCriterion(c, row >= 1 ? row - 1 : -1)) return -1;
    return model_.FindCriterion(c.field, 0);
  }
  // The list moved one criterion's row and chose it: the criteria move the
  // same way (found from the rows' texts, old and new).  Its place, -1 when
  // nothing moved.
  int32_t FollowMovedCriterion() {
    const int32_t to = SelectedCriterion();
    const std::vector<std::string> shown = ShownCriteria();
    if (to < 0 || int32_t(shown.size()) != model_.Count()) return -1;
    int32_t first = 0;
    while (first < model_.Count() && Label(first) == shown[size_t(first)]) ++first;
    if (first >= model_.Count()) return to;
    int32_t from = first;  // moved down: the first row that differs was it
    if (first == to) {     // moved up: it now stands at the first difference
      for (from = to + 1; from < model_.Count() && Label(from) != shown[size_t(to)]; ++from) {
      }
      if (from >= model_.Count()) return -1;
    }
    model_.MoveCriterion(from, to);
    return to;
  }
  std::vector<std::string> ShownCriteria() {
    std::vector<std::string> rows;
    ValueCell cell{};
    // The cell shares the variable's storage: read, never released here.
    if (!DialogGetVariable(context(), "vSortedNames", &cell)) return rows;
    for (int32_t i = 1; i <= ArrayCount(&cell); ++i) {
      unsigned char text[256] = {};
      GetTextArrayElement(&cell, i, text, 255);
      rows.push_back(Text(text));
    }
    return rows;
  }
  std::string Label(int32_t row) const {
    const SortCriterion& c = model_.At(row);
    return c.isField ? CriterionLabel(c) : std::string("(formula)");
  }
  // The fields a criterion may have, with their titles (a field whose
  // alternate title is empty is hidden).
  void FillFields() {
    DialogNewTextArray(context(), "vFieldNames");
    fields_.clear();
    const TbxHandle descriptor = EngineTableDescriptor(model_.Table());
    const DescriptorView view(descriptor);
    for (int16_t f = 1; view.Valid() && f <= view.FieldCount(); ++f) {
      if (!OrderByTypeAllowed(view.FieldType(f))) continue;
      unsigned char title[32] = {};
      FieldTitleGet(descriptor, f, title, false);
      if (title[0] == 0) continue;
      DialogAppendToArray(context(), "vFieldNames", -1, title);
      fields_.push_back(f);
    }
    ResetListSelection(*this, "tFields", int32_t(fields_.size()));
  }
  // One row a criterion: "[Table]Field" and its arrow.
  void FillCriteria() {
    DialogNewTextArray(context(), "vSortedNames");
    DialogNewPictureArray(context(), "vSortedArrows");
    std::vector<int16_t> arrows;
    for (int32_t i = 0; i < model_.Count(); ++i) {
      const SortCriterion& c = model_.At(i);
      const std::string label = Label(i);
      unsigned char p[256];
      p[0] = uint8_t(std::min<size_t>(label.size(), 255));
      std::memcpy(p + 1, label.data(), p[0]);
      DialogAppendToArray(context(), "vSortedNames", -1, p);
      arrows.push_back(c.direction ? kPictureAscending : kPictureDescending);
    }
    DialogAppendPicturesById(context(), "vSortedArrows", int16_t(arrows.size()), arrows.data());
    ResetListSelection(*this, "tSortedFields", model_.Count());
  }
  std::string CriterionLabel(const SortCriterion& c) const {
    const int16_t table = c.subtable != 0 ? c.subtable : model_.Table();
    const TbxHandle descriptor = EngineTableDescriptor(table);
    unsigned char tableTitle[32] = {}, fieldTitle[32] = {};
    TableTitleGet(descriptor, tableTitle, false);
    FieldTitleGet(descriptor, c.field, fieldTitle, false);
    return "[" + Text(tableTitle) + "]" + Text(fieldTitle);
  }
  void AddSelectedField() {
    const std::vector<int32_t> rows = SelectedListRows(*this, "tFields");
    if (rows.empty() || size_t(rows.front()) > fields_.size()) return;
    const int32_t row = rows.front() - 1;
    const int32_t next =
        model_.AddField(fields_[size_t(row)], model_.Table(), row, int32_t(fields_.size()));
    FillCriteria();
    ResetListSelection(*this, "tFields", int32_t(fields_.size()));
    if (next >= 0) SelectListRow(*this, "tFields", next + 1);
  }
  int32_t SelectedCriterion() {
    const std::vector<int32_t> rows = SelectedListRows(*this, "tSortedFields");
    return rows.empty() || rows.front() > model_.Count() ? -1 : rows.front() - 1;
  }
  void ShowButtons(const OrderByButtons& b) {
    Enable("bEdit", b.edit);
    Enable("bRemoveOne", b.removeOne);
    Enable("bRemoveAll", b.removeAll);
    Enable("bOK", b.ok);
  }

  OrderByModel model_;
  std::vector<int16_t> fields_;
  uint32_t dragsSeen_;
};

}  // namespace

bool RunOrderByDialog(int16_t table) {
  ADialOrderBy dialog(table);
  return dialog.RunModal();
}
