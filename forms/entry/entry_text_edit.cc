#include "forms/entry/entry_text_edit.h"

#include "platform/tbx_ports.h"

TbxTextEdit NewEntryTextEdit(const TbxRect& rect, int16_t font, int16_t size, int16_t style,
                             int16_t offset, bool /*creationFlag*/, void* /*owner*/) {
  TbxTextFont(font);
  TbxTextSize(size);
  TbxTextFace(style);
  TbxRect r = rect;
  r.top = int16_t(r.top - offset);
  r.bottom = int16_t(r.bottom - offset);
  const TbxTextEdit edit = TbxTextEditNewStyled(r, r);
  if (edit == 0) return 0;
  // The record takes the port's text settings as its style.
  TbxTextStyle s;
  s.font = font;
  s.size = size;
  s.face = style;
  TbxTextEditSetSelection(edit, 0, 0);
  TbxTextEditSetStyle(kTbxDoFont | kTbxDoFace | kTbxDoSize, s, false, edit);
  TbxTextEditRecalc(edit);
  TbxTextEditDeactivate(edit);
  TbxTextEditSetAlign(kTbxAlignLeft, edit);
  return edit;
}
