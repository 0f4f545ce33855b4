// Operations 8 and 9: the tables with their fields, subtables, forms lists,
// forms and every method these own; then the methods nothing referenced.
//
//   'PRQz' 0   table count at 0; table i's 'FIQz' id at 78 + 14 (i - 1),
//              its five access words after it
//   'WNQz' 0   32-byte names, name n at 32 (n - 1)
//   'FIQz' id  field count at 0, table method at 2, forms list at 4, name
//              number at 6; 66-byte descriptors from 30 (name at 0, type at
//              32, 7 a subtable whose 'FIQz' id is at 48)
//   'TFQz' id  form count at 0, default forms at 2 and 4 (0..count), 270-byte
//              entries from 6 (name at 0, form id at 32, form method at 40,
//              access words at 44 and 46)
//   'FOQz' id  layout data (an IFF group 'FORM' in either byte order) or an
//              older form record (form_walker.h)
// Every count is checked against the size; a subtable cycle or a nesting
// deeper than kMaxSubtableDepth is damage.
#include <algorithm>
#include <cstring>
#include <set>

#include "structure/check_repair_structure.h"
#include "structure/check_dialog.h"
#include "structure/checked_resources.h"
#include "structure/form_services.h"
#include "structure/form_walker.h"
#include "structure/structure_operations.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr TbxResType kDescription = TbxFourCC("PRQz");
constexpr TbxResType kNames = TbxFourCC("WNQz");
constexpr TbxResType kFields = TbxFourCC("FIQz");
constexpr TbxResType kFormsList = TbxFourCC("TFQz");
constexpr TbxResType kForm = TbxFourCC("FOQz");
constexpr TbxResType kMethod = TbxFourCC("CCQz");
constexpr TbxResType kProjectMethods = TbxFourCC("TPQz");
constexpr size_t kFieldsHead = 30, kFieldSize = 66, kFormEntry = 270, kFormsHead = 6;
constexpr uint8_t kSubtableType = 7;
constexpr int kMaxSubtableDepth = 16;

int16_t& Counter(StructureCheckContext& c, int group, int which) {
  return c.counters[size_t(group)][size_t(which)];
}

int16_t FieldCountOf(const std::vector<uint8_t>& f) {
  const int16_t n = Get16(f, 0);
  const size_t room = f.size() < kFieldsHead ? 0 : (f.size() - kFieldsHead) / kFieldSize;
  return int16_t(std::clamp<int32_t>(n, 0, int32_t(room)));
}

bool FieldCountFits(const std::vector<uint8_t>& f) {
  const int16_t n = Get16(f, 0);
  return f.size() >= kFieldsHead && n >= 0 && size_t(n) <= (f.size() - kFieldsHead) / kFieldSize;
}

size_t FieldAt(int16_t field) { return kFieldsHead + kFieldSize * size_t(field - 1); }

int16_t LoadTree(StructureCheckContext& c, int16_t id, TableTree* out, std::set<int16_t>& path,
                 int depth) {
  if (depth > kMaxSubtableDepth || path.count(id)) return -1;
  LoadedResource r;
  if (!LoadStructureResource(c, kFields, id, &r)) return ResErrorCode ? ResErrorCode : -192;
  out->fields = std::move(r.data);
  Put16(out->fields, 6, 0);
  path.insert(id);
  int16_t result = FieldCountFits(out->fields) ? 0 : -1;
  const int16_t n = FieldCountOf(out->fields);
  for (int16_t f = 1; f <= n; ++f) {
    if (out->fields[FieldAt(f) + 32] != kSubtableType) continue;
    TableTree sub;
    const int16_t err = LoadTree(c, Get16(out->fields, FieldAt(f) + 48), &sub, path, depth + 1);
    if (err != 0 && result == 0) result = err;
    out->AddSubtable(f, std::move(sub));
  }
  path.erase(id);
  return result;
}

struct FormCheck {
  StructureCheckContext* c;
  int16_t formId;
  const TableTree* tree;
  std::string path;
  bool allChecked = true;
  int32_t listBoxes = 0;  // 'GDTL' chunks met
};

void CheckObjectMethod(int16_t, int16_t reference, const std::string& text, void* user) {
  FormCheck& f = *static_cast<FormCheck*>(user);
  ++Counter(*f.c, 4, 0);
  const int16_t r = CheckMethod(reference, text, kForm, f.formId, f.tree, *f.c);
  ++Counter(*f.c, 4, r == 0 ? 1 : 2);
}

void CheckOneMethod(FormCheck& f, int16_t method) {
  if (method == 0) return;
  ++Counter(*f.c, 4, 0);
  const int16_t r = CheckMethod(method, f.path, kForm, f.formId, f.tree, *f.c);
  ++Counter(*f.c, 4, r == 0 ? 1 : 2);
}

uint32_t Read32(const uint8_t* p, bool swapped) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if (swapped) v = __builtin_bswap32(v);
  return v;
}

constexpr uint32_t FourCC(const char* s) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
         uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

// The chunks of one group from at to end; -7 for a group not entered.
int16_t CheckLayoutChunks(FormCheck& f, const uint8_t* d, size_t at, size_t end, bool big,
                          int depth) {
  // Stored big-endian: the codes read as text; otherwise the whole stream is
  // in the other order.
  auto code = [&](size_t o) { return big ? Read32(d + o, true) : Read32(d + o, false); };
  auto size = [&](size_t o) { return big ? Read32(d + o, true) : Read32(d + o, false); };
  while (at + 8 <= end) {
    const uint32_t id = code(at);
    const uint32_t length = size(at + 4);
    const size_t body = at + 8;
    if (length > end - body) return -1;
    if (id == FourCC("FORM") && length >= 4 && depth < kMaxSubtableDepth) {
      const uint32_t type = code(body);
      if (type == FourCC("LAYO") || type == FourCC("OBJG") || type == FourCC("OBJS")) {
        if (const int16_t err = CheckLayoutChunks(f, d, body + 4, body + length, big, depth + 1))
          return err;
      }
    } else if (id == FourCC("FILD") || id == FourCC("VAR ")) {
      if (length < 16) return -1;
      int16_t method;
      std::memcpy(&method, d + body + 14, 2);
      if (big) method = int16_t(__builtin_bswap16(uint16_t(method)));
      CheckOneMethod(f, method);
    } else if (id == FourCC("GDTL")) {
      // A list box keeps its method and its columns' in its own chunks,
      // which the grid's reader reads (CheckListBoxMethods).
      ++f.listBoxes;
    }
    at = body + length + (length & 1);
  }
  return 0;
}

// The methods of the form's list boxes and of their columns, read through
// the grid's layout reader; without it (or when it reads fewer list boxes
// than the form has) the form is noted as not wholly checked.
void CheckListBoxMethods(FormCheck& f, const std::vector<uint8_t>& form) {
  if (f.listBoxes == 0) return;
  const auto read = GetStructureFormServices().list_box_methods;
  std::vector<int16_t> methods;
  const int32_t found = read ? read(form.data(), int32_t(form.size()), &methods) : -1;
  if (found < f.listBoxes) f.allChecked = false;
  for (int16_t method : methods) {
    if (f.c->status != kStatusRunning) return;
    CheckOneMethod(f, method);
  }
}

// 1 layout data sound, 0 damaged, -1 not layout data.
int LayoutFormSound(FormCheck& f, const std::vector<uint8_t>& form) {
  if (form.size() < 12) return -1;
  const bool big = std::memcmp(form.data(), "FORM", 4) == 0;
  const bool little = std::memcmp(form.data(), "MROF", 4) == 0;
  if (!big && !little) return -1;
  f.listBoxes = 0;
  if (CheckLayoutChunks(f, form.data(), 0, form.size(), big, 0) != 0) return 0;
  CheckListBoxMethods(f, form);
  // With the forms installed, the form must also read whole into layout objects.
  const auto reads = GetStructureFormServices().layout_form_sound;
  return !reads || reads(form.data(), int32_t(form.size())) ? 1 : 0;
}

// An older flat form is rewritten as layout data through the layout model;
// one the model cannot read is kept as it was.
void UpdateOldForm(LoadedResource& form, int16_t formId) {
  const auto convert = GetStructureFormServices().convert_old_form;
  std::vector<uint8_t> layout;
  if (convert && convert(form.data.data(), int32_t(form.data.size()), formId, &layout) == 0)
    form.data = std::move(layout);
}

bool CheckForm(StructureCheckContext& c, int16_t formId, const std::string& formPath,
               const TableTree* tree, int16_t table, int16_t tables) {
  if (StructureCheckProgress(table, tables, c) != 0) return false;
  ++Counter(c, 2, 0);
  LoadedResource form;
  bool sound = NoteResourceReference(kForm, formId, formPath, c, &form);
  if (c.status != kStatusRunning) return false;
  FormCheck f{&c, formId, tree, formPath};
  if (sound) {
    c.currentFormId = formId;
    const int layout = LayoutFormSound(f, form.data);
    if (layout >= 0) {
      sound = layout == 1;
    } else {
      sound = WalkFormReferences(formPath, form.data.data(), int32_t(form.data.size()), formId,
                                 CheckObjectMethod, &f);
    }
    if (!f.allChecked) LogItem(c, kLogNoticesList, 30, {formPath});
  }
  if (c.status != kStatusRunning) return false;
  if (sound) {
    ++Counter(c, 2, 1);
    if (c.repair && c.updateOldForms && LayoutFormSound(f, form.data) < 0)
      UpdateOldForm(form, formId);
    if (c.repair) WriteRepairedResource(&form, kForm, formId, c);
    return true;
  }
  ++Counter(c, 2, 2);
  c.sound = 0;
  FindCheckedResource(kForm, formId, c).damaged = 1;
  LogResourceProblem(c, kForm, formId, CheckedResourceName(formPath), 21);
  if (c.repair) {
    WriteRepairedBytes(c.replacements.form, kForm, formId, c);
    LogResourceProblem(c, kForm, formId, CheckedResourceName(formPath), 32);
  }
  return false;
}

void CheckFormsList(StructureCheckContext& c, int16_t listId, const std::string& path,
                    const TableTree* tree, int16_t table, int16_t tables) {
  LoadedResource list;
  const std::string name = ListText(kCheckTextsList, 80, {path});
  const bool found = NoteResourceReference(kFormsList, listId, name, c, &list);
  if (c.status != kStatusRunning) return;
  if (!found || list.data.size() <= 5) {
    c.sound = 0;
    FindCheckedResource(kFormsList, listId, c).damaged = 1;
    LogResourceProblem(c, kFormsList, listId, CheckedResourceName(name), 21);
    if (c.repair) {
      WriteRepairedBytes(std::vector<uint8_t>(kFormsHead, 0), kFormsList, listId, c);
      LogResourceProblem(c, kFormsList, listId, CheckedResourceName(name), 32);
    }
    return;
  }
  int16_t count = Get16(list.data, 0);
  if (count < 0 || list.data.size() - kFormsHead < kFormEntry * size_t(count)) {
    c.status = -1;
    count = 0;
    c.sound = 0;
    FindCheckedResource(kFormsList, listId, c).damaged = 1;
    LogResourceProblem(c, kFormsList, listId, CheckedResourceName(name), 21);
    return;
  }
  bool header = false;
  for (size_t at : {size_t(2), size_t(4)}) {
    const int16_t d = Get16(list.data, at);
    if (d < 0 || d > count) {
      header = true;
      // A list of no forms has no form 1 to point at.
      Put16(list.data, at, count > 0 ? 1 : 0);
    }
  }
  bool formsSound = true;
  for (int16_t i = 0; i < count && c.status == kStatusRunning; ++i) {
    const size_t at = kFormsHead + kFormEntry * size_t(i);
    const std::string formName = PStringAt(list.data, at, 32);
    const std::string formPath = path + "." + formName;
    if (c.usersRepaired) {
      if (Get16(list.data, at + 44) != 0 || Get16(list.data, at + 46) != 0)
        LogItem(c, kCheckTextsList, 14, {formPath});
      Put16(list.data, at + 44, 0);
      Put16(list.data, at + 46, 0);
    }
    if (!CheckForm(c, Get16(list.data, at + 32), formPath, tree, table, tables)) formsSound = false;
    const int16_t method = Get16(list.data, at + 40);
    if (method != 0 && !c.compiledWithoutMethods && c.status == kStatusRunning) {
      ++Counter(c, 3, 0);
      const int16_t r = CheckMethod(method, ListText(kCheckTextsList, 78, {formName}), kFormsList,
                                    listId, tree, c);
      ++Counter(c, 3, r == 0 ? 1 : 2);
    }
  }
  if (c.status != kStatusRunning) return;
  if (!formsSound || header) {
    FindCheckedResource(kFormsList, listId, c).damaged = 1;
    c.sound = 0;
    LogResourceProblem(c, kFormsList, listId, CheckedResourceName(name), 21);
  }
  if (c.repair) WriteRepairedResource(&list, kFormsList, listId, c);
}

void CheckTable(StructureCheckContext& c, int16_t fieldsId, std::vector<uint8_t>& fields,
                const std::string& path, const TableTree* tree, int16_t table, int16_t tables,
                std::set<int16_t>& visiting, int depth) {
  ++c.depth;
  SetCheckedResourceName(kFields, fieldsId, ListText(kCheckTextsList, 81, {path}), c);
  visiting.insert(fieldsId);
  if (!FieldCountFits(fields)) {
    c.sound = 0;
    FindCheckedResource(kFields, fieldsId, c).damaged = 1;
    LogResourceProblem(c, kFields, fieldsId, FindCheckedResource(kFields, fieldsId, c).name, 21);
    // The repair keeps the fields whose descriptors are whole and counts
    // those: with a count its bytes cannot hold, the table would not open.
    if (c.repair) {
      if (fields.size() < kFieldsHead) fields.resize(kFieldsHead, 0);
      const int16_t whole = FieldCountOf(fields);
      fields.resize(FieldAt(whole + 1));
      Put16(fields, 0, whole);
    }
  }
  const int16_t n = FieldCountOf(fields);
  for (int16_t f = 1; f <= n && c.status == kStatusRunning; ++f) {
    if (fields[FieldAt(f) + 32] != kSubtableType) continue;
    const int16_t subId = Get16(fields, FieldAt(f) + 48);
    const std::string subpath = path + "'" + PStringAt(fields, FieldAt(f), 32);
    ++Counter(c, 0, 0);
    LoadedResource sub;
    const bool cycle = visiting.count(subId) != 0 || depth >= kMaxSubtableDepth;
    const bool found = !cycle && NoteResourceReference(kFields, subId, subpath, c, &sub);
    if (c.status != kStatusRunning) break;
    if (!found) {
      ++Counter(c, 0, 2);
      c.sound = 0;
      if (cycle) LogResourceProblem(c, kFields, subId, CheckedResourceName(subpath), 21);
      continue;
    }
    ++Counter(c, 0, 1);
    CheckTable(c, subId, sub.data, subpath, tree ? tree->Subtable(f) : nullptr, table, tables,
               visiting, depth + 1);
    if (c.repair) WriteRepairedResource(&sub, kFields, subId, c);
  }
  visiting.erase(fieldsId);
  const int16_t method = Get16(fields, 2);
  if (c.status == kStatusRunning && method != 0 && method != -1 && !c.compiledWithoutMethods) {
    ++Counter(c, 1, 0);
    const int16_t r =
        CheckMethod(method, ListText(kCheckTextsList, 79, {path}), kFields, fieldsId, tree, c);
    ++Counter(c, 1, r == 0 ? 1 : 2);
  }
  if (c.status == kStatusRunning) CheckFormsList(c, Get16(fields, 4), path, tree, table, tables);
  --c.depth;
}

// A table whose name number is out of range: what it owns is copied as it
// is, so that nothing of it is lost, and marked as referenced.
void CopyTableAsItIs(StructureCheckContext& c, const std::vector<uint8_t>& fields, int depth) {
  auto copy = [&](TbxResType type, int16_t id) {
    LoadedResource r;
    if (!LoadStructureResource(c, type, id, &r)) return std::vector<uint8_t>();
    FindCheckedResource(type, id, c).referenced = 1;
    WriteRepairedResource(&r, type, id, c);
    return r.data;
  };
  const int16_t method = Get16(fields, 2);
  if (method != 0 && method != -1) copy(kMethod, method);
  const std::vector<uint8_t> list = copy(kFormsList, Get16(fields, 4));
  const int16_t count = Get16(list, 0);
  for (int16_t i = 0;
       count > 0 && list.size() >= kFormsHead + kFormEntry * size_t(count) && i < count; ++i) {
    const size_t at = kFormsHead + kFormEntry * size_t(i);
    copy(kForm, Get16(list, at + 32));
    if (Get16(list, at + 40) != 0) copy(kMethod, Get16(list, at + 40));
  }
  if (depth >= kMaxSubtableDepth) return;
  const int16_t n = FieldCountOf(fields);
  for (int16_t f = 1; f <= n; ++f) {
    if (fields[FieldAt(f) + 32] != kSubtableType) continue;
    const std::vector<uint8_t> sub = copy(kFields, Get16(fields, FieldAt(f) + 48));
    if (!sub.empty()) CopyTableAsItIs(c, sub, depth + 1);
  }
}

}  // namespace

int16_t LoadTableTree(StructureCheckContext& c, int16_t id, TableTree* out) {
  std::set<int16_t> path;
  *out = TableTree{};
  return LoadTree(c, id, out, path, 0);
}

void CheckTablesAndForms(StructureCheckContext& c) {
  LogEmptyLine(c);
  LogItem(c, kCheckTextsList, c.repair ? 61 : 60);
  LoadedResource description, names;
  if (!NoteResourceReference(kDescription, 0, ListText(kCheckTextsList, 62), c, &description)) {
    c.sound = 0;
    if (c.status == kStatusRunning) c.status = kStatusBaseMissing;
    return;
  }
  int16_t count = std::max<int16_t>(Get16(description.data, 0), 0);
  bool directorySound = true;
  if (description.data.size() < 78 + 14 * size_t(count)) {
    directorySound = false;
    count = int16_t(description.data.size() < 78 ? 0 : (description.data.size() - 78) / 14);
  }
  Counter(c, 0, 0) = count;
  if (!NoteResourceReference(kNames, 0, ListText(kCheckTextsList, 63), c, &names)) {
    c.sound = 0;
    if (c.status == kStatusRunning) c.status = kStatusBaseMissing;
    return;
  }
  if (c.host) c.host->SetValue("vTherm", 0);
  // A name for every table.
  if (names.data.size() < 32 * size_t(count)) {
    c.sound = 0;
    FindCheckedResource(kNames, 0, c).damaged = 1;
    LogResourceProblem(c, kNames, 0, FindCheckedResource(kNames, 0, c).name, 21);
  }
  int16_t missing = 0;
  for (int16_t i = 1; i <= count && c.status == kStatusRunning; ++i) {
    if (StructureCheckProgress(i, count, c) != 0) break;
    const size_t entry = 78 + 14 * size_t(i - 1);
    const int16_t id = Get16(description.data, entry);
    LoadedResource fields;
    if (!NoteResourceReference(kFields, id, std::string(), c, &fields)) {
      if (c.status != kStatusRunning) break;
      c.sound = 0;
      ++Counter(c, 0, 2);
      ++missing;
      continue;
    }
    ++Counter(c, 0, 1);
    const int16_t nameNumber = Get16(fields.data, 6);
    if (nameNumber > count || nameNumber <= 0) {
      LogItem(c, kLogNoticesList, 9);
      c.sound = 0;
      if (c.repair) {
        CopyTableAsItIs(c, fields.data, 0);
        // The table gets back the number of its place in the directory,
        // which names its entry of the table names: written with the number
        // it had, the repaired structure would fail its own check.
        Put16(fields.data, 6, i);
        LogResourceProblem(c, kFields, id, FindCheckedResource(kFields, id, c).name, 21);
        LogItem(c, kLogNoticesList, 34);
      }
    } else {
      const std::string path = "[" + PStringAt(names.data, 32 * size_t(nameNumber - 1), 32) + "]";
      if (c.usersRepaired) {
        bool any = false;
        for (size_t w = 0; w < 5; ++w) {
          any = any || Get16(description.data, entry + 2 + 2 * w) != 0;
          Put16(description.data, entry + 2 + 2 * w, 0);
        }
        if (any) LogItem(c, kCheckTextsList, 15, {path});
      }
      c.depth = -1;  // tables log without indentation
      std::set<int16_t> visiting;
      const TableTree* tree = size_t(i) < c.tables.size() ? &c.tables[size_t(i)] : nullptr;
      CheckTable(c, id, fields.data, path, tree, i, count, visiting, 0);
      c.depth = 0;
    }
    if (c.status != kStatusRunning) break;
    if (c.repair) WriteRepairedResource(&fields, kFields, id, c);
  }
  if (c.status != kStatusRunning) return;
  if (c.repair) {
    WriteRepairedResource(&description, kDescription, 0, c);
    WriteRepairedResource(&names, kNames, 0, c);
  }
  const int16_t fieldsUnused = CountUnreferenced(c, {kFields});
  const int16_t listsUnused = CountUnreferenced(c, {kFormsList});
  const int16_t formsUnused = CountUnreferenced(c, {kForm});
  for (int g = 0; g < 5; ++g)
    LogCountLine(c, int16_t(65 + 2 * g + (c.repair ? 1 : 0)), Counter(c, g, 0), Counter(c, g, 1));
  if (!FindCheckedResource(kNames, 0, c).damaged)
    LogResourceProblem(c, kNames, 0, FindCheckedResource(kNames, 0, c).name, 18);
  if (missing != 0 || !directorySound) {
    FindCheckedResource(kDescription, 0, c).damaged = 1;
    c.sound = 0;
    LogResourceProblem(c, kDescription, 0, FindCheckedResource(kDescription, 0, c).name, 21);
  } else {
    LogResourceProblem(c, kDescription, 0, FindCheckedResource(kDescription, 0, c).name, 18);
  }
  LogUnreferencedCount(c, 75, fieldsUnused);
  LogUnreferencedCount(c, 76, listsUnused);
  LogUnreferencedCount(c, 77, formsUnused);
  Counter(c, 2, 3) = formsUnused;
  c.extraCount = int16_t(c.extraCount + fieldsUnused + listsUnused);
}

namespace {

// A name for an appended method that no project method has.
std::string FreeMethodName(const std::vector<uint8_t>& projectMethods, int32_t& k) {
  for (;; ++k) {
    const std::string name = (ListText(kLogNoticesList, 39) + std::to_string(k)).substr(0, 31);
    bool taken = false;
    for (size_t at = 0; at + 44 <= projectMethods.size() && !taken; at += 44)
      taken = PStringAt(projectMethods, at, 32) == name;
    if (!taken) return name;
  }
}

}  // namespace

void CheckUnreferencedMethods(StructureCheckContext& c) {
  LogEmptyLine(c);
  LogItem(c, kCheckTextsList, c.appendUnreferenced ? 45 : 44);
  std::vector<CheckedResource*> unreferenced = UnreferencedResources(c, kMethod);
  const int32_t n = int32_t(unreferenced.size());
  Counter(c, 6, 3) = int16_t(n);
  LoadedResource projectMethods;
  const bool appending = c.repair && c.appendUnreferenced;
  if (appending) LoadStructureResource(c, kProjectMethods, 0, &projectMethods);
  const size_t firstNew = projectMethods.data.size();
  int32_t sound = 0, k = 1;
  for (int32_t i = 0; i < n && c.status == kStatusRunning; ++i) {
    if (StructureCheckProgress(i + 1, n, c) != 0) break;
    CheckedResource& e = *unreferenced[size_t(i)];
    if (c.verbose) LogResourceProblem(c, e.type, e.id, e.name, 22);
    LoadedResource method;
    if (e.state == kNotListed || !LoadStructureResource(c, kMethod, e.id, &method)) continue;
    const int16_t r = VerifyMethodTokens(method.data, c.foreignOrder != 0, nullptr, c);
    if (r != 0) {
      if (c.verbose) LogResourceProblem(c, e.type, e.id, e.name, r);
      if (!c.methodsWritten.empty()) c.methodsWritten[size_t(int32_t(e.id) + 32768)] = 1;
      continue;
    }
    ++sound;
    if (!appending) continue;
    const std::string name = FreeMethodName(projectMethods.data, k);
    ++k;
    method.name = name;
    WriteRepairedResource(&method, kMethod, e.id, c);
    LogResourceProblem(c, kMethod, e.id, name, 33);
    const size_t at = projectMethods.data.size();
    projectMethods.data.resize(at + 44, 0);
    projectMethods.data[at] = uint8_t(name.size());
    std::memcpy(projectMethods.data.data() + at + 1, name.data(), name.size());
    Put16(projectMethods.data, at + 32, e.id);
  }
  if (appending && projectMethods.data.size() > firstNew && c.status == kStatusRunning) {
    // The project methods as operation 5 wrote them, with the new entries.
    PseudoSetCurResFile(c.newStructureRef);
    const TbxHandle written = PseudoGet1Resource(kProjectMethods, 0);
    LoadedResource updated = projectMethods;
    if (written) {
      updated.data = HandleBytes(written);
      updated.data.insert(updated.data.end(), projectMethods.data.begin() + long(firstNew),
                          projectMethods.data.end());
    }
    PseudoSetCurResFile(c.structureRef);
    WriteRepairedResource(&updated, kProjectMethods, 0, c);
  }
  LogItem(c, kCheckTextsList, c.appendUnreferenced ? 47 : 46,
          {std::to_string(n), std::to_string(sound), std::to_string(n - sound)});
}
