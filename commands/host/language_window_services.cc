#include "commands/host/language_window_services.h"

#include <cstring>

namespace {

HostLanguageWindowServices gServices;

void ServeRetitle(PluginParamBlock* block) {
  block->shortOut = 0;
  if (gServices.retitle == nullptr) return;
  block->shortOut =
      gServices.retitle(int32_t(block->pointer), TbxNativeWindow(block->longOut), block->text);
}

void ServeOpen(PluginParamBlock* block) {
  block->pointer = 0;
  if (gServices.open == nullptr) return;
  // The rectangle: the 8 bytes of paramA and paramB as four 16-bit values.
  TbxRect rect{0, 0, 0, 0};
  uint8_t bytes[8];
  std::memcpy(bytes, &block->paramA, 4);
  std::memcpy(bytes + 4, &block->paramB, 4);
  std::memcpy(&rect, bytes, sizeof rect);
  // The area's name, a length-prefixed text cut to 31 characters.
  unsigned char name[32] = {};
  name[0] = uint8_t(block->name[0] > 31 ? 31 : block->name[0]);
  std::memcpy(name + 1, block->name + 1, name[0]);
  block->pointer = uint32_t(gServices.open(name, rect, block->text));
}

void ServeClose(PluginParamBlock* block) {
  block->longOut = 0;
  if (gServices.close != nullptr) block->longOut = gServices.close(int32_t(block->pointer));
}

constexpr HostServiceRow kRows[] = {{66, &ServeRetitle}, {67, &ServeOpen}, {68, &ServeClose}};

}  // namespace

void SetHostLanguageWindowServices(const HostLanguageWindowServices& services) {
  gServices = services;
}

int16_t HostCloseLanguageWindowOfForm(int32_t form) {
  return gServices.close != nullptr && form != 0 ? gServices.close(form) : int16_t(0);
}

std::span<const HostServiceRow> LanguageWindowServiceRows() { return kRows; }
