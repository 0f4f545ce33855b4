#include "language/forms/form_loader.h"

#include <cstring>

#include "language/forms/flat_form_reader.h"
#include "language/forms/form_fonts.h"
#include "language/forms/object_records.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

bool IsLayoutFormat(const uint8_t* data, int32_t size) {
  return size >= 4 && (std::memcmp(data, "FORM", 4) == 0 || std::memcmp(data, "MROF", 4) == 0);
}

// The form's fonts by its 'FON#' of the same number, when there is one; a
// damaged table loses the form.
OSErr RenumberFonts(int16_t formNumber, TbxHandle* form) {
  const TbxHandle fonts = TbxResourceGet(kFormFontsType, formNumber);
  if (!fonts) return 0;
  const OSErr code = RenumberFormFonts(*form, static_cast<const uint8_t*>(TbxHandleDeref(fonts)),
                                       TbxHandleGetSize(fonts));
  if (code) {
    ObjectTreeDispose(*form);
    *form = TbxHandle{};
  }
  return code;
}

}  // namespace

OSErr LoadFormRecord(int16_t formNumber, TbxHandle* form) {
  *form = TbxHandle{};
  const TbxHandle resource = TbxResourceGet(kFormResourceType, formNumber);
  if (!resource) {
    const OSErr code = TbxResourceError();
    return code ? code : OSErr(kResNotFound);
  }
  // Locked while it is read, so that no allocation of the reader moves it.
  const uint8_t state = TbxHandleGetState(resource);
  TbxHandleLock(resource);
  const auto* data = static_cast<const uint8_t*>(TbxHandleDeref(resource));
  const int32_t size = TbxHandleGetSize(resource);
  const OSErr code = IsLayoutFormat(data, size) ? kFormResourceErr
                                                : ReadFlatFormRecord(data, size, form);
  TbxHandleSetState(resource, state);
  if (code) return code;
  return RenumberFonts(formNumber, form);
}
