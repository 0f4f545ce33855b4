// Converter data: loading the tables of a converter index and the
// one-character conversions over file, resource and built-in tables.
#include "kernel/intl/intl_converter.h"

#include <algorithm>
#include <cstring>

#include "kernel/intl/intl_byte_order.h"
#include "kernel/intl/intl_tables.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace {

constexpr int32_t kTableHeaderSize = 12;
// Inside a double-byte to-Unicode body: the lead-byte flags, the second
// table (256 bytes, not used by the conversions), then the units.
constexpr int32_t kLeadFlagsAt = kTableHeaderSize;
constexpr int32_t kDoubleByteUnitsAt = kTableHeaderSize + 512;

constexpr TbxResType kResourceTypes[4] = {TbxFourCC("macu"), TbxFourCC("umac"), TbxFourCC("uwin"),
                                          TbxFourCC("winu")};

uint16_t NativeWord(const std::vector<uint8_t>& data, size_t at) {
  uint16_t w;
  std::memcpy(&w, data.data() + at, 2);
  return w;
}

int32_t EvenUp(int32_t n) { return (n + 1) & ~1; }

// The code of an entry: its bytes up to the first zero, at most n.
int32_t CodeLength(const uint8_t* code, int32_t n) {
  int32_t length = 0;
  while (length < n && code[length] != 0) ++length;
  return length;
}

// Order of a code against the text at source (available bytes): negative when
// the code sorts before the text, 0 when the code begins the text.
int32_t CompareCode(const uint8_t* code, int32_t codeLength, const uint8_t* source,
                    int32_t available) {
  if (codeLength == 0) return -1;  // an empty code matches nothing
  const int32_t common = std::min(codeLength, available);
  for (int32_t i = 0; i < common; ++i) {
    if (code[i] != source[i]) return code[i] < source[i] ? -1 : 1;
  }
  return codeLength <= available ? 0 : 1;  // a code longer than the text sorts after it
}

}  // namespace

VIntlConverterData::VIntlConverterData(int32_t index) : index_(index) {
  if (LoadFile()) {
    source_ = Source::kFile;
  } else if (LoadResources()) {
    source_ = Source::kResources;
  } else {
    kind_ = 1;
  }
}

VIntlConverterData::~VIntlConverterData() = default;

bool VIntlConverterData::LoadFile() {
  int16_t kind = 1;
  std::vector<uint8_t> tables[4];
  if (!intl::ReadConverterFile(index_, tables, &kind)) return false;
  for (const std::vector<uint8_t>& t : tables) {
    if (t.empty()) return false;  // incomplete: the resources are asked instead
  }
  for (int32_t t = 0; t < 4; ++t) fileTables_[t].swap(tables[t]);
  fileTablesComplete_ = true;
  kind_ = kind;
  return true;
}

bool VIntlConverterData::LoadResources() {
  ResourceTable tables[4];
  for (int32_t t = 0; t < 4; ++t) {
    const TbxHandle h = TbxResourceGet(kResourceTypes[t], int16_t(index_));
    if (!h) return false;
    HandleStateSaver lock(h);
    const int32_t size = TbxHandleGetSize(h);
    const auto* bytes = lock.as<const uint8_t>();
    if (size < 4 || bytes == nullptr) return false;
    tables[t].data.assign(bytes, bytes + size);
    intl::ConverterTableToMachineOrder(&tables[t].data,
                                       t == intl::kMacToUnicode || t == intl::kAnsiToUnicode);
  }
  for (int32_t t = 0; t < 4; ++t) {
    ResourceTable& table = tables[t];
    const auto size = int32_t(table.data.size());
    const int32_t n = int16_t(NativeWord(table.data, 0));
    if (n < 1 || n > kMaxCodeBytes) return false;
    table.codeLength = n;
    const bool toUnicode = t == intl::kMacToUnicode || t == intl::kAnsiToUnicode;
    if (toUnicode) {
      if (n == 1) {
        if (size < 2 + 256 * 2) return false;
        continue;
      }
      table.entrySize = 2 + EvenUp(n);
      table.entryCount = std::min<int32_t>(NativeWord(table.data, 2), (size - 4) / table.entrySize);
      continue;
    }
    // From Unicode: index the ranges that lie whole inside the data, in
    // ascending order; the first one that does not ends the table.
    const int32_t count = NativeWord(table.data, 2);
    int32_t at = 4;
    for (int32_t r = 0; r < count && at + 4 <= size; ++r) {
      const UniChar first = NativeWord(table.data, size_t(at));
      const UniChar last = NativeWord(table.data, size_t(at) + 2);
      if (last < first || (!table.ranges.empty() && first <= table.ranges.back().last)) break;
      const int32_t codes = (int32_t(last) - first + 1) * EvenUp(n);
      if (at + 4 + codes > size) break;
      table.ranges.push_back({first, last, uint32_t(at + 4)});
      at += 4 + codes;
    }
  }
  for (int32_t t = 0; t < 4; ++t) resourceTables_[t] = std::move(tables[t]);
  kind_ = resourceTables_[intl::kUnicodeToMac].codeLength == 1 ? 1 : 2;
  return true;
}

void VIntlConverterData::GetTables(VIntlConverterTables* out) const {
  *out = VIntlConverterTables{};
  out->fileTablesComplete = fileTablesComplete_ ? 1 : 0;
  const uint8_t* tables[4] = {nullptr, nullptr, nullptr, nullptr};
  size_t sizes[4] = {0, 0, 0, 0};
  for (int32_t t = 0; t < 4; ++t) {
    const std::vector<uint8_t>* bytes = nullptr;
    if (source_ == Source::kFile) bytes = &fileTables_[t];
    if (source_ == Source::kResources) bytes = &resourceTables_[t].data;
    if (bytes == nullptr || bytes->empty()) continue;
    tables[t] = bytes->data();
    sizes[t] = bytes->size();
  }
  out->macToUnicode = tables[intl::kMacToUnicode];
  out->unicodeToMac = tables[intl::kUnicodeToMac];
  out->unicodeToAnsi = tables[intl::kUnicodeToAnsi];
  out->ansiToUnicode = tables[intl::kAnsiToUnicode];
  const int32_t order[4] = {intl::kMacToUnicode, intl::kUnicodeToMac, intl::kUnicodeToAnsi,
                            intl::kAnsiToUnicode};
  for (int32_t k = 0; k < 4; ++k) out->sizes[k] = int32_t(sizes[order[k]]);
}

bool VIntlConverterData::IsLeadByte(uint8_t byte, bool ansi) const {
  if (source_ != Source::kFile || kind_ != 2) return false;
  const std::vector<uint8_t>& t = fileTables_[ansi ? intl::kAnsiToUnicode : intl::kMacToUnicode];
  return t[size_t(kLeadFlagsAt) + byte] != 0;
}

int32_t VIntlConverterData::ToUnicode(const uint8_t** source, const uint8_t* end, bool ansi,
                                      UniChar* unit) const {
  const uint8_t* s = *source;
  const uint8_t b = *s;
  switch (source_) {
    case Source::kNone:
      *source = s + 1;
      *unit = ansi ? intl::AnsiUnit(b) : intl::MacRomanUnit(b);
      return 1;
    case Source::kFile: {
      const std::vector<uint8_t>& t =
          fileTables_[ansi ? intl::kAnsiToUnicode : intl::kMacToUnicode];
      if (kind_ == 1) {
        *source = s + 1;
        *unit = TbxLoadBE16(t.data() + kTableHeaderSize + 2 * b);
        return 1;
      }
      if (b < 128) {
        *source = s + 1;
        *unit = b;
        return 1;
      }
      // A lead byte takes the next one with it, when the text holds it.
      uint32_t index = b;
      if (t[size_t(kLeadFlagsAt) + b] != 0 && end - s >= 2) {
        index = (uint32_t(b) << 8) | s[1];
        *source = s + 2;
      } else {
        *source = s + 1;
      }
      *unit = TbxLoadBE16(t.data() + kDoubleByteUnitsAt + 2 * index);
      return 1;
    }
    case Source::kResources:
      return ResourceToUnicode(resourceTables_[ansi ? intl::kAnsiToUnicode : intl::kMacToUnicode],
                               source, end, unit);
  }
  return 0;
}

int32_t VIntlConverterData::ResourceToUnicode(const ResourceTable& table, const uint8_t** source,
                                              const uint8_t* end, UniChar* unit) const {
  const uint8_t* s = *source;
  if (*s < 128) {
    *source = s + 1;
    *unit = *s;
    return 1;
  }
  if (table.codeLength == 1) {
    *source = s + 1;
    *unit = NativeWord(table.data, 2 * (size_t(*s) + 1));
    return 1;
  }
  // Binary search for the entry whose code begins the text.
  const auto available = int32_t(end - s);
  int32_t low = 0;
  int32_t high = table.entryCount - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const size_t at = 4 + size_t(mid) * size_t(table.entrySize);
    const uint8_t* code = table.data.data() + at + 2;
    const int32_t length = CodeLength(code, table.codeLength);
    const int32_t order = CompareCode(code, length, s, available);
    if (order == 0) {
      *unit = NativeWord(table.data, at);
      *source = s + length;
      return 1;
    }
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  *source = s + 1;  // no character: the byte is skipped
  return 0;
}

int32_t VIntlConverterData::FromUnicode(UniChar unit, bool ansi, uint8_t* bytes) const {
  switch (source_) {
    case Source::kNone: {
      const uint8_t b = ansi ? intl::AnsiByte(unit) : intl::MacRomanByte(unit);
      bytes[0] = (b == 0 && unit != 0) ? uint8_t('?') : b;
      return 1;
    }
    case Source::kFile: {
      const std::vector<uint8_t>& t =
          fileTables_[ansi ? intl::kUnicodeToAnsi : intl::kUnicodeToMac];
      if (kind_ == 1) {
        const uint8_t b = t[size_t(kTableHeaderSize) + unit];
        bytes[0] = (b == 0 && unit != 0) ? uint8_t('?') : b;
        return 1;
      }
      if (unit < 128) {
        bytes[0] = uint8_t(unit);
        return 1;
      }
      const uint16_t code = TbxLoadBE16(t.data() + kTableHeaderSize + 2 * unit);
      if (code == 0) {
        bytes[0] = '?';
        return 1;
      }
      if (code >= 256) {
        bytes[0] = uint8_t(code >> 8);
        bytes[1] = uint8_t(code);
        return 2;
      }
      bytes[0] = uint8_t(code);
      return 1;
    }
    case Source::kResources:
      return ResourceFromUnicode(resourceTables_[ansi ? intl::kUnicodeToAnsi : intl::kUnicodeToMac],
                                 unit, bytes);
  }
  return 0;
}

int32_t VIntlConverterData::ResourceFromUnicode(const ResourceTable& table, UniChar unit,
                                                uint8_t* bytes) const {
  if (unit < 128) {
    bytes[0] = uint8_t(unit);
    return 1;
  }
  const auto it = std::lower_bound(table.ranges.begin(), table.ranges.end(), unit,
                                   [](const RangeRef& r, UniChar u) { return r.last < u; });
  if (it == table.ranges.end() || unit < it->first) return 0;  // in no range: nothing
  const size_t at = it->offset + size_t(unit - it->first) * size_t(EvenUp(table.codeLength));
  const int32_t length = CodeLength(table.data.data() + at, table.codeLength);
  std::memcpy(bytes, table.data.data() + at, size_t(length));
  return length;
}
