// The questions of the interactive program with files chosen in the
// document dialogs: the types asked for become the dialogs' filters.
#pragma once

#include <string>

#include "shell/entry/program_questions.h"

class DocumentQuestions : public ProgramQuestions {
 public:
  bool ChooseFile(OSType type, const std::string& prompt, TbxFileSpec* out) override;
  bool ChooseNewFile(OSType type, const std::string& prompt, const std::string& proposed,
                     TbxFileSpec* out) override;
  // The data file's save dialog, which also offers its segments as a kind.
  NewDataFileChoice ChooseNewDataFile(const std::string& prompt, const std::string& proposed,
                                      TbxFileSpec* out) override;

 protected:
  // False, after telling why when the file chosen could not be taken.
  bool Refused();
  int16_t Put(OSType type, bool dataFileDescription, const std::string& prompt,
              const std::string& proposed, TbxFileSpec* out);
  // The folder the open and save dialogs open in (native path); empty: the
  // dialog's own choice (the working folder).
  virtual std::string StartFolder() const { return {}; }
};
