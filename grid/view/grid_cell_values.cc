#include "grid/view/grid_cell_values.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "kernel/values/vstring_kinds.h"

namespace {

// A number with nothing but blanks around it.
bool ReadNumber(const std::string& text, double* out) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  *out = std::strtod(start, &end);
  if (end == start || errno == ERANGE) return false;
  while (*end == ' ') ++end;
  return *end == '\0';
}

}  // namespace

VValue* TextToCellValue(const std::string& text, const VGridColumn& column) {
  if (!column.data) return nullptr;
  VMacText source;
  source.FromCString(text.c_str(), kEncodingMacRoman);
  const int32_t kind = column.data->GetValueKind();
  switch (kind) {
    case kValueKindString: return source.Clone();
    case kValueKindBoolean: {
      VGridFormat format;
      column.GetEffectiveFormat(&format);
      return new VBoolean(text == format.trueText);
    }
    case kValueKindWord:
    case kValueKindLong:
    case kValueKindReal: {
      double number = 0;
      if (!ReadNumber(text, &number)) return nullptr;
      return new VReal(number);
    }
    case kValueKindTime:
    case kValueKindDate: {
      if (text.empty()) return nullptr;
      std::unique_ptr<VValue> value(column.data->GetElement(0));
      if (!value || int32_t(value->GetValueKind()) != kind) return nullptr;
      value->FromString(&source);
      return value.release();
    }
    default: return nullptr;
  }
}
