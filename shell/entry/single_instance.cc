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

namespace {

constexpr char kFrontRequest[] = "front\n";
constexpr int kRequestWaitMs = 100;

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

void AskFirstToComeToFront(const std::string& path) {
  sockaddr_un address;
  if (!SocketAddress(path, &address)) return;
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const ssize_t written = write(s, kFrontRequest, sizeof kFrontRequest - 1);
    (void)written;
  }
  close(s);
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

InstanceClaim ClaimInstance(const std::string& programFolder, const std::string& instanceFolder) {
  const std::string folder = instanceFolder.empty() ? DefaultInstanceFolder() : instanceFolder;
  if (folder.empty() || !OwnPrivateFolder(folder)) return InstanceClaim::kAlone;
  const std::string key = folder + "/" + FolderKey(programFolder);
  const int lock = open((key + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return InstanceClaim::kAlone;
  if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(lock);
    if (error != EWOULDBLOCK) return InstanceClaim::kAlone;
    AskFirstToComeToFront(key + ".sock");
    return InstanceClaim::kSecond;
  }
  instance.lock = lock;
  Listen(key + ".sock");
  return InstanceClaim::kFirst;
}

int ServeInstanceRequests(void (*bringToFront)()) {
  if (instance.listener < 0) return 0;
  int served = 0;
  for (;;) {
    const int peer = accept4(instance.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) break;
    const bool front = ReadFrontRequest(peer);
    close(peer);
    if (front && bringToFront != nullptr) {
      bringToFront();
      ++served;
    }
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
