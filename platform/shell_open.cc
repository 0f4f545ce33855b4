#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

bool gRecording = false;
std::vector<tbx::ShellOpenCall> gCalls;

bool Valid(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  for (const std::string& arg : argv) {
    if (arg.find('\0') != std::string::npos) return false;
  }
  return true;
}

}  // namespace

OSErr TbxShellOpen(const std::vector<std::string>& argv, TbxShowMode show) {
  if (!Valid(argv)) return kParamErr;
  if (gRecording) {
    gCalls.push_back({argv, show});
    return kNoErr;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return kFnfErr;
  // The started program is not waited for; its status is collected apart.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return kNoErr;
}

namespace tbx {

void SetShellOpenRecording(bool on) {
  gRecording = on;
  gCalls.clear();
}

bool IsShellOpenRecording() { return gRecording; }

const std::vector<ShellOpenCall>& ShellOpenCalls() { return gCalls; }

}  // namespace tbx
