#include "maintenance/window/structure_check_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "maintenance/ui/questions.h"
#include "maintenance/window/check_report.h"
#include "maintenance/window/host_dialog.h"

namespace {

// 'STR#' 8012: the windows' titles.
constexpr int16_t kCheckTitle = 49;
constexpr int16_t kRepairTitle = 50;
// The row pictures: selected and fixed rows are ticked, unavailable ones
// dimmed.
constexpr int16_t kSelectedPicture = 805;
constexpr int16_t kUnavailablePicture = 807;
constexpr int16_t kFixedPicture = 808;

std::string Numbered(const char* stem, int32_t row) { return stem + std::to_string(row); }

// The row of a check box's name ("cOp7": 7), 0 for other names.
int32_t RowOf(const std::string& name) {
  if (name.size() < 4 || name.compare(0, 3, "cOp") != 0) return 0;
  return std::atoi(name.c_str() + 3);
}

}  // namespace

class FormCheckHost::Window : public VDialQz {
 public:
  Window(const std::string& form, ARepairCheckDial& dialog)
      : VDialQz(form.c_str(), form == "FDRepairStruct" ? kRepairTitle : kCheckTitle),
        dialog_(dialog) {}

 protected:
  void Init() override { dialog_.Init(); }
  void OnOpened() override { dialog_.OnOpened(); }
  void OnIdle() override { RunPosted(); }
  void HandleClick(const std::string& name) override {
    if (const int32_t row = RowOf(name)) {
      dialog_.OnObjectEvent("tSelectOp", row);
    } else if (name == "vVerbose" || name == "vUpdateOldForms") {
      dialog_.OnObjectEvent(name, GetLong(name.c_str()));
    } else if (name == "bCheck") {
      dialog_.OnObjectEvent(name, 0);
    }
    RunPosted();
  }

 private:
  // The checks run when the dialog logic posted its command.
  void RunPosted() {
    if (dialog_.PostedCommand() != 0) dialog_.Idle();
  }
  ARepairCheckDial& dialog_;
};

bool FormCheckHost::Run(ARepairCheckDial& dialog, const std::string& form, bool* accepted) {
  // Nobody there to press "Run" (a script that has run out): the selected
  // operations run as in an unattended run, which only the opening's check
  // and repair ask for.
  if (NobodyAnswers()) {
    dialog.Init();
    dialog.OnOpened();
    if (dialog.PostedCommand() == 0) dialog.OnObjectEvent("bCheck", 0);
    dialog.Idle();
    *accepted = true;
    return true;
  }
  Window window(form, dialog);
  window_ = &window;
  bool opened = false;
  *accepted = window.RunModal(&opened);
  window_ = nullptr;
  return opened;
}

std::string FormCheckHost::TakeEvent() { return window_ ? window_->PollHit() : std::string(); }

void FormCheckHost::SetRow(int32_t row, int16_t picture, const std::string& name,
                           const std::string& status) {
  StructureCheckHost::SetRow(row, picture, name, status);
  if (!window_ || !window_->context()) return;
  const std::string box = Numbered("cOp", row);
  window_->SetText(Numbered("vOpName", row).c_str(), name);
  window_->SetLong(box.c_str(), picture == kSelectedPicture || picture == kFixedPicture ? 1 : 0);
  window_->Enable(box.c_str(), picture != kUnavailablePicture && picture != kFixedPicture);
  window_->SetText(Numbered("vOpStatus", row).c_str(), status);
}

void FormCheckHost::SetValue(const std::string& object, int32_t value) {
  StructureCheckHost::SetValue(object, value);
  // The list's own selection has no object here.
  if (!window_ || !window_->context() || object == "tSelectOp" || object == "tObjectList" ||
      object == "tStatusList")
    return;
  window_->SetLong(object.c_str(), value);
}

void FormCheckHost::SetText(const std::string& object, const std::string& text) {
  StructureCheckHost::SetText(object, text);
  if (window_ && window_->context()) window_->SetText(object.c_str(), text);
  // At the opening no report collects the outcome: it is told as the
  // program tells it without the window.
  if ((object == "vStatus1" || object == "vStatus2") && !text.empty() && !CurrentCheckReport())
    Questions().Report(text);
}

void FormCheckHost::SetEnabled(const std::string& object, bool on) {
  StructureCheckHost::SetEnabled(object, on);
  if (window_ && window_->context()) window_->Enable(object.c_str(), on);
}

void FormCheckHost::EndUpdate() {
  // The rows' states as they are drawn after each step.
  for (const auto& [row, r] : rows)
    if (window_ && window_->context())
      window_->SetText(Numbered("vOpStatus", row).c_str(), r.status);
  if (window_) window_->PollHit();
}

void FormCheckHost::SetCurrentPage(int16_t page) {
  StructureCheckHost::SetCurrentPage(page);
  if (window_ && window_->context()) window_->GotoPage(page);
}

void FormCheckHost::Cancel() {
  StructureCheckHost::Cancel();
  if (window_) window_->Close(false);
}
