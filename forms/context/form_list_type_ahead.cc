// Type-ahead on a list form: the characters typed so far are looked up in
// the index of the first indexed field of the detail band whose type the
// text converts to and back unchanged; the first record found, in record
// order, that the list shows is selected and scrolled into view.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/index/index_page_io.h"
#include "engine/index/index_query.h"
#include "engine/records/field_descriptors.h"
#include "engine/select/selection.h"
#include "engine/select/table_context.h"
#include "forms/context/form_list_context.h"
#include "forms/objects/form_object.h"
#include "language/forms/object_records.h"

namespace {

constexpr int kAlphaKeyMax = 80;
constexpr unsigned char kWildcard = '@';

std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The key of the typed text for a field of type, false when the text does
// not survive the conversion to that type and back.
bool KeyForText(const std::string& text, uint8_t type, IndexKeyValue* key) {
  key->type = type;
  switch (type) {
    case kFieldAlpha: {
      std::string s = text.substr(0, kAlphaKeyMax);
      // Three letters or more search every value that starts with them.
      if (s.size() >= 3 && s.size() <= 79) s += char(kWildcard);
      key->alpha[0] = uint8_t(s.size());
      std::memcpy(key->alpha + 1, s.data(), s.size());
      return true;
    }
    case kFieldReal: {
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      char back[64];
      std::snprintf(back, sizeof back, "%.15g", v);
      key->real = v;
      return end && *end == 0 && text == back;
    }
    case kFieldInteger:
    case kFieldLongInteger: {
      char* end = nullptr;
      const long v = std::strtol(text.c_str(), &end, 10);
      char back[32];
      std::snprintf(back, sizeof back, "%ld", v);
      if (!end || *end != 0 || text != back) return false;
      if (type == kFieldInteger) {
        const int16_t n = int16_t(v);
        if (n != v) return false;
        std::memcpy(key->bytes, &n, 2);
      } else {
        const int32_t n = int32_t(v);
        if (n != v) return false;
        std::memcpy(key->bytes, &n, 4);
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace

bool VFormListContext::FindRowByTypedText(const unsigned char* text) {
  if (!text || text[0] == 0 || tableNumber_ <= 0) return false;
  auto* table = dynamic_cast<VDBTableContext_Table*>(tableContext_);
  if (!table || !tableDescriptor_) return false;
  const std::string typed = Text(text);
  for (TbxHandle h = pageList_; h; h = ObjectNext(h)) {
    VFormObject* o = FormObjectOfRecord(h);
    if (!o || ObjectType(h) != kFormObjField || !o->IsInDetailBand(false)) continue;
    const uint8_t owner = ObjGet8(h, kFieldTable);
    if (owner != 0 && owner != tableNumber_) continue;
    const int16_t field = ObjGet16(h, kFieldNumber);
    const DescriptorView view(tableDescriptor_);
    if (field < 1 || field > view.FieldCount()) continue;
    const int16_t index = view.IndexNumber(field);
    IndexKeyValue low;
    if (index <= 0 || !KeyForText(typed, view.FieldType(field), &low)) continue;
    if (!BeginIndexUpdate(index)) continue;
    const IndexKeyValue high = low;
    const int16_t failed = IndexQuery(tableNumber_, &low, &high, false, false, false);
    EndIndexUpdate();
    int32_t row = -1;
    if (failed == 0 && IndexQueryFoundCount() > 0) {
      const int32_t extent = TableBitExtent(tableNumber_);
      for (int32_t record = 0; record < extent && row < 0; ++record)
        if (IndexQueryFound(record)) row = table->FindInSelection(record);
    }
    IndexQueryReleaseFound();
    if (row < 0) continue;
    ScrollRowIntoView(row);
    SelectRow(row, kSelectPlain, true);
    return true;
  }
  return false;
}
