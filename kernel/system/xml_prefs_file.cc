#include "kernel/system/xml_prefs_file.h"

#include <climits>
#include <cstring>
#include <memory>

#include "kernel/files/vfile.h"
#include "platform/file_beside.h"
#include "platform/file_system.h"
#include "platform/tbx_memory.h"

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::unique_ptr<tbx::File> file;
  if (path.empty() || tbx::CurrentFileSystem().Open(path, tbx::OpenMode::kRead, &file) != kNoErr)
    return false;
  int64_t size = 0;
  if (file->Size(&size) != kNoErr || size < 0 || size > INT32_MAX - 1) return false;
  bytes->resize(size_t(size));
  size_t moved = 0;
  if (size > 0 &&
      (file->ReadAt(0, bytes->data(), bytes->size(), &moved) != kNoErr || moved != bytes->size()))
    return false;
  return true;
}

bool FileExistsAt(const std::string& path) {
  tbx::FileStat stat;
  return !path.empty() && tbx::CurrentFileSystem().Stat(path, &stat) == kNoErr;
}

bool WriteFileBeside(const std::string& path, const void* bytes, size_t count) {
  return !path.empty() && tbx::WriteWholeFileBeside(path, bytes, count) == kNoErr;
}

VXmlPrefsFile::VXmlPrefsFile(VFile* file, const char* namespaceUri)
    : VXmlPrefs(namespaceUri), file_(file) {}

namespace {

// A UTF-16 text begins with its byte-order mark; it holds zero bytes that are
// no end of text.
bool IsUtf16(const std::vector<uint8_t>& b) {
  return b.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF));
}

}  // namespace

bool VXmlPrefsFile::Load() {
  const std::string path = file_ ? file_->GetNativePath() : std::string();
  if (!FileExistsAt(path)) return ParseCString(nullptr);
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) return false;
  if (IsUtf16(bytes)) return Parse(bytes.data(), int32_t(bytes.size()));
  bytes.push_back(0);
  return ParseCString(reinterpret_cast<const char*>(bytes.data()));
}

bool VXmlPrefsFile::Save() {
  const std::string path = file_ ? file_->GetNativePath() : std::string();
  if (path.empty()) return false;
  if (!GetDocument()) return WriteFileBeside(path, nullptr, 0);
  Serialize(true);
  const TbxHandle out = GetOutput();
  if (!out.id) return false;
  TbxHandleLock(out);
  const bool ok = WriteFileBeside(path, TbxHandleDeref(out), size_t(TbxHandleGetSize(out)));
  TbxHandleUnlock(out);
  return ok;
}
