// "FDSelectIndex": the indexes of the data check chosen table by table.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "engine/index/index_descriptor.h"
#include "engine/records/field_descriptors.h"
#include "language/dialogs/dialog_accessors.h"
#include "maintenance/window/damages_dial.h"
#include "maintenance/window/host_dialog.h"
#include "maintenance/window/list_rows.h"
#include "maintenance/window/small_dials.h"

namespace {

// The lists on the form (its coordinates): a click left of the mark's
// right edge is on the mark.
struct ListZone {
  int16_t left, markRight;
};
constexpr ListZone kTablesZone{10, 34};
constexpr ListZone kFieldsZone{220, 244};
constexpr int16_t kListTop = 30;
constexpr int16_t kListBottom = 242;
constexpr int16_t kListWidth = 200;

struct IndexedTable {
  int16_t table = 0;
  std::string name;
  std::vector<int32_t> indexes;  // 1-based index numbers, by field name
  std::vector<std::string> fields;
};

std::string FieldLabel(int16_t table, int16_t field) {
  const DescriptorView view(EngineTableDescriptor(table));
  unsigned char name[32] = {};
  if (view.Valid() && field >= 1 && field <= view.FieldCount()) view.FieldName(field, name);
  return name[0] ? std::string(reinterpret_cast<const char*>(name + 1), name[0])
                 : std::to_string(field);
}

// Every table by name, each with its indexed fields by name.
std::vector<IndexedTable> IndexedTables() {
  std::vector<IndexedTable> tables;
  for (int16_t t = 1; t <= EngineTableCount(); ++t)
    tables.push_back(IndexedTable{t, TableLabel(t), {}, {}});
  for (int16_t i = 1; i <= gDataFile.indexCount; ++i) {
    IndexDescriptor d;
    if (!GetIndexDescriptor(i, &d) || d.table < 1 || d.table > EngineTableCount()) continue;
    IndexedTable& t = tables[size_t(d.table - 1)];
    const std::string field = FieldLabel(d.table, d.field);
    const auto at = std::upper_bound(t.fields.begin(), t.fields.end(), field);
    t.indexes.insert(t.indexes.begin() + (at - t.fields.begin()), i);
    t.fields.insert(at, field);
  }
  std::stable_sort(tables.begin(), tables.end(),
                   [](const IndexedTable& a, const IndexedTable& b) { return a.name < b.name; });
  return tables;
}

void AppendText(VDialQz& d, const char* array, const std::string& text) {
  unsigned char p[256];
  p[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
  DialogAppendToArray(d.context(), array, -1, p);
}

bool InZone(const TbxPoint& at, const ListZone& zone) {
  return at.v >= kListTop && at.v < kListBottom && at.h >= zone.left &&
         at.h < zone.left + kListWidth;
}

class AIndexSelectDial : public VDialQz {
 public:
  AIndexSelectDial(std::vector<uint8_t>* chosen, bool repair)
      : VDialQz("FDSelectIndex", 53), chosen_(chosen), repair_(repair) {}

 protected:
  void Init() override {
    chosen_->assign(size_t(std::max<int16_t>(gDataFile.indexCount, 0)), 1);
    tables_ = IndexedTables();
    DialogNewTextArray(context(), "vTableName");
    for (const IndexedTable& t : tables_) AppendText(*this, "vTableName", t.name);
    current_ = tables_.empty() ? -1 : 0;
    ShowMarks();
    GotoPage(repair_ ? 2 : 1);
  }
  void HandleClick(const std::string& name) override {
    if (name == "bAllTables" || name == "bNoTable") {
      std::fill(chosen_->begin(), chosen_->end(), name == "bAllTables" ? 1 : 0);
    } else if ((name == "bAllFields" || name == "bNoField") && current_ >= 0) {
      for (int32_t i : tables_[size_t(current_)].indexes) Choose(i, name == "bAllFields");
    }
    ShowMarks();
  }
  // A click on a table shows its fields (on its mark, turns all of them
  // over); a click on a field's mark turns that index over.
  void AfterMouseDown() override {
    const TbxPoint at = LastClickInWindow();
    if (InZone(at, kTablesZone)) {
      const std::vector<int32_t> rows = SelectedListRows(*this, "lbTables");
      if (rows.empty() || size_t(rows.front()) > tables_.size()) return;
      current_ = rows.front() - 1;
      if (at.h < kTablesZone.markRight) {
        const IndexedTable& t = tables_[size_t(current_)];
        const bool all = std::all_of(t.indexes.begin(), t.indexes.end(),
                                     [this](int32_t i) { return IsChosen(i); });
        for (int32_t i : t.indexes) Choose(i, !all);
      }
    } else if (InZone(at, kFieldsZone) && current_ >= 0) {
      const std::vector<int32_t> rows = SelectedListRows(*this, "lbFields");
      const IndexedTable& t = tables_[size_t(current_)];
      if (!rows.empty() && size_t(rows.front()) <= t.indexes.size() &&
          at.h < kFieldsZone.markRight) {
        const int32_t index = t.indexes[size_t(rows.front() - 1)];
        Choose(index, !IsChosen(index));
      }
    } else {
      return;
    }
    ShowMarks();
  }

 private:
  bool IsChosen(int32_t index) const {
    return index >= 1 && size_t(index) <= chosen_->size() && (*chosen_)[size_t(index - 1)] != 0;
  }
  void Choose(int32_t index, bool chosen) {
    if (index >= 1 && size_t(index) <= chosen_->size()) (*chosen_)[size_t(index - 1)] = chosen;
  }
  int16_t TableMark(const IndexedTable& t) const {
    const auto n = std::count_if(t.indexes.begin(), t.indexes.end(),
                                 [this](int32_t i) { return IsChosen(i); });
    if (n == 0) return kPictureNoneChosen;
    return size_t(n) == t.indexes.size() ? kPictureAllChosen : kPictureSomeChosen;
  }
  // The marks of both lists, the current table's fields and name, and the
  // accepting button.
  void ShowMarks() {
    std::vector<int16_t> marks;
    for (const IndexedTable& t : tables_) marks.push_back(TableMark(t));
    DialogNewPictureArray(context(), "vTableStatus");
    DialogAppendPicturesById(context(), "vTableStatus", int16_t(marks.size()), marks.data());
    ResetListSelection(*this, "lbTables", int32_t(tables_.size()));
    DialogNewTextArray(context(), "vFieldName");
    DialogNewPictureArray(context(), "vFieldStatus");
    marks.clear();
    if (current_ >= 0) {
      const IndexedTable& t = tables_[size_t(current_)];
      SelectListRow(*this, "lbTables", current_ + 1);
      SetText("vCurTable", t.name);
      for (size_t i = 0; i < t.indexes.size(); ++i) {
        AppendText(*this, "vFieldName", t.fields[i]);
        marks.push_back(IsChosen(t.indexes[i]) ? kPictureAllChosen : kPictureNoneChosen);
      }
    }
    DialogAppendPicturesById(context(), "vFieldStatus", int16_t(marks.size()), marks.data());
    ResetListSelection(*this, "lbFields", int32_t(marks.size()));
    Enable("bRepair", std::any_of(chosen_->begin(), chosen_->end(), [](uint8_t c) { return c; }));
  }

  std::vector<uint8_t>* chosen_;
  bool repair_;
  std::vector<IndexedTable> tables_;
  int32_t current_ = -1;
};

}  // namespace

bool SelectIndexes(std::vector<uint8_t>* selected, bool repair) {
  AIndexSelectDial dialog(selected, repair);
  return dialog.RunModal();
}
