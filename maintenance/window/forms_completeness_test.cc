// Every form the program opens, opened from the program's built resource
// file, holds every object and variable its code addresses: a form taken
// out of the sources, or a name renamed in one of them, fails here rather
// than in front of a person.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "maintenance/window/window_test_support.h"

namespace {

// The names of the objects and of the variables they show; the list boxes,
// which their dialogs reach through their arrays, are their own tests'.
struct FormNames {
  const char* form;
  std::vector<const char*> names;
};

// clang-format off
const FormNames kForms[] = {
    {"FDOtherOps", {"rPage1", "rPage2", "rPage3", "rPage4", "bReopen", "bQuit", "vDataSeg",
                    "vDataSize", "vSegSizeBytes", "vSegSizeK", "vFreeBytes", "vFreeK",
                    "vOneSegStatus", "vUsedDSBytes", "vUsedDSK", "vFreeDSBytes", "vFreeDSK",
                    "vTotalDSBytes", "vTotalDSK", "vDtUsage", "vDCompStatus", "bCheckAll",
                    "bCheckT", "bCheckX", "bCompactD", "bRepairAll", "bRepairT", "bRepairX",
                    "bRepairTAG", "vStructure", "vUsedSTBytes", "vUsedSTK", "vFreeSTBytes",
                    "vFreeSTK", "vTotalSTBytes", "vTotalSTK", "vStUsage", "vSCompStatus",
                    "bDropCompiled", "bCheckS", "bRepairS", "bCompactS", "bSort", "bSetPrefs",
                    "vLastDCheck", "vLastDRepair", "vLastSCheck", "vLastSRepair", "vReport",
                    "bBack"}},
    {"FDProblem", {"sMessage", "srStatus", "srFew", "srAll", "srNothing", "bSDetails",
                   "drStatus", "drFew", "drAll", "drNothing", "bDDetails", "xrStatus", "xrFew",
                   "xrAll", "xrNothing", "bXDetails", "bQuit", "bOther", "bRepair"}},
    {"FDDetails", {"vDetails", "bOK", "bCancel"}},
    {"FDStop", {"bStop", "bStopAll", "bContinue"}},
    {"FDPreferences", {"bNeverStop", "bStopAfter", "vNbErrors", "bOK", "bCancel"}},
    {"FDConfirm", {"sMessage", "bYes"}},
    {"FDMessage", {"sMessage", "bOK"}},
    {"FDCheckStruct", {"bCheck"}},
    {"FDRepairStruct", {"bCheck"}},
    {"ToolsSortTable", {"vOK"}},
    {"FDSelectTable", {"vAllTables", "vNoTable", "bRepair"}},
    {"FDSelectIndex", {"vCurTable", "bAllTables", "bNoTable",
                       "bAllFields", "bNoField", "bRepair"}},
    {"Order By", {"bOne", "bRemoveOne", "bRemoveAll", "bAdd",
                  "bEdit", "bOK"}},
    {"ErrorAction", {"Mess0", "Mess1", "Mess2", "bContinue", "bCancel"}},
    {"ErrorAction1", {"Mess0", "Mess1", "Mess2", "bAdd", "bContinue", "bCancel"}},
    {"ErrorRuntime", {"Mess0", "Mess1", "Mess2", "Mess3", "bContinue", "bCancel"}},
    {"ErrorRuntime1", {"Mess0", "Mess1", "Mess2", "Mess3", "bAdd", "bContinue", "bCancel"}},
    {"s_mess", {"mess0", "mess1", "bTrace", "bEdit", "bContinue"}},
    {"StopIndexing", {"bContinue", "bStop", "bStopAll"}},
    {"RIndex", {"Re-index", "bReindex"}},
    {"ConvertDatafile", {}},
    {"ConvertConfirm", {"vmsg"}},
    {"DataWEDD", {"vWEDDData", "vWEDDStruct", "bOK", "bCancel"}},
    {"Search Form", {"tListKind", "lfields", "lcomp", "llogic", "rechval",
                     "enumrechval", "xboolrechval1", "xboolrechval2", "bClearAll",
                     "badd", "bins", "bdel", "bload", "bsave", "Bok", "bOK2"}},
    {"AssistantOpenClient", {"fTab", "vAddress", "vBaseName", "vInfoIP", "vInfoIPX",
                             "vInfoADSP", "bDelete@", "bQuit", "bOK", "bCancel"}},
    {"selectsegs", {"listbase", "badd", "bdelete", "rb_Seg_Size1", "rb_Seg_Size2",
                    "blocksize", "bset", "bOK", "bCancel"}},
    {"runAlert", {"mess0", "bOK"}},
    {"messdejaoccupe2", {"mess0", "mess3"}},
};
// clang-format on

std::string Name(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

// The names of the objects of every page of the context's form, and of the
// variables they show (each page shown in turn).
std::set<std::string> NamesOf(DialogContext* d) {
  std::set<std::string> names;
  DialogFormInfo info;
  if (!d->engine->FormInfo(d->form, &info)) return names;
  for (int16_t page = 0; page <= info.pageCount; ++page) {
    // A page's objects are read while it is the one shown.
    if (page > 0) DialogGotoPage(d, page);
    const int32_t n = d->engine->ObjectCount(d->form, page);
    for (int32_t i = 0; i < n; ++i) {
      DialogFormObject o;
      if (!d->engine->GetObject(d->form, page, i, &o)) continue;
      names.insert(Name(o.objectName));
      names.insert(Name(o.variableName));
    }
  }
  return names;
}

class FormsCompleteness : public window_test::WindowLayerTest {};

TEST_F(FormsCompleteness, EveryFormHoldsTheNamesItsCodeAddresses) {
  RunInProcess([] {
    for (const FormNames& f : kForms) {
      SCOPED_TRACE(f.form);
      DialogContext* d = OpenDialogByName(f.form, TbxRect{0, 0, 0, kDialogUnplacedRight}, 1, 0,
                                          false, nullptr, true);
      ASSERT_NE(d, nullptr) << "no form " << f.form << " in the program's resource file";
      EXPECT_EQ(d->closed, 0) << f.form << " does not load";
      const std::set<std::string> names = NamesOf(d);
      for (const char* name : f.names) EXPECT_EQ(names.count(name), 1u) << name;
      CloseDialogContext(d, false);
    }
  });
}

}  // namespace
