// The maintenance window ("FDOtherOps"): the figures of the data file and the
// structure, the dates of the last operations, a button for every operation
// of the program and the report of the last check.  It is modeless: the
// maintenance loop hands it its events.
#pragma once

#include <cstdint>
#include <string>

#include "maintenance/window/check_report.h"
#include "maintenance/window/host_dialog.h"

struct MaintenanceContext;

class AMaintainDial : public VDialQz {
 public:
  static constexpr int16_t kReportPage = 5;

  explicit AMaintainDial(MaintenanceContext* context);

  void ShowDataStatistics();
  void ShowStructureStatistics();
  void ShowSegmentInfo(int32_t segment);
  void ShowLastOperationDates();
  CheckReport& Report() { return report_; }
  MaintenanceContext& Context() { return *context_; }
  void EditPreferences();
  void ShowPage(int16_t page);

 protected:
  void Init() override;
  void OnOpened() override;
  void HandleClick(const std::string& name) override;
  // A row chosen in the segment pop-ups (which report no hit).
  void AfterMouseDown() override;

 private:
  void CompactStructure();
  void CompactData();
  void CheckStructure(bool repair);
  void CheckAll(bool repair);
  void CheckTables(bool repair);
  void CheckIndexes(bool repair);
  void RepairByTags();

  MaintenanceContext* context_;
  CheckReport report_;
  int32_t shownSegment_ = 1;  // the row of the segment whose figures are shown
};

// The path shortened to width pixels in the application font: its middle
// components replaced by "..." until it fits (at most 255 characters).
std::string ShortenPathForWidth(const std::string& path, int16_t width);
// The line under a file's figures: a compaction is offered for a data file or
// structure used below 75 percent, and the file is said to be in good shape
// from there up.
std::string CompactionAdvice(int32_t usagePercent, bool structure);

// The maintenance window the loop runs (null when none is open).
bool OpenMaintainDialog(MaintenanceContext* context);
AMaintainDial* CurrentMaintainDialog();
bool DispatchMaintainEvent(ProcessEventRecord* event);
void ForgetMaintainDialog();
