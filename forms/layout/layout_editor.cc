#include "forms/layout/layout_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/layout/layout_iterator.h"
#include "resources/runtime/string_lists.h"

namespace {

// Item 88 of list 374: a layer's name, with its number for "^".
constexpr int16_t kLayerNameList = 374, kLayerNameItem = 88;

void NameLayer(LayoutLayer& layer, int number) {
  unsigned char base[256];
  GetIndString(base, kLayerNameList, kLayerNameItem);
  std::string text(reinterpret_cast<const char*>(base + 1), base[0]);
  if (text.empty()) text = "Layer ^";
  const std::string digits = std::to_string(number);
  const size_t caret = text.find('^');
  if (caret != std::string::npos) text.replace(caret, 1, digits);
  else text += " " + digits;
  if (text.size() > 31) text.resize(31);
  layer.name[0] = uint8_t(text.size());
  std::memcpy(layer.name + 1, text.data(), text.size());
}

}  // namespace

void DeleteLayoutList(LayoutObject* first) {
  while (first) {
    LayoutObject* next = first->next;
    delete first;
    first = next;
  }
}

LayoutEditor::LayoutEditor(int16_t formNumber, int16_t, int16_t structureRef)
    : formNumber_(formNumber), structureRef_(structureRef), pages_(1) {
  for (int i = 0; i < 10; ++i) NameLayer(layers[i], i + 1);
}

LayoutEditor::~LayoutEditor() { Clear(); }

void LayoutEditor::Clear() {
  for (Page& p : pages_) DeleteLayoutList(p.first);
  pages_.assign(1, Page{});
  pageNames.clear();
  fontTable.clear();
}

void LayoutEditor::SetPageCount(int16_t n) {
  if (n < 0) n = 0;
  while (int16_t(pages_.size()) - 1 > n) {
    DeleteLayoutList(pages_.back().first);
    pages_.pop_back();
  }
  pages_.resize(size_t(n) + 1);
}

LayoutObject* LayoutEditor::PageFirst(int16_t page) const {
  return page >= 0 && page <= PageCount() ? pages_[size_t(page)].first : nullptr;
}
LayoutObject* LayoutEditor::PageLast(int16_t page) const {
  return page >= 0 && page <= PageCount() ? pages_[size_t(page)].last : nullptr;
}

void LayoutEditor::AppendToPage(int16_t page, LayoutObject* object) {
  if (!object) return;
  if (page < 0) page = 0;
  if (page > PageCount()) SetPageCount(page);
  Page& p = pages_[size_t(page)];
  object->next = nullptr;
  object->previous = p.last;
  object->parentGroup = nullptr;
  if (p.last) p.last->next = object;
  else p.first = object;
  p.last = object;
}

bool LayoutEditor::NameTaken(const unsigned char* name, const LayoutObject* except) const {
  for (int16_t page = 0; page <= PageCount(); ++page) {
    for (LayoutObjectIterator it(PageFirst(page), false, true, true); it.Current(); it.Next()) {
      const LayoutObject* o = it.Current();
      if (o != except && o->name[0] == name[0] && std::memcmp(o->name + 1, name + 1, name[0]) == 0)
        return true;
    }
  }
  return false;
}

void LayoutEditor::MakeNameUnique(LayoutObject* object) const {
  if (object->name[0] == 0 || !NameTaken(object->name, object)) return;
  std::string base(reinterpret_cast<const char*>(object->name + 1), object->name[0]);
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
  for (int n = 1; n < 100000; ++n) {
    const std::string digits = std::to_string(n);
    const std::string stem = base.substr(0, 31 - std::min<size_t>(digits.size(), 31));
    const std::string candidate = stem + digits;
    unsigned char p[32];
    p[0] = uint8_t(candidate.size());
    std::memcpy(p + 1, candidate.data(), candidate.size());
    if (!NameTaken(p, object)) {
      object->SetName(p);
      return;
    }
  }
}

std::vector<int16_t> LayoutEditor::CollectFonts() const {
  std::vector<int16_t> fonts;
  for (int16_t page = 0; page <= PageCount(); ++page) {
    for (LayoutObject* o = PageFirst(page); o; o = o->next) o->CollectFonts(fonts);
  }
  return fonts;
}
