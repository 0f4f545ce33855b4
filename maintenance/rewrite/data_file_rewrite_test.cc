// The rewrite session: a session that ends without a commit gives the engine
// the old data file back and leaves no file of the new one.
#include "maintenance/rewrite/data_file_rewrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/datafile/address_table.h"
#include "maintenance/database/database_test_support.h"

namespace {

using database_test::DatabaseTest;

class DataFileRewriteTest : public DatabaseTest {
 protected:
  std::set<std::string> Names() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(PathOf("")))
      out.insert(e.path().filename().string());
    return out;
  }
};

TEST_F(DataFileRewriteTest, ASessionLeftWithoutACommitPutsTheOldFileBack) {
  fixtures::DataBuildOptions o;
  o.records = 6;
  BuildDatabase(fixtures::EveryTypeTables(), o);
  ASSERT_EQ(OpenDatabase(0, Structure()), 0);
  const std::set<std::string> before = Names();
  int32_t length = 0;
  const DataAddress record3 = GetRecordAddress(3, 1, &length);
  ASSERT_GT(record3, 0);
  {
    DataFileRewrite rewrite;
    ASSERT_EQ(rewrite.Detach(DataFileRewrite::DetachOptions{}), 0);
    NewDataFileRequest request;
    TbxPathToFileSpec(PathOf("New.QzD"), &request.target);
    ASSERT_EQ(rewrite.CreateNew(request), 0);
    rewrite.OpenAppenders();
    // The engine is on the new, empty file; the old one is held aside.
    EXPECT_EQ(TableBlockCount(), 0);
    EXPECT_EQ(rewrite.oldTables.size(), 2u);
    EXPECT_NE(Names(), before);
  }
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(TableBlockCount(), 2);
  EXPECT_EQ(GetRecordAddress(3, 1, &length), record3);
}

}  // namespace
