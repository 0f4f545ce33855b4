#include "maintenance/registers/companion_files.h"

#include <cstring>

#include "platform/tbx_resources.h"

TbxFileSpec ReplaceExtension(const TbxFileSpec& fileSpec, const char* ext) {
  TbxFileSpec out = fileSpec;
  int length = fileSpec.name[0];
  for (int i = length; i >= 1 && i > length - 4; --i) {
    if (fileSpec.name[i] == ':') break;
    if (fileSpec.name[i] == '.') {
      length = i - 1;
      break;
    }
  }
  const size_t extLength = std::strlen(ext);
  if (size_t(length) + 1 + extLength > 255) length = int(255 - 1 - extLength);
  out.name[0] = uint8_t(length + 1 + int(extLength));
  out.name[length + 1] = '.';
  std::memcpy(out.name + length + 2, ext, extLength);
  return out;
}

int16_t OpenDataResourceFile(const TbxFileSpec& dataSpec, int8_t permission) {
  return TbxResourceFileOpenSpec(ReplaceExtension(dataSpec, "QzR"), permission);
}

int16_t OpenStructureResourceFile(const TbxFileSpec& structureSpec, int8_t permission) {
  return TbxResourceFileOpenSpec(ReplaceExtension(structureSpec, "RSR"), permission);
}

OSErr CreateDataResourceFile(const TbxFileSpec& dataSpec) {
  TbxResourceFileCreateSpec(ReplaceExtension(dataSpec, "QzR"), kQzCreator, TbxFourCC("dat5"), -1);
  return TbxResourceError();
}

OSErr CreateStructureResourceFile(const TbxFileSpec& structureSpec, OSType type) {
  TbxResourceFileCreateSpec(ReplaceExtension(structureSpec, "RSR"), kQzCreator, type, -1);
  return TbxResourceError();
}
