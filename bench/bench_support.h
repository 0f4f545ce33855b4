// What every benchmark prints and parses the same way.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/tbx_files.h"

// The build the benchmark runs in, with a warning when its times mean nothing.
inline const char* BenchBuildType() {
#if defined(__SANITIZE_ADDRESS__)
  return "sanitized (WARNING: timings are not meaningful; use a Release build)";
#elif defined(NDEBUG) && defined(__OPTIMIZE__)
  return "Release";
#elif defined(__OPTIMIZE__)
  return "optimised with assertions";
#else
  return "Debug (WARNING: timings are not meaningful; use a Release build)";
#endif
}

// Takes every "<prefix>N" (prefix like "--seed=") out of the arguments into
// *value; false when one is not a whole number within [low, high].
inline bool TakeNumberFlag(int* argc, char** argv, const char* prefix, long long low,
                           long long high, long long* value) {
  const std::string p = prefix;
  int out = 1;
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind(p, 0) != 0) {
      argv[out++] = argv[i];
      continue;
    }
    char* end = nullptr;
    const long long n = std::strtoll(arg.c_str() + p.size(), &end, 10);
    if (arg.size() == p.size() || *end != '\0' || n < low || n > high) return false;
    *value = n;
  }
  *argc = out;
  return true;
}

// Takes "--seed=N" out of the arguments into *seed; on a malformed one says
// so on stderr under the benchmark's name and answers false.
inline bool TakeSeedFlag(int* argc, char** argv, const char* program, uint32_t* seed) {
  long long value = *seed;
  if (!TakeNumberFlag(argc, argv, "--seed=", 0, 4294967295LL, &value)) {
    std::fprintf(stderr, "%s: --seed=N needs 0 <= N <= 4294967295\n", program);
    return false;
  }
  *seed = uint32_t(value);
  return true;
}

// A private folder for a benchmark's files, made on first use under the
// system's temporary directory with the prefix given (like "qz_bench_rec_").
inline std::string MakeBenchFolder(const char* prefix) {
  std::string templ =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(templ.data()) == nullptr) std::abort();
  return templ;
}

// The file specification of name inside folder.
inline TbxFileSpec BenchFileSpec(const std::string& folder, const std::string& name) {
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(folder + "/" + name, &fileSpec);
  return fileSpec;
}
