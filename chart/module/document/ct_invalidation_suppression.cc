#include "chart/module/document/ct_invalidation_suppression.h"

#include <cstdint>

#include "chart/neighbours/chart_neighbours.h"

namespace {

// The entries' own shapes around the program's empty routine, so that the
// platform calls a routine of the type it expects.
void NoRectInvalidation(const TbxRect* rect) { AfficheConfigN(reinterpret_cast<intptr_t>(rect)); }
void NoRegionInvalidation(const TbxRegion* region) {
  AfficheConfigN(reinterpret_cast<intptr_t>(region));
}

template <class F>
TbxDispatchRoutine AsRoutine(F routine) {
  return reinterpret_cast<TbxDispatchRoutine>(routine);
}

}  // namespace

void CtSuppressInvalidation(CtArea* /*area*/, CtSavedInvalidation* saved) {
  saved->rect = TbxDispatchEntryGet(kTbxToolboxEntry, kTbxTrapInvalRect);
  saved->region = TbxDispatchEntryGet(kTbxToolboxEntry, kTbxTrapInvalRgn);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRect, AsRoutine(&NoRectInvalidation));
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRgn, AsRoutine(&NoRegionInvalidation));
}

void CtRestoreInvalidation(CtArea* /*area*/, const CtSavedInvalidation& saved) {
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRect, saved.rect);
  TbxDispatchEntrySet(kTbxToolboxEntry, kTbxTrapInvalRgn, saved.region);
}
