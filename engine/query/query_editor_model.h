// The model of the query editor ("Search Form"): the lines of the query
// context being edited, the selected line, what each of the form's objects
// does to them, the four-column summary and the enabled state of the run
// buttons.  The form itself (its lists, popups and events) runs on the
// forms layer, which calls these operations and shows what they answer.
//
// Lines are numbered from 1 here as in the summary (0: none selected).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/query/criteria_line.h"
#include "engine/query/query_execute.h"
#include "engine/records/record_buffer.h"
#include "platform/tbx_files.h"

// String lists of the editor's texts.
constexpr int16_t kComparatorTextList = 37;  // item comparator + 1
constexpr int16_t kLogicTextList = 38;       // item logic + 1
constexpr int16_t kBooleanTextList = 1060;   // 15 true, 16 false
constexpr int16_t kQueryLoadErrorCode = 37;
constexpr int16_t kQuerySaveErrorCode = 38;

struct QuerySummaryRow {
  std::string field;           // "sfields": the field's name
  int16_t logicItem = 0;       // "slogic": item of list 38
  int16_t comparatorItem = 0;  // "scomp": item of list 37
  std::string value;           // "sval"
};

struct QueryEditorButtons {
  bool ok = false;   // "Bok": run on the whole table
  bool ok2 = false;  // "bOK2": run within the selection
};

// How the value of the selected line is entered.
enum class QueryValueMode { kText, kBoolean, kChoiceList };

class QueryEditorModel {
 public:
  // Edits query (the caller's); inSelection disables "Bok".
  QueryEditorModel(QueryContext* query, bool inSelection);

  int32_t Count() const { return int32_t(query_->lines.size()); }
  int32_t Selected() const { return selected_; }
  const CriteriaLine& Line(int32_t n) const { return query_->lines[size_t(n - 1)]; }
  QueryValueMode Mode() const { return mode_; }

  // "bClearAll": no lines, nothing selected, then one empty line.
  void ClearAll();
  // "badd": an empty line at the end (logic AND, none when it is the first),
  // selected.
  void AddLine();
  // "bins": an empty line before the selected one (as "badd" without a
  // selected line or past the end).
  void InsertLine();
  // "bdel": removes the selected line; the line at the smaller of the old
  // row and the new count is selected (none when no line is left).
  void DeleteLine();
  // A row picked in the summary or line n shown in the editing objects.
  void SelectLine(int32_t n);
  // A field picked in "lfields": the selected line's field (negative with a
  // path when it lies in a subtable) and table (0 for the editor's table);
  // the comparator the one chosen in "lcomp".
  void PickField(int16_t field, int16_t table, const QueryPathEntry& path, uint8_t comparator);
  void SetComparator(uint8_t comparator);
  void SetLogic(uint8_t logic);
  // The value objects' content stored into the selected line: text (at most
  // 80 characters) converted to the field's type, or the radio value in
  // boolean mode.
  void StoreText(const std::string& text);
  void StoreBoolean(bool value);
  // Return in "rechval": on the last line a new line is added, otherwise
  // the next line is selected.
  void ReturnKey();

  QueryEditorButtons Buttons() const;
  std::vector<QuerySummaryRow> Summary() const;

  // "bsave" / "bload" on a chosen file.  0 or the error (reported by the
  // caller with code 38 / 37 and the file name); a failed load leaves no
  // lines.
  int16_t Save(const TbxFileSpec& fileSpec) const;
  int16_t Load(const TbxFileSpec& fileSpec);

 private:
  uint8_t FieldType(const CriteriaLine& line) const;
  void SetUpMode();
  CriteriaLine EmptyLine(bool first) const;

  QueryContext* query_;
  bool inSelection_;
  int32_t selected_ = 0;
  QueryValueMode mode_ = QueryValueMode::kText;
};

// The line's value as text for its field type (fieldType; 5 to take the
// line's own): alpha and text as they are, reals formatted, valid dates in
// format 4 (an invalid one gives ""), booleans items 15 / 16 of list 1060,
// integers in decimal, times in time format 1.
std::string LineValueText(const CriteriaLine& line, uint8_t fieldType);
// Text converted to a value of type stored in line (its value type set);
// type 25 is left empty, types above 25 leave the line untouched.
void ParseLineValue(const std::string& text, uint8_t type, CriteriaLine* line);
