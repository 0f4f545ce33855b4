// The file chooser the layer draws: a dialog of the folder's entries, the
// name, OK and Cancel.  It only lists folders; the path chosen is handed
// back for the program to judge.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/tbx_dialog_internal.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_input.h"
#include "platform/tbx_screen.h"

namespace fs = std::filesystem;

namespace {

enum : int16_t { kOk = 1, kCancel = 2, kList = 3, kPrompt = 4, kName = 5, kFolder = 7, kKind = 8 };
constexpr int16_t kWidth = 422, kHeight = 300;
constexpr const char* kParent = "../";

std::vector<TbxDialogItemTemplate> Items(const TbxFileDialogRequest& request) {
  return {
      {kTbxButtonItem, true, TbxRect{268, 330, 288, 410}, request.save ? "Save" : "Open", 0},
      {kTbxButtonItem, true, TbxRect{268, 240, 288, 320}, "Cancel", 0},
      {kTbxUserItem, true, TbxRect{44, 12, 222, 410}, "", 0},
      {kTbxStaticTextItem, false, TbxRect{8, 12, 24, 410}, request.prompt, 0},
      {kTbxEditTextItem, true, TbxRect{236, 60, 252, 407}, request.name, 0},
      {kTbxStaticTextItem, false, TbxRect{236, 12, 252, 56}, "Name:", 0},
      {kTbxStaticTextItem, false, TbxRect{26, 12, 42, 410}, "", 0},
  };
}

// The kinds of file the answer may be chosen under, when there are several:
// a button left of Cancel naming the one chosen; each click takes the next.
void AddKindItems(const TbxFileDialogRequest& request, int32_t kind,
                  std::vector<TbxDialogItemTemplate>* items) {
  if (request.filters.size() < 2) return;
  items->push_back(
      {kTbxButtonItem, true, TbxRect{268, 12, 288, 232}, request.filters[size_t(kind)], 0});
}

int32_t FirstKind(const TbxFileDialogRequest& request) {
  const int32_t count = int32_t(request.filters.size());
  return request.filter >= 0 && request.filter < count ? request.filter : 0;
}

// The entries of folder: the parent first (but at the root), then the
// folders ("name/") and the files, each sorted.  A folder that cannot be
// read lists only its parent.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> folders, files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kindError;
    const bool isFolder = it->is_directory(kindError);
    (isFolder ? folders : files).push_back(isFolder ? name + "/" : name);
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  if (folder.has_parent_path() && folder != folder.root_path()) lines.push_back(kParent);
  lines.insert(lines.end(), folders.begin(), folders.end());
  lines.insert(lines.end(), files.begin(), files.end());
  return lines;
}

void SetText(TbxNativeWindow dialog, int16_t item, const std::string& text) {
  unsigned char p[256];
  p[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::copy_n(text.begin(), p[0], p + 1);
  TbxDialogSetItemText(dialog, item, p);
}

void Show(TbxNativeWindow dialog, tbx::DialogRecord& d, const fs::path& folder) {
  d.lines = Entries(folder);
  d.listTop = 0;
  d.listChosen = -1;
  SetText(dialog, kFolder, folder.string());
}

bool IsFolderLine(const std::string& line) { return !line.empty() && line.back() == '/'; }

// Asks before a save answers a file that already exists, which the caller
// would then replace: Cancel (the default, also when the input has run out)
// goes back to the chooser, Replace answers the file.
bool ReplaceConfirmed(const std::string& name) {
  enum : int16_t { kKeep = 1, kReplace = 2 };
  constexpr int16_t width = 360, height = 100;
  const std::vector<TbxDialogItemTemplate> items = {
      {kTbxButtonItem, true, TbxRect{68, 268, 88, 348}, "Cancel", 0},
      {kTbxButtonItem, true, TbxRect{68, 176, 88, 256}, "Replace", 0},
      {kTbxStaticTextItem, false, TbxRect{12, 12, 60, 348},
       "\"" + name + "\" already exists. Replace it?", 0},
  };
  const TbxRect screen = TbxNativeScreenRect();
  const int16_t left = int16_t((screen.left + screen.right - width) / 2);
  const int16_t top = int16_t(screen.top + (screen.bottom - screen.top - height) / 3);
  const TbxNativeWindow question = tbx::MakeDialog(
      TbxRect{top, left, int16_t(top + height), int16_t(left + width)}, 1, "", items, 0);
  tbx::DialogRecord* d = tbx::FindDialog(question);
  if (!d) return false;
  d->defaultItem = kKeep;
  d->cancelItem = kKeep;
  TbxWindowShow(question);
  TbxWindowSelect(question);
  TbxDialogDraw(question);
  int16_t item = 0;
  while (item != kKeep && item != kReplace) TbxModalDialog(nullptr, &item);
  TbxDialogDispose(question);
  return item == kReplace;
}

}  // namespace

namespace tbx {

bool RunFileChooser(const TbxFileDialogRequest& request, std::string* path, int32_t* filter) {
  int32_t kind = FirstKind(request);
  std::vector<TbxDialogItemTemplate> items = Items(request);
  AddKindItems(request, kind, &items);
  std::error_code ec;
  fs::path folder =
      request.startFolder.empty() ? fs::current_path(ec) : fs::path(request.startFolder);
  folder = fs::weakly_canonical(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) folder = fs::current_path(ec);
  const TbxRect screen = TbxNativeScreenRect();
  const int16_t left = int16_t((screen.left + screen.right - kWidth) / 2);
  const int16_t top = int16_t(screen.top + (screen.bottom - screen.top - kHeight) / 3);
  const TbxNativeWindow dialog = MakeDialog(
      TbxRect{top, left, int16_t(top + kHeight), int16_t(left + kWidth)}, 1, "", items, 0);
  DialogRecord* d = FindDialog(dialog);
  if (!d) return false;
  d->listItem = kList;
  d->editItem = kName;
  Show(dialog, *d, folder);
  TbxWindowShow(dialog);
  TbxWindowSelect(dialog);
  TbxDialogDraw(dialog);
  bool chosen = false;
  int32_t shownLine = -1;
  for (;;) {
    int16_t item = 0;
    TbxModalDialog(nullptr, &item);
    const std::string line = d->listChosen >= 0 ? d->lines[size_t(d->listChosen)] : "";
    if (item == kCancel) break;
    if (item == kKind && request.filters.size() > 1) {
      kind = (kind + 1) % int32_t(request.filters.size());
      SetText(dialog, kKind, request.filters[size_t(kind)]);
      TbxDialogDraw(dialog);
      continue;
    }
    if (item == kList && d->listChosen != shownLine && !IsFolderLine(line))
      SetText(dialog, kName, line);
    shownLine = d->listChosen;
    if (item == kOk) {
      const std::string name = TbxDialogGetItemText(dialog, kName);
      // A folder chosen in the list is entered when no other name is typed:
      // a typed name wins over the chosen line, the parent's too.
      if (IsFolderLine(line) && (name.empty() || name + "/" == line)) {
        folder = line == kParent ? folder.parent_path() : folder / line.substr(0, line.size() - 1);
        Show(dialog, *d, folder);
        shownLine = -1;
        SetText(dialog, kName, request.save ? name : "");
        continue;
      }
      const fs::path target = folder / name;
      if (!name.empty() && fs::is_directory(target, ec)) {
        folder = target;
        Show(dialog, *d, folder);
        SetText(dialog, kName, "");
        continue;
      }
      if (!name.empty() && (request.save || fs::is_regular_file(target, ec))) {
        if (!request.save || !fs::exists(target, ec) || ReplaceConfirmed(name)) {
          if (path) *path = target.string();
          if (filter) *filter = kind;
          chosen = true;
          break;
        }
        // Unattended, OK would only ask again.
        if (InputSourceDone()) break;
        TbxWindowSelect(dialog);
      }
    }
    // Unattended, the input has run out: nothing more can be chosen.
    if (InputSourceDone() && !TbxEventAvail(0xFFFF, nullptr)) break;
  }
  TbxDialogDispose(dialog);
  return chosen;
}

}  // namespace tbx
