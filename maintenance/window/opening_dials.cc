#include "maintenance/window/opening_dials.h"

#include "maintenance/window/host_dialog.h"
#include "shell/security/security_manager.h"

namespace {

// The windows' titles, items of 'STR#' 8012.
constexpr int16_t kReindexTitle = 55;
constexpr int16_t kConvertTitle = 56;

// "RIndex": accepted by "Re-index" (variable "bReindex"), which only the
// super user may press.
class AReindexDial : public VDialQz {
 public:
  AReindexDial() : VDialQz("RIndex", kReindexTitle) {}

 protected:
  void Init() override {
    if (!SecurityCurrentUserIsSuper()) Enable("bReindex", false);
  }
};

// "ConvertConfirm": the question in "vmsg".
class AConvertConfirmDial : public VDialQz {
 public:
  explicit AConvertConfirmDial(const std::string& message)
      : VDialQz("ConvertConfirm", kConvertTitle), message_(message) {}

 protected:
  void Preset() override { SetText("vmsg", message_); }

 private:
  std::string message_;
};

}  // namespace

bool AskOpeningQuestion(QuestionKind kind, const std::string& message, bool* yes) {
  if (kind == QuestionKind::kReindex && message == "RIndex") {
    AReindexDial dialog;
    *yes = dialog.RunModal();
    return true;
  }
  if (kind == QuestionKind::kConvertOlder && message == "ConvertDatafile") {
    VDialQz dialog("ConvertDatafile", kConvertTitle);
    *yes = dialog.RunModal();
    return true;
  }
  if (kind == QuestionKind::kConvertOlder) {
    AConvertConfirmDial dialog(message);
    *yes = dialog.RunModal();
    return true;
  }
  return false;
}
