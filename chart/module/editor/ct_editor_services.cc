#include "chart/module/editor/ct_editor_services.h"

namespace {

CtEditorServices gServices;

}  // namespace

void CtInstallEditorServices(const CtEditorServices& services) { gServices = services; }

const CtEditorServices& CtEditor() { return gServices; }
