// qz_formc: the build's form compiler.  Compiles a form source
// (doc/formats/form_source.md) into layout data ('FOQz',
// doc/formats/form_layout.md), which a resource source then includes.
//
//   qz_formc -o OUTPUT [-s RESOURCE_SOURCE]... SOURCE
//
// With -s, every list reference of the form (":list,item") must name an
// item of a string list of those resource sources.  The output is written
// beside its name and renamed into place.  Exit status 0, or 1 with
// "path:line: message" on the standard error and no output.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "forms/layout/form_layout.h"
#include "forms/layout/form_source.h"
#include "grid/start/grid_start.h"
#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_memory.h"
#include "tools/rescomp/resource_source.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: qz_formc -o OUTPUT [-s RESOURCE_SOURCE]... SOURCE\n");
  return 1;
}

bool WriteReplacing(const std::string& path, const void* bytes, size_t size) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
    out.close();
    if (!out) {
      std::filesystem::remove(temp);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

// The item counts of the string lists of the resource sources.
bool LoadLists(const std::vector<std::string>& sources, std::map<int16_t, int>* counts) {
  for (const std::string& source : sources) {
    std::vector<uint8_t> text;
    if (!rescomp::ReadWholeFile(source, &text)) {
      std::fprintf(stderr, "%s: cannot read\n", source.c_str());
      return false;
    }
    rescomp::CompiledSource compiled;
    std::string error;
    const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
    if (!rescomp::CompileSource(view, source, rescomp::ReadWholeFile, &compiled, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
    for (const auto& item : compiled.items) {
      if (item.type != TbxFourCC("STR#") || item.data.size() < 2) continue;
      (*counts)[item.id] = item.data[0] << 8 | item.data[1];
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Forms may hold list boxes, whose views take their arrays from the
  // kernel's memory manager.
  CreateGlobalMemoryMgr();
  InstallLayoutGridHooks();
  std::string output, source;
  std::vector<std::string> listSources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "-s") && i + 1 < argc) {
      if (arg == "-o") output = argv[++i];
      else listSources.push_back(argv[++i]);
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (source.empty()) {
      source = arg;
    } else {
      return Usage();
    }
  }
  if (output.empty() || source.empty()) return Usage();
  std::map<int16_t, int> counts;
  if (!LoadLists(listSources, &counts)) return 1;
  FormSourceListCheck check;
  if (!listSources.empty()) {
    check = [&counts](int16_t list, int16_t item) {
      const auto it = counts.find(list);
      return it != counts.end() && item >= 1 && item <= it->second;
    };
  }
  std::vector<uint8_t> text;
  if (!rescomp::ReadWholeFile(source, &text)) {
    std::fprintf(stderr, "%s: cannot read\n", source.c_str());
    return 1;
  }
  LayoutEditor editor(0, 0, 0);
  std::string error;
  const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
  if (!CompileFormSource(view, source, check, editor, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  TbxHandle data;
  if (const int16_t err = WriteCompiledForm(editor, &data)) {
    std::fprintf(stderr, "%s: the layout data could not be written (%d)\n", source.c_str(), err);
    return 1;
  }
  const bool written = WriteReplacing(output, TbxHandleDeref(data), size_t(TbxHandleGetSize(data)));
  TbxHandleDispose(data);
  if (!written) {
    std::fprintf(stderr, "%s: cannot write\n", output.c_str());
    return 1;
  }
  return 0;
}
