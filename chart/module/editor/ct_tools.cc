#include "chart/module/editor/ct_tools.h"

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/support/ct_memory.h"

namespace {

constexpr uint8_t kCreationKinds[kCtToolCount] = {0, 0, 2, 1, 1, 1, 2};

TbxHandle Prototype(int16_t tool) {
  if (tool == kCtToolOval) {
    const TbxHandle oval = CtNewShapeObject(nullptr, kCtOval);
    if (oval) {
      auto* bytes = static_cast<uint8_t*>(CtHandleData(oval));
      CtStore<int16_t>(bytes, kCtOvalStart, 0);
      CtStore<int16_t>(bytes, kCtOvalArc, 360);
    }
    return oval;
  }
  const TbxHandle rect = CtNewShapeObject(nullptr, kCtRectangle);
  if (rect)
    CtStore<int32_t>(static_cast<uint8_t*>(CtHandleData(rect)), kCtRectRadius,
                     tool == kCtToolRoundRect ? kCtRoundCornerRadius : 0);
  return rect;
}

}  // namespace

void CtSetUpToolTable(CtGlobals* g) {
  for (int16_t t = 0; t < kCtToolCount; ++t) {
    CtToolEntry& e = g->toolEntries[t];
    e = CtToolEntry{};
    e.creationKind = kCreationKinds[t];
    e.iconId = int16_t(kCtToolIconBase + t);
    // Sub-kinds: 0 arrow and 1 text of the tools that create nothing,
    // 0 line and 1 polygon of the traced ones.
    e.subKind[0] = t == kCtToolText ? 1 : 0;
    e.subKind[1] = t == kCtToolPolygon ? 1 : 0;
    if (e.creationKind == kCtToolDraggedFrame) e.prototype = Prototype(t);
  }
}

void CtDisposeToolTable(CtGlobals* g) {
  for (CtToolEntry& tool : g->toolEntries) {
    if (tool.creationKind == kCtToolDraggedFrame) CtDisposeObject(nullptr, &tool.prototype);
    tool.prototype = {};
  }
}
