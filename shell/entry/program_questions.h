// The questions of the interactive program: files are chosen in the
// platform's open and save dialogs (answered from the script in tests, drawn
// on a display); the other questions are answered as an unattended run does
// until their dialogs exist.
#pragma once

#include "maintenance/ui/questions.h"

class ProgramQuestions : public UnattendedQuestions {
 public:
  bool ChooseFile(OSType type, const std::string& prompt, TbxFileSpec* out) override;
  bool ChooseNewFile(OSType type, const std::string& prompt, const std::string& proposed,
                     TbxFileSpec* out) override;
  // Whether the last file choice was cancelled.
  bool LastChoiceCancelled() const { return cancelled_; }

 private:
  bool cancelled_ = false;
};
