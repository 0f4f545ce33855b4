// Drawing-procedure records: the standard record and the one a port uses.
#include "platform/tbx_procs.h"

#include "platform/tbx_picture_record.h"
#include "platform/tbx_port_state.h"

void TbxProcsSetStd(TbxProcs* procs) {
  if (!procs) return;
  *procs = TbxProcs{TbxStdText, TbxStdLine, TbxStdRect, TbxStdRRect, TbxStdOval,
                    TbxStdArc,  TbxStdPoly, TbxStdRgn,  TbxStdBits,  TbxStdComment};
}

void TbxProcsSetStdColor(TbxProcs* procs) { TbxProcsSetStd(procs); }

void TbxPortSetProcs(TbxPort port, const TbxProcs* procs) {
  if (tbx::PortRecord* p = tbx::FindPortRecord(port)) p->procs = procs;
}

const TbxProcs* TbxPortGetProcs(TbxPort port) {
  const tbx::PortRecord* p = tbx::FindPortRecord(port);
  return p ? p->procs : nullptr;
}

void TbxStdComment(int16_t kind, int16_t dataSize, const uint8_t* data) {
  if (tbx::PortRecord* p = tbx::CurrentPortRecord()) tbx::RecordComment(*p, kind, dataSize, data);
}

namespace tbx {

TbxProcs CurrentProcs() {
  TbxProcs procs;
  TbxProcsSetStd(&procs);
  const PortRecord* p = CurrentPortRecord();
  if (!p || !p->procs) return procs;
  const TbxProcs& own = *p->procs;
  if (own.text) procs.text = own.text;
  if (own.line) procs.line = own.line;
  if (own.rect) procs.rect = own.rect;
  if (own.r_rect) procs.r_rect = own.r_rect;
  if (own.oval) procs.oval = own.oval;
  if (own.arc) procs.arc = own.arc;
  if (own.poly) procs.poly = own.poly;
  if (own.rgn) procs.rgn = own.rgn;
  if (own.bits) procs.bits = own.bits;
  if (own.comment) procs.comment = own.comment;
  return procs;
}

}  // namespace tbx
