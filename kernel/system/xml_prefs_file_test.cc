#include "kernel/system/xml_prefs_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "kernel/files/vfile.h"
#include "kernel/system/xml_prefs_test_support.h"
#include "platform/tbx_files.h"

namespace {

class XmlPrefsFileTest : public XmlPrefsTest {
 protected:
  void SetUp() override {
    XmlPrefsTest::SetUp();
    std::string pattern = std::filesystem::temp_directory_path().string() + "/qzxml.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    tbx::ResetFileControls();
    std::filesystem::remove_all(root_);
    XmlPrefsTest::TearDown();
  }
  std::string Path() const { return root_ + "/Prefs.xml"; }
  std::string Read() const {
    std::ifstream in(Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& bytes) const { std::ofstream(Path(), std::ios::binary) << bytes; }
  std::string root_;
};

TEST_F(XmlPrefsFileTest, SavedFileLoadsBackAndResavesIdentically) {
  VFile file(Path().c_str(), kEncodingAnsi, 0, 0, 1);
  {
    VXmlPrefsFile prefs(&file);
    ASSERT_TRUE(prefs.Load());  // missing file: empty preferences
    ASSERT_TRUE(prefs.SetTextAtCPath("/Prefs/Database/Path", T("/data/base.QzD")));
    ASSERT_TRUE(prefs.SetLong("/Prefs/Database/Count", 42));
    ASSERT_TRUE(prefs.Save());
  }
  const std::string first = Read();
  ASSERT_FALSE(first.empty());
  VXmlPrefsFile again(&file);
  ASSERT_TRUE(again.Load());
  int32_t count = 0;
  EXPECT_TRUE(again.GetLong("/Prefs/Database/Count", &count));
  EXPECT_EQ(count, 42);
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(Read(), first);
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 1);
}

TEST_F(XmlPrefsFileTest, Utf16FileLoads) {
  // "<a><b>7</b></a>" as UTF-16 little-endian with its byte-order mark.
  std::string bytes = "\xFF\xFE";
  for (char c : std::string("<a><b>7</b></a>")) bytes += {c, '\0'};
  Write(bytes);
  VFile file(Path().c_str(), kEncodingAnsi, 0, 0, 1);
  VXmlPrefsFile prefs(&file);
  ASSERT_TRUE(prefs.Load());
  int32_t value = 0;
  EXPECT_TRUE(prefs.GetLong("/a/b", &value));
  EXPECT_EQ(value, 7);
}

TEST_F(XmlPrefsFileTest, FailedSaveLeavesTheOldFile) {
  Write("<a><b>1</b></a>");
  VFile file(Path().c_str(), kEncodingAnsi, 0, 0, 1);
  VXmlPrefsFile prefs(&file);
  ASSERT_TRUE(prefs.Load());
  ASSERT_TRUE(prefs.SetLong("/a/b", 2));
  tbx::FailFileWrite(1, -34, true);
  EXPECT_FALSE(prefs.Save());
  tbx::ResetFileControls();
  EXPECT_EQ(Read(), "<a><b>1</b></a>");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 1);
}

TEST_F(XmlPrefsFileTest, UnparsableFileIsRefused) {
  Write("<a><b>");
  VFile file(Path().c_str(), kEncodingAnsi, 0, 0, 1);
  VXmlPrefsFile prefs(&file);
  EXPECT_FALSE(prefs.Load());
}

}  // namespace
