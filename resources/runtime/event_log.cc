// The event-log writer over the platform's system log.
#include "resources/runtime/event_log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/mac_roman.h"
#include "platform/syslog_sink.h"
#include "resources/runtime/settings_store.h"
#include "platform/tbx_files.h"

CLogger* gEventLogger = nullptr;

namespace {

constexpr char kSourcesKey[] = "EventLog/Application/";
constexpr char kExceptionsKey[] = "Mouse/Exceptions";
// Where a derived message file is looked for: the system's library folder.
constexpr char kSystemFolder[] = "/usr/lib/";

std::string Utf8(TbxConstPString p) { return p ? tbx::MacRomanToUtf8(p + 1, p[0]) : ""; }

// "QzTools.exe" gives "QzTools.dll"; a name without '.' gets ".dll" appended.
std::string DerivedMessageFile(const std::string& source) {
  size_t dot = source.rfind('.');
  return dot == std::string::npos ? source + ".dll" : source.substr(0, dot + 1) + "dll";
}

std::string ProgramFileName() {
  const std::string path = tbx::ProgramPath();
  return path.substr(path.rfind('/') + 1);
}

void RegisterSource(const std::string& source, TbxConstPString messageFile) {
  std::string key = kSourcesKey + source + "/";
  if (messageFile) {
    if (SettingsSet(key + "EventMessageFile", Utf8(messageFile)) != 0) return;
  } else {
    if (SettingsSet(key + "EventMessageFile", kSystemFolder + DerivedMessageFile(source)) != 0)
      return;
    if (SettingsSet(key + "TypesSupported", "7") != 0) return;
  }
  // One numbered entry per program file, after the largest number in use.
  std::string program = ProgramFileName();
  long largest = 0;
  for (const std::string& name : SettingsSubkeys(kExceptionsKey)) {
    long n = std::strtol(name.c_str(), nullptr, 10);
    if (n > largest && n < 0x7FFFFFFF) largest = n;
    std::string file;
    if (SettingsGet(std::string(kExceptionsKey) + "/" + name + "/Filename", &file) == 0 &&
        file == program)
      return;
  }
  std::string entry = std::string(kExceptionsKey) + "/" + std::to_string(largest + 1) + "/";
  if (SettingsSet(entry + "Description", source) != 0) return;
  SettingsSet(entry + "Filename", program);
}

int PriorityOf(uint32_t code) {
  switch (code >> 30) {
    case kEventSuccess: return kTbxLogNotice;
    case kEventInformation: return kTbxLogInfo;
    case kEventWarning: return kTbxLogWarning;
    default: return kTbxLogErr;
  }
}

}  // namespace

CLogger::~CLogger() {
  if (sourceOpen) TbxSyslogClose();
}

int32_t NewEventLogger(TbxConstPString source, TbxConstPString messageFile) {
  DeleteEventLogger();
  gEventLogger = new CLogger;
  gEventLogger->ready = true;
  std::string name = Utf8(source);
  RegisterSource(name, messageFile);
  if (!TbxSyslogOpen(name)) {
    gEventLogger->ready = false;
    return 0xFFFF;
  }
  gEventLogger->sourceOpen = true;
  return 0;
}

std::string LogArg::Text() const { return text_ ? Utf8(text_) : std::to_string(number_); }

std::string EventLogMessage(uint32_t code, const std::string* texts, size_t count) {
  char head[32];
  std::snprintf(head, sizeof head, "event 0x%08X", unsigned(code));
  std::string message = head;
  for (size_t i = 0; i < count; ++i) message += (i == 0 ? ": " : "; ") + texts[i];
  return message;
}

void LogEvent(uint32_t code, std::initializer_list<LogArg> args) {
  if (!gEventLogger || !gEventLogger->ready || !gEventLogger->sourceOpen) return;
  std::vector<std::string> texts;
  for (const LogArg& a : args) texts.push_back(a.Text());
  TbxSyslogPost(PriorityOf(code), EventLogMessage(code, texts.data(), texts.size()));
}

void DeleteEventLogger() {
  delete gEventLogger;
  gEventLogger = nullptr;
}
