#include "platform/tbx_help.h"

namespace {

std::string& LastRequest() {
  static std::string file;
  return file;
}

}  // namespace

bool TbxHelpOpenContents(const std::string& file) {
  if (file.empty()) return false;
  LastRequest() = file;
  return true;
}

const std::string& TbxHelpLastRequest() { return LastRequest(); }

void TbxHelpReset() { LastRequest().clear(); }
