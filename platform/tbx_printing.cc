#include "platform/tbx_printing.h"

#include <cstring>

#include "platform/tbx_memory.h"

namespace {

std::vector<tbx::FakePrinter> DefaultPrinters() {
  return {tbx::FakePrinter{
      "Virtual A4", "VIRTUAL:", "Virtual printer", {{"A4", 2100, 2970}}, {{"Automatic", 1}}, 300}};
}

struct Printing {
  std::vector<tbx::FakePrinter> printers = DefaultPrinters();
  size_t current = 0;
  bool accept = false;
  int32_t runs = 0;
  std::vector<std::string> lastControls;
  TbxPrintDialogSetup setup = nullptr;
};
Printing& State() {
  static Printing state;
  return state;
}

const tbx::FakePrinter* Current() {
  const Printing& s = State();
  return s.current < s.printers.size() ? &s.printers[s.current] : nullptr;
}

// A block of zero-terminated texts, one after another; entry size 0.
void* TextBlock(const std::vector<std::string>& texts, int32_t* count, int32_t* entrySize) {
  size_t bytes = 0;
  for (const std::string& t : texts) bytes += t.size() + 1;
  if (texts.empty() || bytes > size_t(INT32_MAX)) return nullptr;
  auto* block = static_cast<char*>(TbxPtrNew(int32_t(bytes)));
  if (block == nullptr) return nullptr;
  char* at = block;
  for (const std::string& t : texts) {
    std::memcpy(at, t.c_str(), t.size() + 1);
    at += t.size() + 1;
  }
  *count = int32_t(texts.size());
  *entrySize = 0;
  return block;
}

// A block of fixed entries.
template <typename T>
void* ValueBlock(const std::vector<T>& values, int32_t* count, int32_t* entrySize) {
  if (values.empty()) return nullptr;
  void* block = TbxPtrNew(int32_t(values.size() * sizeof(T)));
  if (block == nullptr) return nullptr;
  std::memcpy(block, values.data(), values.size() * sizeof(T));
  *count = int32_t(values.size());
  *entrySize = int32_t(sizeof(T));
  return block;
}

}  // namespace

bool TbxPrinterSelect(TbxHandle, int16_t query, const char* name) {
  if (query != kTbxPrinterQueryNames || name == nullptr) return false;
  Printing& s = State();
  for (size_t i = 0; i < s.printers.size(); ++i) {
    if (s.printers[i].name == name) {
      s.current = i;
      return true;
    }
  }
  return false;
}

bool TbxPrinterGetCurrentName(TbxHandle, int16_t query, char** name) {
  *name = nullptr;
  const tbx::FakePrinter* printer = Current();
  if (query != kTbxPrinterQueryNames || printer == nullptr) return false;
  int32_t count = 0, size = 0;
  *name = static_cast<char*>(TextBlock({printer->name}, &count, &size));
  return *name != nullptr;
}

void* TbxPrinterGetValues(TbxHandle, int16_t query, int32_t* count, int32_t* entrySize) {
  *count = 0;
  const Printing& s = State();
  std::vector<std::string> texts;
  switch (query) {
    case kTbxPrinterQueryNames:
    case kTbxPrinterQueryPorts:
    case kTbxPrinterQueryDrivers:
      for (const tbx::FakePrinter& p : s.printers)
        texts.push_back(query == kTbxPrinterQueryNames   ? p.name
                        : query == kTbxPrinterQueryPorts ? p.port
                                                         : p.driver);
      return TextBlock(texts, count, entrySize);
    default: break;
  }
  const tbx::FakePrinter* printer = Current();
  if (printer == nullptr) return nullptr;
  switch (query) {
    case kTbxPrinterQueryPaperNames:
      for (const tbx::FakePaper& p : printer->papers) texts.push_back(p.name);
      return TextBlock(texts, count, entrySize);
    case kTbxPrinterQuerySourceNames:
      for (const tbx::FakePaperSource& p : printer->sources) texts.push_back(p.name);
      return TextBlock(texts, count, entrySize);
    case kTbxPrinterQueryPaperSizes: {
      std::vector<int64_t> sizes;
      for (const tbx::FakePaper& p : printer->papers) {
        int64_t pair = 0;
        std::memcpy(&pair, &p.width, 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&pair) + 4, &p.height, 4);
        sizes.push_back(pair);
      }
      return ValueBlock(sizes, count, entrySize);
    }
    case kTbxPrinterQuerySourceNumbers: {
      std::vector<int16_t> numbers;
      for (const tbx::FakePaperSource& p : printer->sources) numbers.push_back(p.number);
      return ValueBlock(numbers, count, entrySize);
    }
    default: return nullptr;
  }
}

bool TbxPrinterGetResolution(TbxHandle, int32_t* horizontal, int32_t* vertical) {
  const tbx::FakePrinter* printer = Current();
  if (printer == nullptr) return false;
  *horizontal = printer->dpi;
  *vertical = printer->dpi;
  return true;
}

void TbxSetPrintDialogSetup(TbxPrintDialogSetup setup) { State().setup = setup; }

bool TbxPrintDialogRun(TbxHandle) {
  Printing& s = State();
  ++s.runs;
  TbxPrintDialogParams params{0, nullptr};
  if (s.setup != nullptr) s.setup(&params);
  TbxNativeWindowDesc desc;
  desc.frame = TbxRect{100, 100, 400, 500};
  desc.visible = false;
  desc.title = "Print";
  const TbxNativeWindow dialog = TbxNativeWindowCreate(desc);
  if (dialog == 0) return false;
  const tbx::FakePrinter* printer = Current();
  const std::pair<const char*, int32_t> buttons[] = {{"OK", 1}, {"Cancel", 2}};
  for (size_t i = 0; i < 2; ++i) {
    TbxNativeWindowDesc button;
    button.parent = dialog;
    button.button = true;
    button.controlId = buttons[i].second;
    button.frame = TbxRect{240, int16_t(200 + 90 * i), 264, int16_t(280 + 90 * i)};
    button.title = buttons[i].first;
    TbxNativeWindowCreate(button);
  }
  if (printer != nullptr) TbxNativeWindowSetTitle(dialog, "Print: " + printer->name);
  const bool hooked = (params.flags & kTbxPrintDialogHookFlag) != 0 && params.hook != nullptr;
  if (hooked) params.hook(dialog, kNativeMsgInitDialog, 0, 0);
  const bool accept = s.accept && printer != nullptr;
  if (hooked) params.hook(dialog, kNativeMsgCommand, accept ? 1 : 2, 0);
  s.lastControls.clear();
  for (const TbxNativeWindow c : TbxNativeWindowChildren(dialog))
    s.lastControls.push_back(TbxNativeWindowTitle(c));
  TbxNativeWindowDestroy(dialog);
  return accept;
}

namespace tbx {

void SetFakePrinters(const std::vector<FakePrinter>& printers) {
  State().printers = printers;
  State().current = 0;
}

std::string CurrentPrinterName() {
  const FakePrinter* printer = Current();
  return printer != nullptr ? printer->name : std::string();
}

void SetPrintDialogAnswer(bool accept) { State().accept = accept; }
int32_t PrintDialogRunCount() { return State().runs; }
const std::vector<std::string>& LastPrintDialogControls() { return State().lastControls; }

void ResetPrinting() {
  Printing& s = State();
  s.printers = DefaultPrinters();
  s.current = 0;
  s.accept = false;
  s.runs = 0;
  s.lastControls.clear();
}

}  // namespace tbx
