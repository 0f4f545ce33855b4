// The state of the layout reader and writer that travels between chunks:
// the current 'FONT' and 'DRAW' values, the pending entry information record
// from 'SATT', the version, and on writing the last property chunks written
// and the fonts used.
//
// Property chunks (payloads in the stream's byte order):
//   'FONT' 12  font id, size, justification, face, style sheet (-1 none),
//              the style sheet's line height (16-bit each); 8 bytes or less:
//              no style sheet
//   'DRAW' 32  fill pattern (8, raw), border pattern (8, raw), pen width,
//              pen height (16-bit), foreground, background (32-bit), filled,
//              has border, hairline, a zero pad byte; of another size the
//              colours are two 16-bit colour indexes
//   'Thm#'     32-bit count n, n 32-bit theme numbers, last list element first
#pragma once

#include <cstdint>
#include <vector>

#include "forms/layout/chunk_io.h"
#include "platform/tbx_types.h"

class LayoutObject;
class LayoutEditor;

struct LayoutFontValues {
  int16_t fontId = 0, fontSize = 12, justification = 0, face = 0, styleSheet = -1, lineHeight = 0;
  bool operator==(const LayoutFontValues&) const = default;
};

struct LayoutDrawValues {
  uint8_t fillPattern[8] = {0};
  uint8_t borderPattern[8] = {0};
  int16_t penWidth = 1, penHeight = 1;
  int32_t foreColor = 0, backColor = 0x00FFFFFF;
  uint8_t filled = 0, hasBorder = 1, hairline = 0;
  bool operator==(const LayoutDrawValues&) const = default;
};

struct LayoutReadState {
  LayoutFontValues font;
  LayoutDrawValues draw;
  TbxHandle pendingEntryInfo;  // owned until an editable object takes it
  int16_t version = 3;
  int16_t tableCount = 0;  // 0: table numbers are not checked
  int16_t formTable = 0;   // the form's table
  LayoutEditor* editor = nullptr;
  // The level an object chunk was read from, while its object reads it (a
  // list box reads its settings chunks that follow).
  IFFContext* level = nullptr;
  ~LayoutReadState();
};

class LayoutWriter {
 public:
  LayoutWriter(IFFContext* context, bool swap, LayoutEditor* editor)
      : context_(context), swap_(swap), editor_(editor) {}
  IFFContext* context() { return context_; }
  void set_context(IFFContext* context) { context_ = context; }
  bool swap() const { return swap_; }
  LayoutEditor* editor() const { return editor_; }
  // Emits 'FONT' and 'DRAW' only when the values differ from the last ones
  // written (or when forced).
  int16_t WriteFont(const LayoutFontValues& font, bool force = false);
  int16_t WriteDraw(const LayoutDrawValues& draw, bool force = false);
  const LayoutDrawValues& last_draw() const { return lastDraw_; }
  // Writes a payload chunk.
  int16_t Chunk(uint32_t id, const ChunkOut& out) { return WritePayloadChunk(context_, id, out); }
  void AddFont(int16_t font);
  const std::vector<int16_t>& fonts() const { return fonts_; }
  bool include_methods = false;
  int16_t formTable = 0;

 private:
  IFFContext* context_;
  bool swap_;
  LayoutEditor* editor_;
  LayoutFontValues lastFont_;
  LayoutDrawValues lastDraw_;
  bool fontWritten_ = false, drawWritten_ = false;
  std::vector<int16_t> fonts_;
};

// 'FONT' and 'DRAW' payloads.
void ReadFontChunk(ChunkIn& in, LayoutFontValues* font);
void ReadDrawChunk(ChunkIn& in, LayoutDrawValues* draw);
// 'Thm#': the writer puts the last element first; the reader appends in
// stream order and then turns the list back, so a list reads back as stored.
int16_t WriteThemes(LayoutWriter& writer, const LayoutObject& object);
int16_t ReadThemes(ChunkIn& in, LayoutObject* object);
