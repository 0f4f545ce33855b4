// Path texts, names and extensions of files and folders (no disk access beyond
// resolving the status).
#include "kernel/files/vpath.h"

#include <gtest/gtest.h>

#include "kernel/files/vfile.h"
#include "kernel/files/vfolder.h"
#include "kernel/files/vfile_types.h"
#include "kernel/files/vpath_test_support.h"
#include "kernel/files/vpath_text.h"

namespace {

using files_test::Text;
using files_test::Utf8;

uint32_t Code(const char (&s)[5]) { return TbxFourCC(s); }

class PathTextTest : public files_test::FilesTest {};

TEST_F(PathTextTest, NameRoutines) {
  struct Case {
    const char* path;
    bool cut;
    bool ignoreTrailing;
    const char* want;
  };
  const Case kExtract[] = {
      {"/a/b/name.txt", false, false, "name.txt"},
      {"/a/b/name.txt", true, false, "name"},
      {"C:\\dir\\file.QzD", true, false, "file"},
      {"name.txt", true, false, "name.txt"},  // no separator: nothing is cut
      {"/a/b/", false, false, ""},
      {"/a/b/", false, true, "b"},
      {"/a/b.d/c", true, false, "c"},
  };
  for (const Case& c : kExtract) {
    VText out;
    ExtractName(Text(c.path), &out, c.cut, c.ignoreTrailing);
    EXPECT_EQ(Utf8(out), c.want) << c.path;
  }

  struct Split {
    const char* path;
    int32_t style;
    const char* want;
  };
  const Split kSplit[] = {
      {"/a/b/c", kPathStyleNative, "/a/b"},
      {"/a/b/", kPathStyleNative, "/a"},  // the trailing separator is skipped
      {"C:\\a\\b", kPathStyleNative, "C:\\a"},
      {"Disk:Folder:File", kPathStyleColon, "Disk:Folder"},
      {"a\\b/c\\d", kPathStyleSlash, "a\\b"},
      {"plain", kPathStyleNative, "plain"},
      {"/x", kPathStyleNative, ""},
  };
  for (const Split& c : kSplit) {
    VText out;
    SplitPathAtLastSeparator(Text(c.path), &out, c.style);
    EXPECT_EQ(Utf8(out), c.want) << c.path;
  }

  VText name;
  GetNameFromPath(Text("/tmp/folder/"), &name);
  EXPECT_EQ(Utf8(name), "folder");
}

TEST_F(PathTextTest, WindowsFormTextsAreTakenInTheNativeForm) {
  VFolder folder(Text("C:\\temp"));
  EXPECT_EQ(Utf8(folder.GetPathText()), "/temp/");
  VText name;
  folder.GetName(&name);
  EXPECT_EQ(Utf8(name), "temp");

  VFile file("D:\\data\\notes.txt", kEncodingAnsi, 0, 0, 0);
  EXPECT_EQ(Utf8(file.GetPathText()), "/data/notes");
  VText path;
  file.GetPath(&path);
  EXPECT_EQ(Utf8(path), "/data/notes.txt");
}

TEST_F(PathTextTest, ATypedFileTakesTheExtensionOfItsType) {
  VFile file(Text(Path("base.QzD")), Code("dat5"), Code("QzTl"), 0);
  EXPECT_EQ(Utf8(file.GetPathText()), Path("base"));
  EXPECT_EQ(file.GetExtensionText(), nullptr);
  VText path, extension, name, both;
  file.GetPath(&path);
  file.GetExtension(&extension);
  file.GetName(&name);
  file.GetNameAndExtension(&both);
  EXPECT_EQ(Utf8(path), Path("base.QZD"));
  EXPECT_EQ(Utf8(extension), ".QZD");
  EXPECT_EQ(Utf8(name), "base");
  EXPECT_EQ(Utf8(both), "base.QZD");
  EXPECT_FALSE(file.AcceptsAnyType());
}

TEST_F(PathTextTest, ExtensionsOfFilesThatAcceptAnyTypeOrHaveAnUnregisteredOne) {
  struct Case {
    const char* name;
    OSType type;
    int32_t acceptAny;
    const char* path;
    const char* wantText;
    const char* wantPath;
  };
  const Case kCases[] = {
      {"type 0", 0, 0, "/d/x.txt", "/d/x", "/d/x.txt"},
      {"type ????", kAnyFileType, 0, "/d/x.QzD", "/d/x", "/d/x.QzD"},
      {"accept-any flag", Code("dat5"), 1, "/d/x.dat", "/d/x", "/d/x.dat"},
      {"no extension", 0, 0, "/d/x", "/d/x", "/d/x"},
      {"unregistered type keeps its own", Code("QzXX"), 0, "/d/1$5.sel", "/d/1$5", "/d/1$5.sel"},
      {"a leading dot is no extension", 0, 0, "/d/.profile", "/d/.profile", "/d/.profile"},
      {"a final dot is no extension", 0, 0, "/d/x.", "/d/x.", "/d/x."},
      {"dot in a folder name", 0, 0, "/d.e/x", "/d.e/x", "/d.e/x"},
  };
  for (const Case& c : kCases) {
    VFile file(Text(c.path), c.type, 0, c.acceptAny);
    VText path;
    file.GetPath(&path);
    EXPECT_EQ(Utf8(file.GetPathText()), c.wantText) << c.name;
    EXPECT_EQ(Utf8(path), c.wantPath) << c.name;
  }
}

TEST_F(PathTextTest, FullPathCStringAppendsTheRegisteredExtensionOnlyWithRoomForIt) {
  VFile file(Text("/d/base.QzD"), Code("dat5"), 0, 0);  // path text "/d/base", 7 bytes
  char buffer[32];
  file.GetFullPathCString(buffer, sizeof buffer, kEncodingAnsi);
  EXPECT_STREQ(buffer, "/d/base.QZD");
  file.GetFullPathCString(buffer, 12, kEncodingAnsi);  // 5 bytes left after the text
  EXPECT_STREQ(buffer, "/d/base.QZD");
  file.GetFullPathCString(buffer, 11, kEncodingAnsi);  // 4 left: not appended
  EXPECT_STREQ(buffer, "/d/base");
  file.GetFullPathCString(buffer, 4, kEncodingAnsi);  // cut to fit
  EXPECT_STREQ(buffer, "/d/");
  VFolder folder(Text("/d/x/../y"));  // a folder: its full path
  folder.GetFullPathCString(buffer, sizeof buffer, kEncodingUtf8);
  EXPECT_STREQ(buffer, "/d/y");
}

TEST_F(PathTextTest, ParentFolders) {
  struct Case {
    const char* path;
    bool folder;
    const char* want;  // null: no parent
  };
  const Case kCases[] = {
      {"/a/b/c.txt", false, "/a/b/"}, {"/c.txt", false, "/"}, {"c.txt", false, nullptr},
      {"/a/b/", true, "/a/"},         {"/a/", true, "/"},     {"/", true, nullptr},
      {"a/", true, nullptr},
  };
  for (const Case& c : kCases) {
    std::unique_ptr<VPath> path;
    if (c.folder) {
      path.reset(new VFolder(Text(c.path)));
    } else {
      path.reset(new VFile(Text(c.path), 0, 0, 0));
    }
    std::unique_ptr<VFolder> parent(path->GetParentFolder());
    if (c.want == nullptr) {
      EXPECT_EQ(parent, nullptr) << c.path;
    } else {
      ASSERT_NE(parent, nullptr) << c.path;
      EXPECT_EQ(Utf8(parent->GetPathText()), c.want) << c.path;
    }
  }
}

TEST_F(PathTextTest, APathMadeFromAParentAndAName) {
  VFolder parent(Text(root_));
  VFile file(parent, Text("sub\\x.txt"), 0, 0, 0);
  VText path;
  file.GetPath(&path);
  EXPECT_EQ(Utf8(path), root_ + "/sub/x.txt");
  std::unique_ptr<VFolder> child(NewVFolder(parent, Text("inner")));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Utf8(child->GetPathText()), root_ + "/inner/");
}

}  // namespace
