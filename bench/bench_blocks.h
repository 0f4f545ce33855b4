// The record blocks two benchmarks write straight into a data file: record r
// of table 1, a long integer r and an alpha of 70 characters (r in digits),
// tagged 0x5555 in host order in a block of kBenchBlockBytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/datafile/address_table.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_test_support.h"
#include "engine/records/field_descriptors.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/byte_routines.h"

constexpr int32_t kBenchBlockBytes = 128;
constexpr int32_t kBenchAlphaLength = 70;

// The packed record: field 1 long integer r, field 2 alpha of 70 characters.
inline std::vector<uint8_t> BenchPackedRecord(int32_t r) {
  const int16_t dataBytes = 4 + ((kBenchAlphaLength + 2) & ~1);
  std::vector<uint8_t> p(size_t(8 + 8 + dataBytes), 0);
  const int16_t one = 1, count = 2, alphaAt = 4;
  std::memcpy(&p[0], &one, 2);
  std::memcpy(&p[2], &dataBytes, 2);
  std::memcpy(&p[4], &count, 2);
  p[8] = kFieldLongInteger;
  p[12] = kFieldAlpha;
  std::memcpy(&p[14], &alphaAt, 2);
  std::memcpy(&p[16], &r, 4);
  p[20] = kBenchAlphaLength;
  std::snprintf(reinterpret_cast<char*>(&p[21]), kBenchAlphaLength + 1, "%070d", r);
  return p;
}

// Writes one block (tag, checksum, identity, length, image) at `at`.
inline void BenchPutBlock(uint8_t* at, int32_t r) {
  const std::vector<uint8_t> packed = BenchPackedRecord(r);
  const int16_t tag = 0x5555;
  const uint16_t sum = XorWords(packed.data(), uint16_t(packed.size()));
  const int32_t identity = int32_t((uint32_t(r) << 8) | 1u), length = int32_t(packed.size());
  std::memset(at, 0, kBenchBlockBytes);
  std::memcpy(at, &tag, 2);
  std::memcpy(at + 2, &sum, 2);
  std::memcpy(at + 6, &identity, 4);
  std::memcpy(at + 10, &length, 4);
  std::memcpy(at + 14, packed.data(), packed.size());
}

// Creates the data file at fileSpec with table 1 holding records 0 .. n - 1
// as above, back to back from *first (the first whole block after the
// file's own structures).  False when a step fails.
inline bool BenchBuildRecordFile(const TbxFileSpec& fileSpec, int32_t n, DataAddress* first) {
  constexpr int32_t kChunk = 1024;
  if (DataFileCreate(fileSpec, kBenchBlockBytes, {}) != 0) return false;
  EngineSetTableCount(1);
  EngineSizeLockAreas(1, 16, kMaxSegments);
  if (DataFileAddTable() != 0) return false;
  EngineTable(1)->descriptor = engine_test::MakeDescriptor(
      1, {{"Id", kFieldLongInteger}, {"Name", kFieldAlpha, kBenchAlphaLength}});
  DataTableEntry entry;
  GetTableEntry(1, &entry);
  entry.recordCount = n;
  PutTableEntry(1, entry);
  *first = (gDataFile.segments[0].size + kBenchBlockBytes - 1) & ~(kBenchBlockBytes - 1);
  std::vector<uint8_t> chunk(size_t(kChunk) * kBenchBlockBytes);
  const int32_t stored = 14 + int32_t(BenchPackedRecord(0).size());
  for (int32_t r0 = 0; r0 < n; r0 += kChunk) {
    const int32_t count = std::min(kChunk, n - r0);
    for (int32_t i = 0; i < count; ++i)
      BenchPutBlock(chunk.data() + size_t(i) * kBenchBlockBytes, r0 + i);
    const DataAddress at = *first + r0 * kBenchBlockBytes;
    if (WriteAtDataAddress(chunk.data(), count * kBenchBlockBytes, at, 0) != 0) return false;
    gDataFile.segments[0].size = at + count * kBenchBlockBytes;
    for (int32_t i = 0; i < count; ++i)
      if (SetRecordAddress(r0 + i, 1, at + i * kBenchBlockBytes, stored) != 0) return false;
  }
  return true;
}
