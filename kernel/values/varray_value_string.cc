// The string array: each element a VString owned by the array, or missing.
//
// Reads of a missing element answer the default; writes create it first
// (VStr<31>, VStr<80> or VText, by the operation).  The array never shares an
// element with anyone: what it stores from outside is a copy, and a string
// over a caller's buffer is copied into a growable string of its encoding.
#include <typeinfo>

#include "kernel/intl/intl_mgr.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/varray_value_int.h"
#include "kernel/values/vstring.h"

using varray_internal::LoadAt;

namespace {

// The text of a value for a comparison with strings: the string itself, or
// its text in holder.
const VString& TextOf(const VValue& value, VText* holder) {
  if (value.GetValueKind() == kValueKindString && !value.IsArray()) {
    return static_cast<const VString&>(value);
  }
  value.GetString(holder);
  return *holder;
}

VString* NewStr31() { return new VStr<31>; }
VString* NewStr80() { return new VStr<80>; }

}  // namespace

VArrayString::VArrayString(int32_t count) : VArrayValue(int32_t(sizeof(VValue*)), true, count) {}

VArrayString::VArrayString(const VArrayString& other) : VArrayValue(other) {
  CloneSharedElements();
}

VValue* VArrayString::Clone() const { return new VArrayString(*this); }

VValueKind VArrayString::GetValueKind(int32_t) const { return kValueKindArrayString; }

VValueKind VArrayString::GetElementKind() const { return kValueKindString; }

VValue* VArrayString::CloneElement(const VValue& element) const {
  const auto& text = static_cast<const VString&>(element);
  const std::type_info& type = typeid(text);
  if (type == typeid(VStrInMem)) return new VText(text);
  if (type == typeid(VMacStrInMem)) return new VMacText(text);
  if (type == typeid(VAnsiStrInMem)) return new VAnsiText(text);
  return text.Clone();
}

bool VArrayString::AcceptsObject(const VValue& object) const {
  return dynamic_cast<const VString*>(&object) != nullptr;
}

VString* VArrayString::StringAt(int32_t position) const {
  return static_cast<VString*>(Load<VValue*>(position));
}

template <typename Make>
VString* VArrayString::StringForWrite(int32_t index, Make make) {
  const int32_t position = Resolve(index);
  if (position == 0) return nullptr;
  VString* element = StringAt(position);
  if (!element) {
    element = make();
    Save<VValue*>(position, element);
  }
  return element;
}

// ----- Reading ---------------------------------------------------------------

bool VArrayString::GetBoolean(int32_t index) const {
  const int32_t position = Resolve(index);
  const VString* element = position != 0 ? StringAt(position) : nullptr;
  return element && element->GetBoolean();
}

int16_t VArrayString::GetWord(int32_t index) const {
  const int32_t position = Resolve(index);
  const VString* element = position != 0 ? StringAt(position) : nullptr;
  return element ? element->GetWord() : 0;
}

int32_t VArrayString::GetLong(int32_t index) const {
  const int32_t position = Resolve(index);
  const VString* element = position != 0 ? StringAt(position) : nullptr;
  return element ? element->GetLong() : 0;
}

int32_t VArrayString::GetHour(int32_t index) const {
  const int32_t position = Resolve(index);
  const VString* element = position != 0 ? StringAt(position) : nullptr;
  return element ? element->GetHour() : 0;
}

double VArrayString::GetReal(int32_t index) const {
  const int32_t position = Resolve(index);
  const VString* element = position != 0 ? StringAt(position) : nullptr;
  return element ? element->GetReal() : 0.0;
}

void VArrayString::GetDate(DateRec* date, int32_t index) const {
  if (!date) return;
  const int32_t position = Resolve(index);
  const VString* element = position != 0 ? StringAt(position) : nullptr;
  if (element) {
    element->GetDate(date);
  } else {
    *date = DateRec{};
  }
}

void VArrayString::GetNumber(VValue* target, int32_t index) const {
  const int32_t position = Resolve(index);
  if (!target || position == 0) return;
  if (const VString* element = StringAt(position)) {
    target->FromString(element);
  } else {
    target->Clear();
  }
}

void VArrayString::GetString(VString* target, const VValue* format, int32_t index) const {
  if (!target) return;
  const int32_t position = Resolve(index);
  const VString* element = position != 0 ? StringAt(position) : nullptr;
  if (!element) {
    target->Clear();
    return;
  }
  target->AssignString(*element);
  if (format) target->ApplyTextMask(format);
}

void VArrayString::GetValue(VValue* target, int32_t index) const {
  if (!target) return;
  const int32_t position = Resolve(index);
  const VString* element = position != 0 ? StringAt(position) : nullptr;
  if (element) {
    target->FromString(element);
  } else {
    target->Clear();
  }
}

// ----- Writing ---------------------------------------------------------------

void VArrayString::FromBoolean(bool flag, int32_t index) {
  VString* element = StringForWrite(index, NewStr31);
  if (!element) return;
  element->FromBoolean(flag);
  ResortIfSorted();
}

void VArrayString::FromWord(int16_t value, int32_t index) {
  VString* element = StringForWrite(index, NewStr31);
  if (!element) return;
  element->FromWord(value);
  ResortIfSorted();
}

void VArrayString::FromLong(int32_t value, int32_t index) {
  VString* element = StringForWrite(index, NewStr31);
  if (!element) return;
  element->FromLong(value);
  ResortIfSorted();
}

void VArrayString::FromHour(int32_t seconds, int32_t index) {
  if (VString* element = StringForWrite(index, NewStr80)) element->FromHour(seconds);
}

void VArrayString::FromReal(double value, int32_t index) {
  VString* element = StringForWrite(index, NewStr80);
  if (!element) return;
  element->FromReal(value);
  ResortIfSorted();
}

void VArrayString::FromNumber(const VValue* source, int32_t index) {
  if (!source) return;
  if (VString* element = StringForWrite(index, NewStr80)) source->GetString(element);
}

void VArrayString::FromDate(const DateRec& date, int32_t index) {
  if (VString* element = StringForWrite(index, NewStr80)) element->FromDate(date);
}

void VArrayString::FromString(const VString* source, int32_t index) {
  const int32_t position = Resolve(index);
  if (!source || position == 0) return;
  VString* element = StringAt(position);
  if (element && element->GetCapacity() >= source->GetLength()) {
    element->FromString(source);
  } else {
    // The copy is made before the former element goes: source may be it.
    VValue* copy = CloneElement(*source);
    delete element;
    Save<VValue*>(position, copy);
  }
  ResortIfSorted();
}

void VArrayString::FromValue(const VValue* source, int32_t index) {
  if (!source) return;
  if (VString* element = StringForWrite(index, [] { return static_cast<VString*>(new VText); })) {
    element->FromValue(source);
  }
}

int32_t VArrayString::CompareTo(const VValue* other, bool flag, int32_t index) const {
  const int32_t position = Resolve(index);
  if (!other || position == 0) return kValueNotComparable;
  const VString* element = StringAt(position);
  if (!element) return -1;
  VText holder;
  return VString::CompareText(*element, TextOf(*other, &holder), flag);
}

// ----- Order and searching ---------------------------------------------------

int32_t VArrayString::CompareAt(const uint8_t* data, int32_t a, int32_t b) const {
  const auto* sa = static_cast<const VString*>(LoadAt<VValue*>(data, a));
  const auto* sb = static_cast<const VString*>(LoadAt<VValue*>(data, b));
  if (!sa || !sb) return sa == sb ? 0 : (sa ? 1 : -1);
  const int32_t order = GetGlobalIntlMgr()->CompareText(*sa, *sb, false);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int32_t VArrayString::Find(const VString& value, int32_t start, bool forward, int32_t test) const {
  const int32_t count = GetCount();
  if (start < 1 || start > count) return -1;
  const uint8_t* data = Lock();
  int32_t found = -1;
  // Element against value; a missing element is smaller than every text.
  const auto order = [&](int32_t i) {
    const auto* element = static_cast<const VString*>(LoadAt<VValue*>(data, i));
    return element ? VString::CompareText(*element, value, false) : -1;
  };
  if (!data) {
    // No elements to look at.
  } else if (IsSorted() && start == 1 && forward && test == 0) {
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo <= hi) {
      const int32_t middle = lo + (hi - lo) / 2;
      const int32_t o = order(middle);
      if (o == 0) {
        found = middle + 1;
        break;
      }
      if (o < 0) {
        lo = middle + 1;
      } else {
        hi = middle - 1;
      }
    }
  } else {
    const int32_t step = forward ? 1 : -1;
    for (int32_t i = start - 1; i >= 0 && i < count; i += step) {
      if (!LoadAt<VValue*>(data, i)) {
        // Missing: smaller than any value, so only the "smaller" tests stop.
        if (test == -2 || test == -1) {
          found = i + 1;
          break;
        }
        continue;
      }
      const int32_t o = order(i);
      const bool passes = (test == 0 && o == 0) || (test == 1 && o > 0) || (test == 2 && o >= 0) ||
                          (test == -2 && o <= 0) || (test == -1 && o < 0);
      if (passes) {
        found = i + 1;
        break;
      }
    }
  }
  Unlock();
  return found;
}

int32_t VArrayString::FindValue(const VValue* value, int32_t start, bool forward,
                                int32_t test) const {
  if (!value) return -1;
  VText holder;
  return Find(TextOf(*value, &holder), start, forward, test);
}
