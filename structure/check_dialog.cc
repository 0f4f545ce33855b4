#include "structure/check_dialog.h"

#include "structure/check_repair_structure.h"
#include "maintenance/ui/questions.h"

namespace {

StructureCheckHost* gHost = nullptr;

// The operations whose methods operation 9 needs checked first.
constexpr int kDatabaseMethods = 4, kProjectMethods = 5, kTables = 8, kUnreferenced = 9;
constexpr int kCopyOthers = 10, kCopyCompanion = 11;
constexpr int16_t kRunCommand = 1;

}  // namespace

void StructureCheckHost::SetRow(int32_t row, int16_t picture, const std::string& name,
                                const std::string& status) {
  rows[row] = Row{picture, name, status};
}

int16_t KindPicture(int32_t kind) {
  switch (kind) {
    case kOpSelected: return 805;
    case kOpUnavailable: return 807;
    case kOpFixed: return 808;
    default: return 550;
  }
}

void SetStructureCheckHost(StructureCheckHost* host) { gHost = host; }

StructureCheckHost& CurrentStructureCheckHost() {
  static UnattendedCheckHost unattended;
  return gHost ? *gHost : unattended;
}

ARepairCheckDial::~ARepairCheckDial() { c_.host = nullptr; }

void ARepairCheckDial::Init() {
  host_.rows.clear();
  host_.SetValue("vTherm", 0);
  host_.SetValue("vVerbose", 0);
}

void ARepairCheckDial::ShowRow(int32_t index) {
  const StructureCheckOperation& op = c_.operations[size_t(index)];
  host_.SetRow(index + 1, KindPicture(op.kind),
               ListText(kOperationNamesList, int16_t(op.index + 7)), std::string());
}

void ARepairCheckDial::OnOpened() {
  for (int32_t i = 0; i < kStructureOperationCount; ++i) ShowRow(i);
  host_.SetEnabled("vRetokenise", false);
  host_.SetValue("vRetokenise", 0);
  host_.SetEnabled("vUpdateOldForms", true);
  host_.SetValue("vUpdateOldForms", c_.updateOldForms);
  RefreshOperations();
  if (c_.runAtOnce) PostHostCommand(kRunCommand);
}

void ARepairCheckDial::RefreshOperations() {
  auto& ops = c_.operations;
  if (c_.compiledWithoutMethods)
    for (int i : {kDatabaseMethods, kProjectMethods, kUnreferenced})
      ops[size_t(i)].kind = kOpUnavailable;
  const bool methodsChecked = (ops[kDatabaseMethods].kind & 1) && (ops[kProjectMethods].kind & 1) &&
                              (ops[kTables].kind & 1);
  if (methodsChecked) {
    if (ops[kUnreferenced].kind == kOpUnavailable) ops[kUnreferenced].kind = kOpAvailable;
  } else {
    ops[kUnreferenced].kind = kOpUnavailable;
  }
  if (c_.repair) ops[kCopyOthers].kind = ops[kCopyCompanion].kind = kOpFixed;
  int32_t selected = 0;
  for (int32_t i = 0; i < kStructureOperationCount; ++i) {
    ShowRow(i);
    if (ops[size_t(i)].kind == kOpSelected || ops[size_t(i)].kind == kOpFixed) ++selected;
  }
  c_.appendUnreferenced = c_.repair && ops[kUnreferenced].kind != kOpAvailable ? 1 : 0;
  host_.SetEnabled("bCheck", selected != 0 && !c_.runAtOnce);
}

void ARepairCheckDial::OnObjectEvent(const std::string& object, int32_t value) {
  if (object == "tSelectOp") {
    if (value >= 1 && value <= kStructureOperationCount) {
      StructureCheckOperation& op = c_.operations[size_t(value - 1)];
      if (!(op.kind & 8)) op.kind = op.kind == kOpAvailable ? kOpSelected : kOpAvailable;
    }
    RefreshOperations();
  } else if (object == "bCheck") {
    host_.SetEnabled("bCheck", false);
    PostHostCommand(kRunCommand);
  } else if (object == "vVerbose") {
    c_.verbose = value != 0 ? 1 : 0;
  } else if (object == "vUpdateOldForms") {
    c_.updateOldForms = value != 0 ? 1 : 0;
  }
  for (const char* name : {"tSelectOp", "tObjectList", "tStatusList", "bCheck"})
    host_.SetValue(name, 0);
}

void ARepairCheckDial::Idle() {
  const int16_t command = posted_;
  PostHostCommand(0);
  if (command != kRunCommand || c_.started) return;
  c_.started = 1;
  RunStructureChecks(c_);
}

void ARepairCheckDial::SetOperationStatus(int32_t index, int32_t state) {
  for (int32_t i = 0; i < kStructureOperationCount; ++i) {
    if (c_.operations[size_t(i)].index != index) continue;
    StructureCheckHost::Row& row = host_.rows[i + 1];
    row.status = state == 1   ? ListText(kOperationNamesList, 2)
                 : state == 2 ? ListText(kOperationNamesList, 3)
                              : std::string();
  }
  host_.EndUpdate();
}

bool UnattendedCheckHost::Run(ARepairCheckDial& dialog, const std::string& formName,
                              bool* accepted) {
  form = formName;
  dialog.Init();
  dialog.OnOpened();
  if (dialog.PostedCommand() == 0) dialog.OnObjectEvent("bCheck", 0);
  dialog.Idle();
  *accepted = true;
  return true;
}

void UnattendedCheckHost::SetText(const std::string& object, const std::string& text) {
  StructureCheckHost::SetText(object, text);
  if ((object == "vStatus1" || object == "vStatus2") && !text.empty()) Questions().Report(text);
}

bool ScriptedCheckHost::Run(ARepairCheckDial& dialog, const std::string& formName, bool* accepted) {
  form = formName;
  if (failToOpen) return false;
  dialog.Init();
  dialog.OnOpened();
  while (!clicks.empty() && !cancelled) {
    const Click click = clicks.front();
    clicks.pop_front();
    dialog.OnObjectEvent(click.object, click.value);
    if (dialog.PostedCommand() != 0) dialog.Idle();
  }
  if (dialog.PostedCommand() != 0) dialog.Idle();
  *accepted = accept;
  return true;
}

std::string ScriptedCheckHost::TakeEvent() {
  ++eventsTaken;
  if (events.empty()) return std::string();
  std::string e = events.front();
  events.pop_front();
  return e;
}
