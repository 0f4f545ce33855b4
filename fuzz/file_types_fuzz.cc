// The file-type table on an outside 'ExtW' resource: the table is built from
// it, every type found, one added; records the size cannot hold whole, types
// of 0 and extensions with zero bytes cost only themselves.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "language/documents/file_types.h"
#include "platform/tbx_file_types.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

// A resource file of the run's own, open for the whole run, holding the
// input as its one 'ExtW'.
TbxHandle Resource() {
  static const TbxHandle resource = [] {
    static fuzz_support::Folder folder("qz_fuzz_extw_");
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(folder.path + "/Types.rsr", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    if (TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm) <= 0) std::abort();
    const TbxHandle h = TbxHandleNew(0);
    TbxResourceAdd(h, kFileTypeResourceType, 128, nullptr);
    return h;
  }();
  return resource;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const TbxHandle resource = Resource();
  TbxHandleSetSize(resource, int32_t(size));
  if (size > 0) std::memcpy(TbxHandleDeref(resource), data, size);
  BuildFileTypeTable();
  const uint8_t* table = GetFileTypeTable();
  const int32_t count = FileTypeRecordCount();
  for (int32_t i = 0; table && i < count; ++i) {
    OSType type = 0;
    std::memcpy(&type, table + i * kFileTypeRecordSize, 4);
    if (type == 0) continue;
    char extension[4], description[33];
    if (!FindFileType(type, extension, description)) std::abort();
    if (std::strlen(extension) != 3 || std::strlen(description) > 32) std::abort();
  }
  AddFileType(0x51514151, "QQA", "added");
  if (!FindFileType(0x51514151, nullptr, nullptr)) std::abort();
  // The layer read every record before the end record.
  if (TbxFileTypes().size() != size_t(FileTypeRecordCount() - 1)) std::abort();
  return 0;
}
