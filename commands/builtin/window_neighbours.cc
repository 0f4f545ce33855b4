#include "commands/builtin/window_neighbours.h"

namespace {
CommandWindowFormServices gServices;
}  // namespace

void SetCommandWindowFormServices(const CommandWindowFormServices& services) {
  gServices = services;
}
const CommandWindowFormServices& GetCommandWindowFormServices() { return gServices; }
