#include "structure/check_context.h"

#include <algorithm>
#include <utility>
#include <cstring>

#include "maintenance/check/check_log.h"
#include "maintenance/registers/damage_registers.h"
#include "structure/check_dialog.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_time.h"
#include "resources/runtime/string_lists.h"

namespace {

std::vector<TbxResType> gTypeList = DefaultStructureTypeList();

constexpr uint32_t kProgressTicks = 12;
constexpr int kMaxDepth = 15;
// Bounds of a 16-bit big-endian field (descriptors are native in memory).
constexpr int32_t kFieldsHead = 30;
constexpr int32_t kFieldSize = 66;
constexpr int32_t kFieldTypeAt = 32;
constexpr uint8_t kNoField = 0xFF;

std::string Tabs(int8_t depth) {
  return depth <= 0 ? std::string() : std::string(size_t(std::min<int>(depth, kMaxDepth)), '\t');
}

// The 'STR#' 8021 item of a resource message (the method errors map onto
// items 23 to 29 and 19).
int32_t MessageItem(int32_t code) {
  if (code >= 32700 && code <= 32706) return code - 32700 + 23;
  if (code == 32707) return 19;
  return code;
}

}  // namespace

int16_t TableTree::FieldCount() const {
  if (fields.size() < 2) return 0;
  int16_t n;
  std::memcpy(&n, fields.data(), 2);
  // Only the descriptors the copy holds count.
  const int32_t room =
      fields.size() < size_t(kFieldsHead) ? 0 : int32_t((fields.size() - kFieldsHead) / kFieldSize);
  return int16_t(std::clamp<int32_t>(n, 0, room));
}

uint8_t TableTree::FieldType(int16_t field) const {
  if (field < 1 || field > FieldCount()) return kNoField;
  return fields[size_t(kFieldsHead + kFieldSize * (field - 1) + kFieldTypeAt)];
}

const TableTree* TableTree::Subtable(int16_t field) const {
  for (size_t i = 0; i < subtableFields.size() && i < subtables.size(); ++i)
    if (subtableFields[i] == field) return &subtables[i];
  return nullptr;
}

void TableTree::AddSubtable(int16_t field, TableTree tree) {
  subtableFields.push_back(field);
  subtables.push_back(std::move(tree));
}

std::vector<TbxResType> DefaultStructureTypeList() {
  return {TbxFourCC("CCQz"), TbxFourCC("PRQz"), TbxFourCC("WNQz"), TbxFourCC("TFQz"),
          TbxFourCC("FIQz"), TbxFourCC("FOQz"), TbxFourCC("LEQz"), TbxFourCC("List"),
          TbxFourCC("ENQz"), TbxFourCC("LIBA"), TbxFourCC("BAQz"), TbxFourCC("MEN4"),
          TbxFourCC("TPQz"), TbxFourCC("PIC#"), TbxFourCC("PICT"), TbxFourCC("LiHe"),
          TbxFourCC("HEQz"), TbxFourCC("PAQz"), TbxFourCC("DBPR")};
}

const std::vector<TbxResType>& StructureTypeList() { return gTypeList; }
void SetStructureTypeList(const std::vector<TbxResType>& types) { gTypeList = types; }
bool InStructureTypeList(TbxResType type) {
  return std::find(gTypeList.begin(), gTypeList.end(), type) != gTypeList.end();
}

std::string ToText(TbxConstPString p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string ListText(int16_t list, int16_t item, const std::vector<std::string>& values) {
  unsigned char text[256] = {};
  GetIndString(text, list, item);
  std::string out;
  size_t next = 0;
  for (const char ch : ToText(text)) {
    if (ch == '^' && next < values.size()) out += values[next++];
    else out += ch;
  }
  return out;
}

std::string FourChars(TbxResType type) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char((type >> (24 - 8 * i)) & 0xFF);
  return s;
}

int16_t StructureCheckProgress(int32_t current, int32_t total, StructureCheckContext& c) {
  const uint32_t now = TbxTickCount();
  if (now - c.lastProgressTime < kProgressTicks && current != total && current != 0)
    return c.status != 0 ? int16_t(kStatusCancelled) : int16_t(0);
  c.lastProgressTime = now;
  const int32_t percentage = total > 0 ? int32_t(int64_t(current) * 100 / total) : 0;
  if (total > 0 && (percentage != c.lastPercentage || current == 0 || current == total)) {
    c.lastPercentage = percentage;
    if (c.host) {
      c.host->SetValue("vTherm", percentage);
      c.host->EndUpdate();
    }
  }
  if (c.host && c.host->TakeEvent() == "bQuit") c.status = kStatusCancelled;
  return int16_t(c.status);
}

void StructureLogLine(StructureCheckContext& c, const std::string& text) {
  c.errorLines += Tabs(c.depth) + text + "\r";
  unsigned char line[256];
  const size_t n = std::min<size_t>(text.size(), 255);
  line[0] = uint8_t(n);
  std::memcpy(line + 1, text.data(), n);
  CheckLogWriteNote(line);
}

void LogEmptyLine(StructureCheckContext& c) { StructureLogLine(c, std::string()); }

void LogItem(StructureCheckContext& c, int16_t list, int16_t item,
             const std::vector<std::string>& values) {
  StructureLogLine(c, ListText(list, item, values));
}

void LogResourceProblem(StructureCheckContext& c, TbxResType type, int16_t id,
                        const std::string& name, int32_t code) {
  if (!c.repair && code == 21) {
    unsigned char pname[256];
    const size_t n = std::min<size_t>(name.size(), 255);
    pname[0] = uint8_t(n);
    std::memcpy(pname + 1, name.data(), n);
    RegisterDamagedStructure(type, id, 0, pname);
  }
  const int32_t limit = gToolPreferences.errorLimit;
  if (limit > 0 && c.problemCount >= limit) return;
  const int32_t item = MessageItem(code);
  StructureLogLine(c, ListText(kLogNoticesList, int16_t(item),
                               {Tabs(c.depth), name, FourChars(type), std::to_string(id)}));
  if (!c.repair && item != 18) {
    ++c.problemCount;
    if (limit > 0 && c.problemCount == limit) c.status = kStatusErrorLimit;
  }
}

void LogCountLine(StructureCheckContext& c, int16_t item, int32_t total, int32_t good) {
  LogItem(c, kCheckTextsList, item,
          {std::to_string(total), std::to_string(good), std::to_string(total - good)});
}

std::string StatusMessage(int32_t status) {
  switch (status) {
    case kStatusBaseMissing: return ListText(kLogNoticesList, 8);
    case kStatusErrorLimit: return ListText(kLogNoticesList, 45);
    case kStatusCancelled: return ListText(kLogNoticesList, 10);
    case kStatusNoMemory: return ListText(kLogNoticesList, 7);
    default: return ListText(kLogNoticesList, 6) + std::to_string(status);
  }
}

std::string OutcomeMessage(const StructureCheckContext& c) {
  if (c.repair) return ListText(kLogNoticesList, 13);
  if (!c.sound) return ListText(kLogNoticesList, 15);
  bool unreferenced = c.extraCount != 0;
  for (const auto& group : c.counters) unreferenced = unreferenced || group[3] != 0;
  return ListText(kLogNoticesList, unreferenced ? 14 : 12);
}

namespace {

// The operation whose kind gates the statistics line of counter group b.
constexpr int kGroupGate[12] = {8, 8, 8, 8, 8, 4, 5, 3, 3, 2, 6, 7};

void SendToSink(StructureCheckContext& c, const std::string& text) {
  if (!c.reportSink) return;
  const std::string line = text + "\r\n";
  c.reportSink->Append(line.data(), int32_t(line.size()));
}

}  // namespace

void ReportStructureCheckResults(StructureCheckContext& c, int32_t n, int32_t) {
  StructureCheckHost* host = c.host;
  c.statistics = ListText(kCheckTextsList, 85) + "\r";
  for (int b = 0; b < 12; ++b) {
    if (c.operations[size_t(kGroupGate[b])].kind == kOpAvailable) continue;
    c.statistics +=
        ListText(kCheckTextsList, int16_t(86 + b), {std::to_string(c.counters[size_t(b)][0])}) +
        "\r";
  }
  c.statistics += "\r" + ListText(kLogNoticesList, 11, {std::to_string(n)}) + "\r";
  if (host) host->SetText("vStats", c.statistics);

  std::string status1, status2;
  if (c.status != kStatusRunning && c.status != kStatusStopped) {
    status1 = StatusMessage(c.status);
    if (c.status != kStatusCancelled) {
      TbxBeep(5);
      TbxBeep(5);
    }
    SendToSink(c, status1);
  } else if (c.status == kStatusRunning) {
    status1 = OutcomeMessage(c);
    SendToSink(c, status1);
    if (c.usersRepaired) status2 = ListText(kCheckTextsList, 16);
  }
  if (c.status == kStatusStopped) {
    c.errorLines.clear();
    if (host) {
      host->SetText("vStatus1", std::string());
      host->SetText("vStatus2", std::string());
    }
  } else if (host) {
    host->SetText("vStatus1", status1);
    if (!status2.empty()) host->SetText("vStatus2", status2);
    if (c.errorLines.size() < 32767) host->SetText("vErrors", c.errorLines);
  }
  if (!host) return;
  if (c.runAtOnce && c.repair) {
    c.started = 1;
    host->Cancel();
  } else {
    host->SetCurrentPage(2);
  }
}
