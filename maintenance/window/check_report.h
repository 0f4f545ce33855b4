// The report of the last check or repair of a dialog: lines collected while
// the operations run (their summaries come here instead of alerts while a
// report exists) and shown on the dialog's report page.
#pragma once

#include <cstdint>
#include <string>

#include "maintenance/database/structure_check_hook.h"

namespace maintenance_window {
class VDialQz;
}
using maintenance_window::VDialQz;

class CheckReport {
 public:
  // The longest text the report page shows whole.
  static constexpr size_t kShownLimit = 0x8000;

  CheckReport(VDialQz* dialog, int16_t reportPage);
  ~CheckReport();
  CheckReport(const CheckReport&) = delete;
  CheckReport& operator=(const CheckReport&) = delete;

  void Clear() { text_.clear(); }
  // The text and CR LF; AppendText takes at most 0x7fff characters.
  void AppendLine(const std::string& line);
  void AppendText(const std::string& text);
  // Remembers the page shown, goes to the report page with "vTab" 0 and
  // puts the text into "vReport".  A text too long for the page shows its
  // start and a line saying that the whole report is in the check log.
  void Show();
  // Back to the page shown before the report.
  void ShowPage();
  const std::string& Text() const { return text_; }
  // What "vReport" gets for a text.
  static std::string ShownText(const std::string& text);

 private:
  VDialQz* dialog_;
  int16_t reportPage_;
  int16_t shownBefore_ = 1;
  std::string text_;
};

// The report that takes the operations' messages now (the innermost one
// made), or null.
CheckReport* CurrentCheckReport();

// The structure check's final texts, one a line, into a report.
class CheckReportSink : public StructureCheckReportSink {
 public:
  explicit CheckReportSink(CheckReport* report) : report_(report) {}
  void Append(const char* text, int32_t length) override;

 private:
  CheckReport* report_;
};
