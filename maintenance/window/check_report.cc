#include "maintenance/window/check_report.h"

#include <vector>

#include "maintenance/window/host_dialog.h"
#include "maintenance/window/window_texts.h"

namespace {

std::vector<CheckReport*> gReports;
constexpr size_t kAppendLimit = 0x7fff;
constexpr int16_t kWholeReportInLog = 40;

}  // namespace

CheckReport::CheckReport(VDialQz* dialog, int16_t reportPage)
    : dialog_(dialog), reportPage_(reportPage) {
  gReports.push_back(this);
}

CheckReport::~CheckReport() { std::erase(gReports, this); }

CheckReport* CurrentCheckReport() { return gReports.empty() ? nullptr : gReports.back(); }

void CheckReport::AppendLine(const std::string& line) { text_ += line + "\r\n"; }

void CheckReport::AppendText(const std::string& text) {
  text_ += text.substr(0, kAppendLimit) + "\r\n";
}

std::string CheckReport::ShownText(const std::string& text) {
  if (text.size() < kShownLimit) return text;
  // The start, cut at a line end, and where the rest is.
  const std::string notice = "\r\n" + WindowText(kWholeReportInLog) + "\r\n";
  std::string start = text.substr(0, kShownLimit - 1 - notice.size());
  const size_t lineEnd = start.rfind("\r\n");
  if (lineEnd != std::string::npos) start.resize(lineEnd);
  return start + notice;
}

void CheckReport::Show() {
  if (dialog_ == nullptr || !dialog_->IsOpen()) return;
  const int16_t page = dialog_->CurrentPage();
  if (page != reportPage_) shownBefore_ = page > 0 ? page : 1;
  dialog_->SetLong("vTab", 0);
  dialog_->SetText("vReport", ShownText(text_));
  dialog_->GotoPage(reportPage_);
}

void CheckReport::ShowPage() {
  if (dialog_ == nullptr || !dialog_->IsOpen()) return;
  dialog_->SetLong("vTab", shownBefore_);
  dialog_->GotoPage(shownBefore_);
}

void CheckReportSink::Append(const char* text, int32_t length) {
  std::string line(text, size_t(length));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  report_->AppendLine(line);
}
