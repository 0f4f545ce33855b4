#include "engine/query/query_execute.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/index/index_page_io.h"
#include "engine/index/index_query.h"
#include "engine/query/query_plan.h"
#include "engine/query/query_record_eval.h"
#include "engine/query/query_transaction.h"
#include "engine/select/sequential_reader.h"
#include "engine/sort/live_records.h"
#include "engine/sort/selection_access.h"
#include "engine/sort/sort_services.h"
#include "engine/datafile/address_table.h"
#include "engine/datafile/allocation.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"

namespace {

constexpr int16_t kProgressIndexed = 21;
constexpr int16_t kProgressScan = 7;

bool gInSelection = false;
QueryEditorProc gEditor = nullptr;

using Bitmap = std::vector<uint8_t>;

struct Executor {
  QueryContext* q = nullptr;
  int32_t recordCount = 0;
  Bitmap result;
  Bitmap start;  // query in selection: the selection's records
  // Inside a transaction, the same for the records it created (bit n for
  // record 18000000 + n, createdCount bits).
  int32_t createdCount = 0;
  Bitmap created;
  Bitmap createdStart;
  bool inSelection = false;
  QueryPlan plan;
  QueryOutcome* out = nullptr;
};

void Combine(Bitmap* result, const Bitmap& found, uint8_t logic, bool inSelection,
             const Bitmap& start) {
  for (size_t i = 0; i < result->size() && i < found.size(); ++i) {
    switch (logic) {
      case kLogicOr:
        (*result)[i] |= found[i];
        if (inSelection) (*result)[i] &= start[i];
        break;
      case kLogicExcept: (*result)[i] &= uint8_t(~found[i]); break;
      default: (*result)[i] &= found[i]; break;
    }
  }
}

void InvertForTable(Bitmap* bits, int32_t count) {
  for (auto& b : *bits) b = uint8_t(~b);
  if ((count & 7) && !bits->empty()) bits->back() &= uint8_t((1 << (count & 7)) - 1);
}

void CopyFound(TbxHandle bits, Bitmap* found) {
  const CachePeek p(bits);
  if (p.data()) {
    std::memcpy(found->data(), p.data(), std::min<size_t>(found->size(), size_t(p.size())));
  }
}

// The records the index search of bounds finds (inside a transaction the
// created ones in *created, createdCount bits); false when the index cannot
// be searched (it cannot be taken, or a page cannot be read).
bool SearchIndex(int16_t table, int16_t index, IndexBounds* bounds, int32_t count, Bitmap* found,
                 int32_t createdCount, Bitmap* created) {
  found->assign(size_t((count + 7) / 8), 0);
  created->assign(size_t((createdCount + 7) / 8), 0);
  if (bounds->nothing) return true;
  if (CurrentIndexNumber() != 0 || !BeginIndexUpdate(index)) return false;
  const int16_t err =
      IndexQuery(table, &bounds->low, &bounds->high, bounds->lowStrict, bounds->highStrict, false);
  bool ok = err == 0;
  if (ok) {
    CopyFound(CurrentEngineProcess()->foundStored, found);
    if (createdCount > 0) CopyFound(CurrentEngineProcess()->foundTransaction, created);
  }
  IndexQueryReleaseFound();
  EndIndexUpdate();
  return ok;
}

// Answers the indexed prefix into x->result.  False when an index could not
// be searched: the caller then scans every line instead.
bool IndexedEvaluate(Executor* x) {
  const int16_t table = x->q->table;
  WorkProgressStart(kProgressIndexed);
  Bitmap found, foundCreated;
  bool ok = true;
  for (int32_t i = 0; i < x->plan.prefix && ok; ++i) {
    const PlannedLine& p = x->plan.lines[size_t(i)];
    if (p.closesPrevious) continue;
    const bool closed = i + 1 < x->plan.prefix && x->plan.lines[size_t(i + 1)].closesPrevious;
    IndexBounds bounds;
    if (!OperandIndexBounds(p.operand, closed ? &x->plan.lines[size_t(i + 1)].operand : nullptr,
                            &bounds) ||
        !SearchIndex(table, p.index, &bounds, x->recordCount, &found, x->createdCount,
                     &foundCreated)) {
      ok = false;
      break;
    }
    if (bounds.invert) {
      InvertForTable(&found, x->recordCount);
      InvertForTable(&foundCreated, x->createdCount);
    }
    const uint8_t logic = x->q->lines[size_t(i)].logic;
    Combine(&x->result, found, logic, x->inSelection, x->start);
    Combine(&x->created, foundCreated, logic, x->inSelection, x->createdStart);
    x->out->indexUsed = true;
    WorkProgressUpdate(i + 1, x->plan.prefix);
  }
  WorkProgressEnd();
  // Inverted searches and ORs can bring in numbers of deleted records (also
  // of records deleted in the transaction, or created there and deleted).
  if (ok) {
    ClearDeletedRecords(table, &x->result);
    QueryClearTransactionDeletions(table, &x->result);
    const Bitmap live = QueryCreatedLive(table);
    Combine(&x->created, live, kLogicAnd, false, live);
  }
  return ok;
}

bool RecordIsLive(int16_t table, int32_t record) {
  DataAddress address = 0;
  int32_t length = 0;
  return ReadRecordEntry(table, record, &address, &length) && address > 0 && length > 0;
}

// Loads record r and evaluates the lines on it; false when the scan stops
// (an error the process does not collect, in *error, or a stop request).
bool ScanOne(const Executor& x, RecordLineEvaluator* evaluator, int32_t r, int16_t* error) {
  const int16_t table = x.q->table;
  const TbxHandle desc = EngineTableDescriptor(table);
  TbxHandle record;
  const int16_t e = LoadRecord(desc, &record, r, table);
  if (e == 0 && record) {
    if (evaluator->Evaluate(record)) x.out->records.push_back(r);
  } else if (!CurrentEngineProcess()->collectErrors) {
    *error = e;
  }
  if (record) RecordDispose(desc, record);
  return *error == 0 && !WorkStopRequested();
}

// The candidates of the stored records as a handle for the sequential
// reader (the caller frees it); null without memory.
TbxHandle BitmapHandle(const Bitmap& bits) {
  const TbxHandle h = TbxHandleNew(int32_t(bits.size()));
  if (h && !bits.empty()) std::memcpy(TbxHandleDeref(h), bits.data(), bits.size());
  return h;
}

// Scan in data-file order: the cached candidates first, then the others read
// in address order by the sequential reader and evaluated on their packed
// images; a record handed out without an image is loaded when it is live.
bool ScanImages(const Executor& x, RecordLineEvaluator* evaluator, TbxHandle bitmap,
                int32_t candidates, int32_t* done, int16_t* error) {
  RecordReader reader;
  ReaderInitFromBitmap(&reader, x.q->table, bitmap);
  bool going = true;
  while (going) {
    TbxHandle image;
    const int32_t r = ReaderNext(&reader, &image);
    if (r < 0) break;
    if ((++*done & 255) == 0) WorkProgressUpdate(*done, candidates);
    if (image) {
      if (evaluator->EvaluateImage(image)) x.out->records.push_back(r);
      ReaderReleaseImage(&reader, image);
      going = !WorkStopRequested();
    } else if (RecordIsLive(x.q->table, r)) {
      going = ScanOne(x, evaluator, r, error);
    }
  }
  ReaderEnd(&reader);
  return going;
}

// Scan through the bitmap cursor: cached candidates first, then the others
// in record-number order, each live one loaded.
bool ScanCursor(const Executor& x, RecordLineEvaluator* evaluator, TbxHandle bitmap,
                int32_t candidates, int32_t* done, int16_t* error) {
  BitmapCursor cursor;
  BitmapCursorInit(&cursor, x.q->table, bitmap);
  bool going = true;
  while (going) {
    TbxHandle cached;
    const int32_t r = BitmapCursorNext(&cursor, &cached);
    if (r < 0) break;
    if ((++*done & 255) == 0) WorkProgressUpdate(*done, candidates);
    if (RecordIsLive(x.q->table, r)) going = ScanOne(x, evaluator, r, error);
  }
  BitmapCursorEnd(&cursor);
  return going;
}

// Record by record in record-number order.
bool ScanNumbers(const Executor& x, RecordLineEvaluator* evaluator, int32_t candidates,
                 int32_t* done, int16_t* error) {
  bool going = true;
  for (int32_t r = 0; r < x.recordCount && going; ++r) {
    if (x.result[size_t(r >> 3)] == 0) {
      r |= 7;
      continue;
    }
    if (!BitmapTest(x.result, r)) continue;
    if ((++*done & 255) == 0) WorkProgressUpdate(*done, candidates);
    if (!RecordIsLive(x.q->table, r)) continue;
    going = ScanOne(x, evaluator, r, error);
  }
  return going;
}

// Scans the candidates (x->result, then inside a transaction the created
// records in x->created) for the lines after the prefix.  Outside a
// transaction, with the table state's scan flag set, the stored candidates
// are met in data-file order: on their packed images when the table has no
// subrecords and every line is a plain field an image holds, else through the
// bitmap cursor.  Otherwise record by record.
int16_t SequentialEvaluate(Executor* x) {
  const int16_t table = x->q->table;
  RecordLineEvaluator evaluator(table, x->q->lines, x->q->paths, x->plan);
  const std::vector<int32_t> created = BitmapRecords(x->created, x->createdCount);
  int32_t candidates = int32_t(created.size());
  for (const uint8_t b : x->result) candidates += __builtin_popcount(b);
  WorkProgressStart(kProgressScan);
  int32_t done = 0;
  int16_t error = 0;
  bool going = true;
  const TableState* state = CurrentTableState(table);
  TbxHandle bitmap;
  if (!InTransaction() && state && state->scanByAddress) bitmap = BitmapHandle(x->result);
  if (bitmap) {
    const bool images = DescriptorView(EngineTableDescriptor(table)).HasSubrecords() == 0 &&
                        evaluator.PlainLinesOnImage();
    going = images ? ScanImages(*x, &evaluator, bitmap, candidates, &done, &error)
                   : ScanCursor(*x, &evaluator, bitmap, candidates, &done, &error);
    TbxHandleDispose(bitmap);
  } else {
    going = ScanNumbers(*x, &evaluator, candidates, &done, &error);
  }
  for (size_t i = 0; i < created.size() && going; ++i) {
    if ((++done & 255) == 0) WorkProgressUpdate(done, candidates);
    going = ScanOne(*x, &evaluator, kTransactionRecordBase + created[i], &error);
  }
  WorkProgressEnd();
  return error;
}

// A line on another table that the query's table does not reach through an
// automatic one relation, but that relates to the query's table through an
// automatic many relation, is read on the related records: it holds for a
// record when one of them matches.
void MarkRelatedManyLines(QueryContext* q, int32_t prefix) {
  const TbxHandle desc = EngineTableDescriptor(q->table);
  const DescriptorView view(desc);
  for (size_t i = size_t(prefix); i < q->lines.size(); ++i) {
    CriteriaLine& line = q->lines[i];
    line.relatedMany = 0;
    if (line.table == 0 || line.table == q->table || !EngineTable(line.table)) continue;
    bool one = false;
    for (int16_t f = 1; f <= view.FieldCount() && !one; ++f)
      one = view.RelatedTable(f) == line.table && RelationIsAutoOne(desc, f);
    if (!one && AutoManyFieldTo(line.table, q->table) > 0) line.relatedMany = 1;
  }
}

bool HasReadAccess(int16_t table) {
  const TableListEntry* entry = EngineTable(table);
  return entry && UserHasAccess(entry->accessGroups[0]);
}

// The starting candidates: every record of the table, or the selection's;
// inside a transaction without the records it deleted, and with those it
// created.
void StartBitmaps(Executor* x, const QueryOptions& o, bool* sparse) {
  x->result.assign(size_t((x->recordCount + 7) / 8), 0);
  x->createdCount = QueryCreatedCount(x->q->table);
  const Bitmap createdLive = QueryCreatedLive(x->q->table);
  *sparse = false;
  if (!o.inSelection) {
    x->result.assign(x->result.size(), 0xff);
    if ((x->recordCount & 7) && !x->result.empty()) {
      x->result.back() = uint8_t((1 << (x->recordCount & 7)) - 1);
    }
    QueryClearTransactionDeletions(x->q->table, &x->result);
    x->created = createdLive;
    return;
  }
  x->inSelection = true;
  std::vector<int32_t> selected;
  ReadTableSelection(x->q->table, &selected);
  x->created.assign(createdLive.size(), 0);
  for (int32_t r : selected) {
    if (r >= 0 && r < x->recordCount) BitmapPut(&x->result, r, true);
    const int32_t n = r - kTransactionRecordBase;
    if (n >= 0 && BitmapTest(createdLive, n)) BitmapPut(&x->created, n, true);
  }
  QueryClearTransactionDeletions(x->q->table, &x->result);
  x->start = x->result;
  x->createdStart = x->created;
  const int32_t live = RecordsInTable(x->q->table);
  const double density =
      selected.empty() || live <= 0 ? 0.0 : double(selected.size()) * 100000.0 / double(live);
  *sparse = density <= double(o.densityThreshold);
}

// The editor's lines go back to the caller: into its handles, when it gave
// them, with the line count negated.
void HandBackLines(const QueryContext& query, TbxHandle lines, TbxHandle paths,
                   int16_t* lineCount) {
  const auto n = int32_t(query.lines.size());
  *lineCount = int16_t(-n);
  if (lines && CacheHandleSetSize(lines, n * int32_t(sizeof(CriteriaLine))) == 0) {
    const CacheLocked l(lines);
    if (l.data()) std::memcpy(l.data(), query.lines.data(), size_t(n) * sizeof(CriteriaLine));
  }
  if (paths && CacheHandleSetSize(paths, n * int32_t(sizeof(QueryPathEntry))) == 0) {
    const CacheLocked p(paths);
    if (p.data()) std::memcpy(p.data(), query.paths.data(), size_t(n) * sizeof(QueryPathEntry));
  }
}

}  // namespace

void SetQueryInSelection(bool on) { gInSelection = on; }
bool QueryInSelection() { return gInSelection; }
void SetQueryEditorProc(QueryEditorProc proc) { gEditor = proc; }

int16_t QueryExecute(QueryContext* query, const QueryOptions& options, QueryOutcome* out) {
  *out = QueryOutcome{};
  const int16_t table = query->table;
  // The query reads its table and every table its lines reach.
  bool readable = HasReadAccess(table);
  for (const auto& line : query->lines) {
    // A table that does not exist makes its lines false, not the query refused.
    if (line.table != 0 && EngineTable(line.table) && !HasReadAccess(line.table)) readable = false;
  }
  if (!readable) return query->error = EngineSetError(kEngineErrNoReadAccess);
  Executor x;
  x.q = query;
  x.out = out;
  DataTableEntry entry;
  if (!GetTableEntry(table, &entry))
    return query->error = EngineSetError(kEngineErrBadRecordNumber);
  x.recordCount = std::max(entry.recordCount, 0);
  bool sparse = false;
  StartBitmaps(&x, options, &sparse);
  if (!query->run) return 0;
  const Bitmap startResult = x.result, startCreated = x.created;
  x.plan = PlanQuery(table, &query->lines, &query->paths, options.noIndexes || sparse);
  if (x.plan.prefix > 0 && !IndexedEvaluate(&x)) {
    out->indexUsed = false;
    if (x.plan.allIndexed) {
      // Every line was for an index and one of them could not be opened:
      // nothing is selected (records are never read for such a query).
      std::fill(x.result.begin(), x.result.end(), 0);
      std::fill(x.created.begin(), x.created.end(), 0);
    } else {
      // Lines are left to the scan anyway: every line is read from the
      // records, so none is lost with the index that failed.
      x.result = startResult;
      x.created = startCreated;
      x.plan = PlanQuery(table, &query->lines, &query->paths, true);
    }
  }
  out->indexedLines = x.plan.prefix;
  out->allIndexed = x.plan.allIndexed;
  int16_t error = 0;
  if (x.plan.allIndexed) {
    out->records = BitmapRecords(x.result, x.recordCount);
    const std::vector<int32_t> created = BitmapRecords(x.created, x.createdCount);
    // A bitmap selection holds stored records only.
    if (created.empty()) {
      WriteTableSelectionBitmap(table, x.result);
    } else {
      for (const int32_t n : created) out->records.push_back(kTransactionRecordBase + n);
      WriteTableSelection(table, out->records);
    }
  } else {
    MarkRelatedManyLines(query, x.plan.prefix);
    error = SequentialEvaluate(&x);
    WriteTableSelection(table, out->records);
  }
  TableReleaseCurrent(table);
  if (error != 0) EngineSetError(error);
  return query->error = error;
}

int16_t RunQuery(int16_t table, TbxHandle lines, TbxHandle paths, int16_t* lineCount) {
  QueryContext query;
  query.table = table;
  query.descriptor = EngineTableDescriptor(table);
  const bool fromEditor = *lineCount == 0;
  if (fromEditor) {
    query.lines.resize(1);
    query.paths.resize(1);
    query.run = gEditor && gEditor(&query);
    if (!query.run || query.lines.empty()) {
      query.run = false;
    }
  } else {
    const int32_t count = std::abs(*lineCount);
    const int32_t held =
        std::min(CacheHandleSize(lines) / int32_t(sizeof(CriteriaLine)),
                 paths ? CacheHandleSize(paths) / int32_t(sizeof(QueryPathEntry)) : count);
    const int32_t n = std::min(count, std::max(held, 0));
    query.lines.resize(size_t(n));
    query.paths.resize(size_t(n));
    if (n > 0) {
      const CacheLocked l(lines);
      if (l.data()) std::memcpy(query.lines.data(), l.data(), size_t(n) * sizeof(CriteriaLine));
      if (paths) {
        const CacheLocked p(paths);
        if (p.data()) std::memcpy(query.paths.data(), p.data(), size_t(n) * sizeof(QueryPathEntry));
      }
    }
    query.run = n > 0;
  }
  for (auto& l : query.lines) {
    if (l.valueType == kFieldBoolean) LineSetWord(&l, kFieldBoolean, LineWord(l) != 0 ? 1 : 0);
  }
  if (fromEditor && query.run) HandBackLines(query, lines, paths, lineCount);
  int16_t done = 0;
  if (query.run) {
    QueryOptions options;
    options.inSelection = gInSelection;
    QueryOutcome outcome;
    done = QueryExecute(&query, options, &outcome) == 0 ? 1 : 0;
  }
  gInSelection = false;
  CurrentEngineProcess()->queryResult = done;
  return done;
}
