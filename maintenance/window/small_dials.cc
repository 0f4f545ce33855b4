#include "maintenance/window/small_dials.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "maintenance/check/check_log.h"
#include "maintenance/window/damages_dial.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/window/host_dialog.h"
#include "language/dialogs/dialog_accessors.h"
#include "maintenance/window/list_rows.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

bool gRepairRunning = false;

class ACancelOpDial : public VDialQz {
 public:
  explicit ACancelOpDial(bool repairing) : VDialQz("FDStop", 46), repairing_(repairing) {}
  int32_t answer = kStopContinue;

 protected:
  void Init() override {
    if (repairing_) Enable("bStop", false);
  }
  void HandleClick(const std::string& name) override {
    if (name == "bStop" && !repairing_) answer = kStopPart;
    else if (name == "bStopAll") answer = kStopAll;
    else if (name == "bContinue") answer = kStopContinue;
  }

 private:
  bool repairing_;
};

class ASetPrefDial : public VDialQz {
 public:
  explicit ASetPrefDial(ToolPreferences* copy) : VDialQz("FDPreferences", 47), copy_(copy) {}

 protected:
  void Preset() override {
    const bool never = copy_->errorLimit == 0;
    SetLong("bNeverStop", never ? 1 : 0);
    SetLong("bStopAfter", never ? 0 : 1);
    SetLong("vNbErrors", copy_->errorLimit);
  }
  void Init() override { ShowLimit(copy_->errorLimit != 0); }
  void HandleClick(const std::string& name) override {
    if (name == "bNeverStop") {
      copy_->errorLimit = 0;
      ShowLimit(false);
    } else if (name == "bStopAfter") {
      ShowLimit(true);
    } else if (name == "vNbErrors" || name == "bOK") {
      // The number typed is the limit (never below 0).
      if (GetLong("bStopAfter") != 0)
        copy_->errorLimit = std::max<int32_t>(0, GetLong("vNbErrors"));
    }
  }

 private:
  void ShowLimit(bool shown) {
    Show("vNbErrors", shown);
    Enable("vNbErrors", shown);
  }
  ToolPreferences* copy_;
};

// 'TOOL' 128 of the structure's companion resource file takes the record;
// a structure without a companion gets one, or the setting would be gone at
// the next opening.
void StorePreferences(const ToolPreferences& p) {
  const int16_t ref = MakeStructureCompanion();
  if (ref <= 0) return;
  const int16_t saved = TbxResourceFileCurrent();
  TbxResourceFileUse(ref);
  TbxHandle h = TbxResourceGetLocal(kToolPreferencesType, kToolPreferencesId);
  const bool added = !h;
  if (added) h = TbxHandleNew(kToolPreferencesBytes);
  if (h && TbxHandleGetSize(h) < kToolPreferencesBytes) TbxHandleSetSize(h, kToolPreferencesBytes);
  if (h && TbxHandleGetSize(h) >= kToolPreferencesBytes) {
    auto* b = static_cast<uint8_t*>(TbxHandleDeref(h));
    std::memcpy(b, &p.word, 2);
    std::memcpy(b + 2, &p.openingCheck, 4);
    std::memcpy(b + 6, &p.errorLimit, 4);
    const unsigned char name[] = "\x0bPreferences";
    if (added) TbxResourceAdd(h, kToolPreferencesType, kToolPreferencesId, name);
    else TbxResourceChanged(h);
    TbxResourceWrite(h);
    TbxResourceFileUpdate(ref);
  }
  TbxResourceFileUse(saved);
}

class AMessageDial : public VDialQz {
 public:
  AMessageDial(const char* form, const std::string& message)
      : VDialQz(form, 48), message_(message) {}
  bool yes = false;

 protected:
  void Init() override { SetText("sMessage", message_); }
  void HandleClick(const std::string& name) override { yes = name == "bYes" || name == "bOK"; }

 private:
  std::string message_;
};

class ATableChooserDial : public VDialQz {
 public:
  explicit ATableChooserDial(const std::vector<std::string>& names)
      : VDialQz("ToolsSortTable", 51), names_(names) {}
  int32_t chosen = -1;

 protected:
  void Init() override {
    DialogNewTextArray(context(), "vTableName");
    for (const std::string& name : names_) {
      unsigned char p[256];
      p[0] = uint8_t(std::min<size_t>(name.size(), 255));
      std::memcpy(p + 1, name.data(), p[0]);
      DialogAppendToArray(context(), "vTableName", -1, p);
    }
    ResetListSelection(*this, "lbTables", int32_t(names_.size()));
    Enable("vOK", false);
  }
  // The row selected in the list is the table chosen.
  void AfterMouseDown() override {
    const std::vector<int32_t> rows = SelectedListRows(*this, "lbTables");
    chosen = rows.empty() || size_t(rows.front()) > names_.size() ? -1 : rows.front() - 1;
    Enable("vOK", chosen >= 0);
  }

 private:
  const std::vector<std::string>& names_;
};

}  // namespace

int32_t ChooseTableInWindow(const std::vector<std::string>& names) {
  ATableChooserDial dialog(names);
  return dialog.RunModal() ? dialog.chosen : -1;
}

void SetRepairRunning(bool running) { gRepairRunning = running; }
bool RepairRunning() { return gRepairRunning; }

int32_t AskStop(bool repairing) {
  ACancelOpDial dialog(repairing);
  dialog.RunModal();
  return dialog.answer;
}

bool EditPreferences(ToolPreferences* preferences) {
  ToolPreferences copy = *preferences;
  ASetPrefDial dialog(&copy);
  if (!dialog.RunModal()) return false;
  *preferences = copy;
  SetCheckLogErrorLimit(copy.errorLimit);
  StorePreferences(copy);
  return true;
}

namespace {

// "FDSelectTable": the tables in "vTableName", their marks in "vTableUse";
// a click on a row turns it over, "vAllTables" and "vNoTable" choose all
// or none.  The accepting button is enabled while any is chosen.
class ATableSelectDial : public VDialQz {
 public:
  ATableSelectDial(std::vector<TableSelectionEntry>* entries, bool repair)
      : VDialQz("FDSelectTable", 52), entries_(entries), repair_(repair) {}

 protected:
  void Init() override {
    DialogNewTextArray(context(), "vTableName");
    DialogNewPictureArray(context(), "vTableUse");
    std::vector<int16_t> marks;
    for (const TableSelectionEntry& e : *entries_) {
      const std::string label = TableLabel(e.table);
      unsigned char p[256];
      p[0] = uint8_t(std::min<size_t>(label.size(), 255));
      std::memcpy(p + 1, label.data(), p[0]);
      DialogAppendToArray(context(), "vTableName", -1, p);
      marks.push_back(e.selected ? kPictureChosen : kPictureNotChosen);
    }
    DialogAppendPicturesById(context(), "vTableUse", int16_t(marks.size()), marks.data());
    ResetListSelection(*this, "lbTables", int32_t(entries_->size()));
    EnableAccept();
    GotoPage(repair_ ? 2 : 1);
  }
  void HandleClick(const std::string& name) override {
    if (name == "vAllTables" || name == "vNoTable") {
      for (size_t i = 0; i < entries_->size(); ++i) Choose(i, name == "vAllTables");
    }
    EnableAccept();
  }
  // The row clicked turns over; the list keeps no selection of its own.
  void AfterMouseDown() override {
    const std::vector<int32_t> rows = SelectedListRows(*this, "lbTables");
    if (rows.empty()) return;
    for (int32_t row : rows)
      if (size_t(row) <= entries_->size())
        Choose(size_t(row - 1), !(*entries_)[size_t(row - 1)].selected);
    ResetListSelection(*this, "lbTables", int32_t(entries_->size()));
    EnableAccept();
  }

 private:
  void Choose(size_t i, bool chosen) {
    (*entries_)[i].selected = chosen ? 1 : 0;
    SetListPicture(*this, "vTableUse", int32_t(i + 1), chosen ? kPictureChosen : kPictureNotChosen);
  }
  void EnableAccept() {
    bool any = false;
    for (const TableSelectionEntry& e : *entries_) any = any || e.selected;
    Enable("bRepair", any);
  }
  std::vector<TableSelectionEntry>* entries_;
  bool repair_;
};

}  // namespace

bool SelectTables(std::vector<TableSelectionEntry>* entries, bool repair) {
  entries->clear();
  for (int16_t t = 1; t <= EngineTableCount(); ++t)
    entries->push_back(TableSelectionEntry{t, 1, 0});
  ATableSelectDial dialog(entries, repair);
  return dialog.RunModal();
}

bool ConfirmInWindow(const std::string& message) {
  AMessageDial dialog("FDConfirm", message);
  dialog.RunModal();
  return dialog.yes;
}

void MessageInWindow(const std::string& message) {
  AMessageDial dialog("FDMessage", message);
  dialog.RunModal();
}
