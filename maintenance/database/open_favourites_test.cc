// The server open dialog's favourites and the network component calls
// without components: a favourite's name loses what could lead it out of
// its folder and is cut to 31 characters, a new favourite never replaces a
// file, the newest is listed first, files of another size are no
// favourites; with no component loaded every call answers as for an
// absent one.
#include "maintenance/database/open_favourites.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "maintenance/database/net_components.h"
#include "platform/tbx_files.h"

namespace {

class Favourites : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "qz_favourites_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
  }
  std::string dir_;
};

TEST_F(Favourites, NamesLoseSeparatorsDotsAndControlsAndAreCut) {
  struct Case {
    const char* base;
    const char* name;
  } const cases[] = {
      {"Accounts", "Accounts"},
      {"../../etc/passwd", "etcpasswd"},
      {"a/b\\c:d", "abcd"},
      {"tab\there\x7f", "tabhere"},
      {"..", ""},
      {"...", ""},
      {"", ""},
      {"A name that is longer than thirty-one characters", "A name that is longer than thir"},
  };
  for (const Case& c : cases) EXPECT_EQ(FavouriteFileName(c.base), c.name) << c.base;
}

TEST_F(Favourites, ANewFavouriteIsListedFirstAndNeverReplacesAFile) {
  ASSERT_EQ(SaveFavourite(dir_, "Old", "10.0.0.1", kNetKeyTcpIp), 0);
  std::filesystem::last_write_time(
      dir_ + "/Old", std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  ASSERT_EQ(SaveFavourite(dir_, "../New", "server.example:19813", kNetKeyTcpIp), 0);
  const std::vector<uint8_t> b = Bytes("New");
  ASSERT_EQ(b.size(), size_t(kFavouriteBytes));
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 1 + b[0]), "server.example:19813");
  EXPECT_EQ(b[146] << 8 | b[147], kNetKeyTcpIp);
  // A file that is no favourite is not listed, nor replaced by one.
  std::ofstream(dir_ + "/Other") << "not a favourite";
  EXPECT_EQ(SaveFavourite(dir_, "Other", "10.0.0.2", kNetKeyTcpIp), -48);
  EXPECT_EQ(SaveFavourite(dir_, "New", "10.0.0.3", kNetKeyTcpIp), -48);
  EXPECT_EQ(SaveFavourite(dir_, "/..", "10.0.0.4", kNetKeyTcpIp), -37);
  const std::vector<OpenFavourite> list = ReadFavourites(dir_);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].fileName, "New");
  EXPECT_EQ(list[0].address, "server.example:19813");
  EXPECT_EQ(list[1].fileName, "Old");
  EXPECT_EQ(Bytes("Other").size(), 15u);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/New.new"));
  // Only a favourite's own name is deleted, never a path.
  EXPECT_NE(DeleteFavourite(dir_, "../Old"), 0);
  EXPECT_EQ(DeleteFavourite(dir_, "Old"), 0);
  EXPECT_EQ(ReadFavourites(dir_).size(), 1u);
}

TEST(NetComponents, WithoutComponentsEveryCallAnswersAsForAnAbsentOne) {
  EXPECT_EQ(NetComponentCount(), 0);
  EXPECT_EQ(NetComponentName(1), "");
  EXPECT_EQ(FindNetComponent(kNetKeyTcpIp), 0);
  NetComponentBlock block;
  block.result() = 7;
  EXPECT_EQ(NetComponentCall(&block, 1), 0);
  EXPECT_EQ(block.result(), 0);
  int32_t handle = 5;
  EXPECT_EQ(NetComponentOpen("server", &handle, 1), kNetNameNotResolved);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(NetComponentOpen("", &handle, 0), kNetNameNotResolved);
  EXPECT_EQ(NetComponentSetReconnect(true), -1);
  EXPECT_EQ(NetComponentSetPort(19813), -1);
  EXPECT_EQ(NetComponentSetBroadcast(1), -1);
  const int32_t addresses[2] = {0x0A000001, 0x0A000002};
  EXPECT_EQ(NetComponentSetAddressList(addresses, 2), -1);
  EXPECT_EQ(NetComponentSetPublishName("Accounts"), -1);
  // No component is busy or changed its idle answer: every value is 1 for
  // the whole table, 0 for a component that is not there.
  EXPECT_EQ(NetComponentIdleAll(), 1);
  EXPECT_EQ(NetComponentIdle(1), 0);
  NetComponentBlock settled;
  NetComponentWait(&settled, 1);  // nothing pending: returns at once
  EXPECT_EQ(NetBrowseOpen(kNetKeyTcpIp), 0);
  EXPECT_EQ(NetBrowseStart(1, 0, 1000), 0);
  int32_t results[8] = {};
  EXPECT_EQ(NetBrowseResults(1, 0, results, 8), 0);
  std::string name = "stale";
  EXPECT_EQ(NetBrowseResultsNamed(1, 0, results, 8, &name), 0);
  EXPECT_EQ(name, "");
  EXPECT_EQ(NetBrowseClose(1, 0), 0);
}

}  // namespace
