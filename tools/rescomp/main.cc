// qz_rescomp: the build's resource compiler.  Compiles resource sources
// (doc/formats/resource_source.md) into one resource file of the platform's
// layout (doc/formats/resource_file.md).
//
//   qz_rescomp -o OUTPUT [-d DEPFILE] SOURCE...
//
// The output is written beside its name and renamed into place, so a failed run
// leaves the previous output as it was.  With -d, a Makefile-style dependency
// file names the sources and every included file, for the build to rerun the
// compiler when one changes.  Exit status 0 on success; otherwise 1 with the
// messages on the standard error.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/resource_file_writer.h"
#include "tools/rescomp/resource_source.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: qz_rescomp -o OUTPUT [-d DEPFILE] SOURCE...\n");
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

// A path in a Makefile rule: spaces and '#' escaped.
std::string MakeEscaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output, depfile;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "-d") && i + 1 < argc) {
      (arg == "-o" ? output : depfile) = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      sources.push_back(arg);
    }
  }
  if (output.empty() || sources.empty()) return Usage();

  rescomp::CompiledSource compiled;
  for (const std::string& source : sources) {
    std::vector<uint8_t> text;
    if (!rescomp::ReadWholeFile(source, &text)) {
      std::fprintf(stderr, "%s: cannot read\n", source.c_str());
      return 1;
    }
    std::string error;
    if (!rescomp::CompileSource(
            std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), source,
            rescomp::ReadWholeFile, &compiled, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }

  std::vector<uint8_t> image;
  if (tbx::BuildResourceFile(compiled.items, 0, {}, &image) != 0) {
    std::fprintf(stderr, "%s: the resources do not fit in one resource file\n", output.c_str());
    return 1;
  }
  if (!WriteReplacing(output, image.data(), image.size())) {
    std::fprintf(stderr, "%s: cannot write\n", output.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::string rule = MakeEscaped(output) + ":";
    for (const std::string& s : sources) rule += " " + MakeEscaped(s);
    for (const std::string& s : compiled.includes) rule += " " + MakeEscaped(s);
    rule += "\n";
    if (!WriteReplacing(depfile, rule.data(), rule.size())) {
      std::fprintf(stderr, "%s: cannot write\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}
