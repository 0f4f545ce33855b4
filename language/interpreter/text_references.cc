#include "language/interpreter/text_references.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/zone/cache_zone.h"
#include "engine/records/table_states.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/datafile/table_list.h"
#include "engine/sort/alternate_titles.h"
#include "language/interpreter/operate.h"
#include "language/runtime/top_res_file.h"
#include "language/tokens/name_tables.h"
#include "language/variables/variable_access.h"
#include "language/variables/variables_table.h"
#include "maintenance/database/table_names.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "resources/runtime/dates_calendar.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_mask.h"
#include "resources/runtime/real_format_numeric.h"
#include "resources/runtime/real_format_text.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr unsigned char kInterprocessMarker = 0xD7;
constexpr int16_t kPunctuationList = 104;

std::string FromP(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}
void ToP(const std::string& s, unsigned char out[256], size_t limit = 255) {
  const size_t n = std::min(s.size(), limit);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

std::string Punctuation(int16_t item, const char* fallback) {
  unsigned char s[256] = {};
  GetIndString(s, kPunctuationList, item);
  return s[0] ? FromP(s) : std::string(fallback);
}

std::string WithNumberFormat(unsigned char text[256], const std::string& format) {
  if (!format.empty()) {
    unsigned char f[256];
    ToP(format, f);
    ApplyNumberFormat(text, f);
  }
  return FromP(text);
}
std::string WithTextMask(const std::string& value, const std::string& format) {
  if (format.empty()) return value;
  unsigned char t[256], f[256];
  ToP(value, t, 80);
  ToP(format, f);
  ApplyTextMask(t, f);
  return FromP(t);
}
int16_t FormatNumber(const std::string& format) {
  unsigned char f[256];
  ToP(format, f);
  return int16_t(PStrToLong(f));
}

std::string RealText(double v, const std::string& format) {
  unsigned char s[256] = {};
  RealToString(&v, s, false);
  return WithNumberFormat(s, format);
}
std::string LongText(int32_t v, const std::string& format) {
  unsigned char s[256] = {};
  NumToPString(v, s);
  return WithNumberFormat(s, format);
}
std::string DateText(const DateRec& d, const std::string& format) {
  unsigned char s[256] = {};
  DateToString(d, s, FormatNumber(format));
  return FromP(s);
}
std::string TimeText(int32_t t, const std::string& format) {
  unsigned char s[256] = {};
  TimeToString(t, s, FormatNumber(format));
  return FromP(s);
}

// The table named by text: by name, else by its number, else none (0).
int16_t TableNamed(const std::string& name) {
  unsigned char p[256];
  ToP(name, p, 31);
  const int16_t count = EngineTableCount();
  for (int16_t t = 1; t <= count; ++t) {
    unsigned char own[32];
    StructureTableName(t, own);
    if (CompareVariableNames(own, p) == 0) return t;
  }
  const int32_t n = PStrToLong(p);
  return (std::to_string(n) == name && n >= 1 && n <= count) ? int16_t(n) : int16_t(0);
}

int16_t FieldNamed(TbxHandle descriptor, const std::string& name) {
  if (!descriptor) return 0;
  int16_t count = 0;
  std::memcpy(&count, TbxHandleDeref(descriptor), 2);
  unsigned char p[256];
  ToP(name, p, 31);
  for (int16_t f = 1; f <= count; ++f) {
    const int32_t at = kDescriptorHeadBytes + kFieldDescriptorBytes * (f - 1);
    if (TbxHandleGetSize(descriptor) < at + kFieldDescriptorBytes) break;
    unsigned char field[32];
    std::memcpy(field, static_cast<const uint8_t*>(TbxHandleDeref(descriptor)) + at, 32);
    field[0] = std::min<uint8_t>(field[0], 31);
    if (CompareVariableNames(field, p) == 0) return f;
  }
  const int32_t n = PStrToLong(p);
  return (std::to_string(n) == name && n >= 1 && n <= count) ? int16_t(n) : int16_t(0);
}

std::string FieldText(TbxHandle descriptor, TbxHandle record, int16_t field,
                      const std::string& rest, const std::string& format) {
  const uint8_t type = static_cast<const uint8_t*>(TbxHandleDeref(
      descriptor))[kDescriptorHeadBytes + kFieldDescriptorBytes * (field - 1) + kFieldTypeByte];
  FieldValueCell f;
  RecordGetFieldValue(descriptor, record, field, &f);
  switch (type) {
    case kFieldAlpha: return WithTextMask(FromP(f.alpha), format);
    case kFieldReal: return RealText(f.real, format);
    case kFieldText: {
      int32_t size = 0;
      const void* data = f.handle ? CacheHandlePeek(f.handle, &size) : nullptr;
      return data ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
    }
    case kFieldDate: return DateText(f.date, format);
    case kFieldInteger: return LongText(f.word, format);
    case kFieldLongInteger: return LongText(f.longValue, format);
    case kFieldTime: return TimeText(f.longValue, format);
    case kFieldType25: {
      unsigned char s[256];
      ToP(rest, s);
      return WithNumberFormat(s, format);
    }
    default: return {};
  }
}

std::string VariableText(std::string name, const std::string& rest, const std::string& format) {
  const std::string prefix = Punctuation(39, "\xD7");
  int16_t kind = kVarProcess;
  if (!name.empty() && uint8_t(name[0]) == kInterprocessMarker) {
    name.erase(0, 1);
    kind = kVarInterprocess;
  } else if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0) {
    name.erase(0, prefix.size());
    kind = kVarInterprocess;
  }
  unsigned char p[256];
  ToP(name, p, 31);
  ValueCell v;
  if (!GetVariableValueForProcess(kind, p, &v)) return {};
  switch (v.type) {
    case kValReal: return RealText(CellReal(v), format);
    case kValLong: return LongText(CellLong(v), format);
    case kValDate: return DateText(CellDate(v), format);
    case kValTime: return TimeText(CellLong(v), format);
    case kValFixedString: return WithTextMask(FromP(CellFixedString(v)), format);
    case kValText: {
      const TbxHandle h = CellTextHandle(v);
      const int32_t n = h ? std::clamp<int32_t>(CellTextLength(v), 0, TbxHandleGetSize(h)) : 0;
      std::string s = n ? std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(n)) : "";
      return format.empty() ? s : WithTextMask(s.substr(0, 80), format);
    }
    case kValWide: {
      unsigned char s[256];
      ToP(rest, s);
      return WithNumberFormat(s, format);
    }
    default: return {};
  }
}

std::string ExpandOne(const std::string& inner, TbxHandle descriptor, TbxHandle record) {
  const size_t semicolon = inner.find(';');
  std::string reference = inner.substr(0, std::min<size_t>(semicolon, 80));
  const std::string format = semicolon == std::string::npos ? "" : inner.substr(semicolon + 1);
  if (EngineTableCount() > 0) {
    bool title = false;
    std::string rest = reference;
    if (const size_t q = rest.find('?'); q != std::string::npos) {
      title = true;
      rest.erase(0, q + 1);
    }
    TbxHandle d = descriptor, r = record;
    const std::string open = Punctuation(2, "["), close = Punctuation(3, "]");
    if (const size_t o = rest.find(open); o != std::string::npos) {
      rest.erase(0, o + open.size());
      if (const size_t c = rest.find(close); c != std::string::npos) {
        const int16_t table = TableNamed(rest.substr(0, std::min<size_t>(c, 31)));
        rest.erase(0, c + close.size());
        if (table > 0) {
          d = EngineTableDescriptor(table);
          const TableState* s = CurrentTableState(table);
          r = s && s->currentRecord != -1 ? s->record : TbxHandle{};
        }
      }
    }
    const int16_t field = FieldNamed(d, rest);
    if (title && d) {
      unsigned char t[32] = {};
      if (field) FieldTitleGet(d, field, t, false);
      else TableTitleGet(d, t, false);
      return FromP(t);
    }
    if (field && r) return FieldText(d, r, field, rest, format);
    if (field) return {};
  }
  return VariableText(reference, reference, format);
}

// The first '<' with its matching '>' (nesting counted); npos when none.
bool FirstReference(const std::string& s, size_t* open, size_t* close) {
  const size_t first = s.find('<');
  if (first == std::string::npos) return false;
  int depth = 0;
  for (size_t i = first; i < s.size(); ++i) {
    if (s[i] == '<') ++depth;
    if (s[i] == '>' && --depth == 0) {
      *open = first;
      *close = i;
      return true;
    }
  }
  return false;
}

std::string HandleText(TbxHandle h) {
  const int32_t n = std::max<int32_t>(TbxHandleGetSize(h), 0);
  return n ? std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(n)) : std::string();
}

bool StoreText(TbxHandle h, const std::string& s) {
  TbxHandleSetSize(h, int32_t(s.size()));
  if (TbxHandleGetSize(h) != int32_t(s.size())) return false;
  if (!s.empty()) std::memcpy(TbxHandleDeref(h), s.data(), s.size());
  return true;
}

int32_t CountReferences(const std::string& s) {
  int32_t n = 0;
  for (size_t at = 0;;) {
    const size_t open = s.find('<', at);
    if (open == std::string::npos) return n;
    const size_t close = s.find('>', open + 1);
    if (close == std::string::npos) return n;
    ++n;
    at = close + 1;
  }
}

std::string WithoutReferences(const std::string& s) {
  std::string out;
  for (size_t at = 0;;) {
    const size_t open = s.find('<', at);
    const size_t close = open == std::string::npos ? open : s.find('>', open + 1);
    if (close == std::string::npos) return out + s.substr(at);
    out += s.substr(at, open - at);
    at = close + 1;
  }
}

}  // namespace

void ExpandTextReferences(TbxHandle text, TbxHandle descriptor, TbxHandle record) {
  std::string s = HandleText(text);
  const int32_t limit = 5 * CountReferences(s);
  bool expanded = true;
  for (int32_t pass = 1; expanded; ++pass) {
    if (pass > limit + 2) {
      s = WithoutReferences(s);
      break;
    }
    size_t open = 0, close = 0;
    expanded = FirstReference(s, &open, &close);
    if (!expanded) break;
    const std::string inner = s.substr(open + 1, std::min<size_t>(close - open - 1, 255));
    const std::string value = inner.empty() ? std::string() : ExpandOne(inner, descriptor, record);
    s = s.substr(0, open) + value + s.substr(close + 1);
    if (s.size() > size_t(kMaxTextLength)) s.resize(size_t(kMaxTextLength));
  }
  StoreText(text, s);
}

void ExpandReferencesInString(unsigned char string[256], int32_t maximum, TbxHandle descriptor,
                              TbxHandle record, bool listReferences) {
  if (listReferences && string[0] > 1 && string[1] == ':') ExpandStringListReference(string);
  const TbxHandle h = TbxHandleNew(string[0]);
  if (!h) return;
  std::memcpy(TbxHandleDeref(h), string + 1, string[0]);
  ExpandTextReferences(h, descriptor, record);
  ToP(HandleText(h), string, size_t(std::clamp<int32_t>(maximum, 0, 255)));
  TbxHandleDispose(h);
}

int16_t ListRefNumber(TbxConstPString text) {
  std::string s = FromP(text);
  const std::string prefix = Punctuation(39, "\xD7");
  bool variable = false;
  if (!s.empty() && uint8_t(s[0]) == kInterprocessMarker) {
    s.erase(0, 1);
    variable = true;
  } else if (!prefix.empty() && s.compare(0, prefix.size(), prefix) == 0) {
    s.erase(0, prefix.size());
    variable = true;
  } else if (s.size() > 2 && s[0] == '<' && s[1] == '>') {
    s.erase(0, 2);
    variable = true;
  }
  unsigned char p[256];
  ToP(s, p, 31);
  if (!variable) return int16_t(PStrToLong(p));
  ValueCell v;
  if (!GetVariableValueForProcess(kVarInterprocess, p, &v)) return 0;
  if (v.type == kValReal) return int16_t(int32_t(CellReal(v)));
  if (v.type == kValLong) return int16_t(CellLong(v));
  if (v.type == kValInteger) return CellInteger(v);
  return 0;
}

bool ExpandStringListReference(unsigned char string[256]) {
  const std::string s = FromP(string);
  const size_t comma = s.find(',', 1);
  if (s.size() < 2 || comma == std::string::npos) return false;
  unsigned char list[256], item[256];
  ToP(s.substr(1, comma - 1), list);
  ToP(s.substr(comma + 1), item);
  const int16_t l = ListRefNumber(list), i = ListRefNumber(item);
  if (l == 0 || i == 0) return false;
  // The item comes from the top of the resource files the methods opened;
  // the file current before is current again afterwards.
  const int16_t current = TbxResourceFileCurrent();
  UseTopResFile();
  GetIndString(string, l, i);
  if (current >= 0 && TbxResourceFileCurrent() != current) TbxResourceFileUse(current);
  return true;
}

int32_t CountTextReferences(TbxHandle text) { return CountReferences(HandleText(text)); }

void RemoveTextReferences(TbxHandle text) { StoreText(text, WithoutReferences(HandleText(text))); }

bool TextHasReference(const unsigned char* characters, int32_t count) {
  const unsigned char* end = characters + std::max(count, 0);
  const unsigned char* open = std::find(characters, end, '<');
  return open != end && std::find(open + 1, end, '>') != end;
}

int16_t ExpandDefaultPlaceholder(unsigned char string[256], int16_t table, TbxHandle descriptor) {
  std::string s = FromP(string);
  const size_t hash = s.find('#');
  if (hash == std::string::npos || hash + 1 >= s.size()) return kValText;
  std::string value;
  int16_t type = kValText;
  const uint32_t now = TbxDateTime();
  switch (s[hash + 1]) {
    case 'D':
    case 'd': {
      DateRec today;
      SecondsToDate32(now, &today);
      value = DateText(today, "4");
      type = kValDate;
      break;
    }
    case 'H':
    case 'h':
      value = TimeText(int32_t(now % 86400), "1");
      type = kValTime;
      break;
    case 'N':
    case 'n': {
      int16_t t = table;
      if (t == 0 && descriptor && TbxHandleGetSize(descriptor) >= 8)
        std::memcpy(
            &t, static_cast<const uint8_t*>(TbxHandleDeref(descriptor)) + kDescHeadTableNumber, 2);
      if (TableState* state = t > 0 ? CurrentTableState(t) : nullptr) {
        value = std::to_string(int64_t(state->sequenceNumber) + 1);
      }
      break;
    }
    default: break;
  }
  s = s.substr(0, hash) + value + s.substr(hash + 2);
  ToP(s, string);
  return type;
}
