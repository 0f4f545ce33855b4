#include "maintenance/window/window_questions.h"

#include "maintenance/open/database_files.h"
#include "platform/tbx_files.h"

#include "maintenance/window/check_report.h"
#include "maintenance/window/host_dialog.h"
#include "maintenance/window/maintain_dial.h"
#include "maintenance/window/opening_dials.h"
#include "maintenance/window/small_dials.h"

namespace {

bool WindowOpen() { return CurrentMaintainDialog() != nullptr; }

}  // namespace

bool WindowQuestions::Confirm(QuestionKind kind, const std::string& message) {
  if (kind == QuestionKind::kStop) {
    // The first question is whether to go on, the second whether to stop
    // everything; "FDStop" has answered both at the first.
    if (stopAnswered_) {
      stopAnswered_ = false;
      return pendingStopAll_;
    }
    const int32_t answer = AskStop(RepairRunning());
    if (answer == kStopContinue) return true;
    stopAnswered_ = true;
    pendingStopAll_ = answer == kStopAll;
    return false;
  }
  // The opening's questions have forms of their own, asked before the
  // maintenance window is open.
  if (bool yes = false; AskOpeningQuestion(kind, message, &yes)) return yes;
  if (!WindowOpen()) return DocumentQuestions::Confirm(kind, message);
  return ConfirmInWindow(message);
}

void WindowQuestions::Alert(const std::string& message) {
  if (!WindowOpen()) {
    // The opening's alerts: on standard error as ever, and in a window
    // while a person is there to read them.
    DocumentQuestions::Alert(message);
    if (NobodyAnswers()) return;
  }
  MessageInWindow(message);
}

void WindowQuestions::Report(const std::string& text) {
  if (CheckReport* report = CurrentCheckReport()) {
    report->AppendLine(text);
    return;
  }
  Alert(text);
}

bool WindowQuestions::EnterText(QuestionKind kind, const std::string& prompt, std::string* out) {
  bool asked = false;
  const bool entered = EnterOpeningText(kind, prompt, out, &asked);
  return asked ? entered : DocumentQuestions::EnterText(kind, prompt, out);
}

int32_t WindowQuestions::ChooseTable(const std::string& prompt,
                                     const std::vector<std::string>& names) {
  if (!WindowOpen()) return DocumentQuestions::ChooseTable(prompt, names);
  return ChooseTableInWindow(names);
}

std::string WindowQuestions::StartFolder() const {
  if (gDatabaseFiles.structureSpec.name[0] == 0) return {};
  std::string path;
  if (TbxFileSpecToPath(gDatabaseFiles.structureSpec, &path) != kNoErr) return {};
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}
