// Operations 2 to 7: each examines one directory resource and every resource
// it names, in one pattern: load the directory, check its size against its
// count, load each named resource (counting found and missing ones), write
// sound ones and replacements for missing ones in a repair, write the
// directory, log the count line and its verdict, and count what of its types
// nothing referenced.
//
//   'LEQz' 0   count at 0, 34-byte entries from 6: name (32), list id at 32
//   'LIBA' 0   count at 0, menu bar ids from 2 (-1 none)
//   'BAQz' id  count at 0, 6-byte entries from 12: menu id at 0
//   'MEN4' id  item count at 0, title at 2, 86-byte items from 24 (name at
//              0, access words at 70 and 72)
//   'DBPR' 0   16-bit method ids, one per slot (0 or -1 none)
//   'TPQz' 0   44-byte entries: name (32), method id at 32, access at 38, 40
//   'PIC#' 128 count at 0, 34-byte entries from 2: name (32), id at 32
//   'LiHe' 0   18-byte entries: name (16), id at 16
// Every count is checked against the size before an entry is read.
#include "structure/check_dialog.h"
#include "structure/checked_resources.h"
#include "structure/structure_operations.h"

namespace {

constexpr TbxResType kListDirectory = TbxFourCC("LEQz");
constexpr TbxResType kList = TbxFourCC("List");
constexpr TbxResType kEnumeration = TbxFourCC("ENQz");
constexpr TbxResType kMenuBars = TbxFourCC("LIBA");
constexpr TbxResType kMenuBar = TbxFourCC("BAQz");
constexpr TbxResType kMenu = TbxFourCC("MEN4");
constexpr TbxResType kDatabaseMethods = TbxFourCC("DBPR");
constexpr TbxResType kProjectMethods = TbxFourCC("TPQz");
constexpr TbxResType kPictures = TbxFourCC("PIC#");
constexpr TbxResType kPicture = TbxFourCC("PICT");
constexpr TbxResType kHelpDirectory = TbxFourCC("LiHe");
constexpr TbxResType kHelp = TbxFourCC("HEQz");

enum Group { kMenus = 7, kBars = 8, kLists = 9, kPicturesGroup = 10, kHelpGroup = 11 };

int16_t& Counter(StructureCheckContext& c, int group, int which) {
  return c.counters[size_t(group)][size_t(which)];
}

void Title(StructureCheckContext& c, int16_t checkItem) {
  LogEmptyLine(c);
  LogItem(c, kCheckTextsList, int16_t(checkItem + (c.repair ? 1 : 0)));
  if (c.host) c.host->SetValue("vTherm", 0);
}

// Marks a directory damaged, clears sound and says so (message 21).
void Damaged(StructureCheckContext& c, TbxResType type, int16_t id) {
  CheckedResource& e = FindCheckedResource(type, id, c);
  e.damaged = 1;
  c.sound = 0;
  LogResourceProblem(c, type, id, e.name, 21);
}

void Verdict(StructureCheckContext& c, TbxResType type, int16_t id, bool sound) {
  if (sound) LogResourceProblem(c, type, id, FindCheckedResource(type, id, c).name, 18);
  else Damaged(c, type, id);
}

bool Stop(StructureCheckContext& c, int32_t step, int32_t total) {
  return StructureCheckProgress(step, total, c) != 0 || c.status != kStatusRunning;
}

// Writes a found resource, or the replacement of a missing one (message 32).
void WriteFoundOrDefault(StructureCheckContext& c, bool found, LoadedResource& r, TbxResType type,
                         int16_t id, const std::vector<uint8_t>& replacement) {
  if (!c.repair) return;
  if (found) {
    WriteRepairedResource(&r, type, id, c);
  } else {
    WriteRepairedBytes(replacement, type, id, c);
    LogResourceProblem(c, type, id, FindCheckedResource(type, id, c).name, 32);
  }
}

}  // namespace

void CheckLists(StructureCheckContext& c) {
  Title(c, 18);
  LoadedResource dir;
  if (!NoteResourceReference(kListDirectory, 0, ListText(kCheckTextsList, 20), c, &dir)) return;
  const int16_t count = Get16(dir.data, 0);
  if (count < 0 || (count > 0 && dir.data.size() < size_t(34) * size_t(count) + 6)) {
    if (c.repair) {
      WriteRepairedBytes(c.replacements.listDirectory, kListDirectory, 0, c);
      LogResourceProblem(c, kListDirectory, 0, FindCheckedResource(kListDirectory, 0, c).name, 31);
      FindCheckedResource(kListDirectory, 0, c).damaged = 1;
      c.sound = 0;
    } else {
      Damaged(c, kListDirectory, 0);
    }
    return;
  }
  Counter(c, kLists, 0) = count;
  for (int16_t i = 0; i < count; ++i) {
    if (Stop(c, i + 1, count)) return;
    const size_t at = 6 + 34 * size_t(i);
    const int16_t id = Get16(dir.data, at + 32);
    const TbxResType type = StructureHasResource(c, kEnumeration, id) ? kEnumeration : kList;
    LoadedResource r;
    const bool found = NoteResourceReference(type, id, PStringAt(dir.data, at, 32), c, &r);
    if (c.status != kStatusRunning) return;
    ++Counter(c, kLists, found ? 1 : 2);
    WriteFoundOrDefault(c, found, r, type, id, c.replacements.list);
  }
  if (c.repair) WriteRepairedResource(&dir, kListDirectory, 0, c);
  LogCountLine(c, c.repair ? 23 : 22, count, Counter(c, kLists, 1));
  Verdict(c, kListDirectory, 0, Counter(c, kLists, 2) == 0);
  Counter(c, kLists, 3) = CountUnreferenced(c, {kList, kEnumeration});
  LogUnreferencedCount(c, 21, Counter(c, kLists, 3));
}

namespace {

// One menu of a bar: true when it was sound.
bool CheckMenu(StructureCheckContext& c, int16_t id, int16_t bar) {
  ++Counter(c, kMenus, 0);
  LoadedResource menu;
  const bool found = NoteResourceReference(kMenu, id, ListText(kCheckTextsList, 27), c, &menu);
  if (c.status != kStatusRunning) return false;
  if (!found) {
    ++Counter(c, kMenus, 2);
    WriteFoundOrDefault(c, false, menu, kMenu, id, c.replacements.menu);
    return false;
  }
  const std::string title = PStringAt(menu.data, 2, 22);
  SetCheckedResourceName(kMenu, id, title, c);
  const int16_t items = Get16(menu.data, 0);
  const bool fits =
      items >= 0 && menu.data.size() >= 24 && (menu.data.size() - 24) / 86 >= size_t(items);
  (void)bar;
  if (!fits) {
    ++Counter(c, kMenus, 2);
    if (c.usersRepaired) c.status = -1;
    FindCheckedResource(kMenu, id, c).damaged = 1;
  } else {
    ++Counter(c, kMenus, 1);
    if (c.usersRepaired) {
      for (int16_t i = 0; i < items; ++i) {
        const size_t at = 24 + 86 * size_t(i);
        if (Get16(menu.data, at + 70) != 0 || Get16(menu.data, at + 72) != 0)
          LogItem(c, kCheckTextsList, 13, {PStringAt(menu.data, at, 70), title});
        Put16(menu.data, at + 70, 0);
        Put16(menu.data, at + 72, 0);
      }
    }
  }
  // A menu too short for its items is written with its replacement.
  if (fits) WriteFoundOrDefault(c, true, menu, kMenu, id, {});
  else WriteFoundOrDefault(c, false, menu, kMenu, id, c.replacements.menu);
  return fits;
}

bool CheckMenuBar(StructureCheckContext& c, int16_t id, int32_t k, int32_t count) {
  ++Counter(c, kBars, 0);
  LoadedResource bar;
  const bool found = NoteResourceReference(kMenuBar, id, ListText(kCheckTextsList, 27), c, &bar);
  if (c.status != kStatusRunning) return false;
  if (!found) {
    ++Counter(c, kBars, 2);
    WriteFoundOrDefault(c, false, bar, kMenuBar, id, c.replacements.menuBar);
    return false;
  }
  const int16_t menus = Get16(bar.data, 0);
  bool sound = menus >= 0 && bar.data.size() >= 12 + 6 * size_t(menus);
  if (sound) {
    ++Counter(c, kBars, 1);
    for (int16_t m = 0; m < menus && c.status == kStatusRunning; ++m) {
      if (Stop(c, k, count)) break;
      if (!CheckMenu(c, Get16(bar.data, 12 + 6 * size_t(m)), id)) sound = false;
    }
  } else {
    ++Counter(c, kBars, 2);
  }
  if (c.status != kStatusRunning) return true;
  if (bar.data.size() >= 12 + 6 * size_t(std::max<int16_t>(menus, 0)) && menus >= 0)
    WriteFoundOrDefault(c, true, bar, kMenuBar, id, {});
  else WriteFoundOrDefault(c, false, bar, kMenuBar, id, c.replacements.menuBar);
  if (!sound) Damaged(c, kMenuBar, id);
  return true;
}

}  // namespace

void CheckMenus(StructureCheckContext& c) {
  Title(c, 24);
  LoadedResource dir;
  if (!NoteResourceReference(kMenuBars, 0, ListText(kCheckTextsList, 26), c, &dir)) return;
  const int16_t count = Get16(dir.data, 0);
  const int32_t room = dir.data.size() < 2 ? 0 : int32_t((dir.data.size() - 2) / 2);
  if (count < 0 || count > room) {
    Damaged(c, kMenuBars, 0);
    if (c.repair) WriteRepairedBytes({0, 0}, kMenuBars, 0, c);
    return;
  }
  for (int16_t k = 1; k <= count && c.status == kStatusRunning; ++k) {
    const int16_t id = Get16(dir.data, 2 * size_t(k));
    if (id == -1) continue;
    CheckMenuBar(c, id, k, count);
  }
  if (c.status != kStatusRunning) return;
  if (c.repair) WriteRepairedResource(&dir, kMenuBars, 0, c);
  LogCountLine(c, c.repair ? 33 : 32, Counter(c, kMenus, 0), Counter(c, kMenus, 1));
  LogCountLine(c, c.repair ? 31 : 30, Counter(c, kBars, 0), Counter(c, kBars, 1));
  const bool missing = Counter(c, kBars, 2) != 0 || Counter(c, kMenus, 2) != 0;
  if (c.verbose || missing) Verdict(c, kMenuBars, 0, !missing);
  Counter(c, kBars, 3) = CountUnreferenced(c, {kMenuBar});
  Counter(c, kMenus, 3) = CountUnreferenced(c, {kMenu});
  LogUnreferencedCount(c, 28, Counter(c, kMenus, 3));
  LogUnreferencedCount(c, 29, Counter(c, kBars, 3));
}

void CheckDatabaseMethods(StructureCheckContext& c) {
  Title(c, 34);
  const int group = 5;
  LoadedResource dir;
  if (!NoteResourceReference(kDatabaseMethods, 0, ListText(kCheckTextsList, 36), c, &dir)) {
    if (c.status != kStatusRunning) return;
    if (!c.repair) {
      LogCountLine(c, 37, 0, 0);
      LogEmptyLine(c);
      return;
    }
    dir.data.assign(20, 0xFF);
  }
  const int32_t slots = int32_t(dir.data.size() / 2);
  for (int32_t k = 0; k < slots && c.status == kStatusRunning; ++k) {
    if (Stop(c, k + 1, slots)) return;
    const int16_t id = Get16(dir.data, 2 * size_t(k));
    if (id == 0 || id == -1) continue;
    ++Counter(c, group, 0);
    const int16_t r =
        CheckMethod(id, ListText(405, int16_t(k + 2)), kDatabaseMethods, 0, nullptr, c);
    ++Counter(c, group, r != 0 ? 2 : 1);
  }
  if (c.status != kStatusRunning) return;
  if (c.repair) WriteRepairedResource(&dir, kDatabaseMethods, 0, c);
  LogCountLine(c, c.repair ? 38 : 37, Counter(c, group, 0), Counter(c, group, 1));
  Verdict(c, kDatabaseMethods, 0, Counter(c, group, 2) == 0);
}

void CheckProjectMethods(StructureCheckContext& c) {
  Title(c, 39);
  const int group = 6;
  LoadedResource dir;
  if (!NoteResourceReference(kProjectMethods, 0, ListText(kCheckTextsList, 41), c, &dir)) {
    if (c.status == kStatusRunning) c.status = kStatusNoMemory;
    return;
  }
  const int32_t n = int32_t(dir.data.size() / 44);
  Counter(c, group, 0) = int16_t(n);
  for (int32_t i = 0; i < n && c.status == kStatusRunning; ++i) {
    if (Stop(c, i + 1, n)) return;
    const size_t at = 44 * size_t(i);
    const std::string name = PStringAt(dir.data, at, 32);
    if (c.usersRepaired) {
      if (Get16(dir.data, at + 38) != 0 || Get16(dir.data, at + 40) != 0)
        LogItem(c, kCheckTextsList, 12, {name});
      Put16(dir.data, at + 38, 0);
      Put16(dir.data, at + 40, 0);
    }
    const int16_t r = CheckMethod(Get16(dir.data, at + 32), name, kProjectMethods, 0, nullptr, c);
    ++Counter(c, group, r != 0 ? 2 : 1);
  }
  if (c.status != kStatusRunning) return;
  if (c.repair) WriteRepairedResource(&dir, kProjectMethods, 0, c);
  LogCountLine(c, c.repair ? 43 : 42, n, Counter(c, group, 1));
  Verdict(c, kProjectMethods, 0, Counter(c, group, 2) == 0);
}

void CheckPictures(StructureCheckContext& c) {
  Title(c, 48);
  const int16_t dirId = 128;
  if (StructureHasResource(c, kPictures, dirId)) {
    LoadedResource dir;
    if (!NoteResourceReference(kPictures, dirId, ListText(kCheckTextsList, 50), c, &dir)) return;
    const int16_t count = Get16(dir.data, 0);
    if (count < 0 || dir.data.size() < 2 + 34 * size_t(count)) {
      Damaged(c, kPictures, dirId);
      if (c.repair) WriteRepairedBytes({0, 0}, kPictures, dirId, c);
      return;
    }
    Counter(c, kPicturesGroup, 0) = count;
    for (int16_t i = 0; i < count; ++i) {
      if (Stop(c, i + 1, count)) return;
      const size_t at = 2 + 34 * size_t(i);
      const int16_t id = Get16(dir.data, at + 32);
      LoadedResource r;
      const bool found = NoteResourceReference(kPicture, id, PStringAt(dir.data, at, 32), c, &r);
      if (c.status != kStatusRunning) return;
      ++Counter(c, kPicturesGroup, found ? 1 : 2);
      WriteFoundOrDefault(c, found, r, kPicture, id, c.replacements.picture);
    }
    if (c.repair) WriteRepairedResource(&dir, kPictures, dirId, c);
  }
  Counter(c, kPicturesGroup, 3) = CountUnreferenced(c, {kPicture});
  if (Counter(c, kPicturesGroup, 2) != 0) Damaged(c, kPictures, dirId);
  LogCountLine(c, c.repair ? 52 : 51, Counter(c, kPicturesGroup, 0), Counter(c, kPicturesGroup, 1));
  if (Counter(c, kPicturesGroup, 2) == 0 && StructureHasResource(c, kPictures, dirId))
    Verdict(c, kPictures, dirId, true);
  LogUnreferencedCount(c, 53, Counter(c, kPicturesGroup, 3));
}

void CheckHelp(StructureCheckContext& c) {
  Title(c, 54);
  LoadedResource dir;
  if (!NoteResourceReference(kHelpDirectory, 0, ListText(kCheckTextsList, 56), c, &dir)) return;
  const int32_t n = int32_t(dir.data.size() / 18);
  Counter(c, kHelpGroup, 0) = int16_t(n);
  for (int32_t i = 0; i < n; ++i) {
    if (Stop(c, i + 1, n)) return;
    const size_t at = 18 * size_t(i);
    const int16_t id = Get16(dir.data, at + 16);
    LoadedResource r;
    const bool found = NoteResourceReference(kHelp, id, PStringAt(dir.data, at, 16), c, &r);
    if (c.status != kStatusRunning) return;
    ++Counter(c, kHelpGroup, found ? 1 : 2);
    WriteFoundOrDefault(c, found, r, kHelp, id, c.replacements.help);
  }
  if (c.repair) WriteRepairedResource(&dir, kHelpDirectory, 0, c);
  Counter(c, kHelpGroup, 3) = CountUnreferenced(c, {kHelp});
  LogCountLine(c, c.repair ? 58 : 57, n, Counter(c, kHelpGroup, 1));
  Verdict(c, kHelpDirectory, 0, Counter(c, kHelpGroup, 2) == 0);
  LogUnreferencedCount(c, 59, Counter(c, kHelpGroup, 3));
}
