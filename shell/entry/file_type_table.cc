#include "shell/entry/file_type_table.h"

#include <array>
#include <cstring>

#include "platform/tbx_file_types.h"
#include "platform/tbx_types.h"

namespace {

struct FileType {
  OSType type;
  const char* extension;
  const char* description;
};

// In the layer's order; the label files' record stands twice, as the layer
// has always been given it.
constexpr FileType kFileTypes[] = {
    {TbxFourCC("BAS5"), "QzB", "Database v5"},
    {TbxFourCC("dat5"), "QzD", "Data file"},
    {TbxFourCC("BASY"), "QzC", "Compiled databases"},
    {TbxFourCC("paTH"), "PTH", "Path file"},
    {TbxFourCC("REPT"), "RPT", "Report file"},
    {TbxFourCC("VAR1"), "VAR", "Variables file"},
    {TbxFourCC("SETT"), "SET", "Set file"},
    {TbxFourCC("RECH"), "FND", "Search file"},
    {TbxFourCC("QzET"), "LBL", "Label file"},
    {TbxFourCC("QzUG"), "PWD", "Password file"},
    {TbxFourCC("QzET"), "LBL", "Label file"},
    {TbxFourCC("KLOG"), "LOG", "Log file"},
    {TbxFourCC("paTH"), "PAT", "Connection path file"},
    {TbxFourCC("dax5"), "DAX", "Secondary segment file"},
    {TbxFourCC("Qzpx"), "QzX", "External Packages"},
    {TbxFourCC("QzCB"), "KCX", "Carbon External Packages"},
    {0, "???", ""},
};

// The options record's flags word.
constexpr uint32_t kFileTypeOptions = 0x8000;

void PutRecord(const FileType& t, uint8_t* record) {
  for (int i = 0; i < 4; ++i) record[i] = uint8_t(t.type >> (8 * i));
  std::memcpy(record + 4, t.extension, 3);
  std::strncpy(reinterpret_cast<char*>(record + 7), t.description, kTbxFileTypeRecordSize - 8);
}

}  // namespace

std::vector<uint8_t> FileTypeTableBytes() {
  std::vector<uint8_t> bytes(std::size(kFileTypes) * kTbxFileTypeRecordSize, 0);
  for (size_t i = 0; i < std::size(kFileTypes); ++i)
    PutRecord(kFileTypes[i], bytes.data() + i * kTbxFileTypeRecordSize);
  return bytes;
}

void InstallFileTypeTable() {
  std::array<uint8_t, kTbxFileTypeOptionsSize> options{};
  for (int i = 0; i < 4; ++i) options[size_t(i)] = uint8_t(kFileTypeOptions >> (8 * i));
  const std::vector<uint8_t> table = FileTypeTableBytes();
  TbxFileTypesSet(table.data(), table.size(), options.data());
}
