// qz_formdump: prints a stored form as a form source
// (doc/formats/form_source.md), which qz_formc compiles back to the same
// layout data.
//
//   qz_formdump FILE                    a file of layout data
//   qz_formdump -r RESOURCE_FILE ID     'FOQz' ID of a resource file
//   qz_formdump -p STRUCTURE_FILE ID    'FOQz' ID of a structure file
//
// Forms of the older flat layout are read into the layout model too.  Exit
// status 0, or 1 with a message naming the file on the standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/layout/flat_layout.h"
#include "forms/layout/form_layout.h"
#include "forms/layout/form_source.h"
#include "grid/start/grid_start.h"
#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "tools/rescomp/resource_source.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: qz_formdump FILE | -r RESOURCE_FILE ID | -p STRUCTURE_FILE ID\n");
  return 1;
}

bool IsLayoutData(const std::vector<uint8_t>& d) {
  return d.size() >= 4 &&
         (std::memcmp(d.data(), "FORM", 4) == 0 || std::memcmp(d.data(), "MROF", 4) == 0);
}

bool BytesOfHandle(TbxHandle h, std::vector<uint8_t>* out) {
  if (!h) return false;
  const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(h));
  out->assign(d, d + TbxHandleGetSize(h));
  return true;
}

bool FromResourceFile(const std::string& path, int16_t id, std::vector<uint8_t>* out) {
  TbxFileSpec file;
  if (TbxPathToFileSpec(path, &file) != 0) return false;
  const int16_t ref = TbxResourceFileOpenSpec(file, kTbxReadPerm);
  if (ref < 0) return false;
  const bool ok = BytesOfHandle(TbxResourceGet(TbxFourCC("FOQz"), id), out);
  TbxResourceFileClose(ref);
  return ok;
}

bool FromStructure(const std::string& path, int16_t id, std::vector<uint8_t>* out) {
  PseudoResManagerInit();
  const int16_t ref = PseudoOpenResFileByPath(path);
  if (ref <= 0) return false;
  PseudoSetCurResFile(ref);
  const bool ok = BytesOfHandle(PseudoGetResource(TbxFourCC("FOQz"), id, true), out);
  PseudoCloseResFile(ref, false);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Forms may hold list boxes, whose views take their arrays from the
  // kernel's memory manager.
  CreateGlobalMemoryMgr();
  InstallLayoutGridHooks();
  std::vector<uint8_t> data;
  std::string what;
  if (argc == 2 && argv[1][0] != '-') {
    what = argv[1];
    if (!rescomp::ReadWholeFile(what, &data)) {
      std::fprintf(stderr, "%s: cannot read\n", what.c_str());
      return 1;
    }
  } else if (argc == 4 && (std::strcmp(argv[1], "-r") == 0 || std::strcmp(argv[1], "-p") == 0)) {
    what = argv[2];
    const int16_t id = int16_t(std::atoi(argv[3]));
    const bool ok =
        argv[1][1] == 'r' ? FromResourceFile(what, id, &data) : FromStructure(what, id, &data);
    if (!ok) {
      std::fprintf(stderr, "%s: no form %d\n", what.c_str(), id);
      return 1;
    }
  } else {
    return Usage();
  }
  LayoutEditor editor(0, 0, 0);
  const int16_t err = IsLayoutData(data)
                          ? ReadFormLayout(editor, data.data(), int32_t(data.size()))
                          : ReadFlatLayout(editor, data.data(), int32_t(data.size()), false);
  if (err != 0) {
    std::fprintf(stderr, "%s: a damaged form (%d)\n", what.c_str(), err);
    return 1;
  }
  const std::string text = PrintFormSource(editor);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
