#include "commands/host/print_services.h"

#include "commands/host/host_service_table.h"
#include "commands/printing/printer_commands.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_printing.h"
#include "resources/runtime/print_settings.h"

namespace {

constexpr HostServiceRow kRows[] = {
    {130, &ServePrintResolution},   {563, &ServeCurrentPrinter},   {564, &ServeSelectPrinter},
    {581, &ServeCopyPrintSettings}, {582, &ServeSetPrintSettings}, {584, &ServeSwapPrintSettings},
};

// The handle an id of the block names; null for 0 or an id of no handle.
TbxHandle HandleOf(uint32_t id) {
  const TbxHandle h{id};
  return id != 0 && TbxHandleIsValid(h) ? h : TbxHandle{};
}

}  // namespace

std::span<const HostServiceRow> PrintServiceRows() { return kRows; }

void ServePrintResolution(PluginParamBlock* block) {
  const bool ask = !(block->paramA == -2 && block->paramB == -2);
  block->pointer = 0;
  block->paramA = block->paramB = block->paramC = block->paramD = 0;
  const TbxHandle record = AppPrintRecord();
  int32_t h = 0, v = 0;
  if (!record || !TbxPrinterGetResolution(record, &h, &v)) return;
  if (ask) {
    block->paramA = h;
    block->paramB = v;
  }
  block->pointer = PrintSettingsFromRecord(record).id;
}

void ServeCurrentPrinter(PluginParamBlock* block) { CurrentPrinterName(block->text); }

void ServeSelectPrinter(PluginParamBlock* block) {
  block->result = SelectPrinter(block->text) ? 0 : 1;
}

void ServeCopyPrintSettings(PluginParamBlock* block) {
  block->pointer = 0;
  const TbxHandle record = AppPrintRecord();
  if (!record) return;
  const TbxHandle copy = PrintSettingsFromRecord(record);
  if (!copy) {
    block->result = -1;
    return;
  }
  block->pointer = copy.id;
  block->result = 1;
}

void ServeSetPrintSettings(PluginParamBlock* block) {
  if (block->pointer == 0) return;
  const TbxHandle settings = HandleOf(block->pointer);
  TbxHandle record = AppPrintRecord();
  if (!settings || !record || !PrintRecordFromSettings(&record, settings)) {
    block->result = -1;
    return;
  }
  block->result = 1;
}

void ServeSwapPrintSettings(PluginParamBlock* block) {
  const TbxHandle settings = HandleOf(block->pointer);
  if (!settings) {
    block->result = -1;
    return;
  }
  SwapPrintSettings(settings);
  block->result = 1;
}
