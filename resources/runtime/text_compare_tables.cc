#include "resources/runtime/text_compare_tables.h"

#include <cstring>

#include "platform/handle_state_saver.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/string_lists.h"

namespace {

TextCompareSettings MakeDefaults() {
  TextCompareSettings s;
  CollationPairIdentity(&s.structurePair);
  CollationPairIdentity(&s.builtInPair);
  return s;
}

}  // namespace

TextCompareSettings& CurrentTextCompareSettings() {
  static TextCompareSettings settings = MakeDefaults();
  return settings;
}

void ResetTextCompareSettings() { CurrentTextCompareSettings() = MakeDefaults(); }

void CollationPairIdentity(CollationPair* pair) {
  for (int i = 0; i < 256; ++i) pair->t1[i] = pair->t2[i] = uint8_t(i);
}

void SetStructureCollationPair(const uint8_t* t1, const uint8_t* t2) {
  TextCompareSettings& s = CurrentTextCompareSettings();
  if (t1 == nullptr || t2 == nullptr) {
    s.hasStructurePair = false;
    return;
  }
  std::memcpy(s.structurePair.t1, t1, 256);
  std::memcpy(s.structurePair.t2, t2, 256);
  s.hasStructurePair = true;
}

OSErr LoadBuiltInCollationPair() {
  const TbxHandle h = TbxResourceGet(kCollationPairType, kCollationPairId);
  if (!h) return kResNotFound;
  const HandleStateSaver locked(h);
  const auto* data = locked.as<const uint8_t>();
  if (data == nullptr || TbxHandleGetSize(h) < 512) return kResNotFound;
  CollationPair& pair = CurrentTextCompareSettings().builtInPair;
  std::memcpy(pair.t1, data, 256);
  std::memcpy(pair.t2, data + 256, 256);
  return kNoErr;
}

void LoadScriptWildcard() {
  unsigned char item[256];
  GetIndString(item, kScriptWildcardList, 3);
  if (item[0] > 0) CurrentTextCompareSettings().scriptWildcard = item[1];
}

const CollationPair& ActiveCollationPair() {
  const TextCompareSettings& s = CurrentTextCompareSettings();
  return s.hasStructurePair ? s.structurePair : s.builtInPair;
}
