#include "maintenance/window/opening_dials.h"

#include "maintenance/window/host_dialog.h"
#include "maintenance/window/segments_dial.h"
#include "maintenance/window/small_dials.h"
#include "shell/security/security_manager.h"

namespace {

// The windows' titles, items of 'STR#' 8012.
constexpr int16_t kReindexTitle = 55;
constexpr int16_t kConvertTitle = 56;
constexpr int16_t kPairingTitle = 58;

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

// "DataWEDD": the data file's text shown, the structure's typed.
class APairingDial : public VDialQz {
 public:
  explicit APairingDial(const std::string& dataText)
      : VDialQz("DataWEDD", kPairingTitle), dataText_(dataText) {}
  std::string typed;

 protected:
  void Preset() override {
    SetText("vWEDDData", dataText_);
    SetText("vWEDDStruct", "");
  }
  void HandleClick(const std::string& name) override {
    if (name == "bOK") typed = GetText("vWEDDStruct");
  }

 private:
  std::string dataText_;
};

constexpr char kPairingPrompt[] = "DataWEDD: ";

}  // namespace

bool EnterOpeningText(QuestionKind kind, const std::string& prompt, std::string* typed,
                      bool* asked) {
  *asked = kind == QuestionKind::kPairing && prompt.rfind(kPairingPrompt, 0) == 0;
  if (!*asked) return false;
  APairingDial dialog(prompt.substr(sizeof kPairingPrompt - 1));
  if (!dialog.RunModal()) return false;
  *typed = dialog.typed;
  return true;
}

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
  if (kind == QuestionKind::kSegments) {
    *yes = RunSegmentsDialog();
    return true;
  }
  // A missing segment: the person is told which, then chooses its file.
  if (kind == QuestionKind::kMissingSegment) {
    MessageInWindow(message);
    *yes = !NobodyAnswers();
    return true;
  }
  if (kind == QuestionKind::kPairing) {
    *yes = ConfirmInWindow(message);
    return true;
  }
  if (kind == QuestionKind::kConvertOlder) {
    AConvertConfirmDial dialog(message);
    *yes = dialog.RunModal();
    return true;
  }
  return false;
}
