// Fuzz target: a pseudo resource file made of the input bytes is opened, every
// type and resource listed and read (with loading on and off), its names and
// space checked; a file that opens for writing also gets one resource added,
// is updated and read again.  A damaged file may fail to open or give errors,
// never read outside what it holds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

const std::string& FolderPath() {
  static const fuzz_support::Folder folder("qz_fuzz_pseudo_");
  return folder.path;
}

void ReadEverything(int16_t ref) {
  PseudoUseResFile(ref);
  const int16_t types = PseudoCountTypes();
  for (int16_t t = 1; t <= types; ++t) {
    const TbxResType type = PseudoGetIndType(t);
    const int16_t count = PseudoCountResources(type, true);
    for (int16_t i = 1; i <= count; ++i) {
      int16_t id = 0;
      PseudoGetIndResInfo(type, i, &id);
      TbxHandle h = PseudoGet1IndResource(type, i, true);
      if (h) TbxHandleGetSize(h);
      unsigned char name[256];
      PseudoGetResourceName(type, id, name);
      PseudoGetResourceTime(type, id, true);
    }
    int16_t ids = 0;
    if (TbxHandle list = PseudoGetTypeIDs(type, &ids)) TbxHandleDispose(list);
    if (TbxHandle names = PseudoGetTypeNameList(type)) TbxHandleDispose(names);
  }
  if (TbxHandle all = PseudoListAllResources(ref)) TbxHandleDispose(all);
  if (TbxHandle dups = PseudoFindDuplicateIDs(ref, nullptr, nullptr)) TbxHandleDispose(dups);
  PseudoCheckSpace(nullptr, nullptr);
  int32_t used = 0, overhead = 0, physical = 0;
  PseudoGetSpaceInfo(ref, &used, &overhead, &physical);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FolderPath() + "/input.QzB";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  // Memory a damaged size could ask for is bounded, so a huge claim fails
  // with an error instead of exhausting the machine.
  tbx::SetMemoryLimit(int64_t(256) << 20);
  PseudoResManagerInit();

  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(path, &fileSpec) != kNoErr) std::abort();
  const int16_t ref = PseudoOpenResFile(fileSpec, true);
  if (ref > 0) {
    ReadEverything(ref);
    PseudoSetResLoad(false);
    ReadEverything(ref);
    PseudoSetResLoad(true);
    PseudoCloseResFile(ref, false);
  }
  const int16_t writable = PseudoOpenResFile(fileSpec, false);
  if (writable > 0) {
    TbxHandle h = TbxHandleNew(10);
    if (h && PseudoAddResource(h, TbxFourCC("FUZZ"), 1) != kNoErr) TbxHandleDispose(h);
    PseudoUpdateResFile(writable);
    ReadEverything(writable);
    PseudoCloseResFile(writable, true);
  }
  PseudoResManagerExit();
  tbx::SetMemoryLimit(0);
  std::remove(path.c_str());
  return 0;
}
