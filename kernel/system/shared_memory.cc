// Named shared-memory blocks over POSIX shared memory with a robust mutex
// (layouts in shared_memory.h).
#include "kernel/system/shared_memory.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "kernel/values/vstring.h"

// The mutex object's layout.
struct SharedMutex {
  std::atomic<uint32_t> ready;
  uint32_t reserved;
  pthread_mutex_t mutex;
};

namespace {

constexpr int32_t kHeadBytes = 8;
constexpr int32_t kNameMax = 252;
constexpr uint32_t kMutexReady = 0x517A4D78;  // 'QzMx'
// How often an opener looks for a mutex that its creator is still setting up.
constexpr int32_t kReadyTries = 1000;
static_assert(sizeof(SharedMutex) == 48, "the mutex object's stored layout");

SettingsValueDeleter gNameDeleter = nullptr;

// "/<name>" and "/<name>_mx".
void ObjectName(const char* name, const char* suffix, char* out, size_t size) {
  std::snprintf(out, size, "/%s%s", name, suffix);
}

bool InitMutex(SharedMutex* m) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return false;
  bool ok = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
            pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
            pthread_mutex_init(&m->mutex, &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  if (ok) m->ready.store(kMutexReady, std::memory_order_release);
  return ok;
}

// Obtained, or abandoned by a holder that died (made consistent again).
bool LockWithin(SharedMutex* m, int32_t milliseconds) {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += long(milliseconds % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  const int result = pthread_mutex_clocklock(&m->mutex, CLOCK_MONOTONIC, &deadline);
  if (result == EOWNERDEAD) {
    pthread_mutex_consistent(&m->mutex);
    return true;
  }
  return result == 0;
}

}  // namespace

SharedMemoryBlock::~SharedMemoryBlock() { Close(); }

bool SharedMemoryBlock::OpenMutex() {
  char objectName[kNameMax + 8];
  ObjectName(name_, "_mx", objectName, sizeof objectName);
  bool created = true;
  int fd = shm_open(objectName, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = shm_open(objectName, O_RDWR | O_CLOEXEC, 0);
  }
  if (fd < 0) return false;
  if (created && ftruncate(fd, sizeof(SharedMutex)) != 0) {
    close(fd);
    return false;
  }
  // The creator may still be sizing the object: wait a little for its size.
  struct stat info;
  for (int32_t i = 0; i < kReadyTries; ++i) {
    if (fstat(fd, &info) != 0 || info.st_size >= off_t(sizeof(SharedMutex))) break;
    sched_yield();
  }
  if (fstat(fd, &info) != 0 || info.st_size < off_t(sizeof(SharedMutex))) {
    close(fd);
    return false;
  }
  void* view = mmap(nullptr, sizeof(SharedMutex), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    close(fd);
    return false;
  }
  auto* m = static_cast<SharedMutex*>(view);
  bool ready = created ? InitMutex(m) : false;
  for (int32_t i = 0; !ready && i < kReadyTries; ++i) {
    ready = m->ready.load(std::memory_order_acquire) == kMutexReady;
    if (!ready) sched_yield();
  }
  if (!ready) {
    munmap(view, sizeof(SharedMutex));
    close(fd);
    return false;
  }
  mutexFd_ = fd;
  mutex_ = m;
  return true;
}

void SharedMemoryBlock::Open(const VValue& name, uint8_t* success) {
  Close();
  if (success) *success = 0;
  VAnsiText text;
  name.GetString(&text);
  // A name is one component of the shared-memory namespace; a longer one is
  // refused rather than cut, which would name another block.
  if (text.GetLength() < 1 || text.GetLength() > kNameMax) return;
  text.ToCString(name_, int32_t(sizeof name_), kEncodingAnsi);
  if (std::strlen(name_) != size_t(text.GetLength()) || std::strchr(name_, '/')) return;

  char objectName[kNameMax + 8];
  ObjectName(name_, "", objectName, sizeof objectName);
  blockFd_ = shm_open(objectName, O_RDWR | O_CLOEXEC, 0);
  if (blockFd_ < 0) {
    // The writer lists its live blocks; a listed block that is gone is stale.
    if (errno == ENOENT) DeleteSharedMemoryName(name_);
    return;
  }
  struct stat info;
  if (fstat(blockFd_, &info) != 0 || info.st_size < kHeadBytes || !OpenMutex()) {
    Close();
    return;
  }
  // The view never needs more than the head and the largest data size.
  viewSize_ = info.st_size < kHeadBytes + int64_t(INT32_MAX) ? int64_t(info.st_size)
                                                             : kHeadBytes + int64_t(INT32_MAX);
  void* view = mmap(nullptr, size_t(viewSize_), PROT_READ | PROT_WRITE, MAP_SHARED, blockFd_, 0);
  if (view != MAP_FAILED) {
    uint32_t readOnly;
    std::memcpy(&readOnly, static_cast<uint8_t*>(view) + 4, 4);
    if (readOnly == 1) {
      munmap(view, size_t(viewSize_));
      view = mmap(nullptr, size_t(viewSize_), PROT_READ, MAP_SHARED, blockFd_, 0);
      readOnlyView_ = view != MAP_FAILED;
    }
  }
  if (view == MAP_FAILED) {
    Close();
    return;
  }
  view_ = static_cast<uint8_t*>(view);
  owner_ = 0;
  if (success) *success = 1;
}

int32_t SharedMemoryBlock::DataSizeNow() const {
  int64_t limit = viewSize_;
  struct stat info;
  if (fstat(blockFd_, &info) != 0) return 0;
  if (info.st_size < limit) limit = info.st_size;
  if (limit < kHeadBytes) return 0;
  uint32_t field;
  std::memcpy(&field, view_, 4);
  const int64_t held = limit - kHeadBytes;
  return int32_t(int64_t(field) < held ? int64_t(field) : held);
}

int32_t SharedMemoryBlock::GetInfo(int32_t* readOnly) const {
  if (readOnly) *readOnly = 0;
  if (!view_) return 0;
  if (readOnly) std::memcpy(readOnly, view_ + 4, 4);
  return DataSizeNow();
}

int32_t SharedMemoryBlock::Read(void* destination, int32_t count, int32_t offset) {
  if (!view_ || !mutex_ || count < 0 || offset < 0) return 0;
  if (!LockWithin(mutex_, waitMs_)) return 0;
  const int32_t size = DataSizeNow();
  int32_t copied = 0;
  if (offset < size) {
    copied = count < size - offset ? count : size - offset;
    std::memcpy(destination, view_ + kHeadBytes + offset, size_t(copied));
  }
  pthread_mutex_unlock(&mutex_->mutex);
  return copied;
}

void SharedMemoryBlock::Close() {
  if (view_) munmap(view_, size_t(viewSize_));
  if (mutex_) munmap(mutex_, sizeof(SharedMutex));
  if (blockFd_ >= 0) close(blockFd_);
  if (mutexFd_ >= 0) close(mutexFd_);
  view_ = nullptr;
  mutex_ = nullptr;
  blockFd_ = -1;
  mutexFd_ = -1;
  viewSize_ = 0;
  readOnlyView_ = false;
  name_[0] = 0;
}

void DeleteSharedMemoryName(const char* name) {
  if (gNameDeleter && name) gNameDeleter(kSharedMemoryNamesKey, name);
}

void SetSharedMemoryNameDeleter(SettingsValueDeleter deleter) { gNameDeleter = deleter; }
