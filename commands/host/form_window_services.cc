#include "commands/host/form_window_services.h"

#include <cstring>

namespace {

HostFormServices gServices;

void NotAvailable(PluginParamBlock* block) { block->result = -1; }

void ServeSelectCharacters(PluginParamBlock* block) {
  if (!gServices.select_characters) return NotAvailable(block);
  gServices.select_characters(block->paramA, block->paramB, block->paramC);
}

void ServeReadSetting(PluginParamBlock* block) {
  int16_t value = 0;
  if (!gServices.read_window_setting) return NotAvailable(block);
  if (!gServices.read_window_setting(block->number, &value)) return NotAvailable(block);
  block->subNumber = value;
}

void ServeWriteSetting(PluginParamBlock* block) {
  if (!gServices.write_window_setting) return NotAvailable(block);
  if (!gServices.write_window_setting(block->number, block->subNumber)) NotAvailable(block);
}

void ServeRedrawNamed(PluginParamBlock* block) {
  if (!gServices.redraw_objects_named) return NotAvailable(block);
  unsigned char name[256];
  // The text is a length-prefixed name; a length past the buffer is cut.
  name[0] = block->text[0];
  std::memcpy(name + 1, block->text + 1, name[0]);
  gServices.redraw_objects_named(name);
}

void ServeRedrawField(PluginParamBlock* block) {
  if (!gServices.redraw_field_objects) return NotAvailable(block);
  gServices.redraw_field_objects(block->number, block->subNumber);
}

constexpr HostServiceRow kRows[] = {{428, &ServeSelectCharacters},
                                    {445, &ServeReadSetting},
                                    {446, &ServeWriteSetting},
                                    {511, &ServeRedrawNamed},
                                    {512, &ServeRedrawField}};

}  // namespace

void SetHostFormServices(const HostFormServices& services) { gServices = services; }

std::span<const HostServiceRow> FormWindowServiceRows() { return kRows; }
