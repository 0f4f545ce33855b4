#include "language/dialogs/dialog_objects.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "language/dialogs/dialog_accessors.h"
#include "language/tokens/name_tables.h"
#include "shell/windows/pending_updates.h"
#include "shell/windows/scope_savers.h"

namespace {

constexpr uint8_t kTextObject = 5, kVariableObject = 9, kGroupBox = 20;
constexpr int16_t kListDisplay = 11;

struct Found {
  int16_t page;
  int32_t index;
  DialogFormObject object;
};

// An object visit: (page, index, the object) -> true to stop the walk.
using Visit = std::function<bool(const Found&)>;

bool NamesMatch(const unsigned char* a, const char* b) {
  unsigned char n[256];
  CStringToPString(b, n);
  return CompareVariableNames(a, n) == 0;
}

// Every object of the form, pages from the last to the first; pageSetOnly:
// nothing on a form whose record is not a page set.
void Walk(DialogContext* context, bool pageSetOnly, const Visit& visit) {
  DialogFormInfo info;
  if (DialogFields(context) == nullptr || !context->engine->FormInfo(context->form, &info)) return;
  if (pageSetOnly && !info.pageSet) return;
  for (int16_t page = info.pageCount; page >= 1; --page) {
    const int32_t count = context->engine->ObjectCount(context->form, page);
    for (int32_t i = 0; i < count; ++i) {
      Found f{page, i, {}};
      if (context->engine->GetObject(context->form, page, i, &f.object) && visit(f)) return;
    }
  }
}

// The variable objects of the variable.
void WalkVariable(DialogContext* context, const char* variableName, const Visit& visit) {
  Walk(context, true, [&](const Found& f) {
    return f.object.type == kVariableObject && NamesMatch(f.object.variableName, variableName) &&
           visit(f);
  });
}

void WalkObjectName(DialogContext* context, const char* objectName, const Visit& visit) {
  Walk(context, false,
       [&](const Found& f) { return NamesMatch(f.object.objectName, objectName) && visit(f); });
}

void Redraw(DialogContext* context, const TbxRect& rect) {
  const TbxNativeWindow window = DialogWindow(context);
  if (window != 0) WindowInvalRect(window, rect);
}

DialogFormEngine* EngineOf(DialogContext* context) {
  return DialogFields(context) != nullptr ? context->engine : nullptr;
}

}  // namespace

void DialogObjectRectByName(DialogContext* context, const char* objectName, TbxRect* out) {
  *out = TbxRect{0, 0, 0, 0};
  WalkObjectName(context, objectName, [&](const Found& f) {
    *out = f.object.rect;
    return true;
  });
}

void DialogObjectRectByVariable(DialogContext* context, const char* variableName, TbxRect* out) {
  *out = TbxRect{0, 0, 0, 0};
  WalkVariable(context, variableName, [&](const Found& f) {
    *out = f.object.rect;
    return true;
  });
}

void SetObjectsEnabledByName(DialogContext* context, const char* variableName, bool enable) {
  WalkVariable(context, variableName, [&](const Found& f) {
    context->engine->SetObjectEnterable(context->form, f.page, f.index, enable);
    return false;
  });
}

void SetObjectsVisibleByName(DialogContext* context, const char* variableName, bool visible) {
  WalkVariable(context, variableName, [&](const Found& f) {
    context->engine->SetObjectHidden(context->form, f.page, f.index, !visible);
    return false;
  });
}

void SetObjectsVisibleByObjectName(DialogContext* context, const char* objectName, bool visible) {
  WalkObjectName(context, objectName, [&](const Found& f) {
    context->engine->SetObjectHidden(context->form, f.page, f.index, !visible);
    return false;
  });
}

void DialogSetObjectTitlesByVariable(DialogContext* context, const char* variableName,
                                     TbxConstPString title) {
  WalkVariable(context, variableName, [&](const Found& f) {
    context->engine->SetObjectText(context->form, f.page, f.index, DialogObjectText::kTitle, title);
    return false;
  });
}

void DialogGetObjectFontByVariable(DialogContext* context, const char* variableName, uint8_t* style,
                                   int16_t* fontNumber, int16_t* size, uint8_t* fourth) {
  WalkVariable(context, variableName, [&](const Found& f) {
    *style = f.object.style;
    *fontNumber = f.object.fontNumber;
    *size = f.object.fontSize;
    *fourth = f.object.fontExtra;
    return false;
  });
}

void DialogSetObjectValueByVariable(DialogContext* context, const char* variableName,
                                    int32_t value) {
  if (EngineOf(context) == nullptr) return;
  StPortSetter port(DialogPort(context));
  WalkVariable(context, variableName, [&](const Found& f) {
    context->engine->SetObjectValue(context->form, f.page, f.index, value);
    Redraw(context, f.object.rect);
    return false;
  });
}

void DialogSetObjectShortsByVariable(DialogContext* context, const char* variableName,
                                     int16_t first, int16_t second) {
  WalkVariable(context, variableName, [&](const Found& f) {
    context->engine->SetObjectShorts(context->form, f.page, f.index, first, second);
    return false;
  });
}

void DialogSetObjectColorsByVariable(DialogContext* context, const char* variableName,
                                     const uint8_t block[12], bool firstSlot) {
  WalkVariable(context, variableName, [&](const Found& f) {
    if (f.object.displayType == 0)
      context->engine->SetObjectColors(context->form, f.page, f.index, block, firstSlot);
    return false;
  });
}

void DialogSetObjectInfoTextByVariable(DialogContext* context, const char* variableName,
                                       TbxConstPString text) {
  WalkVariable(context, variableName, [&](const Found& f) {
    context->engine->SetObjectInfoText(context->form, f.page, f.index, text);
    return false;
  });
}

void DialogSetObjectBoundByVariable(DialogContext* context, const char* variableName, bool first,
                                    const uint8_t cell[12]) {
  WalkVariable(context, variableName, [&](const Found& f) {
    context->engine->SetObjectBound(context->form, f.page, f.index, first, cell);
    return false;
  });
}

void DialogSetObjectFormatByVariable(DialogContext* context, const char* variableName,
                                     TbxConstPString format) {
  WalkVariable(context, variableName, [&](const Found& f) {
    context->engine->SetObjectFormat(context->form, f.page, f.index, format);
    return false;
  });
}

void DialogSetObjectTitle(DialogContext* context, const char* name, bool byVariable,
                          TbxConstPString text) {
  if (EngineOf(context) == nullptr || context->closed) return;
  DialogContextScope inside(context);
  StPortSetter port(DialogPort(context));
  const Visit set = [&](const Found& f) {
    DialogObjectText kind = DialogObjectText::kTitle;
    if (f.object.type == kTextObject || f.object.type == kGroupBox) kind = DialogObjectText::kText;
    else if (f.object.type != kVariableObject) return false;
    else if (f.object.displayType >= 18 && f.object.displayType <= 20)
      kind = DialogObjectText::kButtonTitle;
    context->engine->SetObjectText(context->form, f.page, f.index, kind, text);
    Redraw(context, f.object.rect);
    return false;
  };
  if (byVariable) WalkVariable(context, name, set);
  else WalkObjectName(context, name, set);
}

void* FindListObjectOfVariable(DialogContext* context, const char* variableName) {
  void* live = nullptr;
  // Lists are found on a form of a single object list too.
  Walk(context, false, [&](const Found& f) {
    if (f.object.type != kVariableObject || f.object.displayType != kListDisplay ||
        !NamesMatch(f.object.variableName, variableName))
      return false;
    live = context->engine->LiveObject(context->form, f.page, f.index);
    return true;
  });
  return live;
}

bool DialogSetListVariable(DialogContext* context, const char* name, int32_t value, int32_t extra) {
  char counter[32];
  const size_t n = std::min<size_t>(std::strlen(name), 30);
  std::memcpy(counter, name, n);
  counter[n] = '#';
  counter[n + 1] = 0;
  DialogSetLongVariable(context, counter, value);
  if (extra == 0 || EngineOf(context) == nullptr) return false;
  bool stored = false;
  Walk(context, false, [&](const Found& f) {
    if (f.object.type != kVariableObject || f.object.displayType != kListDisplay ||
        !NamesMatch(f.object.variableName, name))
      return false;
    context->engine->SetListObjectValue(context->form, f.page, f.index, extra);
    stored = true;
    return true;
  });
  return stored;
}

void DialogApplyToObjectsByVariable(DialogContext* context, const char* variableName,
                                    int32_t value) {
  if (EngineOf(context) == nullptr) return;
  DialogContextScope inside(context);
  unsigned char objectName[32] = {};
  bool found = false;
  Walk(context, false, [&](const Found& f) {
    if (f.object.type != kVariableObject || !NamesMatch(f.object.variableName, variableName))
      return false;
    std::memcpy(objectName, f.object.objectName, 32);
    found = true;
    return true;
  });
  if (found) context->engine->ApplyToMatchingFormObjects(context->form, objectName, value);
}

int16_t DialogCurrentPage(DialogContext* context) {
  DialogFormEngine* engine = EngineOf(context);
  return engine != nullptr ? engine->CurrentPage(context->form) : 0;
}

void DialogCurrentObjectName(DialogContext* context, TbxPString out) {
  out[0] = 0;
  if (DialogFormEngine* engine = EngineOf(context)) {
    unsigned char name[32] = {};
    engine->CurrentObjectName(context->form, name);
    std::memcpy(out, name, size_t(std::min<uint8_t>(name[0], 31)) + 1);
  }
}

void DialogSetSelection(DialogContext* context, int32_t start, int32_t end) {
  DialogFormEngine* engine = EngineOf(context);
  if (engine == nullptr) return;
  StPortSetter port(DialogPort(context));
  engine->SetSelection(context->form, start, end);
}

TbxHandle DialogGetCurrentText(DialogContext* context) {
  DialogFormEngine* engine = EngineOf(context);
  return engine != nullptr ? engine->CurrentText(context->form) : TbxHandle{};
}

void DialogGetFormPairInfo(DialogContext* context, TbxPString name1, int32_t* value1,
                           int32_t* value2, int32_t* value3, TbxPString name2, int32_t* value4) {
  DialogFormPair pair;
  if (DialogFormEngine* engine = EngineOf(context)) engine->FormPairInfo(context->form, &pair);
  std::memcpy(name1, pair.name1, size_t(std::min<uint8_t>(pair.name1[0], 31)) + 1);
  std::memcpy(name2, pair.name2, size_t(std::min<uint8_t>(pair.name2[0], 31)) + 1);
  *value1 = pair.values[0];
  *value2 = pair.values[1];
  *value3 = pair.values[2];
  *value4 = pair.values[3];
}
