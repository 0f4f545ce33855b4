#include "forms/layout/layout_methods.h"

#include <cstring>

#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_editor.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr TbxResType kMethodType = TbxFourCC("CCQz");

// Makes the editor's structure file current for the scope.
class CurrentFile {
 public:
  explicit CurrentFile(int16_t ref) : before_(PseudoCurResFile()) { PseudoSetCurResFile(ref); }
  ~CurrentFile() {
    if (before_ != 0) PseudoSetCurResFile(before_);
  }

 private:
  int16_t before_;
};

}  // namespace

int16_t WriteLayoutMethod(LayoutWriter& writer, const EditableObject& object) {
  LayoutEditor* editor = writer.editor();
  if (object.methodNumber == 0 || !editor || editor->structure_ref() == 0) return 0;
  CurrentFile scope(editor->structure_ref());
  const TbxHandle h = PseudoGetResource(kMethodType, object.methodNumber, true);
  if (!h) return ResErrorCode ? ResErrorCode : int16_t(-192);
  const uint8_t state = TbxHandleGetState(h);
  TbxHandleLock(h);
  ChunkOut out(writer.swap());
  out.Bytes(TbxHandleDeref(h), TbxHandleGetSize(h));
  TbxHandleSetState(h, state);
  PseudoReleaseResource(h);
  return writer.Chunk(kMethodType, out);
}

void StoreLayoutMethod(LayoutEditor& editor, const std::vector<uint8_t>& bytes,
                       EditableObject* object) {
  if (editor.structure_ref() == 0) return;
  CurrentFile scope(editor.structure_ref());
  const int16_t id = PseudoUniqueID(kMethodType);
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!h) return;
  if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  if (PseudoAddResource(h, kMethodType, id) == 0) {
    object->methodNumber = id;
  } else {
    TbxHandleDispose(h);
  }
}
