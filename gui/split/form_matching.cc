#include "gui/split/form_matching.h"

#include <algorithm>
#include <cstring>

namespace {

struct MatchWalk {
  const FormObjectRefBase* designation;
  FormMatchRoutine routine;
  void* arguments[3];
};

bool VisitMatch(const FormObjectVisit& v, void* arg) {
  auto* walk = static_cast<MatchWalk*>(arg);
  if (v.object && v.object->MatchesDesignation(walk->designation))
    walk->routine(v.entry, v.position, v.onCurrentPage, walk->arguments[0], walk->arguments[1],
                  walk->arguments[2]);
  return true;
}

// The designation takes a name of at most 31 characters into its 32-byte
// field: a longer one is cut here, never written past it.
void CutName(TbxConstPString name, unsigned char out[32]) {
  std::memset(out, 0, 32);
  if (!name) return;
  const uint8_t length = std::min<uint8_t>(name[0], 31);
  out[0] = length;
  std::memcpy(out + 1, name + 1, length);
}

}  // namespace

void ForEachMatchingFormObject(FormSplitContext* context, const ValueCell* pointer,
                               TbxConstPString name, FormMatchRoutine routine, void* argument1,
                               void* argument2, void* argument3) {
  if (!context || !routine) return;
  unsigned char cut[32];
  CutName(name, cut);
  FormObjectRefBase* designation = context->MakeDesignation(pointer, cut);
  if (!designation) return;
  MatchWalk walk{designation, routine, {argument1, argument2, argument3}};
  context->WalkAllObjects(VisitMatch, &walk);
  context->ReleaseDesignation(designation);
}

namespace {

// Matching walks that need the visited object itself (not only its entry).
template <typename Fn>
void ForEachMatchingVisit(FormSplitContext* context, const ValueCell* pointer, TbxConstPString name,
                          Fn fn) {
  unsigned char cut[32];
  CutName(name, cut);
  FormObjectRefBase* designation = context->MakeDesignation(pointer, cut);
  if (!designation) return;
  struct Walk {
    const FormObjectRefBase* designation;
    Fn* fn;
  } walk{designation, &fn};
  context->WalkAllObjects(
      [](const FormObjectVisit& v, void* arg) {
        auto* w = static_cast<Walk*>(arg);
        if (v.object && v.object->MatchesDesignation(w->designation)) (*w->fn)(v);
        return true;
      },
      &walk);
  context->ReleaseDesignation(designation);
}

}  // namespace

void ApplyToMatchingFormObjects(FormSplitContext* context, const ValueCell* pointer,
                                TbxConstPString name, const int32_t* values, bool* changedOut) {
  bool changed = false;
  if (context) {
    ForEachMatchingVisit(context, pointer, name, [&](const FormObjectVisit& v) {
      context->MoveMatchedObject(v, values, &changed);
    });
    if (changed && context->IsShown()) {
      TbxRect visible{0, 0, 0, 0};
      context->GetVisibleRect(&visible);
      context->InvalRect(visible);
    }
  }
  if (changedOut) *changedOut = changed;
}

void GetMatchingObjectsBounds(FormSplitContext* context, const ValueCell* pointer,
                              TbxConstPString name, TbxRect* rectOut) {
  TbxRect bounds{32767, 32767, -32767, -32767};
  bool any = false;
  if (context) {
    ForEachMatchingVisit(context, pointer, name, [&](const FormObjectVisit& v) {
      const TbxRect r = v.object->GetDefinitionRect();
      bounds.top = std::min(bounds.top, r.top);
      bounds.left = std::min(bounds.left, r.left);
      bounds.bottom = std::max(bounds.bottom, r.bottom);
      bounds.right = std::max(bounds.right, r.right);
      any = true;
    });
  }
  if (rectOut) *rectOut = any ? bounds : TbxRect{0, 0, 0, 0};
}
