#include "maintenance/check/check_log.h"

#include <cstring>

#include "kernel/system/vsystem.h"
#include "maintenance/open/database_files.h"
#include "maintenance/progress/thermo.h"
#include "platform/mac_roman.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "resources/runtime/dates_calendar.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

ToolPreferences gToolPreferences;

namespace {

constexpr OSType kLogType = TbxFourCC("TEXT");
constexpr OSType kLogCreator = TbxFourCC("ttxt");
constexpr int16_t kLogNameList = 8006;
constexpr int16_t kNoticeList = 8021;
constexpr int16_t kLimitNoticeItem = 45;
constexpr int16_t kLongDateFormat = 2;
constexpr int16_t kTimeWithSeconds = 1;

int16_t gLogRef = 0;
int32_t gErrorCount = 0;
int32_t gErrorLimit = 0;
bool gListOpen = false;
std::string gList;
int32_t gListLines = 0;

std::string Text(TbxConstPString p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Cuts UTF-8 text to at most max bytes without splitting a character.
std::string CutUtf8(std::string s, size_t max) {
  if (s.size() <= max) return s;
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s;
}

void WriteFileLine(TbxConstPString text) {
  if (gLogRef == 0) return;
  std::string line = CutUtf8(tbx::MacRomanToUtf8(text + 1, text[0]), kCheckLogLineBytes);
  line += "\r\n";
  int32_t count = int32_t(line.size());
  TbxFileWrite(gLogRef, &count, line.data());
}

// One line of the on-screen list; at the 256th "..." stands for the rest.
void AddListLine(TbxConstPString text, bool always) {
  if (!gListOpen) return;
  ++gListLines;
  if (gListLines < kCheckListLines) {
    gList += Text(text);
  } else if (gListLines == kCheckListLines) {
    if (always) gList += Text(text);
    gList += "...";
  } else if (always) {
    gList += Text(text);
  } else {
    return;
  }
  gList += '\r';
}

void Concat(TbxPString out, const std::string& piece) {
  const size_t room = 255 - out[0];
  const size_t n = std::min(room, piece.size());
  std::memcpy(out + 1 + out[0], piece.data(), n);
  out[0] = uint8_t(out[0] + n);
}

void WriteHeader() {
  const uint32_t now = TbxDateTime();
  DateRec date;
  SecondsToDate32(now, &date);
  unsigned char dateText[256] = {0};
  DateToString(date, dateText, kLongDateFormat);
  unsigned char timeText[256] = {0};
  TimeToString(int32_t(now % 86400), timeText, kTimeWithSeconds);
  unsigned char line[256] = {0};
  GetIndString(line, kLogNameList, 2);
  const TbxFileSpec& structure = gDatabaseFiles.structureSpec;
  Concat(line, std::string(reinterpret_cast<const char*>(structure.name + 1), structure.name[0]));
  Concat(line, ", ");
  Concat(line, Text(dateText));
  Concat(line, " ");
  Concat(line, Text(timeText));
  const unsigned char empty[1] = {0};
  CheckLogWriteNote(empty);
  CheckLogWriteNote(empty);
  CheckLogWriteNote(line);
  CheckLogWriteNote(empty);
}

}  // namespace

void LoadToolPreferences() {
  gToolPreferences = ToolPreferences{};
  if (IsShiftKeyDownAsync()) return;
  const TbxHandle h = TbxResourceGet(kToolPreferencesType, kToolPreferencesId);
  if (!h || TbxHandleGetSize(h) < kToolPreferencesBytes) return;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  std::memcpy(&gToolPreferences.word, p, 2);
  std::memcpy(&gToolPreferences.openingCheck, p + 2, 4);
  std::memcpy(&gToolPreferences.errorLimit, p + 6, 4);
}

int16_t OpenCheckLog() {
  if (gLogRef != 0) return 0;
  unsigned char name[256] = {0};
  GetIndString(name, kLogNameList, 1);
  const TbxFileSpec& structure = gDatabaseFiles.structureSpec;
  TbxFileSpec fileSpec;
  OSErr err = name[0] == 0 ? OSErr(kBdNamErr)
                           : TbxMakeFileSpec(structure.volume, structure.folder, name, &fileSpec);
  if (err == kNoErr || err == kFnfErr) {
    err = TbxFileCreateSpec(fileSpec, kLogCreator, kLogType, 0);
    if (err == kDupFNErr) err = kNoErr;  // an existing log is appended to
  }
  int16_t ref = 0;
  if (err == kNoErr) err = TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref);
  if (err == kNoErr) err = TbxFileSetPos(ref, kTbxFromEnd, 0);
  if (err != kNoErr) {
    if (ref > 0) TbxFileClose(ref);
    LastOSError = err;
    return err;
  }
  gLogRef = ref;
  WriteHeader();
  return 0;
}

void CloseCheckLog() {
  if (gLogRef == 0) return;
  TbxFileFlush(gLogRef);
  TbxFileClose(gLogRef);
  gLogRef = 0;
}

bool CheckLogIsOpen() { return gLogRef != 0; }

namespace {
std::string gStatus[2];
}  // namespace

void ShowCheckStatus(TbxConstPString first, TbxConstPString second, const void* /*errors*/) {
  if (first) gStatus[0].assign(reinterpret_cast<const char*>(first + 1), first[0]);
  if (second) gStatus[1].assign(reinterpret_cast<const char*>(second + 1), second[0]);
}

std::string CheckStatusText(int which) {
  return which == 1 || which == 2 ? gStatus[which - 1] : std::string();
}

void CheckLogStartRun() {
  gErrorCount = 0;
  gErrorLimit = gToolPreferences.errorLimit > 0 ? gToolPreferences.errorLimit : 0;
}

int32_t CheckLogErrorLimit() { return gErrorLimit; }
void SetCheckLogErrorLimit(int32_t limit) { gErrorLimit = limit > 0 ? limit : 0; }
int32_t CheckLogErrorCount() { return gErrorCount; }

void CheckLogWriteLine(TbxConstPString text) {
  if (gErrorCount < INT32_MAX) ++gErrorCount;
  unsigned char notice[256] = {0};
  bool isNotice = false;
  if (gErrorLimit > 0) {
    if (gErrorCount > gErrorLimit + 1) return;
    if (gErrorCount == gErrorLimit + 1) {
      GetIndString(notice, kNoticeList, kLimitNoticeItem);
      text = notice;
      isNotice = true;
      OperationInterrupted = 1;
    }
  }
  AddListLine(text, isNotice);
  WriteFileLine(text);
}

void CheckLogWriteNote(TbxConstPString text) {
  AddListLine(text, false);
  WriteFileLine(text);
}

void CheckLogBeginList() {
  gListOpen = true;
  gList.clear();
  gListLines = 0;
}

std::string CheckLogEndList() {
  gListOpen = false;
  gListLines = 0;
  std::string out;
  out.swap(gList);
  return out;
}

bool CheckLogListOpen() { return gListOpen; }
