// Parses the input as a preference document, then reads and writes the paths
// the program uses and serialises the result.  Whatever the bytes, the layer
// must not crash, read outside the input or leak; the library's exceptions must
// not escape.
#include <cstddef>
#include <cstdint>

#include "kernel/containers/memory_mgr.h"
#include "kernel/system/xml_prefs.h"
#include "kernel/system/xml_prefs_library.h"
#include "platform/tbx_memory.h"

namespace {

const char* const kPaths[] = {
    "/PreferencesQz/PreferencesDatabase/StructurePath",
    "/PreferencesQz/PreferencesDatabase/WEDD",
    "KeyboardMapping/Key[2]/Code",
    "a//b",
    "a///b",
    "/r/a[3]",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!GetMemoryMgr() && !CreateGlobalMemoryMgr()) return 0;
  if (!XmlLibraryStart()) return 0;
  if (size > 1 << 20) return 0;
  VXmlPrefs prefs;
  prefs.Parse(data, int32_t(size));
  VText text;
  int32_t value;
  for (const char* path : kPaths) {
    prefs.GetTextAtCPath(path, &text);
    prefs.GetLong(path, &value);
  }
  if (prefs.GetDocument()) {
    text.FromCString("fuzz", kEncodingAnsi);
    for (const char* path : kPaths) prefs.SetTextAtCPath(path, text);
    prefs.Serialize(true, nullptr);
    // What was written must load again.
    TbxHandle out = prefs.GetOutput();
    if (out) {
      VXmlPrefs again;
      TbxHandleLock(out);
      again.Parse(TbxHandleDeref(out), TbxHandleGetSize(out));
      TbxHandleUnlock(out);
    }
  }
  return 0;
}
