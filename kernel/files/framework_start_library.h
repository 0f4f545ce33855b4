// VLibrary: a dynamically loaded library (a shared object on this system).
//
// The library is loaded by its full path when the path exists; its exported
// routines are found by name.  Failure shows only as IsLoaded() false.
#pragma once

#include <memory>

#include "kernel/values/object.h"

class VFile;
class VPath;

class VLibrary : public VObject {
 public:
  // Loads the library at path (its native full path) when the path exists,
  // and keeps a VFile of the path; nothing is loaded for a missing path.
  explicit VLibrary(VPath& path);
  // Unloads the library when it is loaded.
  ~VLibrary() override;
  VLibrary(const VLibrary&) = delete;
  VLibrary& operator=(const VLibrary&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }
  // The address of the exported routine name; null when the library is not
  // loaded or has no such routine.
  void* GetProc(const char* name) const;
  // Unloads the library (when loaded) and lets the kept VFile go.
  void Unload();
  // The file of the library, or null.
  VFile* GetFile() const { return file_.get(); }

 private:
  std::unique_ptr<VFile> file_;
  [[maybe_unused]] int32_t reserved_ = 0;  // a 32-bit value kept as 0
  void* module_ = nullptr;
};
