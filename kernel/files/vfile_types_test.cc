// The extensions that files take from the file-type table, and the table's
// rows from the 'FMAP' resources of the program's resource file.
#include "kernel/files/vfile_types.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kernel/files/vfile.h"
#include "kernel/files/vpath_test_support.h"
#include "platform/tbx_memory.h"

namespace {

using files_test::Code;
using files_test::Text;
using files_test::Utf8;

class FileExtensionTest : public files_test::FilesTest {
 protected:
  // A system object whose table is read from the open resource files.
  void LoadSystemFromResources() {
    delete gSystem;
    gSystem = new VSystem();
    gSystem->LoadFileTypeMap();
  }
  std::string PathOf(const VFile& file) {
    VText path;
    file.GetPath(&path);
    return Utf8(path);
  }
};

TEST_F(FileExtensionTest, ATypedFileTakesTheExtensionRegisteredInAFileMap) {
  // 'FMAP' as stored in a resource file: big-endian, count 1, one 14-byte entry.
  const uint8_t map[] = {0, 1, 'd', 'a', 't', '5', 'd', 'a', 't', '5', '.', 'q', 'z', 'x', 0x80, 0};
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(Path("app.rsr"), &fileSpec);
  TbxResourceFileCreateSpec(fileSpec, Code("QzTl"), Code("rsrc"), 0);
  ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm), 0);
  TbxHandle h = TbxHandleNew(int32_t(sizeof map));
  std::memcpy(TbxHandleDeref(h), map, sizeof map);
  TbxResourceAdd(h, Code("FMAP"), 128, nullptr);
  ASSERT_EQ(TbxResourceError(), kNoErr);
  LoadSystemFromResources();

  VFile file(Text(Path("base.QzD")), Code("dat5"), Code("QzTl"), 0);
  EXPECT_EQ(Utf8(file.GetPathText()), Path("base"));  // the path's own extension goes
  EXPECT_EQ(PathOf(file), Path("base.QZX"));
  EXPECT_FALSE(file.Exists());
  WriteFile("base.qzx", "");
  VFile again(Text(Path("base")), Code("dat5"), 0, 0);
  EXPECT_TRUE(again.Exists());  // found without regard to case
}

TEST_F(FileExtensionTest, TheProgramsResourceFileRegistersTheSystemsFiles) {
  TbxFileSpec fileSpec;
  ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &fileSpec), kNoErr)
      << "the compiled resource file is missing";
  ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm), 0);
  LoadSystemFromResources();
  struct Case {
    const char* type;
    const char* name;
  };
  for (const Case& c : {Case{"BAS5", "base.QzB"}, Case{"dat5", "base.QzD"},
                        Case{"dax5", "base2.QzS"}, Case{"TEXT", "notes.txt"}}) {
    VFile file(Text(Path(c.name)), Code(c.type), 0, 0);
    EXPECT_NE(Utf8(file.GetPathText()), Path(c.name)) << c.type;
    WriteFile(c.name, "");
    EXPECT_TRUE(file.Exists()) << PathOf(file);
  }
}

TEST_F(FileExtensionTest, WithoutASystemObjectFilesKeepTheirOwnExtensions) {
  delete gSystem;
  gSystem = nullptr;
  VFile file(Text("/d/base.QzD"), Code("dat5"), 0, 0);
  EXPECT_EQ(PathOf(file), "/d/base.QzD");
  EXPECT_EQ(vfile_types::ExtensionForType(Code("dat5")), 0u);
  EXPECT_EQ(vfile_types::TypeForName(Text("x.QzD")), 0u);
}

TEST_F(FileExtensionTest, AnyTypeHasNoExtension) {
  // The table answers '????' for '????'; it is no extension to append.
  EXPECT_EQ(gSystem->GetExtensionForType(kAnyFileType), kAnyFileType);
  EXPECT_EQ(vfile_types::ExtensionForType(kAnyFileType), 0u);
  VFile file(Text("/d/readme"), kAnyFileType, Code("QzTl"), 0);
  EXPECT_EQ(PathOf(file), "/d/readme");
}

}  // namespace
