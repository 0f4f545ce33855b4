// Template records shared by the reader and the appliers of the byte-swap
// templates (swap_template.h); inside resources/pseudo only.
//
// A template is a tree of node records in the template pool.  Pool addresses
// are 4-byte aligned only, so a record holds 32-bit fields at fixed offsets
// and its 8-byte node addresses are read and written with memcpy:
//   off   size   field
//     0      4   kind (SwapNodeKind)
//     4      4   number: count, byte count, template number, field position
//                or group value, by kind (-1: a field that did not resolve)
//     8      4   last value: native value of the last integer converted
//    12      4   child count n (at most kSwapMaxChildren)
//    16      4   depth: levels of nodes walked below and including this one,
//                repetitions of other templates counted in
//    20      8   sub-template: the repeated template's record, or null
//    28    8 n   the children's records, in order
//  28+8n  1+len  name, length-prefixed (length 0: none)
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/tbx_types.h"

enum SwapNodeKind : int32_t {
  kSwapBytes = 1,
  kSwapShorts = 2,
  kSwapLongs = 3,
  kSwapPString = 4,
  kSwapSkip = 5,
  kSwapRepeatByField = 6,
  kSwapRepeatCount = 7,
  kSwapEndTemplate = 8,
  kSwapTemplate = 9,
  kSwapEndOfFile = 10,
  kSwapReals = 11,
  kSwapChoice = 12,
  kSwapGroup = 13,
  kSwapEndChoice = 14,
  kSwapEndGroup = 15,
  kSwapAlign2 = 16,
  kSwapAlign4 = 17,
};
constexpr int32_t kSwapKindCount = 17;

constexpr int32_t kSwapMaxChildren = 60;
constexpr int32_t kSwapMaxDepth = 64;
constexpr int32_t kSwapMaxTemplateNumber = 32767;
constexpr int32_t kSwapMaxLine = 255;
// Keyword slots: a length byte and at most 33 characters.
constexpr int32_t kSwapKeywordSlot = 34;

using SwapNode = uint8_t;
static_assert(sizeof(SwapNode*) == 8, "records hold 8-byte node addresses");

struct SwapNodeHead {
  int32_t kind;
  int32_t number;
  int32_t lastValue;
  int32_t childCount;
  int32_t depth;
};
static_assert(sizeof(SwapNodeHead) == 20);

constexpr uint32_t kSwapNodeSubOffset = 20;
constexpr uint32_t kSwapNodeChildrenOffset = 28;

inline SwapNodeHead* NodeHead(SwapNode* node) { return reinterpret_cast<SwapNodeHead*>(node); }
inline const SwapNodeHead* NodeHead(const SwapNode* node) {
  return reinterpret_cast<const SwapNodeHead*>(node);
}
inline SwapNode* NodeSub(const SwapNode* node) {
  SwapNode* sub;
  std::memcpy(&sub, node + kSwapNodeSubOffset, sizeof sub);
  return sub;
}
inline SwapNode* NodeChild(const SwapNode* node, int32_t i) {
  SwapNode* child;
  std::memcpy(&child, node + kSwapNodeChildrenOffset + 8 * uint32_t(i), sizeof child);
  return child;
}
inline const unsigned char* NodeName(const SwapNode* node) {
  return node + kSwapNodeChildrenOffset + 8 * uint32_t(NodeHead(node)->childCount);
}
inline uint32_t NodeRecordSize(int32_t childCount, uint8_t nameLength) {
  return kSwapNodeChildrenOffset + 8 * uint32_t(childCount) + 1 + nameLength;
}

// The keyword table: slot k (1..17) holds the text of kind k; slot 0 unused.
struct SwapKeywords {
  unsigned char text[kSwapKindCount + 1][kSwapKeywordSlot];
};
// The built-in texts (those of the compiled-in templates and of
// resources/app/ByteSwap.txt).
const SwapKeywords& BuiltInSwapKeywords();

// The template table and its pool (swap_template.cc).  The table holds the
// compiled-in templates from its first use on.
SwapNode* SwapTableGet(int32_t number);
// Enters a template (kind kSwapTemplate) under its number; false when the
// number lies outside 1..kSwapMaxTemplateNumber (the record is then unused).
bool SwapTableSet(int32_t number, SwapNode* node);
// The first template in number order named name (length-prefixed), or null.
SwapNode* SwapTableFind(const unsigned char* name);
// A record of size bytes from the template pool, or null.
void* SwapPoolAllocate(uint32_t size);

// Reads every node of text into the table (swap_template_reader.cc).  0, the
// reader's kParamErr or kMemFullErr.
int16_t ReadSwapTemplateText(const char* text, int32_t length, const SwapKeywords& keywords);

// The compiled-in template text (swap_template_builtin.cc).
extern const char kBuiltInSwapTemplates[];
