#include "kernel/files/vfile_types.h"

#include "kernel/system/vsystem.h"

namespace vfile_types {

uint32_t ExtensionForType(OSType type) {
  if (gSystem == nullptr || type == kAnyFileType) return 0;
  return gSystem->GetExtensionForType(type);
}

OSType TypeFlags(OSType type) { return gSystem != nullptr ? gSystem->GetTypeFlags(type) : 0; }

OSType TypeForName(const VString& name) {
  if (gSystem == nullptr) return 0;
  const OSType extension = VSystem::GetExtensionCode(name);
  return extension != 0 ? gSystem->GetTypeForExtension(extension) : 0;
}

void NormalizeExtension(uint32_t* code) { VSystem::NormalizeExtension(code); }

}  // namespace vfile_types
