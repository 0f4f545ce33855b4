#include "shell/debug/debug_log.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "maintenance/database/open_database.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "shell/app/special_folders.h"
#include "shell/app/startup_resources.h"
#include "processes/ini_profile.h"
#include "processes/process_globals.h"
#include "processes/process_table.h"
#include "processes/task_user.h"

int32_t DebugLogLevel = 0;
uint32_t DebugLogStartTime = 0;

namespace {

constexpr char kLogName[] = "QzDebugLog.txt";
constexpr int16_t kFormEventNames = 483;  // 'STR#' of the form events' names, by event + 1
// Seconds from 1 January 1904 to 1 January 1970.
constexpr uint32_t kSeconds1904To1970 = 2082844800u;

// Plug-in table entry fields.
constexpr size_t kPluginNameAt = 0;
constexpr size_t kPluginCommandListAt = 34;
constexpr size_t kPluginLogFlagAt = 49;
constexpr size_t kPluginResFileAt = 72;

VDebugLogger* logger = nullptr;
bool line_open = false;
bool opened_before = false;

DebugLogLanguageHooks language_hooks;
DebugLogFormHooks form_hooks;
DebugLogPluginHooks plugin_hooks;

uint32_t ElapsedMs() { return static_cast<uint32_t>(TbxMilliseconds()) - DebugLogStartTime; }

std::string Int(int64_t v) { return std::to_string(v); }

// "%A, %B %d, %Y %I:%M:%S %p" of the local date-time, then " (start)".
std::string StartupTime() {
  const time_t t = static_cast<time_t>(TbxDateTime()) - static_cast<time_t>(kSeconds1904To1970);
  std::tm parts{};
  gmtime_r(&t, &parts);  // the platform's date-time is already local
  char text[96];
  if (std::strftime(text, sizeof text, "%A, %B %d, %Y %I:%M:%S %p", &parts) == 0) text[0] = 0;
  return std::string(text) + " (" + Int(static_cast<int32_t>(DebugLogStartTime)) + ")";
}

// Opens path for writing, emptied (truncate) or appended to, created with
// the user's default permissions.  Only a regular file of one name is
// used: a symbolic link, a FIFO or device (whose open or write would wait
// for a reader) and a file with other hard links (whose emptying would
// empty the linked file) are refused, with *why saying what it is.
std::FILE* OpenLogFile(const std::string& path, bool truncate, const char** why) {
  *why = nullptr;
  // Non-blocking, so that the open of a FIFO with no reader returns.
  const int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_RDWR | O_APPEND;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    *why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return nullptr;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "it is not a regular file";
  } else if (st.st_nlink > 1) {
    *why = "it has other names (hard links)";
  } else if (::fcntl(fd, F_SETFL, O_APPEND) != 0 || (truncate && ::ftruncate(fd, 0) != 0)) {
    *why = std::strerror(errno);
  }
  std::FILE* file = *why == nullptr ? ::fdopen(fd, "a+") : nullptr;
  if (file == nullptr) {
    if (*why == nullptr) *why = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

std::string PString(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The entry of plug-in n when it is in the table and logged; null otherwise.
const uint8_t* LoggedPlugin(int16_t n) {
  if (plugin_hooks.count == nullptr || plugin_hooks.entry == nullptr) return nullptr;
  if (n < 1 || n > plugin_hooks.count()) return nullptr;
  const uint8_t* entry = plugin_hooks.entry(n);
  if (entry == nullptr || entry[kPluginLogFlagAt] == 0) return nullptr;
  return entry;
}

// The name of the plug-in's command: item command of its command-name list in
// its resource file, cut before a "(".
std::string GetPluginCommandName(const uint8_t* entry, int32_t command) {
  const int16_t file = Get16(entry + kPluginResFileAt);
  if (file == -1 || command < 1 || command > 0x7FFF) return "";
  const int16_t saved = TbxResourceFileCurrent();
  TbxResourceFileUse(file);
  unsigned char text[256];
  GetIndStringCut(TbxFourCC("STR#"), Get16(entry + kPluginCommandListAt),
                  static_cast<int16_t>(command), text);
  TbxResourceFileUse(saved);
  std::string name = PString(text);
  const size_t paren = name.find('(');
  if (paren != std::string::npos) name.resize(paren);
  return name;
}

const char* PackMessageName(int32_t code) {
  switch (code) {
    case -1: return "PackMsgClientInit";
    case -2: return "PackMsgClientDeInit";
    case -3: return "PackMsgProcessInit";
    case -4: return "PackMsgProcessDeInit";
    case -200: return "PackMsgServerInit";
    case -201: return "PackMsgServerNewClient";
    case -202: return "PackMsgServerKillClient";
    case -205: return "PackMsgServerReadData";
    case -206: return "PackMsgServerWriteData";
    case -207: return "PackMsgServerDisposeData";
    case -220: return "PackMsgServerDeInit";
    default: return "Unknown";
  }
}

// The 16-bit event code of an event record handle; 0 without one.
int16_t EventCodeOf(TbxHandle record) {
  if (!record || TbxHandleGetSize(record) < 2) return 0;
  const HandleStateSaver locked(record);
  return Get16(locked.as<uint8_t>());
}

std::string EventName(int16_t event) {
  unsigned char text[256];
  GetIndStringCut(TbxFourCC("STR#"), kFormEventNames, static_cast<int16_t>(event + 1), text);
  return PString(text);
}

// A line of its own, ended at once.
void WriteLine(const std::string& text) {
  logger->BeginLine(true);
  logger->Write(text);
  logger->EndLine();
}

}  // namespace

void DebugLogStartUp() {
  const int32_t level = IniGetInt("QzDEBUG.INI", "TESTING", "DEBUGLOG", 0);
  DebugLogLevel = level < 0 ? 0 : level > 2 ? 2 : level;
  DebugLogStartTime = static_cast<uint32_t>(TbxMilliseconds());
}

void SetDebugLogLanguageHooks(const DebugLogLanguageHooks& hooks) { language_hooks = hooks; }
void SetDebugLogFormHooks(const DebugLogFormHooks& hooks) { form_hooks = hooks; }
void SetDebugLogPluginHooks(const DebugLogPluginHooks& hooks) { plugin_hooks = hooks; }

VDebugLogger::~VDebugLogger() {
  if (file_ != nullptr) std::fclose(file_);
}

std::string VDebugLogger::GetLogPath() { return SpecialFolderPath(3, false) + kLogName; }

void VDebugLogger::Open() {
  if (file_ != nullptr) return;
  path_ = GetLogPath();
  const bool first = !opened_before;
  const char* why = nullptr;
  file_ = path_ == kLogName ? nullptr : OpenLogFile(path_, first, &why);  // no folder: no log
  opened_before = true;
  if (file_ == nullptr) {
    // Said once: logging is off for the rest of the run.
    if (why != nullptr)
      std::fprintf(stderr, "qztools: the debug log %s is not used: %s\n", path_.c_str(), why);
    DebugLogLevel = 0;
    return;
  }
  if (!first) Write("\r\n");
  Write("-- Startup on " + StartupTime() + " --");
  Flush();
  line_open = true;
}

void VDebugLogger::BeginLine(bool noIndent) {
  if (line_open) {
    Write("\r\n");
    line_open = false;
    Flush();
  }
  line_open = true;
  Write(Int(static_cast<int32_t>(ElapsedMs())) + " [" + Int(GetCurrentProcessNum()) + "] ");
  if (noIndent) return;
  Write("\t");
  int32_t depth = 0;
  if (language_hooks.nesting_depth != nullptr && language_hooks.nesting_depth(&depth))
    Write("(" + Int(depth) + ") ");
}

void VDebugLogger::EndLine() {
  Write("\r\n");
  line_open = false;
  Flush();
}

void VDebugLogger::EndBlock(const char* name) {
  if (line_open) {
    Write(".");
    EndLine();
    return;
  }
  if (name == nullptr) return;
  BeginLine(true);
  Write(std::string("end_") + name);
  EndLine();
}

void VDebugLogger::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void VDebugLogger::Write(const std::string& text) {
  if (file_ != nullptr) std::fwrite(text.data(), 1, text.size(), file_);
}

void VDebugLogger::Flush() {
  if (file_ != nullptr) std::fflush(file_);
}

bool DebugLogEnabled() {
  if (CurrentTaskUser != nullptr && CurrentTaskUser->runtime.inDialogContext != 0) return false;
  if (DatabaseOpen == 0 || DebugLogLevel == 0) return false;
  if (logger == nullptr) {
    logger = new (std::nothrow) VDebugLogger();
    if (logger == nullptr) return false;
  }
  logger->Open();
  return true;
}

void DebugLogMethod(int32_t method) {
  if (!DebugLogEnabled()) return;
  std::string name;
  if (language_hooks.method_name == nullptr || !language_hooks.method_name(method, &name)) return;
  WriteLine("meth: " + name);
}

void DebugLogEndMethod(int32_t method) {
  if (!DebugLogEnabled()) return;
  std::string name;
  if (language_hooks.method_name == nullptr || !language_hooks.method_name(method, &name)) return;
  logger->EndBlock("meth");
}

void DebugLogForm(const void* formContext, int16_t event) {
  if (!DebugLogEnabled()) return;
  int32_t table = 1;
  std::string name;
  if (form_hooks.form == nullptr || !form_hooks.form(formContext, &table, &name)) return;
  WriteLine("form: [" + Int(table) + "]" + name + "; event: " + EventName(event));
}

void DebugLogEndForm() {
  if (DebugLogEnabled()) logger->EndBlock("form");
}

void DebugLogObject(const void* formObject, int16_t event) {
  if (formObject == nullptr || !DebugLogEnabled()) return;
  std::string name;
  if (form_hooks.object_name == nullptr || !form_hooks.object_name(formObject, &name)) return;
  WriteLine("obj: " + name + "; event: " + EventName(event));
}

void DebugLogEndObject() {
  if (DebugLogEnabled()) logger->EndBlock("obj");
}

void DebugLogErrCall() {
  if (DebugLogEnabled()) WriteLine("onErrCall");
}

void DebugLogEndErrCall() {
  if (DebugLogEnabled()) logger->EndBlock("onErrCall");
}

void DebugLogPluginCall(int16_t plugin, int32_t command, TbxHandle eventRecord) {
  if (!DebugLogEnabled()) return;
  const uint8_t* entry = LoggedPlugin(plugin);
  if (entry == nullptr) return;
  const std::string head = "plugInName: " + PString(entry + kPluginNameAt);
  if (command < 1) {
    if (DebugLogLevel < 2) return;
    logger->BeginLine(false);
    // The message line ends itself and stays marked open: the next line
    // starts after an empty one.
    logger->Write(head + "; packMsg: " + PackMessageName(command) + "\r\n");
    logger->Flush();
    return;
  }
  const std::string name = GetPluginCommandName(entry, command);
  std::string tail;
  if (!name.empty() && name.front() == '_') {
    // Event commands: only at level 2, only for a real event.
    const int16_t code = EventCodeOf(eventRecord);
    if (DebugLogLevel < 2 || code == 0) return;
    tail = "; eventCode: " + Int(code);
  }
  logger->BeginLine(false);
  logger->Write(head + "; cmd: " + name + tail);
  logger->Flush();
}

void DebugLogExternCall(int32_t service) {
  if (!DebugLogEnabled() || DebugLogLevel < 2 || plugin_hooks.current == nullptr) return;
  const uint8_t* entry = LoggedPlugin(plugin_hooks.current());
  if (entry == nullptr) return;
  logger->BeginLine(false);
  logger->Write("plugInName: " + PString(entry + kPluginNameAt) + "; externCall: " + Int(service));
  logger->Flush();
}

void DebugLogLine(const char* text) {
  if (text != nullptr && DebugLogEnabled()) WriteLine(text);
}

void DebugLogEndCall() {
  if (DebugLogEnabled() && line_open) {
    logger->Write(".");
    logger->EndLine();
  }
}

bool GetIndStringCut(TbxResType type, int16_t id, int16_t index, TbxPString out) {
  out[0] = 0;
  const TbxHandle list = TbxResourceGet(type, id);
  if (!list) return false;
  bool found;
  {
    const HandleStateSaver locked(list);
    found = GetIndStringFromHandle(out, list, index);
  }
  if (found && type == TbxFourCC("QzK#")) {
    // The platform's text is single-byte: the first ':' is a character.
    const void* colon = std::memchr(out + 1, ':', out[0]);
    if (colon != nullptr)
      out[0] = static_cast<uint8_t>(static_cast<const unsigned char*>(colon) - (out + 1));
  }
  return found;
}

void DebugLogClose() {
  if (logger != nullptr) logger->Close();
  line_open = false;
}

void DebugLogReset() {
  delete logger;
  logger = nullptr;
  line_open = false;
  opened_before = false;
}
