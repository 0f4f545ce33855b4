// Fuzz target: a resource file made of the input bytes is opened through the
// platform's resource calls; every type and resource is listed, every resource
// read and every string list item taken.  A damaged file may fail to open or
// give errors, never read outside what it holds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

const std::string& FolderPath() {
  static const fuzz_support::Folder folder("qz_fuzz_resource_");
  return folder.path;
}

void ReadEverything() {
  const int16_t types = TbxResourceTypeCountLocal();
  for (int16_t t = 1; t <= types; ++t) {
    TbxResType type = 0;
    TbxResourceGetIndexedTypeLocal(&type, t);
    const int16_t count = TbxResourceCountLocal(type);
    for (int16_t i = 1; i <= count; ++i) {
      TbxHandle h = TbxResourceGetIndexedLocal(type, i);
      if (!h) continue;
      int16_t id = 0;
      TbxStr255 name;
      TbxResourceGetInfo(h, &id, &type, name);
      TbxResourceGetNamedLocal(type, name);
      TbxResourceGetAttributes(h);
      if (type == TbxFourCC("STR#")) {
        TbxStr255 item;
        for (int16_t n = 0; n <= 3; ++n) TbxStringListGetItem(item, id, n);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FolderPath() + "/input.rsrc";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(path, &fileSpec) != kNoErr) std::abort();
  const int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm);
  if (ref > 0) {
    ReadEverything();
    TbxResourceLoadingSet(false);
    ReadEverything();
    TbxResourceLoadingSet(true);
    TbxResourceFileClose(ref);
  }
  // A file that opens is also written back once, through a change of its first
  // resource, and read again.
  const int16_t writable = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  if (writable > 0) {
    TbxResType type = 0;
    TbxResourceGetIndexedTypeLocal(&type, 1);
    TbxHandle first = TbxResourceGetIndexedLocal(type, 1);
    if (first) TbxResourceChanged(first);
    TbxResourceFileUpdate(writable);
    ReadEverything();
    TbxResourceFileClose(writable);
  }
  std::remove(path.c_str());
  return 0;
}
