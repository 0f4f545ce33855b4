// Document types as desktop files under a temporary data folder.
#include "kernel/system/win32_utils_doctypes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DocumentTypesTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qz-doctypes-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(DocumentTypesTest, WritesTheTypesAndTheQuotedOpenCommand) {
  const std::vector<DocumentType> types = {
      {".QzB", "Qz.Structure", "Qz <structure> & data", "1"},
      {".QzC", "Qz.Compiled", "Compiled", "2"},
      {".QzD", "Qz.Data", "Data file", "3"},
      {"", "Qz.After", "not registered", "4"},
  };
  ASSERT_TRUE(RegisterDocumentTypesIn(types, "/opt/My Qz/bin/$x`y`\\qz", dir_));
  const std::string mime = Read(dir_ + "/mime/packages/qztools.xml");
  EXPECT_NE(mime.find("<mime-type type=\"application/x-qz-qzb\">"), std::string::npos);
  EXPECT_NE(mime.find("<comment>Qz &lt;structure&gt; &amp; data</comment>"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*.QzD\"/>"), std::string::npos);
  EXPECT_EQ(mime.find("not registered"), std::string::npos);

  const std::string entry = Read(dir_ + "/applications/qztools.desktop");
  EXPECT_NE(entry.find("Exec=\"/opt/My Qz/bin/\\\\$x\\\\`y\\\\`\\\\\\\\qz\" %f\n"),
            std::string::npos)
      << entry;
  EXPECT_NE(entry.find("MimeType=application/x-qz-qzb;application/x-qz-qzc;\n"), std::string::npos);
  // Only the two final files are left.
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
    files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST(DocumentTypeNamesTest, MimeNamesAndCommands) {
  EXPECT_EQ(DocumentMimeType(".QzB"), "application/x-qz-qzb");
  EXPECT_EQ(DocumentMimeType(".a b;c"), "application/x-qz-abc");
  EXPECT_EQ(DocumentOpenCommand("/a/100%/q"), "\"/a/100%%/q\" %f");
}

TEST_F(DocumentTypesTest, FailsWithoutAFolderToWriteIn) {
  EXPECT_FALSE(RegisterDocumentTypesIn({{".QzB", "C", "D", "1"}}, "/p", ""));
  std::ofstream(dir_ + "/file") << "x";
  EXPECT_FALSE(RegisterDocumentTypesIn({{".QzB", "C", "D", "1"}}, "/p", dir_ + "/file"));
}

}  // namespace
