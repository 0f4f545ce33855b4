#include "engine/query/query_editor_model.h"

#include <algorithm>
#include <cstring>

#include "engine/query/query_file.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_text.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr uint16_t kFieldFlagChoiceList = 0x1000;
constexpr int32_t kChoiceListWord = 46;
constexpr int16_t kDateFormatForLines = 4;
constexpr int16_t kTimeFormatForLines = 1;

std::string FromPString(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void ToPString(const std::string& s, unsigned char out[256]) {
  const size_t n = std::min<size_t>(s.size(), kLineAlphaMax);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

}  // namespace

void ParseLineValue(const std::string& text, uint8_t type, CriteriaLine* line) {
  unsigned char p[256] = {};
  ToPString(text, p);
  switch (type) {
    case kFieldAlpha:
    case kFieldText: LineSetAlpha(line, type, p); break;
    case kFieldReal: {
      double v = 0;
      PStrToReal(p, &v, false);
      LineSetReal(line, v);
      break;
    }
    case kFieldDate: {
      DateRec d;
      PStrToDate(p, &d);
      LineSetDate(line, d);
      break;
    }
    case kFieldBoolean:
    case kFieldInteger: LineSetWord(line, type, int16_t(PStrToLong(p))); break;
    case kFieldLongInteger: LineSetLong(line, type, PStrToLong(p)); break;
    case kFieldTime: {
      int32_t seconds = 0;
      PStrToTime(p, &seconds);
      LineSetLong(line, type, seconds);
      break;
    }
    case kFieldType25:
      std::memset(line->value, 0, sizeof line->value);
      line->valueType = type;
      break;
    default: break;
  }
}

std::string LineValueText(const CriteriaLine& line, uint8_t fieldType) {
  CriteriaLine l = line;
  if (fieldType != kLineNoValue && fieldType != l.valueType && l.valueType != kLineNoValue) {
    // Through text to the field's current type.
    const std::string text = LineValueText(line, kLineNoValue);
    ParseLineValue(text, fieldType, &l);
  }
  unsigned char out[256] = {};
  switch (l.valueType) {
    case kFieldAlpha:
    case kFieldText:
      return std::string(reinterpret_cast<const char*>(l.value + 1),
                         std::min<uint8_t>(l.value[0], kLineAlphaMax));
    case kFieldReal: {
      const double v = LineReal(l);
      RealToString(&v, out, false);
      return FromPString(out);
    }
    case kFieldDate: {
      const DateRec d = LineDate(l);
      if (!DateIsValid(d)) return "";
      DateToString(d, out, kDateFormatForLines);
      return FromPString(out);
    }
    case kFieldBoolean:
      GetIndString(out, kBooleanTextList, LineWord(l) != 0 ? 15 : 16);
      return FromPString(out);
    case kFieldInteger: NumToPString(LineWord(l), out); return FromPString(out);
    case kFieldLongInteger: NumToPString(LineLong(l), out); return FromPString(out);
    case kFieldTime: TimeToString(LineLong(l), out, kTimeFormatForLines); return FromPString(out);
    default: return "";
  }
}

QueryEditorModel::QueryEditorModel(QueryContext* query, bool inSelection)
    : query_(query), inSelection_(inSelection) {
  query_->paths.resize(query_->lines.size());
  SelectLine(Count() > 0 ? 1 : 0);
}

CriteriaLine QueryEditorModel::EmptyLine(bool first) const {
  CriteriaLine l;
  l.logic = first ? kLogicNone : kLogicAnd;
  return l;
}

uint8_t QueryEditorModel::FieldType(const CriteriaLine& line) const {
  const int16_t table = line.table == 0 ? query_->table : line.table;
  TbxHandle desc = EngineTableDescriptor(table);
  int16_t field = line.field;
  if (field < 0) return kLineNoValue;  // subtable fields: typed by their path
  const DescriptorView view(desc);
  return field >= 1 && field <= view.FieldCount() ? view.FieldType(field) : uint8_t(kLineNoValue);
}

void QueryEditorModel::SetUpMode() {
  mode_ = QueryValueMode::kText;
  if (selected_ < 1 || selected_ > Count()) return;
  const CriteriaLine& line = Line(selected_);
  const uint8_t type = FieldType(line);
  if (type == kFieldBoolean) {
    mode_ = QueryValueMode::kBoolean;
    return;
  }
  if (line.field <= 0) return;
  const int16_t table = line.table == 0 ? query_->table : line.table;
  const DescriptorView view(EngineTableDescriptor(table));
  const int32_t at = kDescriptorHeadBytes + (line.field - 1) * kFieldDescriptorBytes;
  const int16_t list = view.Get16(at + kChoiceListWord);
  if ((view.FieldFlags(line.field) & kFieldFlagChoiceList) && list != 0 && list != -1) {
    mode_ = QueryValueMode::kChoiceList;
  }
}

void QueryEditorModel::SelectLine(int32_t n) {
  selected_ = n >= 1 && n <= Count() ? n : 0;
  SetUpMode();
}

void QueryEditorModel::ClearAll() {
  query_->lines.clear();
  query_->paths.clear();
  selected_ = 0;
  query_->lines.push_back(EmptyLine(true));
  query_->paths.push_back(QueryPathEntry{});
  SetUpMode();
}

void QueryEditorModel::AddLine() {
  query_->lines.push_back(EmptyLine(query_->lines.empty()));
  query_->paths.push_back(QueryPathEntry{});
  SelectLine(Count());
}

void QueryEditorModel::InsertLine() {
  if (selected_ < 1 || selected_ > Count()) {
    AddLine();
    return;
  }
  const auto at = size_t(selected_ - 1);
  query_->lines.insert(query_->lines.begin() + long(at), EmptyLine(at == 0));
  query_->paths.insert(query_->paths.begin() + long(at), QueryPathEntry{});
  SetUpMode();
}

void QueryEditorModel::DeleteLine() {
  if (selected_ < 1 || selected_ > Count()) return;
  const auto at = size_t(selected_ - 1);
  query_->lines.erase(query_->lines.begin() + long(at));
  query_->paths.erase(query_->paths.begin() + long(at));
  SelectLine(std::min(selected_, Count()));
}

void QueryEditorModel::PickField(int16_t field, int16_t table, const QueryPathEntry& path,
                                 uint8_t comparator) {
  if (selected_ < 1) return;
  CriteriaLine& line = query_->lines[size_t(selected_ - 1)];
  line.field = path.count > 0 ? int16_t(-std::abs(field)) : field;
  line.table = table == query_->table ? int16_t(0) : table;
  line.comparator = comparator;
  query_->paths[size_t(selected_ - 1)] = path.count > 0 ? path : QueryPathEntry{};
  SetUpMode();
}

void QueryEditorModel::SetComparator(uint8_t comparator) {
  if (selected_ >= 1) query_->lines[size_t(selected_ - 1)].comparator = comparator;
}

void QueryEditorModel::SetLogic(uint8_t logic) {
  if (selected_ >= 1 && logic >= kLogicAnd && logic <= kLogicExcept) {
    query_->lines[size_t(selected_ - 1)].logic = logic;
  }
}

void QueryEditorModel::StoreText(const std::string& text) {
  if (selected_ < 1) return;
  CriteriaLine& line = query_->lines[size_t(selected_ - 1)];
  uint8_t type = FieldType(line);
  if (type == kLineNoValue) type = kFieldAlpha;
  ParseLineValue(text.substr(0, kLineAlphaMax), type, &line);
}

void QueryEditorModel::StoreBoolean(bool value) {
  if (selected_ < 1) return;
  LineSetWord(&query_->lines[size_t(selected_ - 1)], kFieldBoolean, value ? 1 : 0);
}

void QueryEditorModel::ReturnKey() {
  if (selected_ >= Count()) {
    AddLine();
  } else {
    SelectLine(selected_ + 1);
  }
}

QueryEditorButtons QueryEditorModel::Buttons() const {
  QueryEditorButtons b;
  if (Count() == 0) return b;
  const CriteriaLine& first = Line(1);
  const bool complete = first.field != 0 && first.comparator != 0;
  b.ok2 = complete;
  b.ok = complete && !inSelection_;
  return b;
}

std::vector<QuerySummaryRow> QueryEditorModel::Summary() const {
  std::vector<QuerySummaryRow> rows;
  for (int32_t n = 1; n <= Count(); ++n) {
    const CriteriaLine& line = Line(n);
    QuerySummaryRow row;
    const int16_t table = line.table == 0 ? query_->table : line.table;
    const DescriptorView view(EngineTableDescriptor(table));
    if (line.field > 0 && line.field <= view.FieldCount()) {
      unsigned char name[32];
      view.FieldName(line.field, name);
      row.field = FromPString(name);
    }
    row.logicItem = int16_t(line.logic + 1);
    row.comparatorItem = int16_t(line.comparator + 1);
    row.value = line.valueType == kLineNoValue ? "" : LineValueText(line, FieldType(line));
    rows.push_back(row);
  }
  return rows;
}

int16_t QueryEditorModel::Save(const TbxFileSpec& fileSpec) const {
  return WriteQueryFile(fileSpec, query_->table, query_->lines, query_->paths);
}

int16_t QueryEditorModel::Load(const TbxFileSpec& fileSpec) {
  const int16_t err = ReadQueryFile(fileSpec, query_->table, &query_->lines, &query_->paths);
  SelectLine(Count() > 0 ? 1 : 0);
  return err;
}
