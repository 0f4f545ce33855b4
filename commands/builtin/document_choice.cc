#include "commands/builtin/document_choice.h"

#include <algorithm>
#include <cstring>

#include "commands/builtin/command_frame_arrays.h"
#include "kernel/files/vfile.h"
#include "kernel/values/vstring_kinds.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"

namespace {

DocumentDialogServices dialog;

const unsigned char kDocumentName[] = "\010DOCUMENT";

// A text parameter's characters (the runtime's Mac Roman) as a framework
// text; empty when the parameter is absent or no text.
VText TextParam(const CommandFrame* f, int16_t n) {
  VText out;
  if (n > f->count) return out;
  if (const TbxHandle h = CmdGetParamTextHandle(f, n)) {
    const int32_t length = TbxHandleGetSize(h);
    if (length > 0) out.FromBlock(TbxHandleDeref(h), 0, length, kEncodingMacRoman);
    TbxHandleDispose(h);
  }
  return out;
}

bool IsNumeric(uint8_t type) {
  return type == kValReal || type == kValInteger || type == kValLong || type == kValTime;
}

// The list of chosen files, whose files it deletes.
struct ChosenFiles : VChainListPtrOf<VFile*> {
  ~ChosenFiles() { RemoveAll(false); }
};

}  // namespace

void SetDocumentDialogServices(const DocumentDialogServices& services) { dialog = services; }

void SetDocumentVariable(TbxConstPString path) {
  ValueCell value;
  GetVariableValueForProcess(kVarProcess, kDocumentName, &value);
  if (value.type == kValFixedString) {
    const int16_t capacity = std::clamp<int16_t>(CellCapacity(value), 0, 255);
    unsigned char* at = CellFixedString(value);
    const uint8_t length = uint8_t(std::min<int>(path[0], capacity));
    at[0] = length;
    std::memcpy(at + 1, path + 1, length);
  } else {
    // The value read shares the variable's storage: it goes once the
    // variable holds the new text.
    ValueCell text;
    text.type = kValText;
    const TbxHandle h = TbxHandleNew(path[0]);
    if (!h) return;
    if (path[0] > 0) std::memcpy(TbxHandleDeref(h), path + 1, path[0]);
    SetCellText(text, int16_t(path[0]), h);
    if (!SetVariableValueForProcess(kVarProcess, kDocumentName, &text)) {
      ValueClear(&text);
      return;
    }
    ValueClear(&value);
    return;
  }
  SetVariableValueForProcess(kVarProcess, kDocumentName, &value);
}

void CmdDocumentChoice(CommandFrame* f, int16_t) {
  // 1. The parameters.
  bool byKey = false;
  int32_t key = 0;
  VText startPath;
  if (f->count >= 1) {
    if (IsNumeric(CmdValueParam(f, 1)->type)) {
      byKey = true;
      key = CmdGetParamLong(f, 1);
    } else {
      startPath = TextParam(f, 1);
    }
  }
  const VText typeList = TextParam(f, 2);
  const VText dialogText = TextParam(f, 3);
  int32_t options = 0;
  CmdGetOptionalParamLong(f, 4, &options);
  const bool withArray = f->count >= 5;

  // 2-3. The dialog; without it, as cancelled.
  ChosenFiles files;
  bool chosen = false;
  if (byKey) {
    if (dialog.open_with_folder != nullptr)
      chosen = dialog.open_with_folder(key, typeList, dialogText, options, &files);
  } else if (dialog.open_with_path != nullptr) {
    chosen = dialog.open_with_path(startPath, typeList, dialogText, options, &files);
  }
  if (chosen && files.GetCount() == 0) chosen = false;

  // 4. The array of full paths (empty when cancelled).
  if (withArray) {
    const int32_t count = chosen ? files.GetCount() : 0;
    if (!CmdPrepareTextArrayParam(f, 5, count)) {
      chosen = false;
    } else {
      for (int32_t i = 1; i <= count; ++i) {
        VText path;
        files.GetAt(i)->GetPath(&path);
        unsigned char p[256];
        path.ToPString(p, 255, kEncodingMacRoman);
        CmdSetTextArrayElement(i, p);
      }
    }
  }

  // 5. The first file's name and path.
  unsigned char name[256] = {0};
  unsigned char path[256] = {0};
  if (chosen) {
    VFile* first = files.GetFirst();
    VText text;
    first->GetNameAndExtension(&text);
    text.ToPString(name, 255, kEncodingMacRoman);
    text = VText();
    first->GetPath(&text);
    text.ToPString(path, 255, kEncodingMacRoman);
  }

  // 6-8. OK, "DOCUMENT", the array.
  CurrentLanguageTask()->okWord = chosen ? 1 : 0;
  PublishOKVariable();
  SetDocumentVariable(path);
  if (withArray) CmdStoreArrayParam(f, 5);

  // 9. The result.
  CmdSetResultPString(f, name);
}
