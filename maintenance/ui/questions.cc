#include "maintenance/ui/questions.h"

#include <cstdio>

#include "resources/runtime/alerts.h"

namespace {

MaintenanceQuestions* gQuestions = nullptr;

const char* KindName(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::kConfirm: return "confirm";
    case QuestionKind::kConvertOlder: return "convert";
    case QuestionKind::kReindex: return "reindex";
    case QuestionKind::kPairing: return "pairing";
    case QuestionKind::kSegments: return "segments";
    case QuestionKind::kMissingSegment: return "missing-segment";
    case QuestionKind::kDamages: return "damages";
    case QuestionKind::kStop: return "stop";
    case QuestionKind::kLogin: return "login";
  }
  return "question";
}

std::string Text(TbxConstPString p) {
  return p ? std::string(reinterpret_cast<const char*>(p) + 1, p[0]) : std::string();
}

// The runtime's alerts, answered by the installed questions.
class QuestionAlerts : public AlertPresenter {
 public:
  bool Confirm(const char*, uint32_t, TbxConstPString message) override {
    return Questions().Confirm(QuestionKind::kConfirm, Text(message));
  }
  void Attention(TbxConstPString message) override { Questions().Alert(Text(message)); }
  void Note(TbxConstPString message) override { Questions().Alert(Text(message)); }
  void StackFull() override { Questions().Alert("The stack is full."); }
};

}  // namespace

void SetMaintenanceQuestions(MaintenanceQuestions* questions) { gQuestions = questions; }

MaintenanceQuestions& Questions() {
  static UnattendedQuestions unattended;
  return gQuestions ? *gQuestions : unattended;
}

void UnattendedQuestions::Say(const std::string& line) {
  if (lines_) lines_->push_back(line);
  else std::fprintf(stderr, "qztools: %s\n", line.c_str());
}

bool UnattendedQuestions::Confirm(QuestionKind kind, const std::string& message) {
  Say(message + " (" + KindName(kind) + ": refused, running unattended)");
  return false;
}
void UnattendedQuestions::Alert(const std::string& message) { Say(message); }
bool UnattendedQuestions::ChooseFile(OSType, const std::string& prompt, TbxFileSpec*) {
  Say(prompt + " (no file chosen, running unattended)");
  return false;
}
bool UnattendedQuestions::ChooseNewFile(OSType, const std::string& prompt, const std::string&,
                                        TbxFileSpec*) {
  Say(prompt + " (no file chosen, running unattended)");
  return false;
}
void UnattendedQuestions::Report(const std::string& text) { Say(text); }
bool UnattendedQuestions::EnterText(QuestionKind kind, const std::string& prompt, std::string*) {
  Say(prompt + " (" + KindName(kind) + ": nothing entered, running unattended)");
  return false;
}
int32_t UnattendedQuestions::ChooseTable(const std::string& prompt,
                                         const std::vector<std::string>&) {
  Say(prompt + " (no table chosen, running unattended)");
  return -1;
}

bool ScriptedQuestions::Confirm(QuestionKind kind, const std::string& message) {
  asked.push_back(std::string("confirm:") + KindName(kind) + ":" + message);
  if (answers.empty()) return false;
  const bool yes = answers.front().yes;
  answers.pop_front();
  return yes;
}
void ScriptedQuestions::Alert(const std::string& message) { asked.push_back("alert:" + message); }
bool ScriptedQuestions::ChooseFile(OSType, const std::string& prompt, TbxFileSpec* out) {
  asked.push_back("file:" + prompt);
  if (answers.empty()) return false;
  const Answer a = answers.front();
  answers.pop_front();
  if (!a.yes || a.file.name[0] == 0) return false;
  *out = a.file;
  return true;
}
bool ScriptedQuestions::ChooseNewFile(OSType type, const std::string& prompt,
                                      const std::string& proposed, TbxFileSpec* out) {
  (void)type;
  asked.push_back("new-file:" + prompt + ":" + proposed);
  if (answers.empty()) return false;
  const Answer a = answers.front();
  answers.pop_front();
  if (!a.yes || a.file.name[0] == 0) return false;
  *out = a.file;
  return true;
}
NewDataFileChoice ScriptedQuestions::ChooseNewDataFile(const std::string& prompt,
                                                       const std::string& proposed,
                                                       TbxFileSpec* out) {
  if (!answers.empty() && answers.front().segments) {
    asked.push_back("new-file:" + prompt + ":" + proposed);
    answers.pop_front();
    return NewDataFileChoice::kSegments;
  }
  return ChooseNewFile(TbxFourCC("dat5"), prompt, proposed, out) ? NewDataFileChoice::kChosen
                                                                 : NewDataFileChoice::kCancelled;
}
void ScriptedQuestions::Report(const std::string& text) { asked.push_back("report:" + text); }

void InstallQuestionAlerts() {
  static QuestionAlerts alerts;
  SetAlertPresenter(&alerts);
}

int32_t ScriptedQuestions::ChooseTable(const std::string& prompt,
                                       const std::vector<std::string>& names) {
  asked.push_back("table:" + prompt);
  if (tables.empty()) return -1;
  const std::string wanted = tables.front();
  tables.pop_front();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == wanted) return int32_t(i);
  return -1;
}

bool ScriptedQuestions::EnterText(QuestionKind kind, const std::string& prompt, std::string* out) {
  asked.push_back(std::string("text:") + KindName(kind) + ":" + prompt);
  if (texts.empty()) return false;
  *out = texts.front();
  texts.pop_front();
  return true;
}
