#include "shell/entry/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr char kFrontRequest[] = "front\n";
constexpr char kFrontAnswer[] = "ok\n";
constexpr int kRequestWaitMs = 100;
// How long a later start waits for the first to take and answer its
// request; a full backlog (a stopped first instance) is retried within it.
constexpr int kHandOverWaitMs = 1000;
constexpr int kConnectRetryMs = 20;

struct InstanceState {
  int lock = -1;
  int listener = -1;
  std::string socketPath;
};
InstanceState instance;

// A folder of our own: made with 0700 when missing; refused unless it is a
// real folder (no link) of this user that nobody else may enter.
bool OwnPrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st{};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// The program folder as a name: FNV-1a in hexadecimal, short enough for a
// socket path.
std::string FolderKey(const std::string& programFolder) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : programFolder) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

bool SocketAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size());
  return true;
}

int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int RemainingMs(int64_t deadline) {
  const int64_t left = deadline - NowMs();
  return left > 0 ? int(left) : 0;
}

// Connects without blocking: a listener whose backlog is full (its program
// stopped) is tried again until the deadline.  The socket, -1 when the
// first cannot be reached.
int ConnectBefore(const sockaddr_un& address, int64_t deadline) {
  for (;;) {
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return -1;
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return s;
    const int error = errno;
    close(s);
    if ((error != EAGAIN && error != EWOULDBLOCK) || RemainingMs(deadline) == 0) return -1;
    poll(nullptr, 0, kConnectRetryMs);
  }
}

enum class HandOver { kDone, kNoAnswer };

// Asks the first to come to the front and waits for its answer until the
// deadline.  *pid: the first instance's process (0 when not known).
HandOver AskFirstToComeToFront(const std::string& path, long* pid) {
  *pid = 0;
  sockaddr_un address;
  if (!SocketAddress(path, &address)) return HandOver::kNoAnswer;
  const int64_t deadline = NowMs() + kHandOverWaitMs;
  const int s = ConnectBefore(address, deadline);
  if (s < 0) return HandOver::kNoAnswer;
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(s, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0) {
    if (credentials.uid != getuid()) {
      close(s);
      return HandOver::kNoAnswer;
    }
    *pid = credentials.pid;
  }
  bool answered = false;
  if (send(s, kFrontRequest, sizeof kFrontRequest - 1, MSG_NOSIGNAL) ==
      ssize_t(sizeof kFrontRequest - 1)) {
    pollfd p{s, POLLIN, 0};
    char buffer[sizeof kFrontAnswer] = {};
    if (poll(&p, 1, RemainingMs(deadline)) > 0) {
      const ssize_t got = recv(s, buffer, sizeof buffer - 1, MSG_DONTWAIT);
      answered = got == ssize_t(sizeof kFrontAnswer - 1) &&
                 std::memcmp(buffer, kFrontAnswer, sizeof kFrontAnswer - 1) == 0;
    }
  }
  close(s);
  return answered ? HandOver::kDone : HandOver::kNoAnswer;
}

void Report(std::string* report, const std::string& line) {
  if (report != nullptr) *report = line;
}

std::string ProcessText(long pid) {
  return pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string();
}

bool Listen(const std::string& path) {
  sockaddr_un address;
  if (!SocketAddress(path, &address)) return false;
  unlink(path.c_str());  // a socket left by an instance that ended without cleaning up
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) return false;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 4) != 0) {
    close(s);
    return false;
  }
  instance.listener = s;
  instance.socketPath = path;
  return true;
}

// True when the peer is this user and its request is exactly "front".
bool ReadFrontRequest(int peer) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
      credentials.uid != getuid())
    return false;
  pollfd p{peer, POLLIN, 0};
  if (poll(&p, 1, kRequestWaitMs) <= 0) return false;
  char buffer[sizeof kFrontRequest] = {};
  const ssize_t got = recv(peer, buffer, sizeof buffer - 1, MSG_DONTWAIT);
  return got == ssize_t(sizeof kFrontRequest - 1) &&
         std::memcmp(buffer, kFrontRequest, sizeof kFrontRequest - 1) == 0;
}

}  // namespace

// The folder the default would be, for the report when it is refused.
static std::string DefaultFolderName() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/QzTools";
  return "/tmp/QzTools-" + std::to_string(getuid());
}

std::string DefaultInstanceFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base;
  if (runtime != nullptr && runtime[0] == '/') {
    if (!OwnPrivateFolder(runtime)) return std::string();
    base = std::string(runtime) + "/QzTools";
  } else {
    base = "/tmp/QzTools-" + std::to_string(getuid());
  }
  return OwnPrivateFolder(base) ? base : std::string();
}

InstanceClaim ClaimInstance(const std::string& programFolder, const std::string& instanceFolder,
                            std::string* report) {
  Report(report, "");
  const std::string folder = instanceFolder.empty() ? DefaultInstanceFolder() : instanceFolder;
  if (folder.empty() || !OwnPrivateFolder(folder)) {
    Report(report, "the instance folder " + (folder.empty() ? DefaultFolderName() : folder) +
                       " is not this user's own; this start does not look for another instance");
    return InstanceClaim::kAlone;
  }
  const std::string key = folder + "/" + FolderKey(programFolder);
  const std::string lockPath = key + ".lock";
  const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) {
    Report(report, "the instance lock " + lockPath + " cannot be opened (" + std::strerror(errno) +
                       "); this start does not look for another instance");
    return InstanceClaim::kAlone;
  }
  if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(lock);
    if (error != EWOULDBLOCK) {
      Report(report, "the instance lock " + lockPath + " cannot be taken (" + std::strerror(error) +
                         "); this start does not look for another instance");
      return InstanceClaim::kAlone;
    }
    long pid = 0;
    if (AskFirstToComeToFront(key + ".sock", &pid) == HandOver::kDone) {
      Report(report,
             "QzTools is already running" + ProcessText(pid) + "; it was brought to the front");
      return InstanceClaim::kSecond;
    }
    Report(report, "QzTools is already running" + ProcessText(pid) +
                       " but does not answer; this one runs on its own");
    return InstanceClaim::kAlone;
  }
  instance.lock = lock;
  Listen(key + ".sock");
  return InstanceClaim::kFirst;
}

int InstanceRequestDescriptor() { return instance.listener; }

int ServeInstanceRequests(void (*bringToFront)()) {
  if (instance.listener < 0) return 0;
  int served = 0;
  for (;;) {
    const int peer = accept4(instance.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) break;
    const bool front = ReadFrontRequest(peer);
    if (front && bringToFront != nullptr) {
      bringToFront();
      // The later start waits for this before it ends.
      (void)send(peer, kFrontAnswer, sizeof kFrontAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      ++served;
    }
    close(peer);
  }
  return served;
}

void ReleaseInstance() {
  if (instance.listener >= 0) {
    close(instance.listener);
    unlink(instance.socketPath.c_str());
  }
  if (instance.lock >= 0) close(instance.lock);
  instance = InstanceState();
}
