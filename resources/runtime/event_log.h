// The event-log writer: notable events (a database opened, a transaction that
// failed) go to the system log under the program's event source.
//
// The source is registered in the settings store as the original platform's
// registry held it:
//   EventLog/Application/<source>/EventMessageFile   the file of the event texts
//   EventLog/Application/<source>/TypesSupported     7, when the file name is derived
//   Mouse/Exceptions/<n>/Description, .../Filename   one numbered entry per program
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

// The one logger of the run (gEventLogger), made by NewEventLogger.
class CLogger : public VObject {
 public:
  ~CLogger() override;      // closes the source
  bool ready = false;       // the log service is there
  bool sourceOpen = false;  // the source is open for posting
};

extern CLogger* gEventLogger;

// Severity in the top two bits of an event code.
enum : uint32_t {
  kEventSuccess = 0,
  kEventInformation = 1,
  kEventWarning = 2,
  kEventError = 3,
};

// Makes the logger (replacing one made before), registers the source in the
// settings store (a failure there is silent) and opens it.  messageFile null:
// the file name is derived from the source name.  0 on success, -1 when the
// source could not be opened, 0xFFFF when the log service is absent (the
// logger then exists but posts nothing).
int32_t NewEventLogger(TbxConstPString source, TbxConstPString messageFile);

// One argument of an event: a number (posted as its decimal digits) or a
// length-prefixed text (Mac Roman, posted in the system's character set).
class LogArg {
 public:
  LogArg(int32_t number) : number_(number) {}    // NOLINT: implicit on purpose
  LogArg(TbxConstPString text) : text_(text) {}  // NOLINT
  std::string Text() const;

 private:
  int32_t number_ = 0;
  TbxConstPString text_ = nullptr;
};

// Posts event code with its arguments; nothing without a ready logger with an
// open source.
void LogEvent(uint32_t code, std::initializer_list<LogArg> args = {});

// Deletes the logger (closing the source) and clears gEventLogger.
void DeleteEventLogger();

// The message posted for an event: "event 0x80000001: 3" (texts after ": ",
// separated by "; ").
std::string EventLogMessage(uint32_t code, const std::string* texts, size_t count);
