// The server open dialog without network components: only the favourites
// and the address page apply, the transports' tabs are disabled, the dialog
// opens on the address page (golden), Open stays dimmed until an address
// and a name are typed, and a typed address is accepted and kept as a new
// favourite named after the base name.
#include "maintenance/window/server_open_dial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "maintenance/database/open_favourites.h"
#include "maintenance/window/window_test_support.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "processes/event_queues.h"
#include "tests/golden.h"

namespace {

// Where the form's objects are (form coordinates: vertical, horizontal).
constexpr TbxPoint kAddress{58, 300};
constexpr TbxPoint kBaseName{90, 300};
constexpr TbxPoint kOpen{261, 430};
constexpr TbxPoint kCancel{261, 340};

class ServerOpenDialog : public window_test::WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    std::string templ = (std::filesystem::temp_directory_path() / "qz_servers_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    folder_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    WindowLayerTest::TearDown();
  }
  // Runs the dialog in a process; once its window is drawn, each step of
  // the person is sent in turn, a few rounds apart.
  void Play(const std::vector<std::function<void()>>& steps, const char* golden = nullptr) {
    KeepInputComing();
    done_ = false;
    process_ = Spawn([this] {
      ProcessYield();
      accepted_ = RunServerOpenDialog(false, folder_, &choice_);
      done_ = true;
      for (;;) ProcessYield();
    });
    size_t next = 0;
    int roundsOpen = 0;
    for (int i = 0; i < 2000 && !done_; ++i) {
      Rounds(1);
      clock_.AdvanceTicks(1);
      if (TbxWindowListFirst() == 0 || ++roundsOpen % 15 != 0) continue;
      if (roundsOpen == 15 && golden != nullptr) {
        const TbxRaster* raster = TbxPortRaster(TbxWindowPort(TbxWindowListFirst()));
        ASSERT_NE(raster, nullptr);
        EXPECT_TRUE(MatchesGolden(*raster, golden));
      }
      if (next < steps.size()) steps[next++]();
    }
    EXPECT_TRUE(done_);
    EXPECT_EQ(next, steps.size()) << "the dialog ended early";
  }
  std::function<void()> Click(TbxPoint at) {
    return [this, at] {
      const TbxRect content = TbxWindowContentRect(TbxWindowListFirst());
      ProcessEventRecord e;
      e.kind = kEventMouseDown;
      e.where = TbxPoint{int16_t(content.top + at.v), int16_t(content.left + at.h)};
      ProcessPostEventRecord(e, process_);
      e.kind = kEventMouseUp;
      ProcessPostEventRecord(e, process_);
    };
  }
  std::function<void()> Type(const std::string& text) {
    return [this, text] {
      for (const char c : text) {
        ProcessEventRecord e;
        e.kind = kEventKeyDown;
        e.message = uint8_t(c);
        ProcessPostEventRecord(e, process_);
      }
    };
  }
  std::function<void()> StillOpen() {
    return [this] { EXPECT_FALSE(done_); };
  }

  std::string folder_;
  ServerChoice choice_;
  bool accepted_ = false, done_ = false;
  int16_t process_ = 0;
};

TEST_F(ServerOpenDialog, ATypedAddressIsAcceptedAndKeptAsAFavourite) {
  Play({Click(kOpen), StillOpen(), Click(kAddress), Type("db.example:19813"), Click(kBaseName),
        Type("Accounts"), Click(kOpen)},
       "maintenance/server_open");
  ASSERT_TRUE(accepted_);
  EXPECT_EQ(choice_.kind, 2);
  EXPECT_EQ(choice_.address, "db.example:19813");
  EXPECT_EQ(choice_.baseName, "Accounts");
  const std::vector<OpenFavourite> saved = ReadFavourites(folder_);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].fileName, "Accounts");
  EXPECT_EQ(saved[0].address, "db.example:19813");
}

TEST_F(ServerOpenDialog, CancelChoosesNothingAndKeepsNoFavourite) {
  Play({Click(kAddress), Type("db.example"), Click(kCancel)});
  EXPECT_FALSE(accepted_);
  EXPECT_TRUE(ReadFavourites(folder_).empty());
}

}  // namespace
