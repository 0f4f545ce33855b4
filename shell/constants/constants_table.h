// The table of named constants of the language, filled from the 'QzK#'
// resources (load_constants.h) and read by the tokenizer and the executor.
//
// Each constant has a name (at most 31 characters: a longer name is kept
// under its first 31), a typed value and the place it came from (resource id
// and 1-based index of its string).  Names are looked up by the collated
// comparison of texts (the language's order), never as patterns, so a name
// longer than 31 characters is never found as it stands.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

// The value cell types a constant may have.
enum : int16_t {
  kConstantReal = 1,
  kConstantText = 2,
  kConstantLong = 9,
  kConstantFixedString = 24,
};

constexpr int32_t kConstantNameMax = 31;
constexpr int32_t kConstantFixedStringMax = 80;

struct QzConstant {
  unsigned char name[kConstantNameMax + 1] = {};  // length-prefixed
  int16_t type = kConstantLong;
  int32_t longValue = 0;
  double realValue = 0;
  std::string text;        // fixed string and text: Mac Roman bytes
  int16_t capacity = 0;    // fixed string: its capacity (length + 1)
  int16_t resourceId = 0;  // where it was defined
  int16_t index = 0;
};

class ConstantsTable : public VObject {
 public:
  ConstantsTable() = default;

  // Defines (or redefines) a constant under its name cut to 31 characters;
  // the place fields are cleared.  False when memory is short.
  bool Define(TbxConstPString name, const QzConstant& value);
  // The constant of that name, null when absent.  Valid until the next Define.
  QzConstant* Find(TbxConstPString name);
  const QzConstant* Find(TbxConstPString name) const;
  int32_t Count() const { return int32_t(constants_.size()); }

 private:
  std::vector<QzConstant> constants_;
};
