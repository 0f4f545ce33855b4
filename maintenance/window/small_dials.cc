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
#include "maintenance/window/host_dialog.h"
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
  void Init() override {
    const bool never = copy_->errorLimit == 0;
    SetLong("bNeverStop", never ? 1 : 0);
    SetLong("bStopAfter", never ? 0 : 1);
    SetLong("vNbErrors", copy_->errorLimit);
    ShowLimit(!never);
  }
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

// 'TOOL' 128 of the structure's companion resource file takes the record.
void StorePreferences(const ToolPreferences& p) {
  const int16_t ref = gDatabaseFiles.structureCompanionRef;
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
  static constexpr size_t kRows = 12;
  explicit ATableChooserDial(const std::vector<std::string>& names)
      : VDialQz("ToolsSortTable", 51), names_(names) {}
  int32_t chosen = -1;

 protected:
  void Init() override {
    for (size_t i = 0; i < kRows; ++i) {
      const std::string row = "rTable" + std::to_string(i + 1);
      if (i < names_.size()) {
        SetText(("vTableName" + std::to_string(i + 1)).c_str(), names_[i]);
        SetLong(row.c_str(), 0);
      } else {
        Show(row.c_str(), false);
        Show(("vTableName" + std::to_string(i + 1)).c_str(), false);
      }
    }
    Enable("vOK", false);
  }
  void HandleClick(const std::string& name) override {
    if (name.compare(0, 6, "rTable") != 0) return;
    const int32_t row = std::atoi(name.c_str() + 6);
    if (row >= 1 && size_t(row) <= names_.size()) chosen = row - 1;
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

// A choice of rows by check boxes (the first twelve), all chosen at first;
// the accepting button is enabled while any is.
class ARowsSelectDial : public VDialQz {
 public:
  static constexpr int32_t kRows = 12;
  ARowsSelectDial(const char* form, int16_t title, const char* box, const char* name,
                  const char* all, const char* none, std::vector<std::string> labels,
                  std::vector<uint8_t>* chosen, bool repair)
      : VDialQz(form, title),
        box_(box),
        name_(name),
        all_(all),
        none_(none),
        labels_(std::move(labels)),
        chosen_(chosen),
        repair_(repair) {}

 protected:
  void Init() override {
    chosen_->assign(labels_.size(), 1);
    for (int32_t i = 0; i < kRows; ++i) {
      const std::string row = box_ + std::to_string(i + 1);
      const std::string label = name_ + std::to_string(i + 1);
      if (size_t(i) < labels_.size()) {
        SetText(label.c_str(), labels_[size_t(i)]);
      } else {
        Show(row.c_str(), false);
        Show(label.c_str(), false);
      }
    }
    ShowChoices();
    GotoPage(repair_ ? 2 : 1);
  }
  void HandleClick(const std::string& name) override {
    if (name == all_ || name == none_) {
      chosen_->assign(labels_.size(), name == all_ ? 1 : 0);
    } else if (name.compare(0, box_.size(), box_) == 0) {
      const int32_t row = std::atoi(name.c_str() + box_.size());
      if (row >= 1 && size_t(row) <= chosen_->size())
        (*chosen_)[size_t(row - 1)] = GetLong(name.c_str()) != 0 ? 1 : 0;
    }
    ShowChoices();
  }

 private:
  void ShowChoices() {
    bool any = false;
    for (size_t i = 0; i < chosen_->size(); ++i) {
      if (int32_t(i) < kRows) SetLong((box_ + std::to_string(i + 1)).c_str(), (*chosen_)[i]);
      any = any || (*chosen_)[i];
    }
    Enable("bRepair", any);
  }
  std::string box_, name_, all_, none_;
  std::vector<std::string> labels_;
  std::vector<uint8_t>* chosen_;
  bool repair_;
};

}  // namespace

bool SelectTables(std::vector<TableSelectionEntry>* entries, bool repair) {
  std::vector<std::string> labels;
  for (int16_t t = 1; t <= EngineTableCount(); ++t) labels.push_back(TableLabel(t));
  std::vector<uint8_t> chosen;
  ARowsSelectDial dialog("FDSelectTable", 52, "cTable", "vTableName", "vAllTables", "vNoTable",
                         labels, &chosen, repair);
  if (!dialog.RunModal()) return false;
  entries->clear();
  for (size_t i = 0; i < chosen.size(); ++i)
    entries->push_back(TableSelectionEntry{int32_t(i + 1), chosen[i], 0});
  return true;
}

bool SelectIndexes(std::vector<uint8_t>* selected, bool repair) {
  std::vector<std::string> labels;
  for (int16_t i = 1; i <= gDataFile.indexCount; ++i) labels.push_back(IndexLabel(i));
  ARowsSelectDial dialog("FDSelectIndex", 53, "cIndex", "vIndexName", "bAllTables", "bNoTable",
                         labels, selected, repair);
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
