// Test support of the record files: a table list with one table of the
// given fields (and one subtable descriptor, 'FIQz' 2001, of one integer
// field), values, and the process's load buffer as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_test_support.h"
#include "engine/records/load_buffer.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_index_hooks.h"
#include "engine/datafile/table_list.h"

namespace records_test {

using engine_test::FieldSpecForTest;
constexpr int16_t kSubId = 2001;

// Records live in the engine's cache zone, as in the program (the zone's
// blocks move when unlocked and refuse to resize while locked).
class RecordsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(CacheZoneCreate(1 << 20, 256 * 1024), 0); }
  void TearDown() override {
    EngineProcessStateRelease(CurrentEngineProcess());
    EngineClearTables();
    ResetRecordBuffersForTests();
    ResetRecordIndexHooksForTests();
    CacheZoneDispose();
    EngineClearError();
  }

  // Table 1 with the fields; returns its descriptor (owned by the list).
  TbxHandle UseTable(const std::vector<FieldSpecForTest>& fields) {
    EngineClearTables();
    EngineSetTableCount(1);
    EngineAddSubtableDescriptor(kSubId, engine_test::MakeDescriptor(0, {{"n", kFieldInteger}}));
    TableListEntry* e = EngineTable(1);
    e->descriptor = engine_test::MakeDescriptor(1, fields);
    e->descriptorId = 1001;
    return e->descriptor;
  }
  TbxHandle SubDesc() const { return EngineSubtableDescriptor(kSubId); }

  static FieldValueCell Alpha(const std::string& s) {
    FieldValueCell c;
    c.alpha[0] = uint8_t(s.size());
    std::memcpy(c.alpha + 1, s.data(), s.size());
    return c;
  }
  static std::string AlphaOf(const FieldValueCell& c) {
    return std::string(reinterpret_cast<const char*>(c.alpha + 1), c.alpha[0]);
  }
  static FieldValueCell Word(int16_t w) {
    FieldValueCell c;
    c.word = w;
    return c;
  }
  static FieldValueCell Long(int32_t l) {
    FieldValueCell c;
    c.longValue = l;
    return c;
  }
  static TbxHandle PlatformBytes(const std::vector<uint8_t>& b) {
    TbxHandle h = TbxHandleNew(int32_t(b.size()));
    std::memcpy(TbxHandleDeref(h), b.data(), b.size());
    return h;
  }
  static TbxHandle TextHandle(const std::string& s) {
    TbxHandle h = CacheHandleNew(int32_t(s.size()), kCacheTagText);
    std::memcpy(CacheHandleDeref(h), s.data(), s.size());
    return h;
  }
  static std::vector<uint8_t> BytesOf(TbxHandle h) {
    const auto* p = static_cast<const uint8_t*>(CacheHandleDeref(h));
    return std::vector<uint8_t>(p, p + CacheHandleSize(h));
  }
  static RecordHeader HeaderOf(TbxHandle record) {
    RecordHeader h;
    std::memcpy(&h, CacheHandleDeref(record), sizeof h);
    return h;
  }
  static FieldSlot SlotOf(TbxHandle record, int16_t field) {
    FieldSlot s;
    const auto* p = static_cast<const uint8_t*>(CacheHandleDeref(AsSlots(record)));
    std::memcpy(&s, p + 10 * (field - 1), 10);
    return s;
  }
  static TbxHandle AsSlots(TbxHandle record) { return TbxHandle{HeaderOf(record).slots}; }

  // The packed bytes in the load buffer after its prefix.
  static std::vector<uint8_t> Packed() {
    const EngineProcessState* p = CurrentEngineProcess();
    const auto* b = static_cast<const uint8_t*>(CacheHandleDeref(p->loadBuffer));
    return std::vector<uint8_t>(b + kLoadPrefixBytes, b + p->loadUsed);
  }
  // Puts bytes in the load buffer after its prefix, read position on them.
  static void LoadBytes(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(LoadBufferBegin(int32_t(bytes.size()) + kLoadPrefixBytes), 0);
    ASSERT_EQ(LoadBufferWrite(int32_t(bytes.size()), bytes.data()), 0);
  }
};

}  // namespace records_test
