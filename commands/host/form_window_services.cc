#include "commands/host/form_window_services.h"

#include <cstring>

#include "platform/tbx_memory.h"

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

// 180: paramA the object; paramA comes back as the drop result.
void ServeDragObject(PluginParamBlock* block) {
  if (!gServices.drag_form_object) return NotAvailable(block);
  block->paramA = gServices.drag_form_object(block->paramA);
}

void ServeGoToObject(PluginParamBlock* block) {
  if (!gServices.go_to_object_named) return NotAvailable(block);
  unsigned char name[32];
  name[0] = block->text[0] > 31 ? 31 : block->text[0];
  std::memcpy(name + 1, block->text + 1, name[0]);
  gServices.go_to_object_named(name, block->paramA != 0);
}

// 536: pointer is the handle of the description; it comes back as the
// object's id (0 and result -1 when none matches).
void ServeFindByDragProperties(PluginParamBlock* block) {
  if (!gServices.find_object_by_drag_properties) return NotAvailable(block);
  const TbxHandle h{block->pointer};
  int32_t found = 0;
  if (h && TbxHandleIsValid(h)) {
    const uint8_t state = TbxHandleGetState(h);
    TbxHandleLock(h);
    found = gServices.find_object_by_drag_properties(static_cast<const uint8_t*>(TbxHandleDeref(h)),
                                                     TbxHandleGetSize(h));
    TbxHandleSetState(h, state);
  }
  block->pointer = uint32_t(found);
  block->result = found ? 0 : -1;
}

constexpr HostServiceRow kRows[] = {
    {180, &ServeDragObject},       {306, &ServeGoToObject},  {536, &ServeFindByDragProperties},
    {428, &ServeSelectCharacters}, {445, &ServeReadSetting}, {446, &ServeWriteSetting},
    {511, &ServeRedrawNamed},      {512, &ServeRedrawField}};

}  // namespace

void SetHostFormServices(const HostFormServices& services) { gServices = services; }

std::span<const HostServiceRow> FormWindowServiceRows() { return kRows; }
