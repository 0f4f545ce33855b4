#include "language/tokens/method_code.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "language/tokens/code_line.h"
#include "language/tokens/name_tables.h"
#include "maintenance/open/database_files.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr TbxResType kMethodCodeType = TbxFourCC("CCQz");
constexpr TbxResType kProcedureTableType = TbxFourCC("TPQz");
constexpr int32_t kDirectoryEntry = 40;
constexpr int16_t kDamaged = -1;

bool gFromApplication = false;
bool (*gInApplicationDialog)() = nullptr;

int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Put16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

// Whether the line record of length bytes at p is whole: a header, and the
// tokens its used length names (none for a compiled line).
bool RecordIsSound(const uint8_t* p, int32_t length) {
  if (length < 16) return false;
  const int16_t used = Get16(p + 2);
  return used == -1 || (used >= 0 && used <= length - 16);
}

TbxHandle UnpackFrom(TbxHandle resource, int16_t* count, uint8_t header[8]) {
  TbxHandle lines;
  HandleStateSaver lock(resource);
  UnpackCodeResource(lock.as<uint8_t>(), TbxHandleGetSize(resource), &lines, count, header);
  return lines;
}

}  // namespace

int32_t CodeLineCount(TbxHandle lines) {
  const int32_t size = lines ? TbxHandleGetSize(lines) : 0;
  return size > 0 ? size / 4 : 0;
}

TbxHandle CodeLineAt(TbxHandle lines, int32_t i) {
  TbxHandle h;
  if (i < 0 || i >= CodeLineCount(lines)) return h;
  std::memcpy(&h.id, static_cast<uint8_t*>(TbxHandleDeref(lines)) + 4 * i, 4);
  return h;
}

void DisposeCodeLines(TbxHandle lines) {
  if (!lines) return;
  for (int32_t i = 0; i < CodeLineCount(lines); ++i)
    if (TbxHandle line = CodeLineAt(lines, i)) TbxHandleDispose(line);
  TbxHandleDispose(lines);
}

void UnpackCodeResource(const uint8_t* data, int32_t size, TbxHandle* lines, int16_t* count,
                        uint8_t header[8]) {
  *lines = TbxHandle{};
  *count = 0;
  std::memset(header, 0, 8);
  if (!data || size < kMethodCodeHeader) return SetCodeMemoryError(kDamaged);
  std::memcpy(header, data, 8);
  const int16_t stored = Get16(data + 8);
  const int32_t n = std::abs(int32_t(stored));
  // Every record takes at least its length word and a line header.
  if (int64_t(n) * (2 + 16) > size - kMethodCodeHeader) return SetCodeMemoryError(kDamaged);
  TbxHandle array = TbxHandleNew(4 * n);
  if (!array) return SetCodeMemoryError(TbxMemoryError());
  int32_t at = kMethodCodeHeader;
  int16_t err = 0;
  for (int32_t i = 0; i < n && err == 0; ++i) {
    const int32_t length = (at + 2 <= size) ? uint16_t(Get16(data + at)) : 0;
    at += 2;
    if (length < 1 || length > size - at || !RecordIsSound(data + at, length)) {
      err = kDamaged;
      break;
    }
    TbxHandle line = TbxHandleNew(length);
    if (!line) {
      err = TbxMemoryError();
      break;
    }
    std::memcpy(TbxHandleDeref(line), data + at, length);
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(array)) + 4 * i, &line.id, 4);
    at += length;
  }
  if (err != 0) {
    DisposeCodeLines(array);
    return SetCodeMemoryError(err);
  }
  *lines = array;
  *count = stored;
  SetCodeMemoryError(0);
}

TbxHandle PackTokenizedLines(TbxHandle lines, bool dispose) {
  TbxHandle packed = TbxHandleNew(kMethodCodeHeader);
  if (packed) {
    uint8_t* p = static_cast<uint8_t*>(TbxHandleDeref(packed));
    const int16_t head[4] = {80, 40, 400, 400};
    std::memcpy(p, head, 8);
    int16_t written = 0;
    const int32_t n = std::min<int32_t>(CodeLineCount(lines), INT16_MAX);
    for (int32_t i = 0; i < n; ++i) {
      const TbxHandle line = CodeLineAt(lines, i);
      const int32_t length = CodeLineTokenBytes(line) + kLineRecordExtra;
      if (TbxHandleGetSize(line) < length) continue;
      const int32_t at = TbxHandleGetSize(packed);
      TbxHandleSetSize(packed, at + 2 + length);
      if (TbxMemoryError()) break;
      p = static_cast<uint8_t*>(TbxHandleDeref(packed));
      Put16(p + at, int16_t(length));
      std::memcpy(p + at + 2, TbxHandleDeref(line), length);
      ++written;
    }
    Put16(static_cast<uint8_t*>(TbxHandleDeref(packed)) + 8, int16_t(-written));
  }
  if (dispose) DisposeCodeLines(lines);
  return packed;
}

void SetMethodCodeFromApplication(bool on) { gFromApplication = on; }
void SetApplicationDialogTest(bool (*inApplicationDialog)()) {
  gInApplicationDialog = inApplicationDialog;
}
bool MethodCodeFromApplication() {
  return gFromApplication || (gInApplicationDialog != nullptr && gInApplicationDialog());
}

TbxHandle LoadCodeResourceFromChain(int16_t number, int16_t* count, uint8_t header[8]) {
  *count = 0;
  std::memset(header, 0, 8);
  TbxHandle resource = TbxResourceGet(kMethodCodeType, number);
  if (!resource) return TbxHandle{};
  return UnpackFrom(resource, count, header);
}

TbxHandle GetCodeResourceInfo(int16_t number, int16_t* count, uint8_t header[8]) {
  if (MethodCodeFromApplication()) return LoadCodeResourceFromChain(number, count, header);
  *count = 0;
  std::memset(header, 0, 8);
  if (number == 0 || gDatabaseFiles.structureRef == 0) return TbxHandle{};
  const int16_t before = PseudoCurResFile();
  PseudoSetCurResFile(gDatabaseFiles.structureRef);
  TbxHandle lines;
  if (TbxHandle resource = PseudoGetResource(kMethodCodeType, number, true)) {
    const uint8_t state = TbxHandleGetState(resource);
    TbxHandleSetState(resource, uint8_t(state & ~kTbxHandlePurgeable));
    lines = UnpackFrom(resource, count, header);
    TbxHandleSetState(resource, uint8_t(state | kTbxHandlePurgeable));
  } else {
    SetCodeMemoryError(ResErrorCode);
  }
  if (before != 0) PseudoSetCurResFile(before);
  return lines;
}

namespace {

uint8_t* EntryAt(TbxHandle directory, int32_t i) {
  return static_cast<uint8_t*>(TbxHandleDeref(directory)) + i * kDirectoryEntry;
}

int32_t DirectoryCount(TbxHandle directory) {
  const int32_t size = directory ? TbxHandleGetSize(directory) : 0;
  return size > 0 ? size / kDirectoryEntry : 0;
}

}  // namespace

TbxHandle LoadAppProcedureDirectory() {
  TbxHandle table = TbxResourceGet(kProcedureTableType, 0);
  if (!table) return TbxHandle{};
  const int32_t n = TbxHandleGetSize(table) / kProcedureEntrySize;
  TbxHandle directory = TbxHandleNew(n * kDirectoryEntry);
  if (!directory) return directory;
  std::vector<std::array<uint8_t, kDirectoryEntry>> entries(static_cast<size_t>(n));
  {
    HandleStateSaver lock(table);
    const uint8_t* t = lock.as<uint8_t>();
    for (int32_t i = 0; i < n; ++i) {
      auto& e = entries[size_t(i)];
      e.fill(0);
      const uint8_t* src = t + i * kProcedureEntrySize;
      e[0] = uint8_t(std::min<int>(src[0], 31));
      std::memcpy(e.data() + 1, src + 1, e[0]);
      std::memcpy(e.data() + 32, src + kProcedureNumberAt, 2);
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return CompareProcedureNames(a.data(), b.data()) < 0;
  });
  for (int32_t i = 0; i < n; ++i)
    std::memcpy(EntryAt(directory, i), entries[size_t(i)].data(), kDirectoryEntry);
  return directory;
}

void ReleaseAppProcedureDirectory(TbxHandle directory) {
  if (!directory) return;
  for (int32_t i = 0; i < DirectoryCount(directory); ++i) {
    TbxHandle lines;
    std::memcpy(&lines.id, EntryAt(directory, i) + 36, 4);
    DisposeCodeLines(lines);
  }
  TbxHandleDispose(directory);
}

TbxHandle FindAppProcedureCode(TbxHandle directory, TbxConstPString name, int16_t* count,
                               int16_t* number) {
  *count = 0;
  *number = 0;
  int32_t low = 0;
  int32_t high = DirectoryCount(directory);
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    const int16_t r = CompareVariableNames(EntryAt(directory, middle), name);
    if (r == 1) {
      high = middle;
    } else if (r == 2) {
      low = middle + 1;
    } else {
      uint8_t* e = EntryAt(directory, middle);
      TbxHandle lines;
      std::memcpy(&lines.id, e + 36, 4);
      const int16_t entryNumber = Get16(e + 32);
      if (!lines) {
        uint8_t header[8];
        int16_t loaded = 0;
        lines = LoadCodeResourceFromChain(entryNumber, &loaded, header);
        if (!lines) return lines;
        e = EntryAt(directory, middle);
        Put16(e + 34, loaded);
        std::memcpy(e + 36, &lines.id, 4);
      }
      *count = Get16(e + 34);
      *number = entryNumber;
      return lines;
    }
  }
  return TbxHandle{};
}
