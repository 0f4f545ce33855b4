#include "platform/tbx_file_types.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/tbx_files.h"

namespace {

void Put(std::vector<uint8_t>* table, OSType type, const char* extension, const char* description) {
  const size_t at = table->size();
  table->resize(at + kTbxFileTypeRecordSize, 0);
  uint8_t* r = table->data() + at;
  for (int i = 0; i < 4; ++i) r[i] = uint8_t(type >> (8 * i));
  std::memcpy(r + 4, extension, 3);
  std::memcpy(r + 7, description, std::min<size_t>(std::strlen(description), 33));
}

class FileTypesTest : public testing::Test {
 protected:
  void TearDown() override { TbxFileTypesSet(nullptr, 0, nullptr); }
};

TEST_F(FileTypesTest, ReadsRecordsUpToTheEndRecord) {
  std::vector<uint8_t> table;
  Put(&table, TbxFourCC("REPT"), "RPT", "Report file");
  Put(&table, TbxFourCC("QzET"), "LBL", "Label file");
  Put(&table, 0, "???", "");
  Put(&table, TbxFourCC("KLOG"), "LOG", "after the end");
  const uint8_t options[kTbxFileTypeOptionsSize] = {0x00, 0x80};
  ASSERT_EQ(TbxFileTypesSet(table.data(), table.size(), options), kNoErr);
  ASSERT_EQ(TbxFileTypes().size(), 2u);
  EXPECT_EQ(TbxFileTypes()[1].description, "Label file");
  EXPECT_EQ(TbxFileTypesOptions(), 0x8000u);
  OSType type = 0;
  EXPECT_TRUE(TbxFileTypeOfExtension("lbl", &type));
  EXPECT_EQ(type, TbxFourCC("QzET"));
  EXPECT_TRUE(TbxFileTypeListed(TbxFourCC("REPT")));
  EXPECT_FALSE(TbxFileTypeListed(TbxFourCC("KLOG"))) << "behind the end record";
}

// Damaged tables: what stands before the damage is kept, nothing is read
// past the bytes given.
TEST_F(FileTypesTest, DamagedTablesAreReadUpToTheDamage) {
  std::vector<uint8_t> table;
  Put(&table, TbxFourCC("REPT"), "RPT", "Report file");
  std::vector<uint8_t> unterminated = table;
  Put(&unterminated, TbxFourCC("KLOG"), "LOG", "");
  std::memset(unterminated.data() + kTbxFileTypeRecordSize + 7, 'x', 33);
  std::vector<uint8_t> shortExtension = table;
  Put(&shortExtension, TbxFourCC("KLOG"), "L\0G", "Log file");
  std::vector<uint8_t> noEnd = table;  // and a record cut short after it
  noEnd.resize(noEnd.size() + 20, 'y');
  for (const auto* t : {&unterminated, &shortExtension, &noEnd}) {
    ASSERT_EQ(TbxFileTypesSet(t->data(), t->size(), nullptr), kNoErr);
    ASSERT_EQ(TbxFileTypes().size(), 1u);
    EXPECT_EQ(TbxFileTypes()[0].extension, "RPT");
  }
  EXPECT_EQ(TbxFileTypesSet(table.data(), 39, nullptr), kParamErr);
  EXPECT_TRUE(TbxFileTypes().empty());
}

// A file without a recorded type takes it from the table by its extension;
// the layer's own extensions come first.
TEST_F(FileTypesTest, FilesTakeTheirTypeFromTheTable) {
  std::vector<uint8_t> table;
  Put(&table, TbxFourCC("REPT"), "RPT", "Report file");
  Put(&table, TbxFourCC("oops"), "QzD", "not the data file's type");
  ASSERT_EQ(TbxFileTypesSet(table.data(), table.size(), nullptr), kNoErr);
  const auto folder =
      std::filesystem::temp_directory_path() / ("qz_types_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    OSType type;
  };
  for (const Case c : {Case{"a.rpt", TbxFourCC("REPT")}, Case{"b.QzD", TbxFourCC("dat5")},
                       Case{"c.xyz", TbxFourCC("????")}}) {
    const std::string path = (folder / c.name).string();
    std::ofstream(path) << "x";
    TbxFileSpec fileSpec;
    ASSERT_EQ(TbxPathToFileSpec(path, &fileSpec), kNoErr);
    OSType type = 0;
    ASSERT_EQ(TbxFileGetInfo(fileSpec, &type, nullptr), kNoErr);
    EXPECT_EQ(type, c.type) << c.name;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
