#include "kernel/files/vfile_types.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kernel/files/vfile.h"
#include "kernel/files/vpath_test_support.h"
#include "platform/tbx_memory.h"

namespace {

using files_test::Text;
using files_test::Utf8;

uint32_t Code(const char (&s)[5]) { return TbxFourCC(s); }

TEST(FileTypeMap, ExtensionCodesAreNormalised) {
  struct Case {
    const char* name;
    char given[5];
    char want[5];
  };
  const Case kCases[] = {
      {"dot, blank", ".tx ", "TX\0\0"},
      {"dot, four letters", ".txt", "TXT\0"},
      {"mixed case", "QzD\0", "QZD\0"},
      {"capitals and digits stay", "MP3\0", "MP3\0"},
      {"blank inside stays", "a b ", "A B\0"},
  };
  for (const Case& c : kCases) {
    uint32_t code = Code(c.given);
    VFileTypeMap::NormalizeExtension(&code);
    EXPECT_EQ(code, Code(c.want)) << c.name;
  }
}

class FileTypeMapTest : public files_test::FilesTest {
 protected:
  // A resource file holding one 'FMAP' of the given bytes, open in the chain.
  void InstallFileMap(const std::vector<uint8_t>& data) {
    TbxFileSpec spec;
    TbxPathToFileSpec(Path("app.rsr"), &spec);
    TbxResourceFileCreateSpec(spec, Code("QzTl"), Code("rsrc"), 0);
    ASSERT_EQ(TbxResourceError(), kNoErr);
    ASSERT_GT(TbxResourceFileOpenSpec(spec, kTbxReadWritePerm), 0);
    TbxHandle h = TbxHandleNew(int32_t(data.size()));
    ASSERT_TRUE(h);
    TbxHandleLock(h);
    std::memcpy(TbxHandleDeref(h), data.data(), data.size());
    TbxHandleUnlock(h);
    TbxResourceAdd(h, Code("FMAP"), 128, nullptr);
    ASSERT_EQ(TbxResourceError(), kNoErr);
  }

  // One entry of 14 bytes: type, filter, extension, flag byte, spare byte.
  static void Entry(std::vector<uint8_t>* out, const char* type, const char* filter,
                    const char* extension, uint8_t flag, bool hostOrder) {
    for (const char* code : {type, filter, extension}) {
      uint8_t bytes[4];
      std::memcpy(bytes, code, 4);
      if (hostOrder) std::swap(bytes[0], bytes[3]), std::swap(bytes[1], bytes[2]);
      out->insert(out->end(), bytes, bytes + 4);
    }
    out->push_back(flag);
    out->push_back(0);
  }
  static std::vector<uint8_t> Map(bool hostOrder) {
    std::vector<uint8_t> data;
    uint16_t count = 2;
    if (hostOrder) {
      data.push_back(uint8_t(count)), data.push_back(uint8_t(count >> 8));
    } else {
      data.push_back(uint8_t(count >> 8)), data.push_back(uint8_t(count));
    }
    Entry(&data, "dat5", "QzDF", ".qzx", 0x80, hostOrder);
    Entry(&data, "REPT", "REPT", "rp  ", 0x00, hostOrder);
    return data;
  }
};

TEST_F(FileTypeMapTest, RowsComeFromFileMapResourcesInEitherByteOrder) {
  for (bool hostOrder : {false, true}) {
    tbx::CloseAllResourceFiles();
    std::filesystem::remove(Path("app.rsr"));
    InstallFileMap(Map(hostOrder));
    VFileTypeMap& map = GetFileTypeMap();
    EXPECT_EQ(map.LoadFileTypeMap(), 2);
    EXPECT_EQ(map.GetExtensionForType(Code("dat5")), Code("QZX\0")) << hostOrder;
    EXPECT_EQ(map.GetTypeFlags(Code("dat5")), Code("QzDF"));
    EXPECT_EQ(map.GetExtensionForType(Code("REPT")), Code("RP\0\0"));
    EXPECT_EQ(map.GetTypeForExtension(Code(".rp\0")), Code("REPT"));
    ASSERT_EQ(map.GetRowCount(), 3);
    EXPECT_TRUE(map.GetRow(0).flag);
    EXPECT_FALSE(map.GetRow(1).flag);
    EXPECT_EQ(map.GetRow(2).type, kAnyFileType);  // the sentinel ends the table
    // The built-in rows are not mixed in.
    EXPECT_EQ(map.GetExtensionForType(Code("BAS5")), 0u);

    // A typed file takes the registered extension.
    VFile file(Text(Path("base.QzD")), Code("dat5"), Code("QzTl"), 0);
    VText path;
    file.GetPath(&path);
    EXPECT_EQ(Utf8(path), Path("base.QZX"));
  }
}

TEST_F(FileTypeMapTest, AMapWhoseCountDoesNotFitIsSkipped) {
  std::vector<uint8_t> data = Map(false);
  data[0] = 0x7F;  // 0x7F02 entries in one order, 0x027F in the other: neither fits
  InstallFileMap(data);
  VFileTypeMap& map = GetFileTypeMap();
  EXPECT_EQ(map.LoadFileTypeMap(), 0);
  EXPECT_EQ(map.GetExtensionForType(Code("dat5")), Code("QZD\0"));  // the built-in rows
}

TEST_F(FileTypeMapTest, LookupsAnswerAnyTypeUnchangedAndUnknownTypesWithZero) {
  VFileTypeMap& map = GetFileTypeMap();
  EXPECT_EQ(map.GetExtensionForType(kAnyFileType), kAnyFileType);
  EXPECT_EQ(map.GetTypeFlags(kAnyFileType), kAnyFileType);
  EXPECT_EQ(map.GetExtensionForType(Code("none")), 0u);
  EXPECT_EQ(map.GetTypeFlags(Code("none")), 0u);
  EXPECT_EQ(map.GetTypeForExtension(Code("NONE")), 0u);

  map.AddFileType(Code("QzXX"), Code(".sel"), Code("QzXX"));
  map.AddFileType(Code("QzXX"), Code(".xxx"), Code("QzXX"));  // already there: ignored
  EXPECT_EQ(map.GetExtensionForType(Code("QzXX")), Code("SEL\0"));  // found after the sentinel
  map.RemoveFileType(Code("QzXX"));
  EXPECT_FALSE(map.IsRegisteredType(Code("QzXX")));
}

TEST(FileTypeMap, ExtensionCodeOfAText) {
  ASSERT_TRUE(CreateGlobalMemoryMgr());
  struct Case {
    const char* text;
    uint32_t want;
  };
  const Case kCases[] = {
      {"report.final", Code("FINA")}, {"archive.tar.gz", Code("GZ\0\0")},
      {"notes.x", Code("X\0\0\0")},   {"readme", 0},
      {"letter.backup", 0},  // the '.' lies seven characters from the end
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(VFileTypeMap::GetExtensionCode(Text(c.text)), c.want) << c.text;
  }
  DeleteGlobalMemoryMgr();
}

}  // namespace
