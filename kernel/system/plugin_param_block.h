// The parameter block of a host service call: a wire format shared with plug-ins
// compiled apart, so every offset is fixed.  Multi-byte values are little-endian
// (the machine's order); texts are length-prefixed Mac Roman strings.
//
//   0 number (i16)     2 subNumber (i16)   4 longIn (i32)   8 flagA   9 flagB
//  10 text (256)     266 pointer (u32: a 32-bit id, never a raw pointer)
// 270 result (i16)   272 paramA  276 paramB  280 paramC  284 paramD (i32 each)
// 288 real (f64)     296 unused (2)        298 date (3 x i16)
// 304 longOut (i32)  308 shortOut (i16)   310 name (82)
// 392 valueLength (i16)  394 valueHandle (u32)  398 flagC  399 nativeReals
// 400 criteriaCount (i16)  402 criteria: 50-byte entries (entry i at 352 + 50 i)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#pragma pack(push, 2)
struct PluginCriterion {
  uint8_t conjunction;
  uint8_t unused1;
  int16_t field;
  int16_t table;
  uint8_t op;
  uint8_t unused7;
  uint8_t value[42];
};

struct PluginParamBlock {
  int16_t number;
  int16_t subNumber;
  int32_t longIn;
  uint8_t flagA;
  uint8_t flagB;
  uint8_t text[256];
  uint32_t pointer;
  int16_t result;
  int32_t paramA;
  int32_t paramB;
  int32_t paramC;
  int32_t paramD;
  double real;
  uint8_t unused296[2];
  int16_t date[3];
  int32_t longOut;
  int16_t shortOut;
  uint8_t name[82];
  int16_t valueLength;
  uint32_t valueHandle;
  uint8_t flagC;
  uint8_t nativeReals;
  int16_t criteriaCount;
};
#pragma pack(pop)

static_assert(offsetof(PluginParamBlock, pointer) == 266);
static_assert(offsetof(PluginParamBlock, paramA) == 272);
static_assert(offsetof(PluginParamBlock, real) == 288);
static_assert(offsetof(PluginParamBlock, date) == 298);
static_assert(offsetof(PluginParamBlock, longOut) == 304);
static_assert(offsetof(PluginParamBlock, name) == 310);
static_assert(offsetof(PluginParamBlock, valueHandle) == 394);
static_assert(sizeof(PluginParamBlock) == 402);
static_assert(sizeof(PluginCriterion) == 50);

// A block whose service takes criteria (sorts, queries, parallel array
// sorts) is a PluginCriteriaBlock: the block with room for its criteria.
// The capacity holds the longest list any caller builds: a query editor's
// lines (a query file holds at most 1000) and a sort's keys (at least 30).
constexpr int16_t kPluginCriteriaCapacity = 1000;

#pragma pack(push, 2)
struct PluginCriteriaBlock {
  PluginParamBlock head;
  PluginCriterion criteria[kPluginCriteriaCapacity];
};
#pragma pack(pop)

static_assert(offsetof(PluginCriteriaBlock, criteria) == 402);

// The criteria of a block its caller made as a PluginCriteriaBlock: the
// first criteriaCount entries.  False (and *out empty) when criteriaCount is
// negative or above the capacity: such a count names entries the block does
// not hold, so a service must not read any of them.
inline bool PluginBlockCriteria(const PluginParamBlock* block,
                                std::span<const PluginCriterion>* out) {
  *out = {};
  if (block == nullptr) return false;
  const int16_t count = block->criteriaCount;
  if (count < 0 || count > kPluginCriteriaCapacity) return false;
  const auto* whole = reinterpret_cast<const PluginCriteriaBlock*>(block);
  *out = std::span<const PluginCriterion>(whole->criteria, size_t(count));
  return true;
}
