#include "commands/builtin/default_folder.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/tbx_files.h"
#include "shell/app/special_folders.h"

namespace {

// The file commands that run inside the scope.
constexpr int16_t kScoped[] = {159, 264, 265, 266, 290, 357, 358, 359, 473, 474, 475, 476, 477,
                               478, 479, 496, 497, 525, 526, 528, 529, 530, 531, 540, 541, 922};

std::string NativeName(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    name.erase(0, 2);
  return name;
}

// The structure file's folder with a trailing '/', "" when none is open.
std::string StructureFolder() {
  const TbxFileSpec& structure = StructureFileLocation();
  if (structure.name[0] == 0) return "";
  std::string path;
  if (TbxFileSpecToPath(structure, &path) != kNoErr) return "";
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

bool CommandUsesDefaultFolder(int16_t number) {
  return std::find(std::begin(kScoped), std::end(kScoped), number) != std::end(kScoped);
}

std::string ResolveCommandPath(const CommandFrame* frame, const std::string& name) {
  std::string native = NativeName(name);
  if (native.empty() || native[0] == '/') return native;
  if (frame != nullptr && frame->in_default_folder) {
    const std::string folder = StructureFolder();
    if (!folder.empty()) return folder + native;
  }
  return native;
}
