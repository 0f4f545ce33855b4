#include "maintenance/open/data_paths.h"

#include <cstring>
#include <vector>

#include "kernel/values/vstring_kinds.h"
#include "maintenance/registers/companion_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/resource_access.h"

int16_t ReadDataPathResource(VString* text) {
  text->MakeEmpty(false);
  TbxHandle h;
  const int16_t err = ResGetCopy(kDataPathType, kDataPathId, &h, true);
  if (err != 0) return err;
  const int32_t units = TbxHandleGetSize(h) / 2;
  std::vector<UniChar> chars(size_t(units) + 1, 0);
  if (units > 0) std::memcpy(chars.data(), TbxHandleDeref(h), size_t(units) * 2);
  TbxHandleDispose(h);
  text->FromUniCString(chars.data());
  return text->GetLength() > 0 ? 0 : -1;
}

int16_t WriteDataPathResource(const VString& text) {
  const int32_t length = text.GetLength();
  std::vector<UniChar> chars(size_t(length) + 1, 0);
  const int32_t units = text.ToUniBuffer(chars.data(), length);
  return ResWrite(kDataPathType, kDataPathId, chars.data(), units * 2, true);
}

int16_t ReadDataPathUtf8(std::string* text) {
  text->clear();
  VText stored;
  const int16_t err = ReadDataPathResource(&stored);
  if (err != 0) return err;
  text->resize(size_t(stored.GetLength()) * 3 + 1);
  text->resize(size_t(stored.ToBlock(text->data(), int32_t(text->size()), kEncodingUtf8)));
  return 0;
}

int16_t WriteDataPathUtf8(const std::string& text) {
  VText value;
  value.FromBlock(text.data(), 0, int32_t(text.size()), kEncodingUtf8);
  return WriteDataPathResource(value);
}

void FileSpecToPath(const TbxFileSpec& fileSpec, char* buffer, int32_t size) {
  if (size < 1) return;
  buffer[0] = 0;
  std::string path;
  if (TbxFileSpecToPath(fileSpec, &path) != kNoErr) return;
  if (int32_t(path.size()) >= size) return;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
}

OSErr PathToFileSpec(const char* path, TbxFileSpec* fileSpec) {
  if (path == nullptr) return kParamErr;
  const size_t length = strnlen(path, kPathToSpecMaxChars);
  return TbxPathToFileSpec(std::string(path, length), fileSpec);
}

std::string NativeFromStoredPath(const std::string& stored, const std::string& baseFolder) {
  if (stored.empty()) return {};
  std::string path = stored;
  if (path[0] == ':') {
    // Relative, ':' between the names.
    for (char& c : path) c = c == ':' ? '/' : c;
    return baseFolder + path;
  }
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  // One backslash first and no drive: below the structure's folder.
  if (!drive && path[0] == '\\') {
    for (char& c : path) c = c == '\\' ? '/' : c;
    return baseFolder + path;
  }
  if (drive || path.find('\\') != std::string::npos) {
    if (drive) path.erase(0, 2);
    for (char& c : path) c = c == '\\' ? '/' : c;
  }
  if (path.empty()) return {};
  return path[0] == '/' ? path : baseFolder + "/" + path;
}

void DefaultDataFileSpec(const TbxFileSpec& structureSpec, const char* ext, TbxFileSpec* out) {
  *out = ReplaceExtension(structureSpec, ext);
}
