#include "chart/module/routines/ct_link_dialogs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/module/dialogs/ct_dialog_support.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_doc_objects_io.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kPublishTitle = 25;
constexpr int32_t kMaxLinks = 32000;

struct LinkChoice {
  uint8_t name[32];
  TbxResType kind;
};

// Names compared without regard to letter case or diacritics.
bool SameName(const uint8_t* a, const uint8_t* b) { return CtSameName(a, b); }

void AddOnce(std::vector<LinkChoice>* out, const uint8_t* name, TbxResType kind) {
  if (name[0] == 0) return;
  for (const LinkChoice& c : *out)
    if (SameName(c.name, name)) return;
  LinkChoice c{};
  c.name[0] = uint8_t(std::min<int32_t>(name[0], kCtMaxLinkName));
  std::memcpy(c.name + 1, name + 1, c.name[0]);
  c.kind = kind;
  out->push_back(c);
}

// The links of the selected objects, groups searched.
void SelectedLinks(CtArea* area, TbxHandle list, bool all, std::vector<LinkChoice>* out) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle object = CtListAt(list, i);
    const CtDocObject* o = CtObjectOf(object);
    if (o == nullptr) continue;
    const bool selected = all || (o->flags & kCtSelected) != 0;
    if (selected) {
      CtObjectLink link{};
      CtGetObjectLink(area, &link, object);
      AddOnce(out, link.name, link.type);
    }
    if (CtObjectKindOf(object) == kCtGroup)
      SelectedLinks(area, CtObjectHandleField(object, kCtGroupMembers), selected, out);
  }
}

void AreaLinks(CtArea* area, std::vector<LinkChoice>* out) {
  for (TbxHandle p = area->linkList; p && CtHandleSize(p) > kCtPubName;) {
    const auto* bytes = static_cast<const uint8_t*>(CtHandleData(p));
    TbxResType kind = 0;
    std::memcpy(&kind, bytes + kCtPubType, sizeof kind);
    AddOnce(out, bytes + kCtPubName, kind);
    std::memcpy(&p, bytes + kCtPubNext, sizeof p);
  }
}

void KindText(TbxResType kind, uint8_t out[5]) {
  out[0] = 4;
  for (int i = 0; i < 4; ++i) out[1 + i] = uint8_t(kind >> (24 - 8 * i));
}

}  // namespace

bool CtPublishLinkDialog(TbxPString name) {
  name[0] = 0;
  CtDialog d;
  if (!d.Open("ct_HLPublish", kPublishTitle)) return false;
  while (d.Step()) {
  }
  if (!d.cancelled()) CtHostGetDialogString(d.dialog(), "vName", name);
  if (d.cancelled()) name[0] = 0;
  name[0] = uint8_t(std::min<int32_t>(name[0], kCtMaxLinkName));
  return name[0] != 0;
}

bool CtChooseLinkDialog(CtArea* area, int16_t mode, TbxPString name, TbxResType* kind) {
  name[0] = 0;
  std::vector<LinkChoice> links;
  if (area != nullptr) {
    if (mode == 1) SelectedLinks(area, area->objectList, false, &links);
    else AreaLinks(area, &links);
  }
  CtDialog d;
  const int32_t context = d.context();
  uint8_t title[256] = {0};
  TbxStringListGetItem(title, kCtTitleList, mode);
  CtHostSetDialogString(context, "vTitle", title);
  CtHostNewFixedArray(context, "vList");
  CtHostNewFixedArray(context, "vTyp");
  for (const LinkChoice& c : links) {
    uint8_t k[5];
    KindText(c.kind, k);
    CtHostAppendToArray(context, "vList", kMaxLinks, c.name);
    CtHostAppendToArray(context, "vTyp", kMaxLinks, k);
  }
  CtHostSetDialogLong(context, "vList", 0);
  if (!d.OpenWithTitle("ct_HLChoose", title)) return false;
  const int32_t dialog = d.dialog();
  CtHostEnableObject(dialog, "vOK", false);
  while (d.Step()) {
    const int32_t chosen = CtHostGetDialogLong(dialog, "vList");
    CtHostSetDialogLong(dialog, "vTyp", chosen);
    CtHostEnableObject(dialog, "vOK", chosen >= 1 && chosen <= int32_t(links.size()));
  }
  const int32_t chosen = CtHostGetDialogLong(dialog, "vList");
  if (d.cancelled() || chosen < 1 || chosen > int32_t(links.size())) return false;
  const LinkChoice& c = links[size_t(chosen - 1)];
  std::memcpy(name, c.name, size_t(c.name[0]) + 1);
  if (kind != nullptr) *kind = c.kind;
  return true;
}

bool CtChooseLinkDialog(int16_t mode, TbxPString name) {
  CtArea* area = gCtGlobals != nullptr ? CtAreaOf(gCtGlobals->currentArea) : nullptr;
  return CtChooseLinkDialog(area, mode, name);
}
