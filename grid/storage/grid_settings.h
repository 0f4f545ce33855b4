// A grid's settings apart from its view: what the two stored forms carry
// (grid_stream.h, grid_chunks.h).  A reader fills a GridSettings that starts
// from the view's present settings and builds its columns apart, so that the
// view takes them only when the whole read succeeded; on a failure the view is
// as it was and everything read so far is freed with the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/model/grid_column.h"
#include "grid/model/grid_style.h"

// The row bindings: style, colour, background.
constexpr int kGridRowBindings = 3;
// No grid has more columns than a 16-bit column number reaches.
constexpr int32_t kGridMaxColumns = 32767;

struct GridSettings {
  // Read: the columns made; write: unused (see GridWriteSource).
  std::vector<std::unique_ptr<VGridColumn>> columns;
  int16_t defaultRowHeight = 20;
  int16_t headerHeight = 20;
  uint8_t headersShown = 1;
  uint8_t horizontalBars = 1;
  uint8_t verticalBars = 1;
  uint8_t sortOnHeaderClick = 1;
  int16_t selectionMode = 3;
  uint8_t rowDragAllowed = 1;
  VGridFont font;
  VGridColor colors;
  // The binding names, "<>" in front of an interprocess variable; empty when
  // the binding is absent.
  std::string rowBindings[kGridRowBindings];
  int32_t fixedColumns = 0;
  uint8_t horizontalLines = 1;
  uint8_t verticalLines = 1;
  int32_t horizontalLineColor = -1;
  int32_t verticalLineColor = -1;
};

// What a writer writes: the settings, the view's columns in order and the
// width each is stored with (a stretched column's own width).
struct GridWriteSource {
  const GridSettings* settings = nullptr;
  std::vector<const VGridColumn*> columns;
  std::vector<int16_t> widths;
};
