// Free space, the current user, file-name and folder helpers, and the walk
// over the relations between tables.
#include "resources/pseudo/resource_access_utilities.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/system/win32_utils_files.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/pseudo/structure_resources_int.h"
#include "resources/runtime/bit_array.h"

namespace {

ResourceAccessHooks gHooks;

constexpr int32_t kSetBytes = 32;  // 256 table numbers
// Subtable descriptors carry table number 0 and are never marked; a chain of
// them longer than this is a loop in a damaged structure.
constexpr int kMaxDepth = 512;

using structure_int::BytesOf;
using structure_int::Get16;

TbxHandle RelatedDescriptor(int16_t table) {
  const std::vector<uint8_t> dir = BytesOf(PseudoGetResource(kTableDirectoryType, 0, true));
  const int16_t count = structure_int::TableCount(dir);
  if (table < 1 || table > count) return TbxHandle{};
  return PseudoGetResource(kTableDescriptorType, structure_int::TableDescriptorId(dir, table),
                           true);
}

bool Walk(uint8_t* tableSet, uint8_t* visited, TbxHandle descriptor, int depth) {
  const std::vector<uint8_t> desc = BytesOf(descriptor);
  if (desc.size() < size_t(kTableDescriptorHeadSize) || depth > kMaxDepth) return false;
  const int16_t b = int16_t(Get16(desc, kDescTableNumber));
  if (b < 0 || b > 255) return false;
  bool marked = false;
  if (b != 0) {
    if (BitTest(visited, b, kSetBytes)) return BitTest(tableSet, b, kSetBytes) == 0;
    BitSet(visited, b, kSetBytes);
    marked = true;
  }
  // A table clear in the set is itself one of the tables looked for, on the
  // first visit as on a later one.
  bool result = b != 0 && BitTest(tableSet, b, kSetBytes) == 0;
  const int16_t count = structure_int::FieldCount(desc);
  for (int16_t k = 1; k <= count; ++k) {
    const size_t at = structure_int::FieldOffset(k);
    TbxHandle next{};
    if (desc[at + kFieldType] == kFieldTypeSubtable) {
      next = PseudoGetResource(kTableDescriptorType, int16_t(Get16(desc, at + kFieldSubtableId)),
                               true);
    } else {
      const int16_t related = int16_t(Get16(desc, at + kFieldRelatedTable));
      if (related > 0 && Get16(desc, at + kFieldChainCount) == 0) next = RelatedDescriptor(related);
    }
    if (next && Walk(tableSet, visited, next, depth + 1)) {
      BitClear(tableSet, b, kSetBytes);
      result = true;
    }
  }
  if (marked) BitClear(visited, b, kSetBytes);
  return result;
}

}  // namespace

void SetResourceAccessHooks(const ResourceAccessHooks& hooks) { gHooks = hooks; }

OSErr GetVolumeFreeSpace(int16_t volume, int32_t* bytes) {
  *bytes = 0;
  if (volume != 0 && volume != kTbxVolume) return kNsvErr;
  const unsigned char root[2] = {1, '/'};
  double total = 0, freeBytes = 0;
  const int16_t err = GetDiskFreeSpaceP(root, &total, &freeBytes);
  if (err != 0) return err;
  *bytes = freeBytes >= double(0x7FFFFFFE) ? 0x7FFFFFFE : int32_t(std::max(0.0, freeBytes));
  return kNoErr;
}

void GetCurrentUserName(TbxPString out) {
  out[0] = 0;
  TbxHandle record = gHooks.current_user_record ? gHooks.current_user_record() : TbxHandle{};
  if (!record) return;
  const std::vector<uint8_t> bytes = BytesOf(record);
  if (bytes.size() < 5) return;
  // The name may not run past the record.
  const size_t length = std::min<size_t>({bytes[4], 80, bytes.size() - 5});
  out[0] = uint8_t(length);
  std::memcpy(out + 1, &bytes[5], length);
}

void PStrStripExtension(TbxPString name) {
  const int length = name[0];
  for (int i = length; i >= 1 && i > length - 4; --i) {
    if (name[i] == '.') {
      name[0] = uint8_t(i - 1);
      return;
    }
  }
}

void GetExtensionsFolderPath(char* out) {
  out[0] = 0;
  const std::string program = tbx::ProgramPath();
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos) return;
  const std::string path = program.substr(0, slash + 1) + "Qz Extensions/";
  const size_t n = std::min<size_t>(path.size(), 260);
  std::memcpy(out, path.data(), n);
  out[n] = 0;
}

bool MarkTablesLeadingTo(uint8_t* tableSet, uint8_t* visited, TbxHandle descriptor) {
  return Walk(tableSet, visited, descriptor, 0);
}
