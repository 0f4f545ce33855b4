// One instance per user and program folder: the hand-over to a first
// instance in another process, one that is stopped, and folders that are
// not the user's own.
#include "shell/entry/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("qz_instance_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    instances_ = (folder_ / "run").string();
  }
  void TearDown() override {
    if (first_ > 0) {
      kill(first_, SIGKILL);
      waitpid(first_, nullptr, 0);
    }
    ReleaseInstance();
    fs::remove_all(folder_);
  }

  // Starts the first instance in a child process; when serve is set it
  // answers requests as the program's loop does, else it never looks.
  void StartFirst(bool serve) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    first_ = fork();
    ASSERT_GE(first_, 0);
    if (first_ == 0) {
      close(ready[0]);
      const char claimed = ClaimInstance("/opt/qz", instances_) == InstanceClaim::kFirst ? 1 : 0;
      (void)!write(ready[1], &claimed, 1);
      for (;;) {
        if (serve) ServeInstanceRequests([] {});
        usleep(10000);
      }
    }
    close(ready[1]);
    char claimed = 0;
    ASSERT_EQ(read(ready[0], &claimed, 1), 1);
    close(ready[0]);
    ASSERT_EQ(claimed, 1) << "the child is the first instance";
  }

  fs::path folder_;
  std::string instances_;
  pid_t first_ = 0;
};

TEST_F(SingleInstanceTest, ASecondStartIsHandedOverAndSaysSo) {
  StartFirst(true);
  std::string report;
  EXPECT_EQ(ClaimInstance("/opt/qz", instances_, &report), InstanceClaim::kSecond);
  EXPECT_EQ(report, "QzTools is already running (process " + std::to_string(first_) +
                        "); it was brought to the front");
  struct stat st{};
  ASSERT_EQ(stat(instances_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a folder only its user enters";

  // Once the first is gone, the next start is the first.
  kill(first_, SIGKILL);
  waitpid(first_, nullptr, 0);
  first_ = 0;
  EXPECT_EQ(ClaimInstance("/opt/qz", instances_, &report), InstanceClaim::kFirst);
  EXPECT_EQ(report, "");
}

// A stopped first instance holds its lock and takes no request: every later
// start, the ones beyond the listener's backlog too, gives up within the
// wait and runs on its own.
TEST_F(SingleInstanceTest, StartsAgainstAStoppedInstanceDoNotBlock) {
  StartFirst(true);
  ASSERT_EQ(kill(first_, SIGSTOP), 0);
  for (int start = 1; start <= 6; ++start) {
    std::string report;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(ClaimInstance("/opt/qz", instances_, &report), InstanceClaim::kAlone);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_LT(seconds, 2.0) << "start " << start;
    EXPECT_NE(report.find("QzTools is already running"), std::string::npos) << report;
    EXPECT_NE(report.find("does not answer; this one runs on its own"), std::string::npos)
        << report;
  }
  kill(first_, SIGCONT);
}

TEST_F(SingleInstanceTest, FoldersThatAreNotTheUsersOwnAreReported) {
  const fs::path open = folder_ / "open";
  fs::create_directories(open);
  chmod(open.c_str(), 0755);
  std::string report;
  EXPECT_EQ(ClaimInstance("/opt/qz", open.string(), &report), InstanceClaim::kAlone);
  EXPECT_EQ(report, "the instance folder " + open.string() +
                        " is not this user's own; this start does not look for another instance");
  fs::create_directory_symlink(folder_, folder_ / "link");
  EXPECT_EQ(ClaimInstance("/opt/qz", (folder_ / "link").string(), &report), InstanceClaim::kAlone);
  EXPECT_NE(report.find("is not this user's own"), std::string::npos);
}

TEST_F(SingleInstanceTest, OnlyTheFrontRequestIsUnderstood) {
  ASSERT_EQ(ClaimInstance("/opt/qz", instances_), InstanceClaim::kFirst);
  // A peer that sends anything else is not served and gets no answer.
  bool sent = false;
  for (const auto& entry : fs::directory_iterator(instances_)) {
    if (entry.path().extension() != ".sock") continue;
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", entry.path().c_str());
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(write(s, "open /etc/passwd\n", 17), 17);
    close(s);
    sent = true;
  }
  ASSERT_TRUE(sent);
  EXPECT_EQ(ServeInstanceRequests([] {}), 0);
  EXPECT_GE(InstanceRequestDescriptor(), 0);
  ReleaseInstance();
  EXPECT_EQ(InstanceRequestDescriptor(), -1);
}

}  // namespace
