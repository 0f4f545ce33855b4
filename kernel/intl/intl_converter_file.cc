// Converter files: finding the file that serves a converter index and reading
// its four tables (layout in intl_converter.h).
//
// The original maps the file read-only as a whole; here each table is read
// into memory of its own, which gives the same read-only bytes without
// trusting the file's offsets for anything beyond the table they name.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "kernel/intl/intl_converter.h"
#include "platform/file_system.h"
#include "platform/tbx_swap.h"
#include "platform/tbx_files.h"

namespace intl {
namespace {

constexpr uint32_t kConverterMagic = 0x55435654;  // 'UCVT'
constexpr int64_t kFileHeaderSize = 44;
constexpr int64_t kTableHeaderSize = 12;

std::string gConverterFolderOverride;

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool IsDirectory(const std::string& path) {
  tbx::FileStat stat;
  return tbx::CurrentFileSystem().Stat(path, &stat) == kNoErr && stat.directory;
}

// folder/name, the name found exactly or else without regard to case; "" when
// there is no such folder.
std::string SubFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return {};
  const std::string exact = folder + "/" + name;
  if (IsDirectory(exact)) return exact;
  std::vector<std::string> names;
  if (tbx::CurrentFileSystem().ListDirectory(folder, &names) != kNoErr) return {};
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    if (EqualIgnoringCase(n, name) && IsDirectory(folder + "/" + n)) return folder + "/" + n;
  }
  return {};
}

// Reads count bytes at offset; false unless all of them were there.
bool ReadExactly(tbx::File& file, int64_t offset, void* buffer, size_t count) {
  size_t moved = 0;
  return file.ReadAt(offset, buffer, count, &moved) == kNoErr && moved == count;
}

std::unique_ptr<tbx::File> OpenForReading(const std::string& path) {
  std::unique_ptr<tbx::File> file;
  if (tbx::CurrentFileSystem().Open(path, tbx::OpenMode::kRead, &file) != kNoErr) return nullptr;
  return file;
}

// True when the file at path begins with a converter header for index.
bool ServesIndex(const std::string& path, int32_t index) {
  std::unique_ptr<tbx::File> file = OpenForReading(path);
  uint8_t header[kFileHeaderSize];
  if (!file || !ReadExactly(*file, 0, header, sizeof header)) return false;
  return TbxLoadBE32(header) == kConverterMagic && int32_t(TbxLoadBE32(header + 8)) == index;
}

bool BeginsWithWin(const std::string& name) {
  return name.size() > 4 && EqualIgnoringCase(name.substr(0, 4), "win_");
}

// Body bytes of a table of a direction for a converter kind.
int64_t BodySize(int32_t table, int32_t kind) {
  const bool toUnicode = table == kMacToUnicode || table == kAnsiToUnicode;
  if (toUnicode) return kind == 2 ? 512 + 131072 : 512;
  return kind == 2 ? 131072 : 65536;
}

// Reads the table at offset (its header and the body for kind) into out;
// leaves out empty when the offset is 0 or the table does not lie whole
// inside the file.
void ReadTable(tbx::File& file, int64_t fileSize, uint32_t offset, int32_t table, int32_t kind,
               std::vector<uint8_t>* out) {
  out->clear();
  if (offset == 0) return;
  const int64_t size = kTableHeaderSize + BodySize(table, kind);
  if (int64_t(offset) + size > fileSize) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (ReadExactly(file, offset, bytes.data(), bytes.size())) out->swap(bytes);
}

}  // namespace

void SetConverterFolderOverride(const std::string& folder) { gConverterFolderOverride = folder; }

std::string ConverterFolder() {
  if (!gConverterFolderOverride.empty()) return gConverterFolderOverride;
  return SubFolder(SubFolder(tbx::ProgramFolder(), "Qz Extensions"), "Language Support");
}

bool ReadConverterFile(int32_t index, std::vector<uint8_t> (&tables)[4], int16_t* kindOut) {
  const std::string folder = ConverterFolder();
  if (folder.empty()) return false;
  std::vector<std::string> names;
  if (tbx::CurrentFileSystem().ListDirectory(folder, &names) != kNoErr) return false;
  std::sort(names.begin(), names.end());

  std::vector<std::string> candidates;
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    if (!IsDirectory(path) && ServesIndex(path, index)) candidates.push_back(name);
  }
  if (candidates.empty()) return false;
  auto chosen = std::find_if(candidates.begin(), candidates.end(), BeginsWithWin);
  if (chosen == candidates.end()) chosen = candidates.begin();

  std::unique_ptr<tbx::File> file = OpenForReading(folder + "/" + *chosen);
  uint8_t header[kFileHeaderSize];
  int64_t fileSize = 0;
  if (!file || !ReadExactly(*file, 0, header, sizeof header) ||
      TbxLoadBE32(header) != kConverterMagic || file->Size(&fileSize) != kNoErr)
    return false;

  // The converter's kind is that of its Unicode-to-Mac table.
  const uint32_t offsets[4] = {TbxLoadBE32(header + 12), TbxLoadBE32(header + 16),
                               TbxLoadBE32(header + 24), TbxLoadBE32(header + 20)};
  uint8_t tableHeader[kTableHeaderSize];
  int32_t kind = 0;
  if (offsets[kUnicodeToMac] != 0 &&
      int64_t(offsets[kUnicodeToMac]) + kTableHeaderSize <= fileSize &&
      ReadExactly(*file, offsets[kUnicodeToMac], tableHeader, sizeof tableHeader))
    kind = TbxLoadBE16(tableHeader + 8);
  // Without a known kind no table can be sized: the file's tables count as
  // incomplete.
  if (kind != 1 && kind != 2) return true;
  *kindOut = int16_t(kind);
  for (int32_t t = 0; t < 4; ++t) ReadTable(*file, fileSize, offsets[t], t, kind, &tables[t]);
  return true;
}

}  // namespace intl
