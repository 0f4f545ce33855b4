#include "language/tokens/name_tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "maintenance/open/database_files.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/text_compare.h"

namespace {

constexpr TbxResType kMethodCodeType = TbxFourCC("CCQz");
constexpr TbxResType kProcedureTableType = TbxFourCC("TPQz");

struct Indexes {
  TbxHandle all;
  TbxHandle withCode;
  TbxHandle table;  // what they were built for
  int16_t count = 0;
};
Indexes gIndexes;

// Runs f with the structure current, the previous file current again after.
template <typename F>
auto WithStructure(F f) {
  const int16_t before = PseudoCurResFile();
  if (gDatabaseFiles.structureRef != 0) PseudoSetCurResFile(gDatabaseFiles.structureRef);
  auto result = f();
  if (before != 0) PseudoSetCurResFile(before);
  return result;
}

// The name of entry pos (0-based) of a locked table, cut to 31 characters.
void NameAt(const uint8_t* entries, int32_t pos, unsigned char out[32]) {
  const uint8_t* e = entries + pos * kProcedureEntrySize;
  const int n = std::min<int>(e[0], 31);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, e + 1, n);
}

int16_t NumberAt(const uint8_t* entries, int32_t pos) {
  int16_t v;
  std::memcpy(&v, entries + pos * kProcedureEntrySize + kProcedureNumberAt, 2);
  return v;
}

// The entries a table handle holds, at most count.
int32_t EntriesIn(TbxHandle table, int32_t count) {
  const int32_t size = TbxHandleGetSize(table);
  if (size <= 0 || count <= 0) return 0;
  return std::min(count, size / kProcedureEntrySize);
}

void Release() {
  if (gIndexes.all) TbxHandleDispose(gIndexes.all);
  if (gIndexes.withCode) TbxHandleDispose(gIndexes.withCode);
  gIndexes = Indexes{};
}

int16_t BinarySearch(const uint8_t* entries, int32_t entryCount, const int16_t* index, int32_t n,
                     TbxConstPString name) {
  int32_t low = 0;
  int32_t high = n;
  unsigned char entry[32];
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    const int32_t pos = index[middle];
    if (pos < 0 || pos >= entryCount) return 0;
    NameAt(entries, pos, entry);
    const int16_t r = CompareVariableNames(entry, name);
    if (r == 0) return int16_t(pos + 1);
    if (r == 1) high = middle;
    else low = middle + 1;
  }
  return 0;
}

}  // namespace

int16_t CompareVariableNames(TbxConstPString a, TbxConstPString b) {
  return PStrCompareCollated(a, b, true);
}

int16_t CompareProcedureNames(TbxConstPString a, TbxConstPString b) {
  switch (PStrCompareCollated(a, b, false)) {
    case 1: return 1;
    case 2: return -1;
    default: return 0;
  }
}

ProcedureTable StructureProcedureTable() {
  if (gDatabaseFiles.structureRef == 0) return {};
  return WithStructure([] {
    ProcedureTable t;
    t.table = PseudoGet1Resource(kProcedureTableType, 0);
    if (t.table) {
      const int32_t n = TbxHandleGetSize(t.table) / kProcedureEntrySize;
      t.count = int16_t(std::min<int32_t>(n, INT16_MAX));
    }
    return t;
  });
}

bool StructureHasMethodCode(int16_t number) {
  if (gDatabaseFiles.structureRef == 0) return false;
  return WithStructure(
      [number] { return PseudoGetResourceNoLoad(kMethodCodeType, number) ? true : false; });
}

void BuildProcedureIndexes(bool build) {
  Release();
  if (!build) return;
  const ProcedureTable t = StructureProcedureTable();
  const int32_t n = EntriesIn(t.table, t.count);
  gIndexes.all = TbxHandleNew(2 * n);
  gIndexes.withCode = TbxHandleNew(2 * n);
  if (!gIndexes.all || !gIndexes.withCode) return Release();
  gIndexes.table = t.table;
  gIndexes.count = t.count;
  // The numbers first: the resource lookups may move unlocked handles.
  std::vector<int16_t> numbers(static_cast<size_t>(n));
  {
    HandleStateSaver lock(t.table);
    for (int32_t i = 0; i < n; ++i) numbers[size_t(i)] = NumberAt(lock.as<uint8_t>(), i);
  }
  std::vector<int16_t> withCode;
  for (int32_t i = 0; i < n; ++i)
    if (StructureHasMethodCode(numbers[size_t(i)])) withCode.push_back(int16_t(i));
  TbxHandleSetSize(gIndexes.withCode, int32_t(2 * withCode.size()));
  HandleStateSaver all(gIndexes.all);
  HandleStateSaver code(gIndexes.withCode);
  int16_t* a = all.as<int16_t>();
  for (int32_t i = 0; i < n; ++i) a[i] = int16_t(i);
  if (!withCode.empty()) std::memcpy(code.data(), withCode.data(), 2 * withCode.size());
  if (n > 1) ProcedureIndexSort(t.table, a, 0, n - 1);
  if (withCode.size() > 1)
    ProcedureIndexSort(t.table, code.as<int16_t>(), 0, int32_t(withCode.size()) - 1);
}

void EnsureProcedureIndexes() {
  const ProcedureTable t = StructureProcedureTable();
  if (gIndexes.all && gIndexes.table == t.table && gIndexes.count == t.count) return;
  BuildProcedureIndexes(t.table ? true : false);
}

TbxHandle ProcedureIndexAll() { return gIndexes.all; }
TbxHandle ProcedureIndexWithCode() { return gIndexes.withCode; }

void ProcedureIndexSort(TbxHandle table, int16_t* index, int32_t first, int32_t last) {
  HandleStateSaver lock(table);
  const uint8_t* entries = lock.as<uint8_t>();
  const int32_t entryCount = TbxHandleGetSize(table) / kProcedureEntrySize;
  auto name = [&](int16_t pos, unsigned char out[32]) {
    if (pos < 0 || pos >= entryCount) out[0] = 0;
    else NameAt(entries, pos, out);
  };
  // Quicksort on the middle entry; the left part by a call, the right by the loop.
  while (first < last) {
    unsigned char pivot[32], x[32];
    name(index[(first + last) / 2], pivot);
    int32_t i = first;
    int32_t j = last;
    while (i <= j) {
      // Bounded scans: the collated order of names with wildcards need not
      // be a strict order, so the pivot alone cannot stop them.
      for (name(index[i], x); i < last && CompareVariableNames(x, pivot) == 2;) name(index[++i], x);
      for (name(index[j], x); j > first && CompareVariableNames(x, pivot) == 1;)
        name(index[--j], x);
      if (i <= j) std::swap(index[i++], index[j--]);
    }
    if (first < j) ProcedureIndexSort(table, index, first, j);
    first = i;
  }
}

int16_t ProcedureSlotByName(TbxHandle table, int16_t count, TbxConstPString name, bool allEntries) {
  const int32_t n = EntriesIn(table, count);
  if (n == 0) return 0;
  const TbxHandle index = allEntries ? gIndexes.all : gIndexes.withCode;
  if (index && gIndexes.table == table && gIndexes.count == count) {
    HandleStateSaver lockTable(table);
    HandleStateSaver lockIndex(index);
    return BinarySearch(lockTable.as<uint8_t>(), n, lockIndex.as<int16_t>(),
                        TbxHandleGetSize(index) / 2, name);
  }
  std::vector<int16_t> numbers;
  unsigned char entry[32];
  for (int32_t i = 0; i < n; ++i) {
    int16_t number = 0;
    {
      HandleStateSaver lock(table);
      NameAt(lock.as<uint8_t>(), i, entry);
      number = NumberAt(lock.as<uint8_t>(), i);
    }
    if (!allEntries && !StructureHasMethodCode(number)) continue;
    if (CompareVariableNames(entry, name) == 0) return int16_t(i + 1);
  }
  return 0;
}

int16_t ProcedureSlotByNumber(TbxHandle table, int16_t number) {
  const ProcedureTable t = StructureProcedureTable();
  const int32_t n = EntriesIn(table, table == t.table ? t.count : 0);
  HandleStateSaver lock(table);
  for (int32_t i = 0; i < n; ++i)
    if (NumberAt(lock.as<uint8_t>(), i) == number) return int16_t(i + 1);
  return 0;
}

bool ProcedureEntry(TbxHandle table, int16_t count, int16_t slot, unsigned char name[32],
                    int16_t* number) {
  if (slot < 1 || slot > EntriesIn(table, count)) return false;
  HandleStateSaver lock(table);
  NameAt(lock.as<uint8_t>(), slot - 1, name);
  *number = NumberAt(lock.as<uint8_t>(), slot - 1);
  return true;
}

bool ProcedureNameOfMethod(int16_t number, unsigned char name[32]) {
  const ProcedureTable t = StructureProcedureTable();
  int16_t found = 0;
  return ProcedureEntry(t.table, t.count, ProcedureSlotByNumber(t.table, number), name, &found);
}

int16_t PluginCommandSlotByName(TbxConstPString, bool) { return 0; }
