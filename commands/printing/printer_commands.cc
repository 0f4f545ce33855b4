#include "commands/printing/printer_commands.h"

#include <cstring>
#include <string>

#include "commands/blob/blob_params.h"
#include "commands/builtin/command_frame_arrays.h"
#include "kernel/system/win32_utils_names.h"
#include "language/values/value_arrays.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_printing.h"
#include "resources/runtime/record_helpers.h"

namespace {

TbxHandle gPrintRecord{};

// A block the platform handed out, freed when the scope ends.
struct PrinterBlock {
  void* data = nullptr;
  int32_t count = 0;
  int32_t entrySize = 0;
  ~PrinterBlock() { TbxPtrDispose(data); }
};

bool GetValues(int16_t query, PrinterBlock* block) {
  const TbxHandle record = AppPrintRecord();
  if (!record) return false;
  block->data = TbxPrinterGetValues(record, query, &block->count, &block->entrySize);
  if (block->data == nullptr || block->count < 0) {
    block->count = 0;
    return false;
  }
  return true;
}

// Fills array parameter n from the block: entries of 2 or 4 bytes give their
// first 16 bits unsigned, entries of 8 bytes their 32-bit value at offset
// (0 or 4), each times num / den (truncated toward zero), into a numeric
// array; any other size is a run of zero-terminated native texts, converted
// and appended to a text array.  The variable is emptied first.
void FillArrayFromPrinterValues(const CommandFrame* f, int16_t n, const PrinterBlock& block,
                                int32_t num, int32_t den, size_t offset = 0) {
  const auto* bytes = static_cast<const uint8_t*>(block.data);
  const int32_t size = block.entrySize;
  if (size == 2 || size == 4 || size == 8) {
    ValueCell cell;
    if (CmdPrepareNumericArrayParam(f, n, block.count, &cell)) return;
    for (int32_t i = 0; i < block.count; ++i) {
      const uint8_t* entry = bytes + size_t(i) * size_t(size);
      int64_t v = 0;
      if (size == 8) {
        int32_t word = 0;
        std::memcpy(&word, entry + offset, 4);
        v = word;
      } else {
        uint16_t half = 0;
        std::memcpy(&half, entry, 2);
        v = half;
      }
      const ValueCell element = MakeRealCell(double(v * num / den));
      ArraySetElementAt(&cell, i + 1, -1, &element);
    }
    CmdStoreArrayCell(f, n, &cell);
    return;
  }
  // The texts lie one after another; the block's own size is not known, so
  // each text is read to its zero byte, as the platform made it.
  if (!CmdPrepareTextArrayParam(f, n, 0)) return;
  const char* text = static_cast<const char*>(block.data);
  for (int32_t i = 0; i < block.count; ++i) {
    unsigned char name[256];
    CStringToNativePString(text, name);
    CmdAppendTextArrayElement(name);
    text += std::strlen(text) + 1;
  }
  CmdStoreArrayParam(f, n);
}

}  // namespace

TbxHandle AppPrintRecord() {
  if (!gPrintRecord || !TbxHandleIsValid(gPrintRecord)) gPrintRecord = NewZeroedPrintRecord();
  return gPrintRecord;
}

void ReleaseAppPrintRecord() {
  if (gPrintRecord && TbxHandleIsValid(gPrintRecord)) TbxHandleDispose(gPrintRecord);
  gPrintRecord = TbxHandle{};
}

bool CurrentPrinterName(unsigned char out[256]) {
  out[0] = 0;
  const TbxHandle record = AppPrintRecord();
  char* name = nullptr;
  if (!record || !TbxPrinterGetCurrentName(record, kTbxPrinterQueryNames, &name) ||
      name == nullptr) {
    TbxPtrDispose(name);
    return false;
  }
  CStringToNativePString(name, out);
  TbxPtrDispose(name);
  return true;
}

bool SelectPrinter(TbxConstPString name) {
  const TbxHandle record = AppPrintRecord();
  if (!record) return false;
  const std::string native = PStringToNative(name);
  return TbxPrinterSelect(record, kTbxPrinterQueryNames, native.c_str());
}

void CmdSelectPrinter(CommandFrame* f, int16_t) {
  CommandOk ok;
  unsigned char name[256];
  CmdGetParamPString(f, 1, name);
  if (SelectPrinter(name)) ok.Done();
}

void CmdCurrentPrinterName(CommandFrame* f, int16_t) {
  CommandOk ok;
  unsigned char name[256];
  const bool got = CurrentPrinterName(name);
  CmdSetResultPString(f, name);
  if (got) ok.Done();
}

void CmdPrinterList(CommandFrame* f, int16_t) {
  CommandOk ok;
  constexpr int16_t kQueries[] = {kTbxPrinterQueryNames, kTbxPrinterQueryPorts,
                                  kTbxPrinterQueryDrivers};
  bool all = true;
  for (int16_t n = 1; n <= 3; ++n) {
    if (n > 1 && n > f->count) break;
    PrinterBlock block;
    if (!GetValues(kQueries[n - 1], &block)) {
      all = false;
      continue;
    }
    FillArrayFromPrinterValues(f, n, block, 1, 1);
  }
  if (all) ok.Done();
}

void CmdPaperList(CommandFrame* f, int16_t) {
  CommandOk ok;
  const int32_t option = CmdGetParamLong(f, 1);
  if (option == 1) {
    PrinterBlock names;
    const bool named = GetValues(kTbxPrinterQueryPaperNames, &names);
    if (named) FillArrayFromPrinterValues(f, 2, names, 1, 1);
    if (f->count >= 3) {
      PrinterBlock sizes;
      if (GetValues(kTbxPrinterQueryPaperSizes, &sizes) && sizes.entrySize == 8) {
        // Tenths of a millimetre to points: x 72 / 254.
        FillArrayFromPrinterValues(f, 3, sizes, 72, 254, 4);
        if (f->count >= 4) FillArrayFromPrinterValues(f, 4, sizes, 72, 254, 0);
      }
    }
    if (named) ok.Done();
  } else if (option == 5) {
    if (f->count >= 3) {
      PrinterBlock numbers;
      if (GetValues(kTbxPrinterQuerySourceNumbers, &numbers))
        FillArrayFromPrinterValues(f, 3, numbers, 1, 1);
    }
    PrinterBlock names;
    if (GetValues(kTbxPrinterQuerySourceNames, &names)) {
      FillArrayFromPrinterValues(f, 2, names, 1, 1);
      ok.Done();
    }
  }
}
