// Outside bytes read as a chart document: the document file and the
// embedded form that follows a picture.  A document that reads writes a
// document that reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/entry/ct_main.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_memory.h"
#include "commands/host/plugin_callback.h"
#include "platform/tbx_ports.h"

namespace {

struct Module {
  TbxHandle slot{};
  TbxHandle area{};
  Module() {
    CtSetHostEntry(&PluginCallback);
    TbxPortSet(TbxPortNew(TbxRect{0, 0, 200, 200}, 0));
    CtMain(-1, nullptr, &slot, nullptr);
    area = CtDefaultArea();
  }
};

std::vector<uint8_t> Written(CtArea* area) {
  TbxHandle block = CtNewHandle(0);
  std::vector<uint8_t> bytes;
  if (CtWriteDocument(area, block, 0) == 0) {
    const auto* p = static_cast<const uint8_t*>(CtHandleData(block));
    bytes.assign(p, p + CtHandleSize(block));
  }
  CtDisposeHandle(block);
  return bytes;
}

int16_t ReadBytes(CtArea* area, const std::vector<uint8_t>& bytes) {
  TbxHandle block = CtNewHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(CtHandleData(block), bytes.data(), bytes.size());
  const int16_t e = CtReadDocument(area, block, 0);
  CtDisposeHandle(block);
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static Module module;
  CtArea* area = CtAreaOf(module.area);
  if (area == nullptr) return 0;
  const std::vector<uint8_t> input(data, data + size);
  if (ReadBytes(area, input) == 0) {
    const std::vector<uint8_t> first = Written(area);
    if (first.empty() || ReadBytes(area, first) != 0) std::abort();
  }
  // The same bytes after a picture's, as the embedded form.
  TbxHandle block = CtNewHandle(int32_t(size) + 10);
  auto* b = static_cast<uint8_t*>(CtHandleData(block));
  std::memset(b, 0, 10);
  if (size > 0) std::memcpy(b + 10, data, size);
  TbxHandle objects{};
  if (CtReadEmbeddedDocument(area, block, nullptr, &objects) == 0) CtDisposeList(area, &objects);
  objects = {};
  CtReadEmbeddedDocument(area, block, area, &objects);
  CtRemoveEmbeddedDocument(block);
  CtDisposeHandle(block);
  return 0;
}
