#include "commands/host/state_services.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "commands/host/host_service_table.h"
#include "commands/host/memory_services.h"
#include "engine/context/engine_errors.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/select/selection_arrays.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/containers/pool_allocator.h"
#include "kernel/intl/intl_root.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_files.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr int32_t kPathSelector = 0x50415448;  // 'PATH'
constexpr int16_t kBadTable = 4001;
constexpr int16_t kBadField = 4003;
constexpr int16_t kBadBuffer = -50;
constexpr int16_t kNoMemory = -108;
constexpr int32_t kRequestHead = 12;
constexpr int32_t kDescriptionBytes = 20;

// ---- 115 ----

void LastChosenFile(PluginParamBlock* block) {
  const std::string& chosen = TbxFileDialogLastChosen();
  TbxFileSpec fileSpec;
  if (chosen.empty() || TbxPathToFileSpec(chosen, &fileSpec) == kDirNFErr ||
      fileSpec.name[0] == 0) {
    block->result = 1;
    return;
  }
  std::string folder;
  const bool withPath = block->paramB == kPathSelector;
  if (withPath) {
    // The path of the name "a" in that folder, less the "a".
    TbxFileSpec a;
    const unsigned char name[2] = {1, 'a'};
    if (TbxMakeFileSpec(fileSpec.volume, fileSpec.folder, name, &a) == kDirNFErr ||
        TbxFileSpecToPath(a, &folder) != kNoErr || folder.empty()) {
      block->result = 1;
      return;
    }
    folder.pop_back();
    const int32_t room = block->paramD;
    ForgetMovedHandleData();
    auto* out = room > 0 ? static_cast<char*>(HostObjectResolve(uint32_t(block->paramC),
                                                                HostObjectKind::kBuffer, room))
                         : nullptr;
    if (out == nullptr || folder.size() + 1 > size_t(room)) {
      block->result = kBadBuffer;
      return;
    }
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    block->paramD = int32_t(folder.size());
  }
  block->subNumber = fileSpec.volume;
  block->longIn = fileSpec.folder;
  block->paramA = 0;
  std::memset(block->text, 0, sizeof block->text);
  std::memcpy(block->text, fileSpec.name, size_t(fileSpec.name[0]) + 1);
}

// ---- 433 ----

// The id of a framework object, registered once for as long as it lives.
uint32_t MemoryObjectId(void* object, void** registered, uint32_t* id) {
  if (object != *registered) {
    if (*id != 0) HostObjectRelease(*id);
    *id = object != nullptr ? HostObjectRegister(HostObjectKind::kMemoryManager, object, 0) : 0;
    *registered = *id != 0 ? object : nullptr;
  }
  return *id;
}

void* gPoolRegistered = nullptr;
uint32_t gPoolId = 0;
void* gManagerRegistered = nullptr;
uint32_t gManagerId = 0;

void MemoryManagers(PluginParamBlock* block) {
  if (block->flagA == 0) return;
  block->pointer = MemoryObjectId(GetPoolAllocator(), &gPoolRegistered, &gPoolId);
  block->paramA = int32_t(MemoryObjectId(GetMemoryMgr(), &gManagerRegistered, &gManagerId));
  block->paramB = 0;
  block->paramC = 0;
  block->paramD = 0;
}

// ---- 504 ----

int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
int32_t Get32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

bool IsTable(int16_t table) { return table >= 1 && table <= EngineTableCount(); }

// 0, or the refusal of the field of table.
int16_t CheckField(int16_t table, int16_t field) {
  if (!IsTable(table)) return kBadTable;
  const DescriptorView view(EngineTableDescriptor(table));
  if (field < 0 || field > view.FieldCount()) return kBadField;
  if (field > 0 && view.FieldType(field) == kFieldSubtable) return kBadField;
  return 0;
}

void SelectionFields(PluginParamBlock* block) {
  ForgetMovedHandleData();
  const uint32_t id = uint32_t(block->pointer);
  const auto* request =
      static_cast<const uint8_t*>(HostObjectResolve(id, HostObjectKind::kBuffer, kRequestHead));
  if (request == nullptr) {
    block->result = kBadBuffer;
    return;
  }
  const int32_t size = HostObjectSize(id, HostObjectKind::kBuffer);
  const int32_t first = Get32(request);
  const int32_t count = Get32(request + 4);
  const int16_t table = Get16(request + 8);
  const int16_t n = Get16(request + 10);
  if (n < 0 || int64_t(kRequestHead) + 4 * int64_t(n) > size) {
    block->result = kBadBuffer;
    return;
  }
  if (!IsTable(table)) {
    block->result = kBadTable;
    return;
  }
  std::vector<std::pair<int16_t, int16_t>> fields;
  for (int16_t k = 0; k < n; ++k) {
    int16_t t = Get16(request + kRequestHead + 4 * k);
    const int16_t f = Get16(request + kRequestHead + 4 * k + 2);
    if (t == 0) t = table;
    if (const int16_t refused = CheckField(t, f); refused != 0) {
      block->result = refused;
      return;
    }
    fields.emplace_back(t, f);
  }

  ACVCritArray arrays(table);
  arrays.SetMode(table);
  uint8_t undefined[kValueCellBytes] = {5};
  for (const auto& [t, f] : fields) {
    if (!arrays.FillFromTable(undefined, t, f)) {
      block->result = kNoMemory;
      return;
    }
  }
  int32_t from = 0;
  int32_t to = INT32_MAX;
  if (first != 0) {
    // Positions before the first count from it; the range may be empty.
    const int64_t start = std::max<int64_t>(int64_t(first) - 1, 0);
    from = int32_t(start);
    to = int32_t(std::clamp<int64_t>(start + int64_t(count) - 1, -1, INT32_MAX));
  }
  LastEngineError = 0;
  LastOSError = 0;
  arrays.FillFromSelectionRange(from, to, true);
  const bool short_of_memory = LastOSError == kMemFullErr;
  const TbxHandle saved = short_of_memory ? TbxHandle{} : arrays.SaveToHandle();
  if (!saved) {
    // Nothing is handed over: the arrays made go again.
    for (int32_t i = 0; i < int32_t(fields.size()); ++i) {
      uint8_t cell[kValueCellBytes];
      if (arrays.EntryValue(i, cell)) CritArrayRelease(cell);
    }
    block->pointer = 0;
    block->result = kNoMemory;
    return;
  }
  block->pointer = saved.id;
  block->result = LastEngineError;
}

// ---- 595, 596 ----

// The table ids of a converter's descriptions: one set for all the
// descriptions 595 handed out and 596 has not given back (each of them holds
// a reference to the converter data, so the tables stay where they are), so
// that repeated calls do not fill the registry.
struct Description {
  uint32_t tables[4] = {};
  int32_t outstanding = 0;
};
std::vector<Description>& Kept() {
  static std::vector<Description> kept(intl::kConverterCount);
  return kept;
}

void EndTableIds(Description* d) {
  for (uint32_t& t : d->tables) {
    if (t != 0) HostObjectRelease(t);
    t = 0;
  }
}

void DescribeConverter(PluginParamBlock* block) {
  ForgetMovedHandleData();
  auto* out = static_cast<uint8_t*>(
      HostObjectResolve(uint32_t(block->pointer), HostObjectKind::kBuffer, kDescriptionBytes));
  if (out == nullptr) {
    block->result = -1;
    return;
  }
  const int32_t index = block->paramA;
  VIntlManagerRoot* root = GetIntlManagerRoot();
  VIntlConverterTables tables;
  if (root == nullptr || index < 0 || index >= intl::kConverterCount ||
      !root->GetConverterTables(index, &tables)) {
    block->result = 1;
    return;
  }
  Description& d = Kept()[size_t(index)];
  const uint8_t* data[4] = {tables.macToUnicode, tables.unicodeToMac, tables.unicodeToAnsi,
                            tables.ansiToUnicode};
  for (int t = 0; t < 4; ++t) {
    const bool has = data[t] != nullptr && tables.sizes[t] > 0;
    const bool same =
        has ? HostObjectResolveRead(d.tables[t], HostObjectKind::kBuffer) == data[t] &&
                  HostObjectSize(d.tables[t], HostObjectKind::kBuffer) == tables.sizes[t]
            : d.tables[t] == 0;
    if (same) continue;
    if (d.tables[t] != 0) HostObjectRelease(d.tables[t]);
    d.tables[t] =
        has ? HostObjectRegisterReadOnly(HostObjectKind::kBuffer, data[t], tables.sizes[t]) : 0;
  }
  ++d.outstanding;
  std::memset(out, 0, kDescriptionBytes);
  out[0] = tables.fileTablesComplete;
  std::memcpy(out + 4, d.tables, sizeof d.tables);
}

void ReleaseConverter(PluginParamBlock* block) {
  const int32_t index = block->paramA;
  if (index < 0 || index >= intl::kConverterCount) return;
  Description& d = Kept()[size_t(index)];
  if (d.outstanding == 0) return;
  if (--d.outstanding == 0) EndTableIds(&d);
  if (VIntlManagerRoot* root = GetIntlManagerRoot()) root->ReleaseConverterData(index);
}

constexpr HostServiceRow kRows[] = {
    {115, &LastChosenFile},    {433, &MemoryManagers},   {504, &SelectionFields},
    {595, &DescribeConverter}, {596, &ReleaseConverter},
};

}  // namespace

std::span<const HostServiceRow> StateServiceRows() { return kRows; }

void ReleaseConverterDescriptions() {
  VIntlManagerRoot* root = GetIntlManagerRoot();
  for (int32_t index = 0; index < intl::kConverterCount; ++index) {
    Description& d = Kept()[size_t(index)];
    for (; d.outstanding > 0; --d.outstanding)
      if (root != nullptr) root->ReleaseConverterData(index);
    EndTableIds(&d);
  }
  for (uint32_t* id : {&gPoolId, &gManagerId}) {
    if (*id != 0) HostObjectRelease(*id);
    *id = 0;
  }
  gPoolRegistered = nullptr;
  gManagerRegistered = nullptr;
}
