// Every question the maintenance operations ask a person, behind one
// interface with three implementations: scripted answers (tests), the
// unattended run (every question refused, never a destructive default, one
// line on standard error for each), and the forms of the maintenance dialogs.
//
// Nothing in the maintenance operations opens a dialog itself: it asks the
// installed MaintenanceQuestions, so no operation can block on a dialog when
// it runs unattended.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// The document kind of a choice among structures of both types.
constexpr OSType kAnyStructureKind = TbxFourCC("!!!!");

enum class QuestionKind : int16_t {
  kConfirm,         // a plain confirmation
  kConvertOlder,    // convert a data file of an older layout
  kReindex,         // rebuild the indexes
  kPairing,         // use a data file that does not belong to the structure
  kSegments,        // define the segments of a data file
  kMissingSegment,  // look for a missing segment file
  kDamages,         // the damages found at start: go on
  kStop,            // stop the running operation
  kLogin,           // log in as the Designer
};

// The answers to the new data file's name.
enum class NewDataFileChoice : int16_t {
  kCancelled,
  kChosen,    // a name was chosen
  kSegments,  // the data file is to be made of segments: they are defined
              // in the segments dialog instead
};

class MaintenanceQuestions {
 public:
  virtual ~MaintenanceQuestions() = default;
  // True for yes.
  virtual bool Confirm(QuestionKind kind, const std::string& message) = 0;
  // A message the person must see (an attention alert).
  virtual void Alert(const std::string& message) = 0;
  // An existing file of the type ('!!!!', kAnyStructureKind: a structure,
  // 'BAS5' or 'BASY'); false when none was chosen.
  virtual bool ChooseFile(OSType type, const std::string& prompt, TbxFileSpec* out) = 0;
  // A new file, proposed under the name given; false when cancelled.
  virtual bool ChooseNewFile(OSType type, const std::string& prompt, const std::string& proposed,
                             TbxFileSpec* out) = 0;
  // The new data file's name ('dat5'): as ChooseNewFile, but the person may
  // also choose to define its segments (kSegments, *out untouched).  By
  // default only a name is asked for.
  virtual NewDataFileChoice ChooseNewDataFile(const std::string& prompt,
                                              const std::string& proposed, TbxFileSpec* out) {
    return ChooseNewFile(TbxFourCC("dat5"), prompt, proposed, out) ? NewDataFileChoice::kChosen
                                                                   : NewDataFileChoice::kCancelled;
  }
  // A report or outcome line of an operation.
  virtual void Report(const std::string& text) = 0;
  // A text the person types in answer to prompt; false when nothing was
  // entered (cancelled).  By default nothing is.
  virtual bool EnterText(QuestionKind kind, const std::string& prompt, std::string* out) {
    (void)kind;
    (void)prompt;
    (void)out;
    return false;
  }
  // One of the names (the table to sort); its index, -1 when none was
  // chosen.  By default none is.
  virtual int32_t ChooseTable(const std::string& prompt, const std::vector<std::string>& names) {
    (void)prompt;
    (void)names;
    return -1;
  }
};

// The installed implementation (not owned); the unattended one when none is.
void SetMaintenanceQuestions(MaintenanceQuestions* questions);
MaintenanceQuestions& Questions();

// Refuses every question and says so on standard error (or into lines).
class UnattendedQuestions : public MaintenanceQuestions {
 public:
  explicit UnattendedQuestions(std::vector<std::string>* lines = nullptr) : lines_(lines) {}
  bool Confirm(QuestionKind kind, const std::string& message) override;
  void Alert(const std::string& message) override;
  bool ChooseFile(OSType type, const std::string& prompt, TbxFileSpec* out) override;
  bool ChooseNewFile(OSType type, const std::string& prompt, const std::string& proposed,
                     TbxFileSpec* out) override;
  void Report(const std::string& text) override;
  int32_t ChooseTable(const std::string& prompt, const std::vector<std::string>& names) override;
  bool EnterText(QuestionKind kind, const std::string& prompt, std::string* out) override;

 private:
  void Say(const std::string& line);
  std::vector<std::string>* lines_;
};

// Answers from a script, in order; a question beyond the script is refused.
// Every question and message is recorded.
class ScriptedQuestions : public MaintenanceQuestions {
 public:
  struct Answer {
    bool yes = false;
    TbxFileSpec file;       // for the file choices; an empty name cancels
    bool segments = false;  // ChooseNewDataFile: the segments are chosen
  };
  // The next new data file's name is answered with its segments (a file
  // choice other than ChooseNewDataFile takes it as a cancel).
  void PushSegmentsChoice() { answers.push_back(Answer{true, TbxFileSpec{}, true}); }
  void Push(bool yes) { answers.push_back(Answer{yes, TbxFileSpec{}}); }
  // The next table choice: the name to choose ("" chooses none).
  void PushTable(const std::string& name) { tables.push_back(name); }
  void PushFile(const TbxFileSpec& file) { answers.push_back(Answer{true, file}); }
  // The next text typed in (EnterText); none left: nothing is entered.
  void PushText(const std::string& text) { texts.push_back(text); }

  bool Confirm(QuestionKind kind, const std::string& message) override;
  void Alert(const std::string& message) override;
  bool ChooseFile(OSType type, const std::string& prompt, TbxFileSpec* out) override;
  bool ChooseNewFile(OSType type, const std::string& prompt, const std::string& proposed,
                     TbxFileSpec* out) override;
  NewDataFileChoice ChooseNewDataFile(const std::string& prompt, const std::string& proposed,
                                      TbxFileSpec* out) override;
  void Report(const std::string& text) override;
  int32_t ChooseTable(const std::string& prompt, const std::vector<std::string>& names) override;
  bool EnterText(QuestionKind kind, const std::string& prompt, std::string* out) override;

  std::deque<std::string> tables;
  std::deque<std::string> texts;
  std::deque<Answer> answers;
  std::vector<std::string>
      asked;  // "confirm:<kind>:<message>", "alert:...", "text:<kind>:...", ...
};

// Routes the runtime's alerts (confirmation, attention, note) to Questions().
void InstallQuestionAlerts();
