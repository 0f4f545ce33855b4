// The debug log "QzDebugLog.txt" in the structure file's folder: one line for
// each method that runs, each form and form object event, each error-handler
// call and each plug-in command, message or host-entry call, with the
// milliseconds since the start-up and the process number.
//
// It writes only while a database is open (DatabaseOpen), the log level is
// not 0 and the running process is not inside a dialog context (its
// variables are then a dialog's).  The level comes from key DEBUGLOG of
// section [TESTING] of "QzDEBUG.INI" (0 off, 1 methods, forms, objects and
// error-handler calls, 2 also plug-in calls), read at start-up with the start
// time.  The first opening of a run empties the file; later ones append an
// empty line and a new start-up line.  The file is never reached through a
// symbolic link and is made with the user's default permissions.
//
// Lines (CR LF ends each; ms the elapsed milliseconds, p the process number,
// d the language's nesting depth "(d) " when the process runs code):
//   -- Startup on <Weekday, Month DD, YYYY HH:MM:SS AM> (<start ms>) --
//   ms [p] meth: <name>                           ended at once
//   ms [p] form: [<table>]<form>; event: <name>   ended at once
//   ms [p] obj: <object>; event: <name>           ended at once
//   ms [p] onErrCall                              ended at once
//   ms [p] end_meth | end_form | end_obj | end_onErrCall
//   ms [p] \t d plugInName: <name>; cmd: <command>[; eventCode: <code>]   left open
//   ms [p] \t d plugInName: <name>; packMsg: <message>\r\n                 left open
//   ms [p] \t d plugInName: <name>; externCall: <service>                 left open
// An open line is ended by "." (DebugLogEndCall, or a block's end) or by the
// next line.  What it names of the layers above (method names and depth,
// forms and objects, the plug-in table) comes through tables those layers
// install; without one that line is not written.
//
// Every entry runs on the program's one thread.  May yield: no.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

// The level (0 off, 1, 2) and start time (milliseconds of the platform
// clock) of the run.
extern int32_t DebugLogLevel;
extern uint32_t DebugLogStartTime;

// Reads the level from "QzDEBUG.INI" and takes the start time (start-up).
void DebugLogStartUp();

// What the log reads of the language; installed by the language.
struct DebugLogLanguageHooks {
  // The name of method number in the procedure table; false when the table
  // has no such method.
  bool (*method_name)(int32_t method, std::string* name) = nullptr;
  // The nesting depth that the running process's execution context reports;
  // false when the process runs no code.
  bool (*nesting_depth)(int32_t* depth) = nullptr;
};
void SetDebugLogLanguageHooks(const DebugLogLanguageHooks& hooks);

// What the log reads of the forms; installed by the forms.
struct DebugLogFormHooks {
  // A form context's table number (1 without a table record) and form name.
  bool (*form)(const void* formContext, int32_t* table, std::string* name) = nullptr;
  // A form object's name; false for one without an object record.
  bool (*object_name)(const void* formObject, std::string* name) = nullptr;
};
void SetDebugLogFormHooks(const DebugLogFormHooks& hooks);

// What the log reads of the plug-in table; installed by its owner.  Entries
// are 350 bytes: the name (length-prefixed) at 0, the id of the command-name
// 'STR#' (16-bit) at 34, the log flag at 49, the resource file (16-bit,
// 0xFFFF none) at 72.
constexpr int32_t kPluginEntrySize = 350;
struct DebugLogPluginHooks {
  int16_t (*count)() = nullptr;
  // Entry n (1-based), kPluginEntrySize bytes; null outside the table.
  const uint8_t* (*entry)(int16_t n) = nullptr;
  // The plug-in the running process calls the host entry for; 0 for none.
  int16_t (*current)() = nullptr;
};
void SetDebugLogPluginHooks(const DebugLogPluginHooks& hooks);

// The process-wide logger, made by the first enabled entry.
class VDebugLogger : public VObject {
 public:
  VDebugLogger() = default;
  ~VDebugLogger() override;

  // Opens the file when closed: the first time in a run emptied, then for
  // appending after an empty line; then the start-up line, left open.
  void Open();
  void Close();
  // Ends an open line; writes elapsed ms and " [p] ", then, unless noIndent,
  // a tab and "(depth) " when the process runs code.
  void BeginLine(bool noIndent);
  void EndLine();
  // "." on a still open line, else "end_<name>" on a line of its own (nothing
  // for a null name).
  void EndBlock(const char* name);
  // Writes text as it is (nothing while the file is not open).
  void Write(const std::string& text);
  void Flush();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  // The log's path: the structure's folder and "QzDebugLog.txt".
  static std::string GetLogPath();

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

// True when the log writes: see above.  Makes the logger and opens the file
// on the first call that answers true, also when the file cannot be opened.
bool DebugLogEnabled();

void DebugLogMethod(int32_t method);
void DebugLogEndMethod(int32_t method);
void DebugLogForm(const void* formContext, int16_t event);
void DebugLogEndForm();
void DebugLogObject(const void* formObject, int16_t event);
void DebugLogEndObject();
void DebugLogErrCall();
void DebugLogEndErrCall();
// command >= 1 is a command of the plug-in's name list; below 1 a message
// code.  eventRecord: a handle whose first 16-bit value is an event code, or
// null.
void DebugLogPluginCall(int16_t plugin, int32_t command, TbxHandle eventRecord);
void DebugLogExternCall(int32_t service);
// A line of its own with text (the engine's reports of missing inner
// routines), when the log writes.
void DebugLogLine(const char* text);
void DebugLogEndCall();

// Item index (1-based) of the resource type/id holding a 16-bit count and
// length-prefixed texts; false and empty when missing.  For 'QzK#' the text
// is cut before its first ':'.
bool GetIndStringCut(TbxResType type, int16_t id, int16_t index, TbxPString out);

// Closes the file (the database closed); the next enabled entry opens it
// again, appending.
void DebugLogClose();
// Closes and deletes the logger and forgets the run (the next opening
// empties the file again); for tests.
void DebugLogReset();
