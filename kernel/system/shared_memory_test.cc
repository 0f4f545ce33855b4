#include "kernel/system/shared_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vstring.h"

namespace {

// The writer's side, as another program would make a block.
class Writer {
 public:
  // A block holding `held` data bytes (0, 1, 2, ...) whose size field says
  // `claimed`.
  Writer(const std::string& name, int32_t held, uint32_t claimed, uint32_t readOnly) : name_(name) {
    const int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    EXPECT_GE(fd, 0);
    std::vector<uint8_t> bytes(size_t(8 + held));
    std::memcpy(bytes.data(), &claimed, 4);
    std::memcpy(bytes.data() + 4, &readOnly, 4);
    for (int32_t i = 0; i < held; ++i) bytes[size_t(8 + i)] = uint8_t(i);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    fd_ = fd;
  }
  ~Writer() {
    ::close(fd_);
    shm_unlink(("/" + name_).c_str());
    shm_unlink(("/" + name_ + "_mx").c_str());
  }
  void Shrink(int32_t held) { EXPECT_EQ(::ftruncate(fd_, 8 + held), 0); }

 private:
  std::string name_;
  int fd_ = -1;
};

std::string UniqueName(const char* what) {
  return "qz-test-" + std::to_string(::getpid()) + "-" + what;
}

std::vector<std::string> gDeleted;

void RecordDeleted(const char* key, const char* name) {
  gDeleted.push_back(std::string(key) + "|" + name);
}

class SharedMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    CreateGlobalMemoryMgr();
    gDeleted.clear();
    SetSharedMemoryNameDeleter(RecordDeleted);
  }
  void TearDown() override { SetSharedMemoryNameDeleter(nullptr); }

  bool Open(SharedMemoryBlock* block, const std::string& name) {
    VText text;
    text.FromAnsiCString(name.c_str());
    uint8_t success = 0xFF;
    block->Open(text, &success);
    EXPECT_EQ(success == 1, block->IsOpen());
    return success == 1;
  }
};

TEST_F(SharedMemoryTest, ReadsWhatTheBlockHolds) {
  const std::string name = UniqueName("read");
  Writer writer(name, 120, 120, 0);
  SharedMemoryBlock block;
  ASSERT_TRUE(Open(&block, name));
  int32_t readOnly = 7;
  EXPECT_EQ(block.GetInfo(&readOnly), 120);
  EXPECT_EQ(readOnly, 0);
  EXPECT_FALSE(block.IsMappedReadOnly());

  uint8_t buffer[200] = {};
  EXPECT_EQ(block.Read(buffer, 100, 40), 80);
  EXPECT_EQ(buffer[0], 40);
  EXPECT_EQ(buffer[79], 119);
  EXPECT_EQ(block.Read(buffer, 10, 120), 0);  // at the end
  EXPECT_EQ(block.Read(buffer, 10, -1), 0);
  EXPECT_EQ(block.Read(buffer, -1, 0), 0);
  block.Close();
  EXPECT_EQ(block.GetInfo(&readOnly), 0);
  EXPECT_EQ(readOnly, 0);
  EXPECT_EQ(block.Read(buffer, 10, 0), 0);
}

// The memory manager hands a block's data over in a handle of its own.
TEST_F(SharedMemoryTest, TheMemoryManagerLoadsABlockIntoAHandle) {
  const std::string name = UniqueName("handle");
  Writer writer(name, 64, 64, 0);
  VText text;
  text.FromAnsiCString(name.c_str());
  VMemoryMgr* mgr = GetMemoryMgr();
  const TbxHandle h = mgr->LoadSharedHandle(text);
  ASSERT_TRUE(h);
  EXPECT_EQ(mgr->GetStatus(), 0);
  ASSERT_EQ(mgr->GetHandleSize(h), 64);
  const auto* data = static_cast<const uint8_t*>(mgr->LockHandle(h));
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[63], 63);
  mgr->UnlockHandle(h);
  mgr->DisposeHandle(h);

  VText gone;
  gone.FromAnsiCString(UniqueName("missing").c_str());
  EXPECT_FALSE(mgr->LoadSharedHandle(gone));
  EXPECT_EQ(mgr->GetStatus(), 100) << "the load did not complete";
  ASSERT_EQ(gDeleted.size(), 1u) << "the stale name goes";
}

TEST_F(SharedMemoryTest, SizeFieldIsNeverTrustedBeyondTheBlock) {
  const std::string name = UniqueName("size");
  Writer writer(name, 120, 0x7FFFFFF0, 0);
  SharedMemoryBlock block;
  ASSERT_TRUE(Open(&block, name));
  EXPECT_EQ(block.GetInfo(nullptr), 120);
  std::vector<uint8_t> buffer(4096);
  EXPECT_EQ(block.Read(buffer.data(), 4096, 0), 120);

  // The writer shrinks the block: reads stop at its new end.
  writer.Shrink(50);
  EXPECT_EQ(block.GetInfo(nullptr), 50);
  EXPECT_EQ(block.Read(buffer.data(), 4096, 10), 40);
  EXPECT_EQ(block.Read(buffer.data(), 4096, 60), 0);
}

TEST_F(SharedMemoryTest, ReadOnlyBlocksAreMappedReadOnly) {
  const std::string name = UniqueName("ro");
  Writer writer(name, 16, 16, 1);
  SharedMemoryBlock block;
  ASSERT_TRUE(Open(&block, name));
  EXPECT_TRUE(block.IsMappedReadOnly());
  int32_t readOnly = 0;
  EXPECT_EQ(block.GetInfo(&readOnly), 16);
  EXPECT_EQ(readOnly, 1);
  uint8_t buffer[16];
  EXPECT_EQ(block.Read(buffer, 16, 0), 16);
}

TEST_F(SharedMemoryTest, StaleNamesAreRemovedAndBadNamesOpenNothing) {
  SharedMemoryBlock block;
  const std::string stale = UniqueName("gone");
  EXPECT_FALSE(Open(&block, stale));
  ASSERT_EQ(gDeleted.size(), 1u);
  EXPECT_EQ(gDeleted[0], std::string(kSharedMemoryNamesKey) + "|" + stale);

  // Names that are no single component, or that would be cut, open nothing
  // and are not taken for stale ones.
  EXPECT_FALSE(Open(&block, "a/b"));
  EXPECT_FALSE(Open(&block, ""));
  EXPECT_FALSE(Open(&block, std::string(253, 'n')));
  EXPECT_EQ(gDeleted.size(), 1u);
}

TEST_F(SharedMemoryTest, BlockShorterThanItsHeadDoesNotOpen) {
  const std::string name = UniqueName("short");
  const int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "abc", 3), 3);
  SharedMemoryBlock block;
  EXPECT_FALSE(Open(&block, name));
  ::close(fd);
  shm_unlink(("/" + name).c_str());
  shm_unlink(("/" + name + "_mx").c_str());
}

// Another process takes the block's mutex and keeps it: a read waits for it
// and copies nothing; when that process dies holding it, the mutex counts as
// obtained.
TEST_F(SharedMemoryTest, MutexHeldElsewhere) {
  const std::string name = UniqueName("mutex");
  Writer writer(name, 64, 64, 0);
  SharedMemoryBlock block;
  ASSERT_TRUE(Open(&block, name));  // makes the mutex

  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = shm_open(("/" + name + "_mx").c_str(), O_RDWR, 0);
    auto* mx = static_cast<uint8_t*>(mmap(nullptr, 48, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    auto* mutex = reinterpret_cast<pthread_mutex_t*>(mx + 8);
    const char locked = pthread_mutex_lock(mutex) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &locked, 1);
    char go;
    (void)!::read(release[0], &go, 1);
    _exit(0);  // dies holding the mutex
  }
  char locked = 0;
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  ASSERT_EQ(locked, 'y');

  uint8_t buffer[64];
  block.SetWaitTime(50);
  EXPECT_EQ(block.Read(buffer, 64, 0), 0);

  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(block.Read(buffer, 64, 0), 64);  // abandoned: obtained
  EXPECT_EQ(block.Read(buffer, 64, 0), 64);  // and released again
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
