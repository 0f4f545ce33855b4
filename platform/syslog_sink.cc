// syslog(3) behind the platform's log calls, with a recording mode for tests.
#include "platform/syslog_sink.h"

#include <syslog.h>

namespace {

struct Sink {
  bool open = false;
  bool recording = false;
  bool absent = false;
  std::string ident;  // openlog keeps the pointer: the string must outlive it
  std::vector<tbx::SyslogRecord> records;
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

}  // namespace

bool TbxSyslogOpen(const std::string& ident) {
  Sink& s = TheSink();
  if (s.absent) return false;
  if (s.open && !s.recording) closelog();
  s.ident = ident;
  s.open = true;
  if (!s.recording) openlog(s.ident.c_str(), LOG_PID, LOG_USER);
  return true;
}

void TbxSyslogPost(int priority, const std::string& message) {
  Sink& s = TheSink();
  if (!s.open) return;
  if (s.recording) {
    s.records.push_back({s.ident, priority, message});
    return;
  }
  // The message is data, never a format.
  syslog(priority, "%s", message.c_str());
}

void TbxSyslogClose() {
  Sink& s = TheSink();
  if (!s.open) return;
  if (!s.recording) closelog();
  s.open = false;
}

namespace tbx {

void RecordSyslog(bool on) {
  Sink& s = TheSink();
  if (s.open && !s.recording && on) closelog();
  if (s.open && s.recording && !on) openlog(s.ident.c_str(), LOG_PID, LOG_USER);
  s.recording = on;
}
const std::vector<SyslogRecord>& RecordedSyslog() { return TheSink().records; }
void ClearRecordedSyslog() { TheSink().records.clear(); }
void SetSyslogAbsent(bool absent) { TheSink().absent = absent; }

}  // namespace tbx
