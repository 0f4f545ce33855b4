// VPrintingFormContext: the form context of a form being printed.  Its
// areas are the bands a printed form is cut into: the header, the footer,
// the detail band, the break bands (the last level first) and the further
// header bands.  Each keeps where it was last printed on the page (-1 before
// it is printed), which a method running while the form prints asks for by
// area number (command 708).
//
// The area table: index 0 the header (area 100), 1 the footer (200), 2 the
// detail band (0), 3 to 2 + m the break bands (areas 299 + m down to 300),
// 13 to 12 + n the further headers (201 to 200 + n); up to 10 breaks.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/context/form_context.h"

struct MethodExecContext;

class VPrintingFormContext : public VFormContext {
 public:
  static constexpr int16_t kMaxBreaks = 10;
  static constexpr int16_t kFirstHeaderIndex = 13;

  // A form of table (its descriptor) printed with breaks (m, at most 10)
  // and headers (n) further bands; no area printed yet.
  VPrintingFormContext(TbxHandle tableDescriptor, int16_t breaks, int16_t headers);

  int16_t break_count() const { return breaks_; }
  int16_t header_count() const { return headers_; }
  // The size of the area table (13 + n).
  int16_t AreaCount() const { return int16_t(positions_.size()); }
  // Whether the form has the area of that index.
  bool HasArea(int16_t index) const;
  // Where the area was last printed (-1 before, or for an area the form
  // lacks).
  int32_t AreaPosition(int16_t index) const;
  // The printing notes where it put an area on the page.
  void SetAreaPosition(int16_t index, int32_t position);

 private:
  int16_t breaks_;
  int16_t headers_;
  std::vector<int32_t> positions_;
};

// The printing context a method runs for: its form context when that is a
// live printing one; null otherwise.
VPrintingFormContext* PrintingContextOf(const MethodExecContext* context);
