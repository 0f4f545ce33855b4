#include "forms/entry/entry_filter.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "language/tokens/name_tables.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/dates_words.h"
#include "shell/debug/debug_log.h"

namespace {

constexpr TbxResType kNamedFilterType = TbxFourCC("STQz");
constexpr int32_t kNamedFilterEntry = 114;
constexpr int32_t kNamedFilterTextAt = 32;
constexpr int32_t kNamedFilterTextMax = 81;
constexpr int32_t kTemplateMax = 255;

const void* gLogScope = nullptr;
std::set<std::string> gLoggedNames;

void SetAll(uint8_t set[32]) { std::memset(set, 0xFF, 32); }
void Add(uint8_t set[32], uint8_t c) { set[c >> 3] = uint8_t(set[c >> 3] | (1u << (c & 7))); }
void AddRange(uint8_t set[32], uint8_t from, uint8_t to) {
  for (int c = from; c <= to; ++c) Add(set, uint8_t(c));
}

// The parser's state: what the next run takes when it starts.
struct ParseState {
  uint8_t placeholder = '_';
  uint8_t upper = 0;
  uint8_t set[32];
  std::vector<EntryFilterRun> runs;
  std::string templ;
  bool open = false;  // the last run may still grow
};

// The quoted list from text[i] (just after the opening quote); the index
// after the closing quote (or the end).
size_t ParseQuotedSet(const std::string& text, size_t i, uint8_t set[32]) {
  std::memset(set, 0, 32);
  const size_t close = text.find('"', i);
  const size_t end = close == std::string::npos ? text.size() : close;
  std::string list = text.substr(i, end - i);
  size_t from = 0;
  while (from <= list.size()) {
    size_t to = list.find(';', from);
    if (to == std::string::npos) to = list.size();
    const std::string item = list.substr(from, to - from);
    if (item.size() >= 3 && item[1] == '-' && item[0] != '-')
      AddRange(set, uint8_t(item[0]), uint8_t(item[2]));
    else if (!item.empty()) Add(set, uint8_t(item[0]));
    from = to + 1;
  }
  return close == std::string::npos ? text.size() : close + 1;
}

// The selector after "&" or "~" at text[i]; the index of what follows.
size_t ParseSelector(const std::string& text, size_t i, ParseState* s) {
  const uint8_t x = uint8_t(text[i]);
  switch (x) {
    case '9':
      std::memset(s->set, 0, 32);
      AddRange(s->set, '0', '9');
      return i + 1;
    case 'A':
      std::memset(s->set, 0, 32);
      AddRange(s->set, 'A', 'Z');
      return i + 1;
    case 'a':
      std::memset(s->set, 0, 32);
      AddRange(s->set, 'A', 'Z');
      AddRange(s->set, 'a', 'z');
      return i + 1;
    case '@':
      std::memset(s->set, 0, 32);
      AddRange(s->set, '0', '9');
      AddRange(s->set, 'A', 'Z');
      AddRange(s->set, 'a', 'z');
      return i + 1;
    case '"': return ParseQuotedSet(text, i + 1, s->set);
    case '#': return i;  // the "#" starts a run
    default: return i + 1;
  }
}

void AddPosition(ParseState* s, uint8_t kind, uint8_t shown) {
  if (int32_t(s->templ.size()) >= kTemplateMax) return;
  const int16_t at = int16_t(s->templ.size());
  if (!s->open || s->runs.empty() || s->runs.back().kind != kind) {
    EntryFilterRun run;
    run.kind = kind;
    run.first = at;
    if (kind == kFilterPlaceholderRun) {
      run.placeholder = s->placeholder;
      run.upper = s->upper;
      std::memcpy(run.set, s->set, 32);
    }
    s->runs.push_back(run);
  }
  s->runs.back().last = at;
  s->templ.push_back(char(shown));
  s->open = true;
}

ParseState Parse(const std::string& text) {
  ParseState s;
  SetAll(s.set);
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t c = uint8_t(text[i]);
    const bool last = i + 1 >= text.size();
    if (c == '#') {
      AddPosition(&s, kFilterPlaceholderRun, s.placeholder);
      ++i;
    } else if (c == '!') {
      s.open = false;
      if (!last) s.placeholder = uint8_t(text[i + 1]);
      i += 2;
    } else if (c == '&' || c == '~') {
      s.open = false;
      if (last) break;
      s.upper = c == '~' ? 1 : 0;
      i = ParseSelector(text, i + 1, &s);
    } else {
      AddPosition(&s, kFilterLiteralRun, c);
      ++i;
    }
  }
  return s;
}

TbxHandle StoreRuns(const std::vector<EntryFilterRun>& runs) {
  const int32_t size = kEntryFilterHeader + int32_t(runs.size() * sizeof(EntryFilterRun));
  const TbxHandle h = TbxHandleNew(size);
  if (!h) return h;
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(h));
  const int16_t count = int16_t(runs.size());
  const int16_t position = 0;
  std::memcpy(p, &count, 2);
  std::memcpy(p + 2, &position, 2);
  if (!runs.empty()) std::memcpy(p + kEntryFilterHeader, runs.data(), runs.size() * 40);
  return h;
}

EntryFilterRun AllCharacters() {
  EntryFilterRun run;
  SetAll(run.set);
  return run;
}

void NoteUnknownName(const std::string& name) {
  if (!gLoggedNames.insert(name).second || !DebugLogEnabled()) return;
  const std::string line = "Unknown entry filter |" + name + ": every character passes";
  DebugLogLine(line.c_str());
}

// Every run of a filter, read once (filters are short).
std::vector<EntryFilterRun> Runs(TbxHandle filter) {
  std::vector<EntryFilterRun> runs;
  const int16_t n = FilterEntryCount(filter);
  runs.resize(size_t(n));
  if (n > 0)
    std::memcpy(runs.data(), static_cast<const uint8_t*>(TbxHandleDeref(filter)) + 4,
                size_t(n) * 40);
  return runs;
}

// The index of the last run whose range holds position, -1 when none.
int32_t RunHolding(const std::vector<EntryFilterRun>& runs, int32_t position) {
  int32_t found = -1;
  for (size_t i = 0; i < runs.size(); ++i)
    if (runs[i].first <= position && position <= runs[i].last) found = int32_t(i);
  return found;
}

int32_t NextPlaceholderRun(const std::vector<EntryFilterRun>& runs, int32_t after) {
  for (int32_t i = after + 1; i < int32_t(runs.size()); ++i)
    if (runs[size_t(i)].kind == kFilterPlaceholderRun) return i;
  return -1;
}

int32_t PreviousPlaceholderRun(const std::vector<EntryFilterRun>& runs, int32_t before) {
  for (int32_t i = before - 1; i >= 0; --i)
    if (runs[size_t(i)].kind == kFilterPlaceholderRun) return i;
  return -1;
}

uint8_t Upcase(uint8_t c) { return CharUpcase(c); }

}  // namespace

// ---- parsing ----

bool FindNamedFilterIn(const uint8_t* b, int32_t size, TbxConstPString name, TbxPString out) {
  out[0] = 0;
  int16_t count = 0;
  if (size >= 2) std::memcpy(&count, b, 2);
  for (int32_t i = 0; i < count && 2 + int64_t(i + 1) * kNamedFilterEntry <= size; ++i) {
    const uint8_t* e = b + 2 + i * kNamedFilterEntry;
    unsigned char entry[32];
    entry[0] = std::min<uint8_t>(e[0], 31);
    std::memcpy(entry + 1, e + 1, entry[0]);
    if (CompareVariableNames(name, entry) != 0) continue;
    const uint8_t* text = e + kNamedFilterTextAt;
    out[0] = std::min<uint8_t>(text[0], kNamedFilterTextMax);
    std::memcpy(out + 1, text + 1, out[0]);
    return true;
  }
  return false;
}

bool FindNamedEntryFilter(TbxConstPString name, TbxPString out) {
  out[0] = 0;
  const int16_t before = PseudoCurResFile();
  if (gDatabaseFiles.structureRef != 0) PseudoUseResFile(gDatabaseFiles.structureRef);
  const TbxHandle filters = PseudoGet1Resource(kNamedFilterType, 0);
  bool found = false;
  if (filters) {
    const uint8_t state = TbxHandleGetState(filters);
    TbxHandleLock(filters);
    found = FindNamedFilterIn(static_cast<const uint8_t*>(TbxHandleDeref(filters)),
                              TbxHandleGetSize(filters), name, out);
    TbxHandleSetState(filters, state);
    PseudoReleaseResource(filters);
  }
  if (before != 0) PseudoUseResFile(before);
  return found;
}

void SetEntryFilterLogScope(const void* form) {
  if (form == gLogScope) return;
  gLogScope = form;
  gLoggedNames.clear();
}

TbxHandle ParseEntryFilter(TbxConstPString filter, TbxPString templ) {
  if (templ) templ[0] = 0;
  if (filter == nullptr || filter[0] == 0) return TbxHandle{};
  std::string text(reinterpret_cast<const char*>(filter + 1), filter[0]);
  if (text[0] == '|') {
    unsigned char name[256], found[256];
    name[0] = uint8_t(std::min<size_t>(text.size() - 1, 31));
    std::memcpy(name + 1, text.data() + 1, name[0]);
    const bool known = FindNamedEntryFilter(name, found);
    if (!known || found[0] == 0) {
      // The name keeps its meaning at run time: every character passes.
      if (!known) NoteUnknownName(std::string(reinterpret_cast<const char*>(name + 1), name[0]));
      return StoreRuns({AllCharacters()});
    }
    text.assign(reinterpret_cast<const char*>(found + 1), found[0]);
  }
  ParseState s = Parse(text);
  if (s.runs.empty()) {
    EntryFilterRun only;
    only.upper = s.upper;
    std::memcpy(only.set, s.set, 32);
    return StoreRuns({only});
  }
  if (templ) {
    templ[0] = uint8_t(s.templ.size());
    std::memcpy(templ + 1, s.templ.data(), s.templ.size());
  }
  return StoreRuns(s.runs);
}

void DisposeEntryFilter(TbxHandle filter) {
  if (filter) TbxHandleDispose(filter);
}

// ---- reading ----

int16_t FilterEntryCount(TbxHandle filter) {
  if (!filter) return 0;
  const int32_t size = TbxHandleGetSize(filter);
  if (size < kEntryFilterHeader) return 0;
  int16_t n = 0;
  std::memcpy(&n, TbxHandleDeref(filter), 2);
  const int32_t room = (size - kEntryFilterHeader) / int32_t(sizeof(EntryFilterRun));
  return int16_t(std::clamp<int32_t>(n, 0, room));
}

bool FilterRunAt(TbxHandle filter, int16_t index, EntryFilterRun* out) {
  if (index < 0 || index >= FilterEntryCount(filter)) return false;
  std::memcpy(out, static_cast<const uint8_t*>(TbxHandleDeref(filter)) + 4 + index * 40, 40);
  return true;
}

int16_t FilterPositionWord(TbxHandle filter) {
  if (!filter || TbxHandleGetSize(filter) < kEntryFilterHeader) return 0;
  int16_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(TbxHandleDeref(filter)) + 2, 2);
  return v;
}

void SetFilterPositionWord(TbxHandle filter, int16_t value) {
  if (!filter || TbxHandleGetSize(filter) < kEntryFilterHeader) return;
  std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(filter)) + 2, &value, 2);
}

bool IsSetOnlyFilter(TbxHandle filter) {
  EntryFilterRun run;
  return FilterEntryCount(filter) == 1 && FilterRunAt(filter, 0, &run) && run.first == -1;
}

bool FilterHasMask(TbxHandle filter) {
  return FilterEntryCount(filter) > 0 && !IsSetOnlyFilter(filter);
}

int32_t CountFilterPositions(TbxHandle filter) {
  if (!FilterHasMask(filter)) return -1;
  int32_t count = 0;
  for (const EntryFilterRun& run : Runs(filter))
    if (run.kind != kFilterLiteralRun) count += run.last - run.first + 1;
  return count;
}

// ---- typing, clicking and setting values ----

int16_t MaskedKey(TbxHandle filter, std::string* text, int32_t* caret, uint8_t key) {
  if (!FilterHasMask(filter)) return kMaskKeyRefused;
  const std::vector<EntryFilterRun> runs = Runs(filter);
  int32_t at = std::max(*caret, 0);
  const int32_t index = RunHolding(runs, at);
  const bool inside = index >= 0 && runs[size_t(index)].kind == kFilterPlaceholderRun;
  int16_t result = kMaskKeyTaken;
  if (!inside) {
    if (key != 8) return kMaskKeyLeft;
    int32_t lastRun = -1;
    for (size_t i = 0; i < runs.size(); ++i)
      if (runs[i].kind == kFilterPlaceholderRun) lastRun = int32_t(i);
    at = lastRun < 0 ? 0 : runs[size_t(lastRun)].last;
  } else {
    const EntryFilterRun& run = runs[size_t(index)];
    const bool movement = key == 8 || key == 127 || key == 28 || key == 29;
    if (!movement && run.upper) key = Upcase(key);
    if (!movement && (!run.Allows(key) || key == 30 || key == 31)) return kMaskKeyRefused;
    if (key != 28 && key != 29 && at >= 0 && at < int32_t(text->size()))
      (*text)[size_t(at)] = char(key == 8 || key == 127 ? run.placeholder : key);
    const bool back = key == 8 || key == 28;
    at += back ? -1 : 1;
    if (at < run.first) {
      const int32_t previous = PreviousPlaceholderRun(runs, index);
      at = previous < 0 ? run.first : runs[size_t(previous)].last;
    } else if (at > run.last) {
      const int32_t next = NextPlaceholderRun(runs, index);
      if (next >= 0) {
        at = runs[size_t(next)].first;
      } else if (key == 127) {
        at = run.last;
      } else {
        at = int32_t(text->size());
        result = kMaskKeyLeft;
      }
    }
  }
  *caret = at;
  SetFilterPositionWord(filter, int16_t(at));
  return result;
}

int32_t SnapMaskCaret(TbxHandle filter, int32_t caret, int32_t length) {
  if (!FilterHasMask(filter)) return caret;
  const std::vector<EntryFilterRun> runs = Runs(filter);
  int32_t lastRun = -1;
  for (size_t i = 0; i < runs.size(); ++i)
    if (runs[i].kind == kFilterPlaceholderRun) lastRun = int32_t(i);
  const int32_t index = RunHolding(runs, caret);
  int32_t at;
  if (index >= 0 && runs[size_t(index)].kind == kFilterPlaceholderRun) {
    at = caret;
  } else if (index >= 0) {
    const int32_t next = NextPlaceholderRun(runs, index);
    at = next >= 0 ? runs[size_t(next)].first : lastRun >= 0 ? runs[size_t(lastRun)].last : caret;
  } else {
    at = lastRun >= 0 ? runs[size_t(lastRun)].last : length;
  }
  SetFilterPositionWord(filter, int16_t(at));
  return at;
}

std::string LayValueIntoMask(TbxHandle filter, const std::string& templ, const std::string& value,
                             int32_t* caret) {
  // Without a mask the value is the text as it is.
  *caret = kCaretAtEnd;
  if (!FilterHasMask(filter)) return value;
  const std::vector<EntryFilterRun> runs = Runs(filter);
  std::string buffer = templ;
  int32_t run = NextPlaceholderRun(runs, -1);
  *caret = run < 0 ? kCaretAtEnd : runs[size_t(run)].first;
  int32_t target = run < 0 ? int32_t(buffer.size()) : runs[size_t(run)].first;
  for (const char ch : value) {
    if (run < 0) break;  // past the last run nothing more fits
    const EntryFilterRun& r = runs[size_t(run)];
    uint8_t c = uint8_t(ch);
    if (r.upper) c = Upcase(c);
    if (!r.Allows(c) || target < 0 || target >= int32_t(buffer.size())) continue;
    buffer[size_t(target++)] = char(c);
    if (target > r.last) {
      run = NextPlaceholderRun(runs, run);
      target = run < 0 ? int32_t(buffer.size()) : runs[size_t(run)].first;
    }
  }
  return buffer;
}

std::string ExtractMaskedText(TbxHandle filter, const std::string& text) {
  if (!FilterHasMask(filter)) return text;
  std::string out;
  for (const EntryFilterRun& run : Runs(filter)) {
    if (run.kind != kFilterPlaceholderRun) continue;
    for (int32_t p = run.first; p <= run.last && p < int32_t(text.size()); ++p)
      out.push_back(text[size_t(p)]);
  }
  return out;
}

std::string FilterThroughSet(TbxHandle filter, const std::string& text) {
  EntryFilterRun run;
  if (!FilterRunAt(filter, 0, &run)) return text;
  std::string out;
  for (const char c : text)
    if (run.Allows(uint8_t(c))) out.push_back(c);
  return out;
}

bool SetFilterPasses(TbxHandle filter, uint8_t* key) {
  EntryFilterRun run;
  if (!FilterRunAt(filter, 0, &run)) return true;
  const uint8_t k = *key;
  if (k == 8 || k == 127 || (k >= 28 && k <= 31)) return true;
  const uint8_t c = run.upper ? Upcase(k) : k;
  if (!run.Allows(c)) return false;
  *key = c;
  return true;
}

int32_t UnmaskedLengthLimit(TbxHandle filter) {
  const int16_t word = FilterHasMask(filter) ? 0 : FilterPositionWord(filter);
  return word > 0 ? word : kEntryTextLimit;
}

bool RefusedByLengthLimit(int32_t limit, int32_t length, bool selectionEmpty, uint8_t key) {
  if (!selectionEmpty || key == 8 || (key >= 28 && key <= 31)) return false;
  return length >= limit;
}
