// Test support of the storage layer: a reporter that records every report,
// and a builder of table descriptors in memory.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "engine/context/engine_reporting.h"
#include "engine/records/field_descriptors.h"
#include "platform/tbx_memory.h"

namespace engine_test {

struct Report {
  std::string kind;  // "engine", "file", "damage", "index", "signal"
  int16_t context = 0;
  int16_t error = 0;
  int16_t table = 0;
  int32_t record = 0;
};

class RecordingReporter : public EngineReporter {
 public:
  RecordingReporter() { SetEngineReporter(this); }
  ~RecordingReporter() override { SetEngineReporter(nullptr); }
  void HandleEngineError(int16_t c, int16_t e, int16_t t, int32_t r) override {
    reports.push_back({"engine", c, e, t, r});
  }
  void HandleFileError(int16_t c, int16_t e, int16_t t, int32_t r) override {
    reports.push_back({"file", c, e, t, r});
  }
  void ReportRecordDamage(int16_t c, int16_t e, int16_t t, int32_t r) override {
    reports.push_back({"damage", c, e, t, r});
  }
  bool ReportFieldIndexError(int16_t c, int16_t e, int16_t t, int32_t r, int16_t) override {
    reports.push_back({"index", c, e, t, r});
    return answerRebuild;
  }
  void SignalError(int16_t m, int16_t e) override { reports.push_back({"signal", m, e, 0, 0}); }
  std::vector<Report> reports;
  bool answerRebuild = false;  // the answer to index error reports
};

// One field of a descriptor under construction.
struct FieldSpecForTest {
  std::string name;
  uint8_t type = kFieldAlpha;
  int16_t alphaLength = 20;
  uint16_t flags = 0;  // the word at 48 (for a subtable: its 'FIQz' id)
  int16_t indexNumber = -1;
  int16_t relatedTable = 0;
  int16_t relatedField = 0;
};

// A table descriptor handle (the caller's): fields laid out with their data
// offsets in order, the data size and the has-external / has-subrecords bytes
// derived from the types.
inline TbxHandle MakeDescriptor(int16_t tableNumber, const std::vector<FieldSpecForTest>& fields,
                                uint8_t tableFlags = 0) {
  const int32_t size = kDescriptorHeadBytes + int32_t(fields.size()) * kFieldDescriptorBytes;
  std::vector<uint8_t> b(size_t(size), 0);
  auto put16 = [&](int32_t at, int16_t v) { std::memcpy(&b[size_t(at)], &v, 2); };
  put16(kDescHeadFieldCount, int16_t(fields.size()));
  put16(kDescHeadTableNumber, tableNumber);
  int16_t offset = 0;
  uint8_t external = 0, subrecords = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto& f = fields[i];
    const int32_t at = kDescriptorHeadBytes + int32_t(i) * kFieldDescriptorBytes;
    const size_t n = std::min<size_t>(f.name.size(), 31);
    b[size_t(at)] = uint8_t(n);
    std::memcpy(&b[size_t(at) + 1], f.name.data(), n);
    b[size_t(at + kFieldTypeByte)] = f.type;
    put16(at + kFieldDefaultOffset, FieldIsExternal(f.type) ? 0 : offset);
    put16(at + kFieldAlphaLength, f.type == kFieldAlpha ? f.alphaLength : 0);
    put16(at + kFieldIndexNumber, f.indexNumber);
    put16(at + kFieldRelTable, f.relatedTable);
    put16(at + kFieldRelField, f.relatedField);
    put16(at + kFieldFlags, int16_t(f.flags));
    // New records hold empty values: an alpha takes its length byte only.
    offset = int16_t(offset + FieldFixedSize(f.type, 0));
    if (FieldIsExternal(f.type)) external = 1;
    if (f.type == kFieldSubtable) subrecords = 1;
  }
  put16(kDescHeadDataSize, offset);
  b[kDescHeadHasExternal] = external;
  b[kDescHeadHasSubrecords] = subrecords;
  b[kDescHeadTableFlags] = tableFlags;
  TbxHandle h = TbxHandleNew(size);
  std::memcpy(TbxHandleDeref(h), b.data(), b.size());
  return h;
}

}  // namespace engine_test
