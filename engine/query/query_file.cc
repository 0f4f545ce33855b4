#include "engine/query/query_file.h"

#include <algorithm>
#include <cstring>

#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "platform/file_beside.h"
#include "platform/tbx_extended.h"

namespace {

constexpr int32_t kLineBytes = 96;
constexpr int32_t kPathBytes = 12;
constexpr OSType kCreator = TbxFourCC("QzTl");

void Put16(uint8_t* at, int16_t v) {
  at[0] = uint8_t(uint16_t(v) >> 8);
  at[1] = uint8_t(v);
}
void Put32(uint8_t* at, int32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(uint32_t(v) >> (24 - 8 * i));
}
int16_t Get16(const uint8_t* at) { return int16_t(uint16_t(at[0] << 8 | at[1])); }
int32_t Get32(const uint8_t* at) {
  return int32_t(uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]);
}

// True when the line's field exists in its table.
bool LineFieldExists(int16_t table, const CriteriaLine& line) {
  const int16_t t = line.table == 0 ? table : line.table;
  const DescriptorView view(EngineTableDescriptor(t));
  const int16_t field = line.field < 0 ? int16_t(-line.field) : line.field;
  return view.Valid() && field >= 1 && field <= view.FieldCount();
}

void EncodeValue(const CriteriaLine& line, uint8_t* v) {
  switch (line.valueType) {
    case kFieldReal: TbxDoubleToExtended80(LineReal(line), v); break;
    case kFieldDate: {
      const DateRec d = LineDate(line);
      Put16(v, d.day);
      Put16(v + 2, d.month);
      Put16(v + 4, d.year);
      break;
    }
    case kFieldBoolean:
    case kFieldInteger: Put16(v, LineWord(line)); break;
    case kFieldLongInteger:
    case kFieldTime: Put32(v, LineLong(line)); break;
    default: break;  // alpha, text and others as they are
  }
}

void DecodeValue(const uint8_t* v, CriteriaLine* line) {
  switch (line->valueType) {
    case kFieldReal: {
      double d = 0;
      TbxExtended80ToDouble(v, &d);
      std::memset(line->value, 0, 10);
      LineSetReal(line, d);
      break;
    }
    case kFieldDate: {
      DateRec d;
      d.day = Get16(v);
      d.month = Get16(v + 2);
      d.year = Get16(v + 4);
      LineSetDate(line, d);
      break;
    }
    case kFieldBoolean:
    case kFieldInteger: LineSetWord(line, line->valueType, Get16(v)); break;
    case kFieldLongInteger:
    case kFieldTime: LineSetLong(line, line->valueType, Get32(v)); break;
    default: break;
  }
}

}  // namespace

std::vector<uint8_t> EncodeQueryFile(int16_t table, const std::vector<CriteriaLine>& lines,
                                     const std::vector<QueryPathEntry>& paths) {
  const auto n = int32_t(lines.size());
  std::vector<uint8_t> out(size_t(2 + (kLineBytes + kPathBytes) * n), 0);
  Put16(out.data(), int16_t(n));
  for (int32_t i = 0; i < n; ++i) {
    const CriteriaLine& line = lines[size_t(i)];
    uint8_t* at = out.data() + 2 + kLineBytes * i;
    std::memcpy(at, &line, kLineBytes);
    Put16(at, line.field);
    Put16(at + 2, line.table);
    if (LineFieldExists(table, line)) EncodeValue(line, at + 8);
    uint8_t* p = out.data() + 2 + kLineBytes * n + kPathBytes * i;
    const QueryPathEntry path = size_t(i) < paths.size() ? paths[size_t(i)] : QueryPathEntry{};
    Put16(p, path.count);
    for (int k = 0; k < 5; ++k) Put16(p + 2 + 2 * k, path.fields[k]);
  }
  return out;
}

int16_t DecodeQueryFile(int16_t table, const std::vector<uint8_t>& bytes,
                        std::vector<CriteriaLine>* lines, std::vector<QueryPathEntry>* paths) {
  lines->clear();
  paths->clear();
  if (bytes.size() < 2) return kEofErr;
  const int16_t n = Get16(bytes.data());
  if (n < 0 || n > kQueryFileMaxLines) return kParamErr;
  if (bytes.size() < size_t(2 + (kLineBytes + kPathBytes) * n)) return kEofErr;
  lines->resize(size_t(n));
  paths->resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* at = bytes.data() + 2 + kLineBytes * i;
    CriteriaLine& line = (*lines)[size_t(i)];
    std::memcpy(&line, at, kLineBytes);
    line.field = Get16(at);
    line.table = Get16(at + 2);
    if (LineFieldExists(table, line)) DecodeValue(at + 8, &line);
    const uint8_t* p = bytes.data() + 2 + kLineBytes * n + kPathBytes * i;
    QueryPathEntry& path = (*paths)[size_t(i)];
    path.count = Get16(p);
    for (int k = 0; k < 5; ++k) path.fields[k] = Get16(p + 2 + 2 * k);
  }
  return 0;
}

int16_t WriteQueryFile(const TbxFileSpec& fileSpec, int16_t table,
                       const std::vector<CriteriaLine>& lines,
                       const std::vector<QueryPathEntry>& paths) {
  const std::vector<uint8_t> bytes = EncodeQueryFile(table, lines, paths);
  tbx::FileBeside beside;
  OSErr err = beside.Create(fileSpec, kCreator, kQueryFileType);
  if (err == kNoErr) {
    auto count = int32_t(bytes.size());
    err = TbxFileWrite(beside.ref(), &count, bytes.data());
    if (err == kNoErr && count != int32_t(bytes.size())) err = kIOErr;
  }
  if (err == kNoErr) err = beside.Commit();
  if (err != kNoErr) return err;
  TbxFlushVolume(fileSpec.volume);
  return 0;
}

int16_t ReadQueryFile(const TbxFileSpec& fileSpec, int16_t table, std::vector<CriteriaLine>* lines,
                      std::vector<QueryPathEntry>* paths) {
  lines->clear();
  paths->clear();
  int16_t ref = 0;
  OSErr err = TbxFileOpenSpec(fileSpec, kTbxReadPerm, &ref);
  if (err != kNoErr) return err;
  int64_t length = 0;
  err = TbxFileGetLength(ref, &length);
  const int64_t most = 2 + int64_t(kLineBytes + kPathBytes) * kQueryFileMaxLines;
  std::vector<uint8_t> bytes(size_t(std::clamp<int64_t>(length, 0, most)));
  if (err == kNoErr && !bytes.empty()) {
    auto count = int32_t(bytes.size());
    err = TbxFileRead(ref, &count, bytes.data());
    if (err == kEofErr || count != int32_t(bytes.size())) bytes.resize(size_t(std::max(count, 0)));
    if (err == kEofErr) err = kNoErr;
  }
  TbxFileClose(ref);
  if (err != kNoErr) return err;
  return DecodeQueryFile(table, bytes, lines, paths);
}
