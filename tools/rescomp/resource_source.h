// The resource compiler's reader of resource sources (doc/formats/resource_source.md):
// turns the text of one source into the resources it describes, their data in
// file order, ready for the platform's resource-file writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resource_file_writer.h"

namespace rescomp {

// Reads the whole file at path into *bytes; false when it cannot be read.
using ReadFileFn = std::function<bool(const std::string& path, std::vector<uint8_t>* bytes)>;

struct CompiledSource {
  std::vector<tbx::ResourceFileItem> items;  // in source order
  std::vector<std::string> includes;         // paths of the files included
};

// Compiles text, the contents of the source at sourcePath (used for messages and
// to resolve relative include paths against its folder); included files are
// read through readFile.  Appends to *out.  On failure returns false with
// "path:line: message" in *error; *out may then hold part of the source.
bool CompileSource(std::string_view text, const std::string& sourcePath, const ReadFileFn& readFile,
                   CompiledSource* out, std::string* error);

// Reads a file with the standard library (the compiler's ReadFileFn).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

}  // namespace rescomp
