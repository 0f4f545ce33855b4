#include "kernel/files/framework_start_library.h"

#include <dlfcn.h>

#include <string>

#include "kernel/files/vfile.h"

VLibrary::VLibrary(VPath& path) {
  if (IsLoaded()) Unload();
  if (!path.Exists()) return;
  const std::string native = path.GetNativePath();
  module_ = native.empty() ? nullptr : ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The library's own file, any extension kept as it is.
  file_ = std::make_unique<VFile>(path.GetPathText(), OSType(0), OSType(0), 1);
}

VLibrary::~VLibrary() {
  if (IsLoaded()) Unload();
}

void* VLibrary::GetProc(const char* name) const {
  if (!module_ || !name) return nullptr;
  return ::dlsym(module_, name);
}

void VLibrary::Unload() {
  if (module_) ::dlclose(module_);
  module_ = nullptr;
  file_.reset();
}
