#include "language/forms/form_list.h"

#include <cstring>

#include "language/tokens/name_tables.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kFormHelpKinds[] = {13877, 2004};

}  // namespace

int32_t FormListEntryCount(TbxHandle formList) {
  if (!formList || !TbxHandleIsValid(formList)) return 0;
  const int32_t size = TbxHandleGetSize(formList);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(formList));
  if (size < kFormListHeadSize || !p) return 0;
  int16_t count = 0;
  std::memcpy(&count, p, 2);
  const int32_t room = (size - kFormListHeadSize) / kFormEntrySize;
  return count < 0 ? 0 : (count < room ? count : room);
}

const uint8_t* FormListEntry(TbxHandle formList, int32_t index) {
  if (index < 1 || index > FormListEntryCount(formList)) return nullptr;
  return static_cast<const uint8_t*>(TbxHandleDeref(formList)) + kFormListHeadSize +
         (index - 1) * kFormEntrySize;
}

int16_t FindFormEntryByName(TbxConstPString name, int16_t deflt, TbxHandle formList) {
  const int32_t count = FormListEntryCount(formList);
  for (int32_t i = 1; i <= count; ++i) {
    uint8_t entryName[32];
    // The stored name is copied out (and held to its slot) before the
    // comparison, which may move memory.
    std::memcpy(entryName, FormListEntry(formList, i) + kFormEntryName, sizeof entryName);
    if (entryName[0] > 31) entryName[0] = 31;
    if (CompareVariableNames(name, entryName) == 0) return int16_t(i);
  }
  return deflt;
}

int16_t FindNamedForm(TbxHandle formList, TbxConstPString name) {
  if (!name || name[0] == 0 || !formList) return 0;
  if (TbxHandleIsValid(formList) && TbxHandleGetSize(formList) == 0) TbxResourceLoad(formList);
  return FindFormEntryByName(name, 0, formList);
}

int32_t FormHelpValue(const uint8_t* formEntry) {
  if (!formEntry) return 0;
  int16_t kind = 0;
  std::memcpy(&kind, formEntry + kFormEntryHelpKind, 2);
  for (int16_t k : kFormHelpKinds)
    if (kind == k) {
      int32_t topic = 0;
      std::memcpy(&topic, formEntry + kFormEntryHelpTopic, 4);
      return topic;
    }
  return 0;
}
