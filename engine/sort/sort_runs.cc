// Sorting a selection held in pages in a bounded share of memory.
//
// Reading a selection whole takes 4 bytes a record, and the quicksort over
// the pages still keeps one key slot per record.  Here the positions are
// cut into chunks; each chunk is read, sorted in memory with its key caches
// (the multi-criteria quicksort, keys preloaded in data-file order) and
// written as a run of entries to a temporary file in the engine's private
// folder.  The runs are then merged into an output region of the same file,
// and only a complete output is copied back into the positions.  A stop, a
// full disk or a failed read before the copy-back leaves the selection as it
// was; a file that cannot be made or written falls back to the quicksort over
// the pages.
//
// The order is the multi-criteria quicksort's: criteria in turn, each in its
// direction; records equal on every criterion by descending record number.
//
// Memory: a chunk holds about a sixteenth of the selection's whole size (its
// records, the preload's copies and the key slots), and the merge's read
// buffers together another sixteenth; neither depends on the table's size.
//
// Run entry (native order): int32 record number, then per criterion a type
// byte and the key: alpha a length byte and the characters, real 8 bytes,
// date 6, long integer and time 4, boolean and integer 2, type 25 8, a key
// without value nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/select/selection_temp_folder.h"
#include "engine/sort/sort_engine.h"
#include "engine/sort/sort_engine_int.h"
#include "engine/context/engine_errors.h"
#include "engine/records/field_descriptors.h"
#include "platform/tbx_files.h"
#include "resources/runtime/file_io.h"

namespace {

constexpr int32_t kMinChunkRecords = 1024;
constexpr int32_t kWriteBufferBytes = 16384;
constexpr int32_t kMaxReadBuffer = 65536;
constexpr int32_t kMaxKeyBytes = 1 + 1 + 81;  // type, length, characters
constexpr int32_t kReleaseEvery = 65536;      // positions between page releases
constexpr OSType kProgramCreator = TbxFourCC("QzTl");
constexpr OSType kRunFileType = TbxFourCC("....");

// ---- entries ----

int32_t EncodeKey(const SortKeyValue& v, uint8_t* out) {
  out[0] = v.type;
  switch (v.type) {
    case kFieldAlpha: {
      const uint8_t n = std::min<uint8_t>(v.alpha[0], 81);
      out[1] = n;
      std::memcpy(out + 2, v.alpha + 1, n);
      return 2 + n;
    }
    case kFieldReal: std::memcpy(out + 1, &v.real, 8); return 9;
    case kFieldDate: std::memcpy(out + 1, &v.date, 6); return 7;
    case kFieldLongInteger:
    case kFieldTime: std::memcpy(out + 1, &v.longValue, 4); return 5;
    case kFieldBoolean:
    case kFieldInteger: std::memcpy(out + 1, &v.word, 2); return 3;
    case kFieldType25: std::memcpy(out + 1, v.bytes8, 8); return 9;
    default: out[0] = kSortNoValue; return 1;
  }
}

// The key at p (at most avail bytes); its length, or 0 when the bytes do not
// hold a key.
int32_t DecodeKey(const uint8_t* p, int32_t avail, SortKeyValue* v) {
  *v = SortKeyValue{};
  if (avail < 1) return 0;
  v->type = p[0];
  int32_t payload = 0;
  switch (v->type) {
    case kFieldAlpha: payload = avail >= 2 && p[1] <= 81 ? 1 + p[1] : -1; break;
    case kFieldReal:
    case kFieldType25: payload = 8; break;
    case kFieldDate: payload = 6; break;
    case kFieldLongInteger:
    case kFieldTime: payload = 4; break;
    case kFieldBoolean:
    case kFieldInteger: payload = 2; break;
    case kSortNoValue: payload = 0; break;
    default: payload = -1; break;
  }
  if (payload < 0 || 1 + payload > avail) return 0;
  switch (v->type) {
    case kFieldAlpha: std::memcpy(v->alpha, p + 1, size_t(payload)); break;
    case kFieldReal: std::memcpy(&v->real, p + 1, 8); break;
    case kFieldType25: std::memcpy(v->bytes8, p + 1, 8); break;
    case kFieldDate: std::memcpy(&v->date, p + 1, 6); break;
    case kFieldLongInteger:
    case kFieldTime: std::memcpy(&v->longValue, p + 1, 4); break;
    case kFieldBoolean:
    case kFieldInteger: std::memcpy(&v->word, p + 1, 2); break;
    default: break;
  }
  return 1 + payload;
}

// ---- the temporary file ----

// One file in the engine's private folder, made exclusively, deleted when
// the sort ends.  Appends go through a buffer; reads go to the file.
class RunFile {
 public:
  RunFile() = default;
  ~RunFile() {
    if (ref_ == 0) return;
    TbxFileClose(ref_);
    TbxFileDelete(fileSpec_);
  }
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;

  int16_t Create() {
    int16_t volume = 0;
    int32_t folder = 0;
    OSErr e = EngineTemporaryFolder(&volume, &folder);
    if (e != kNoErr) return e;
    // A file of the name already there is someone else's: the next name.
    e = kDupFNErr;
    for (int attempt = 1; attempt <= 50 && e == kDupFNErr; ++attempt) {
      char name[32];
      const int n = std::snprintf(name, sizeof name, "sort runs %d", attempt);
      unsigned char pname[33] = {uint8_t(n)};
      std::memcpy(pname + 1, name, size_t(n));
      e = TbxMakeFileSpec(volume, folder, pname, &fileSpec_);
      if (e == kFnfErr) e = kNoErr;
      if (e == kNoErr) e = TbxFileCreateSpec(fileSpec_, kProgramCreator, kRunFileType, 0);
    }
    if (e != kNoErr) return e;
    e = TbxFileOpenSpec(fileSpec_, kTbxReadWritePerm, &ref_);
    if (e != kNoErr) {
      ref_ = 0;
      TbxFileDelete(fileSpec_);
      return e;
    }
    buffer_.resize(kWriteBufferBytes);
    return kNoErr;
  }

  bool Append(const void* bytes, int32_t n) {
    if (used_ + n > int32_t(buffer_.size()) && !Flush()) return false;
    std::memcpy(buffer_.data() + used_, bytes, size_t(n));
    used_ += n;
    return true;
  }

  bool Flush() {
    if (used_ == 0) return ok_;
    int32_t n = used_;
    OSErr e = TbxFileSetPos(ref_, kTbxFromStart, written_);
    if (e == kNoErr) e = FileWriteRetry(buffer_.data(), &n, ref_);
    if (e != kNoErr || n != used_) ok_ = false;
    written_ += used_;
    used_ = 0;
    return ok_;
  }

  int64_t End() const { return written_ + used_; }

  // Reads n bytes at offset; false unless all of them came.
  bool ReadAt(int64_t offset, void* into, int32_t n) {
    int32_t got = n;
    OSErr e = TbxFileSetPos(ref_, kTbxFromStart, offset);
    if (e == kNoErr) e = FileReadRetry(into, &got, ref_);
    return e == kNoErr && got == n;
  }

 private:
  int16_t ref_ = 0;
  TbxFileSpec fileSpec_;
  std::vector<uint8_t> buffer_;
  int32_t used_ = 0;
  int64_t written_ = 0;
  bool ok_ = true;
};

// ---- the merge ----

// One run being merged: the file region left, a read buffer and the entry
// at its head.
struct RunCursor {
  int64_t next = 0;
  int64_t end = 0;
  std::vector<uint8_t> buffer;
  int32_t at = 0;
  int32_t filled = 0;
  bool live = false;
  int32_t record = 0;
  std::vector<SortKeyValue> keys;
};

// Makes at least need bytes (or all that is left of the run) readable at
// cursor->at.
bool FillCursor(RunFile* file, RunCursor* c, int32_t need) {
  if (c->filled - c->at >= need || c->next >= c->end) return true;
  const int32_t tail = c->filled - c->at;
  std::memmove(c->buffer.data(), c->buffer.data() + c->at, size_t(tail));
  const auto room = int32_t(c->buffer.size()) - tail;
  const auto n = int32_t(std::min<int64_t>(room, c->end - c->next));
  if (!file->ReadAt(c->next, c->buffer.data() + tail, n)) return false;
  c->next += n;
  c->at = 0;
  c->filled = tail + n;
  return true;
}

// Reads the run's next entry into its head; false on a read error or an
// entry that does not decode (the run file is damaged).
bool AdvanceCursor(RunFile* file, RunCursor* c, int32_t maxEntry) {
  if (!FillCursor(file, c, maxEntry)) return false;
  if (c->at == c->filled) {
    c->live = false;
    return true;
  }
  const uint8_t* p = c->buffer.data() + c->at;
  int32_t avail = c->filled - c->at;
  if (avail < 4) return false;
  std::memcpy(&c->record, p, 4);
  int32_t used = 4;
  for (auto& key : c->keys) {
    const int32_t n = DecodeKey(p + used, avail - used, &key);
    if (n == 0) return false;
    used += n;
  }
  c->at += used;
  c->live = true;
  return true;
}

class RunMerger {
 public:
  RunMerger(const SortRun& run, std::vector<RunCursor>* cursors) : run_(run), cursors_(*cursors) {}

  // True when the entry at the head of run a comes before that of run b.
  bool Before(int32_t a, int32_t b) const {
    const RunCursor& x = cursors_[size_t(a)];
    const RunCursor& y = cursors_[size_t(b)];
    for (size_t k = 0; k < run_.criteria.size(); ++k) {
      const int16_t c = CompareSortKeys(x.keys[k], y.keys[k]);
      if (c != 0) return (c == 2) == run_.criteria[k].ascending;
    }
    return x.record > y.record;  // equal keys: descending numbers
  }

 private:
  const SortRun& run_;
  const std::vector<RunCursor>& cursors_;
};

enum class Outcome { kDone, kStopped, kFallBack };

struct Plan {
  int32_t chunk = 0;     // records per chunk
  int32_t maxEntry = 0;  // bytes of the largest run entry
  int64_t budget = 0;    // bytes each phase may hold: a sixteenth of 4 x n
};

Plan MakePlan(const SortRun& run, int32_t n) {
  Plan plan;
  plan.budget = std::max<int64_t>(int64_t(n) * 4 / 16, 1);
  // A chunk record: its number, the preload's ordered copy, positions and
  // address keys, and a slot (and a bit) per cached criterion.
  int64_t perRecord = 16;
  plan.maxEntry = 4;
  for (const auto& c : run.criteria) {
    const int32_t slot = SortSlotSize(c.type, c.alphaLength, !c.isField);
    if (slot > 0) perRecord += slot + 1;
    plan.maxEntry += kMaxKeyBytes;
  }
  plan.chunk =
      int32_t(std::min<int64_t>(std::max<int64_t>(plan.budget / perRecord, kMinChunkRecords), n));
  return plan;
}

// Writes the chunk's records in their sorted order, each with its keys.
bool WriteRun(SortRun* run, const std::vector<int32_t>& records, std::vector<SortKeyCache>* caches,
              RunFile* file) {
  std::vector<uint8_t> entry(size_t(4 + kMaxKeyBytes * run->criteria.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    std::memcpy(entry.data(), &records[i], 4);
    int32_t used = 4;
    for (size_t k = 0; k < run->criteria.size(); ++k) {
      SortKeyValue key;
      SortKeyAt(run, caches, int32_t(i), records[i], k, &key);
      used += EncodeKey(key, entry.data() + used);
    }
    if (!file->Append(entry.data(), used)) return false;
  }
  return true;
}

void Release(const SortPositions& positions) {
  if (positions.release) positions.release(positions.context);
}

// The whole selection in one chunk: sorted in memory and written back.
Outcome SortOneChunk(SortRun* run, const SortPositions& positions, SortProgress* progress) {
  std::vector<int32_t> records(size_t(positions.count));
  for (int32_t p = 0; p < positions.count; ++p) records[size_t(p)] = positions.Get(p);
  std::vector<SortKeyCache> caches;
  SortRecordsWithCaches(run, records.data(), positions.count, &caches, progress);
  if (progress->stopped) return Outcome::kStopped;
  for (int32_t p = 0; p < positions.count; ++p)
    positions.set(p, records[size_t(p)], positions.context);
  Release(positions);
  return Outcome::kDone;
}

// Sorts each chunk into a run of the file; *runs receives each run's region.
Outcome MakeRuns(SortRun* run, const SortPositions& positions, const Plan& plan, RunFile* file,
                 SortProgress* progress, std::vector<std::pair<int64_t, int64_t>>* runs) {
  std::vector<int32_t> records;
  for (int32_t start = 0; start < positions.count; start += plan.chunk) {
    const int32_t n = std::min(plan.chunk, positions.count - start);
    records.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) records[size_t(i)] = positions.Get(start + i);
    Release(positions);
    const int64_t from = file->End();
    {
      std::vector<SortKeyCache> caches;
      SortRecordsWithCaches(run, records.data(), n, &caches, progress);
      if (progress->stopped) return Outcome::kStopped;
      if (!WriteRun(run, records, &caches, file)) return Outcome::kFallBack;
    }
    runs->emplace_back(from, file->End());
  }
  return file->Flush() ? Outcome::kDone : Outcome::kFallBack;
}

// Merges the runs into the output region at the file's end.
Outcome MergeRuns(const SortRun& run, const Plan& plan, int32_t n,
                  const std::vector<std::pair<int64_t, int64_t>>& runs, RunFile* file,
                  SortProgress* progress) {
  const auto k = int32_t(runs.size());
  const int32_t readBuffer =
      int32_t(std::clamp<int64_t>(plan.budget / k, plan.maxEntry, kMaxReadBuffer));
  std::vector<RunCursor> cursors(runs.size());
  std::vector<int32_t> heap;
  for (int32_t r = 0; r < k; ++r) {
    RunCursor& c = cursors[size_t(r)];
    c.next = runs[size_t(r)].first;
    c.end = runs[size_t(r)].second;
    c.buffer.resize(size_t(std::max(readBuffer, plan.maxEntry)));
    c.keys.resize(run.criteria.size());
    if (!AdvanceCursor(file, &c, plan.maxEntry)) return Outcome::kFallBack;
    if (c.live) heap.push_back(r);
  }
  const RunMerger merger(run, &cursors);
  const auto after = [&](int32_t a, int32_t b) { return merger.Before(b, a); };
  std::make_heap(heap.begin(), heap.end(), after);
  int64_t levels = 1;
  while ((int32_t(1) << levels) < k) ++levels;
  int32_t written = 0;
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), after);
    RunCursor& c = cursors[size_t(heap.back())];
    if (!file->Append(&c.record, 4)) return Outcome::kFallBack;
    ++written;
    if (!AdvanceCursor(file, &c, plan.maxEntry)) return Outcome::kFallBack;
    if (c.live) {
      std::push_heap(heap.begin(), heap.end(), after);
    } else {
      heap.pop_back();
    }
    progress->count += levels;
    // Nothing of the selection has changed yet: a stop here leaves it whole.
    if ((written & 1023) == 0 && !progress->Enter()) return Outcome::kStopped;
  }
  if (!file->Flush() || written != n) return Outcome::kFallBack;
  return Outcome::kDone;
}

// Copies the merged records into the positions.  Not interrupted: once it
// starts, every position is written.
int16_t CopyBack(const SortPositions& positions, int64_t from, RunFile* file) {
  std::vector<int32_t> block(kWriteBufferBytes / 4);
  int16_t error = 0;
  for (int32_t p = 0; p < positions.count;) {
    const auto n = std::min<int32_t>(int32_t(block.size()), positions.count - p);
    const int64_t at = from + int64_t(p) * 4;
    // A read of the file just written is tried twice before giving up.
    if (!file->ReadAt(at, block.data(), n * 4) && !file->ReadAt(at, block.data(), n * 4)) {
      error = kEngineErrIO;
      break;
    }
    for (int32_t i = 0; i < n; ++i) positions.set(p + i, block[size_t(i)], positions.context);
    p += n;
    if (p % kReleaseEvery < n) Release(positions);
  }
  Release(positions);
  return error;
}

Outcome SortInRuns(SortRun* run, const SortPositions& positions, SortProgress* progress) {
  if (positions.count <= 1 || run->criteria.empty() || !run->source) return Outcome::kDone;
  const Plan plan = MakePlan(*run, positions.count);
  if (positions.count <= plan.chunk) return SortOneChunk(run, positions, progress);
  RunFile file;
  if (file.Create() != kNoErr) return Outcome::kFallBack;
  std::vector<std::pair<int64_t, int64_t>> runs;
  Outcome o = MakeRuns(run, positions, plan, &file, progress, &runs);
  if (o != Outcome::kDone) return o;
  const int64_t output = file.End();
  o = MergeRuns(*run, plan, positions.count, runs, &file, progress);
  if (o != Outcome::kDone) return o;
  if (const int16_t e = CopyBack(positions, output, &file); e != 0) {
    progress->error = e;
    progress->stopped = true;
  }
  return Outcome::kDone;
}

}  // namespace

bool RunSortEngineInRuns(SortRun* run, const SortPositions& positions) {
  run->stopped = false;
  run->error = 0;
  run->typed = false;
  SortProgress progress;
  progress.maximum = SortProgressMaximum(positions.count);
  if (SortInRuns(run, positions, &progress) == Outcome::kFallBack) {
    return RunSortEngineAt(run, positions);
  }
  return FinishSortRun(run, progress);
}
