// The questions of the operations run from the maintenance window: the stop
// question of a check in "FDStop", the operations' confirmations and
// messages in windows while the maintenance window is open, their report
// lines into the open report.  Before the window opens (the opening of a
// database) they are asked as the program asks them without it.
#pragma once

#include "language/documents/document_questions.h"

class WindowQuestions : public DocumentQuestions {
 public:
  bool Confirm(QuestionKind kind, const std::string& message) override;
  void Alert(const std::string& message) override;
  void Report(const std::string& text) override;
  int32_t ChooseTable(const std::string& prompt, const std::vector<std::string>& names) override;
  bool EnterText(QuestionKind kind, const std::string& prompt, std::string* out) override;

 protected:
  // The open database's folder: its files are looked for and new files
  // proposed beside it.
  std::string StartFolder() const override;

 private:
  // The stop dialog answers both questions of a stop at once: the second
  // ("stop everything?") is this answer.
  bool pendingStopAll_ = false;
  bool stopAnswered_ = false;
};
