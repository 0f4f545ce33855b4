#include "maintenance/window/query_editor_dial.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "engine/datafile/table_list.h"
#include "engine/query/query_editor_model.h"
#include "engine/query/query_file.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/field_list.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_objects.h"
#include "language/dialogs/dialog_step.h"
#include "language/documents/document_dialogs.h"
#include "language/interpreter/error_reports.h"
#include "maintenance/window/host_dialog.h"
#include "maintenance/window/list_rows.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kTitleItem = 59;  // of 'STR#' 8012
constexpr int16_t kSavePromptList = 31;
constexpr int16_t kListKindTexts = 8014;  // the kinds of field list
constexpr uint16_t kFieldFlagChoiceList = 0x1000;
constexpr int32_t kChoiceListWord = 46;
constexpr int32_t kValueMax = 80;
constexpr int32_t kChoiceItemMax = 35;
constexpr uint8_t kReturn = 13;
constexpr int16_t kComparatorCount = 8;  // equal .. does not contain
// The summary's columns.
const char* const kSummary[] = {"sfields", "slogic", "scomp", "sval"};

// The kind of field list, kept for the program's run: 1 the table's fields
// and its subtables', 2 with the fields of the related tables too.
int16_t gListKind = 1;

std::string Item(int16_t list, int16_t item) {
  unsigned char p[256] = {};
  GetIndString(p, list, item);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void ToPString(const std::string& s, unsigned char out[256]) {
  out[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::memcpy(out + 1, s.data(), out[0]);
}

void Append(DialogContext* context, const char* array, const std::string& text) {
  unsigned char p[256];
  ToPString(text, p);
  DialogAppendToArray(context, array, -1, p);
}

// What a field item of "lfields" puts in a line.
struct FieldPick {
  int16_t field = 0;
  int16_t table = 0;
  QueryPathEntry path;
};

class ASearchForm : public VDialQz {
 public:
  ASearchForm(QueryContext* query, bool inSelection)
      : VDialQz("Search Form", kTitleItem), query_(query), model_(query, inSelection) {}
  ~ASearchForm() override { DisposeList(); }

  bool EndedInSelection() const { return inSelection_; }
  void RefreshSummaryNow() { RefreshQuerySummary(); }

 protected:
  void Preset() override {
    DialogNewTextArray(context(), "tListKind");
    for (int16_t i = 1; i <= 2; ++i) Append(context(), "tListKind", Item(kListKindTexts, i));
    DialogNewTextArray(context(), "llogic");
    for (int16_t i = 2; i <= 4; ++i) Append(context(), "llogic", Item(kLogicTextList, i));
    DialogNewTextArray(context(), "lcomp");
    for (int16_t i = 2; i <= kComparatorCount + 1; ++i)
      Append(context(), "lcomp", Item(kComparatorTextList, i));
    for (const char* name : kSummary) DialogNewTextArray(context(), name);
    DialogNewTextArray(context(), "enumrechval");
    SetText("rechval", "");
    BuildFieldList();
  }
  void Init() override {
    SetLong("tListKind", gListKind);
    SetLong("llogic", 1);
    SetLong("lcomp", 1);
    RefreshQuerySummary();
    if (model_.Count() > 0) model_.SelectLine(1);
    SelectQueryLine();
    UpdateButtons();
  }
  void HandleClick(const std::string& name) override {
    if (name == "bClearAll") {
      model_.ClearAll();
      model_.SelectLine(0);
      AfterLinesChanged();
    } else if (name == "badd") {
      StoreQueryValue(false);
      model_.AddLine();
      AfterLinesChanged();
    } else if (name == "bins") {
      StoreQueryValue(false);
      model_.InsertLine();
      AfterLinesChanged();
    } else if (name == "bdel") {
      model_.DeleteLine();
      AfterLinesChanged();
    } else if (name == "bload") {
      LoadQuery();
    } else if (name == "bsave") {
      StoreQueryValue(true);
      SaveQuery();
    } else if (name == "Bok" || name == "bOK2") {
      StoreQueryValue(false);
      inSelection_ = name == "bOK2";
    }
    UpdateButtons();
  }
  void AfterMouseDown() override {
    TakeListKind();
    TakeFieldPick();
    TakeChoice("lcomp", &shownComparator_, [this](int32_t v) { model_.SetComparator(uint8_t(v)); });
    TakeChoice("llogic", &shownLogic_, [this](int32_t v) { model_.SetLogic(uint8_t(v)); });
    TakeBoolean();
    TakeSummaryRow();
    UpdateButtons();
  }
  bool BeforeKey(const ProcessEventRecord& event) override {
    if ((event.message & 0xFF) != kReturn) return false;
    const std::string name = CurrentObject();
    if (name != "rechval" && name != "enumrechval") return false;
    StoreQueryValue(false);
    // Leaving the entry first: it would put its text back into the
    // variable the next line's value is shown in.
    DialogGotoObjectByName(context(), "lfields");
    model_.ReturnKey();
    AfterLinesChanged();
    UpdateButtons();
    return true;
  }

 private:
  // ---- the field list ----
  void BuildFieldList() {
    DisposeList();
    list_ = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
    if (list_ == nullptr) return;
    HListInit(list_, false, 255);
    picks_.clear();
    FieldListOptions options;
    options.followSubtables = true;
    options.followRelations = gListKind == 2;
    options.withIcons = true;
    options.excludedTypes.push_back(char(kFieldBlob + 1));
    FieldList fields;
    if (BuildTableFieldList(query_->descriptor, &fields, options))
      AppendLevel(fields.items, 0, {}, &list_->rootItem, &list_->lastRootItem);
    HListMarkDirty(list_);
    DialogSetLongVariable(context(), "lfields", int32_t(list_->id));
    shownItem_ = TbxHandle();
  }
  // The items of one level; a field item's reference names its pick
  // (1-based), an item that only opens a level has none.
  void AppendLevel(const std::vector<FieldListItem>& items, int16_t table,
                   const std::vector<int16_t>& path, TbxHandle* head, TbxHandle* tail) {
    for (const FieldListItem& i : items) {
      unsigned char text[256];
      ToPString(i.title, text);
      const TbxHandle item =
          HListAppendItem(list_, text, int16_t(i.value), 0, 0, 0, true, false, 0, head, tail);
      if (!item) return;
      HListItemOf(item)->icon = i.icon;
      if (i.children.empty()) {
        HListItemOf(item)->reference = int32_t(picks_.size()) + 1;
        picks_.push_back(Pick(int16_t(i.value), table, path));
        continue;
      }
      // A subtable's fields lie on the path; a related table's are its own.
      const bool related = i.children.front().table != 0;
      std::vector<int16_t> deeper = related ? std::vector<int16_t>{} : path;
      if (!related) deeper.push_back(int16_t(i.value));
      TbxHandle subHead, subTail;
      AppendLevel(i.children, related ? i.children.front().table : table, deeper, &subHead,
                  &subTail);
      HListItemOf(item)->firstChild = subHead;
    }
  }
  // A field of a subtable: the first subtable field negated, the rest of
  // the chain and the field itself in the path.
  static FieldPick Pick(int16_t field, int16_t table, const std::vector<int16_t>& path) {
    FieldPick p;
    p.table = table;
    p.field = field;
    if (path.empty() || path.size() > 5) return p;
    p.field = path.front();
    for (size_t k = 1; k < path.size(); ++k) p.path.fields[p.path.count++] = path[k];
    p.path.fields[p.path.count++] = field;
    return p;
  }
  void DisposeList() {
    if (list_ != nullptr && HListDispose(list_) != nullptr) TbxPtrDispose(list_);
    list_ = nullptr;
  }

  // ---- what a click changed ----
  void TakeListKind() {
    const int32_t kind = GetLong("tListKind");
    if (kind < 1 || kind > 2 || kind == gListKind) return;
    gListKind = int16_t(kind);
    BuildFieldList();
  }
  void TakeFieldPick() {
    if (list_ == nullptr) return;
    const TbxHandle item = HListSelectedItem(list_);
    if (!item || item == shownItem_) return;
    shownItem_ = item;
    const int32_t ref = HListItemOf(item)->reference;
    if (ref < 1 || size_t(ref) > picks_.size() || model_.Selected() < 1) return;
    const FieldPick& p = picks_[size_t(ref - 1)];
    const int32_t comparator = std::max<int32_t>(GetLong("lcomp"), 1);
    model_.PickField(p.field, p.table, p.path, uint8_t(comparator));
    RefreshQuerySummary();
    SelectQueryLine();
  }
  template <typename Store>
  void TakeChoice(const char* name, int32_t* shown, Store store) {
    const int32_t v = GetLong(name);
    if (v < 1 || v == *shown) return;
    *shown = v;
    store(v);
    RefreshQuerySummary();
  }
  // The two radio buttons: the one clicked is set, the other cleared.
  void TakeBoolean() {
    if (model_.Mode() != QueryValueMode::kBoolean) return;
    const bool one = GetLong("xboolrechval1") != 0, two = GetLong("xboolrechval2") != 0;
    bool value = shownBoolean_;
    if (one && two) value = !shownBoolean_;
    else if (one || two) value = one;
    if (value == shownBoolean_ && one != two) return;
    SetBooleanObjects(value);
    StoreQueryValue(true);
  }
  // A row picked in the summary (its four arrays shown as one list box)
  // selects that line.
  void TakeSummaryRow() {
    const std::vector<int32_t> rows = SelectedListRows(*this, "lSummary");
    if (rows.empty()) return;
    const int32_t row = rows.front();
    if (row < 1 || row > model_.Count() || row == model_.Selected()) return;
    StoreQueryValue(false);
    model_.SelectLine(row);
    RefreshQuerySummary();
    SelectQueryLine();
  }

  // ---- the lines shown ----
  void AfterLinesChanged() {
    RefreshQuerySummary();
    SelectQueryLine();
  }
  void RefreshQuerySummary() {
    for (const char* name : kSummary) DialogNewTextArray(context(), name);
    for (const QuerySummaryRow& row : model_.Summary()) {
      Append(context(), "sfields", row.field);
      Append(context(), "slogic", Item(kLogicTextList, row.logicItem));
      Append(context(), "scomp", Item(kComparatorTextList, row.comparatorItem));
      Append(context(), "sval", row.value);
    }
    ResetListSelection(*this, "lSummary", model_.Count());
    if (model_.Selected() >= 1) SelectListRow(*this, "lSummary", model_.Selected());
  }
  // The editing objects show the selected line (none: emptied).
  void SelectQueryLine() {
    const int32_t n = model_.Selected();
    const bool boolean = n >= 1 && model_.Mode() == QueryValueMode::kBoolean;
    const bool choices = n >= 1 && model_.Mode() == QueryValueMode::kChoiceList;
    Show("xboolrechval1", boolean);
    Show("xboolrechval2", boolean);
    Show("enumrechval", choices);
    Show("rechval", !boolean && !choices);
    if (n < 1) {
      SetLong("llogic", 1);
      SetLong("lcomp", 1);
      SetTextValue("");
      shownLogic_ = shownComparator_ = 1;
      return;
    }
    const CriteriaLine& line = model_.Line(n);
    shownLogic_ = std::max<int32_t>(line.logic, 1);
    shownComparator_ = std::max<int32_t>(line.comparator, 1);
    SetLong("llogic", shownLogic_);
    SetLong("lcomp", shownComparator_);
    const std::string text = line.valueType == kLineNoValue ? "" : LineValueText(line, 5);
    if (boolean) SetBooleanObjects(line.valueType != kLineNoValue && LineWord(line) != 0);
    if (choices) FillChoices(line, text);
    SetTextValue(text);
  }
  void SetTextValue(const std::string& text) {
    shownText_ = text.substr(0, kValueMax);
    SetText("rechval", shownText_);
  }
  void SetBooleanObjects(bool value) {
    shownBoolean_ = value;
    SetLong("xboolrechval1", value ? 1 : 0);
    SetLong("xboolrechval2", value ? 0 : 1);
  }
  // "enumrechval" holds the items of the field's choice list, the line's
  // value chosen when it is one of them.
  void FillChoices(const CriteriaLine& line, const std::string& value) {
    DialogNewTextArray(context(), "enumrechval");
    choices_.clear();
    const int16_t table = line.table == 0 ? query_->table : line.table;
    const DescriptorView view(EngineTableDescriptor(table));
    const int32_t at = kDescriptorHeadBytes + (line.field - 1) * kFieldDescriptorBytes;
    const int16_t number = view.Get16(at + kChoiceListWord);
    if (!(view.FieldFlags(line.field) & kFieldFlagChoiceList)) return;
    HListRec choices{};
    HListInit(&choices, false, 255);
    int32_t chosen = 0, n = 0;
    if (LoadChoiceList(number, &choices, false) == 0) {
      for (TbxHandle h = choices.rootItem; h; h = HListItemOf(h)->next) {
        const unsigned char* t = HListItemOf(h)->text;
        const std::string text(reinterpret_cast<const char*>(t + 1),
                               std::min<int32_t>(t[0], kChoiceItemMax));
        Append(context(), "enumrechval", text);
        choices_.push_back(text);
        ++n;
        if (text == value) chosen = n;
      }
    }
    HListDispose(&choices);
    SetLong("enumrechval", chosen);
  }

  // The value objects' content into the selected line.
  void StoreQueryValue(bool refresh) {
    if (model_.Selected() < 1) return;
    switch (model_.Mode()) {
      case QueryValueMode::kBoolean: model_.StoreBoolean(shownBoolean_); break;
      case QueryValueMode::kChoiceList: {
        const int32_t k = GetLong("enumrechval");
        model_.StoreText(k >= 1 && size_t(k) <= choices_.size() ? choices_[size_t(k - 1)] : "");
        break;
      }
      case QueryValueMode::kText:
        shownText_ = TypedText("rechval").substr(0, kValueMax);
        model_.StoreText(shownText_);
        break;
    }
    if (refresh) RefreshQuerySummary();
  }

  std::string CurrentObject() {
    unsigned char current[256] = {};
    DialogCurrentObjectName(context(), current);
    return std::string(reinterpret_cast<const char*>(current + 1), current[0]);
  }

  // ---- query files ----
  void LoadQuery() {
    unsigned char path[256] = {0};
    DocumentReply reply;
    DocumentGetDialog(path, kQueryFileType, &reply, nullptr, nullptr);
    if (reply.chosen == 0) return;
    const int16_t err = model_.Load(reply.fileSpec);
    if (err != 0) ReportErrorText(kQueryLoadErrorCode, err, FileName(reply.fileSpec));
    AfterLinesChanged();
  }
  void SaveQuery() {
    unsigned char path[256] = {0}, name[256] = {0}, prompt[256] = {0};
    GetIndString(prompt, kSavePromptList, 1);
    DocumentReply reply;
    DocumentPutDialog(path, name, true, kQueryFileType, &reply, false, nullptr, prompt);
    if (reply.chosen == 0) return;
    const int16_t err = model_.Save(reply.fileSpec);
    if (err != 0) ReportErrorText(kQuerySaveErrorCode, err, FileName(reply.fileSpec));
  }
  static std::string FileName(const TbxFileSpec& fileSpec) {
    return std::string(reinterpret_cast<const char*>(fileSpec.name + 1), fileSpec.name[0]);
  }

  // ---- the run buttons ----
  // With no line neither runs; otherwise both when the first line has its
  // field and comparator ("Bok" never within a selection).
  void UpdateButtons() {
    const QueryEditorButtons b = model_.Buttons();
    Enable("Bok", b.ok);
    Enable("bOK2", b.ok2);
  }

  QueryContext* query_;
  QueryEditorModel model_;
  HListRec* list_ = nullptr;
  std::vector<FieldPick> picks_;
  std::vector<std::string> choices_;  // the items of "enumrechval"
  TbxHandle shownItem_;
  int32_t shownComparator_ = 1;
  int32_t shownLogic_ = 1;
  bool shownBoolean_ = true;
  std::string shownText_;
  bool inSelection_ = false;
};

}  // namespace

bool WithQueryEditorOpen(QueryContext* query,
                         const std::function<void(const std::function<void()>&)>& body) {
  ASearchForm dialog(query, QueryInSelection());
  if (!dialog.Open(false)) return false;
  body([&dialog] { dialog.RefreshSummaryNow(); });
  dialog.Close(false);
  return true;
}

bool QueryEditorDialog(QueryContext* query) {
  const bool inSelection = QueryInSelection();
  ASearchForm dialog(query, inSelection);
  const bool accepted = dialog.RunModal();
  query->run = accepted;
  if (accepted) SetQueryInSelection(dialog.EndedInSelection());
  return accepted;
}
