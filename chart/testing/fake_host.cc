#include "chart/testing/fake_host.h"

#include <cstring>

#include "chart/module/host/ct_call_host.h"
#include "kernel/system/host_objects.h"
#include "language/values/value_cell.h"

namespace {

FakeHost* gHost = nullptr;

}  // namespace

FakeHost::FakeHost() {
  gHost = this;
  CtSetHostEntry(&FakeHost::Entry);
  Serve(56, [this](PluginParamBlock* b) { b->paramB = version; });
  Serve(91, [this](PluginParamBlock* b) { b->paramA = process; });
  Serve(411, [this](PluginParamBlock* b) {
    b->text[0] = uint8_t(folder.size());
    std::memcpy(b->text + 1, folder.data(), folder.size());
  });
  Serve(117, [this](PluginParamBlock* b) {
    const std::string name(reinterpret_cast<const char*>(b->text + 1), b->text[0]);
    const auto found = methods.find(name);
    b->paramA = found == methods.end() ? 0 : found->second;
  });
  Serve(118, [this](PluginParamBlock* b) {
    MethodCall call{b->paramA, b->paramB, {}};
    const auto* cells = static_cast<const ValueCell*>(HostObjectResolveRead(
        b->pointer, HostObjectKind::kValueCell, int32_t(sizeof(ValueCell)) * (b->paramB + 1)));
    if (cells == nullptr) {
      b->result = -1;
      return;
    }
    for (int32_t i = 1; i <= b->paramB; ++i) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(&cells[i]);
      call.cells.emplace_back(bytes, bytes + sizeof(ValueCell));
    }
    methodCalls.push_back(std::move(call));
  });
}

FakeHost::~FakeHost() {
  if (gHost == this) gHost = nullptr;
  CtSetHostEntry(nullptr);
}

int FakeHost::Count(int16_t service) const {
  int n = 0;
  for (int16_t s : log_) n += s == service;
  return n;
}

void FakeHost::Entry(int16_t service, PluginParamBlock* block) {
  if (gHost != nullptr) gHost->Call(service, block);
}

void FakeHost::Call(int16_t service, PluginParamBlock* block) {
  const int16_t number = service < 0 ? int16_t(-service) : service;
  log_.push_back(number);
  block->result = 0;
  const auto found = services_.find(number);
  if (found == services_.end()) {
    block->result = -1;
    return;
  }
  found->second(block);
}
