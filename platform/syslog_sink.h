// The system log, standing in for the event log of the original platform.
//
// Messages go to syslog(3) under the ident given at open.  Tests switch the
// sink to recording: messages are then kept in memory, and nothing reaches
// the system log.
#pragma once

#include <string>
#include <vector>

// Priorities, as syslog(3) numbers them.
enum : int { kTbxLogErr = 3, kTbxLogWarning = 4, kTbxLogNotice = 5, kTbxLogInfo = 6 };

// Opens the log under ident (copied; the sink keeps its own copy alive).
// False when the log is absent (tbx::SetSyslogAbsent); nothing is opened then.
bool TbxSyslogOpen(const std::string& ident);
// Posts one message; nothing when the log is not open.
void TbxSyslogPost(int priority, const std::string& message);
// Closes the log (nothing when it is not open).
void TbxSyslogClose();

namespace tbx {

struct SyslogRecord {
  std::string ident;
  int priority;
  std::string message;
};

// Recording on: posted messages are kept (and not sent); off: sent again.
void RecordSyslog(bool on);
// Messages kept since recording began or the last clear.
const std::vector<SyslogRecord>& RecordedSyslog();
void ClearRecordedSyslog();
// Makes TbxSyslogOpen fail, as when the log service is missing.
void SetSyslogAbsent(bool absent);

}  // namespace tbx
