// The structure check's dialog on screen: "FDCheckStruct" and
// "FDRepairStruct" show the operations as check boxes with their states, the
// options, the progress bar and, on page 2, the outcome.  A click on an
// operation, an option or "Run" goes to the check's dialog logic; while the
// checks run, a click on "Cancel" stops them.
#pragma once

#include <string>

#include "structure/check_dialog.h"

class FormCheckHost : public StructureCheckHost {
 public:
  bool Run(ARepairCheckDial& dialog, const std::string& form, bool* accepted) override;
  std::string TakeEvent() override;
  void SetRow(int32_t row, int16_t picture, const std::string& name,
              const std::string& status) override;
  void SetValue(const std::string& object, int32_t value) override;
  void SetText(const std::string& object, const std::string& text) override;
  void SetEnabled(const std::string& object, bool on) override;
  void EndUpdate() override;
  void SetCurrentPage(int16_t page) override;
  void Cancel() override;

  class Window;

 private:
  Window* window_ = nullptr;
};
