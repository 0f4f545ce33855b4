// What several fuzz targets share: a private folder for the run's files and
// writing the input into one of them.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_support {

// A private folder, made on first use under /tmp with the prefix given (like
// "qz_fuzz_pseudo_") and removed at exit when empty.
class Folder {
 public:
  explicit Folder(const char* prefix) {
    std::string templ = std::string("/tmp/") + prefix + "XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    path = templ;
  }
  ~Folder() { ::rmdir(path.c_str()); }
  std::string path;
};

// The input as the whole content of the file at path.
inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace fuzz_support
