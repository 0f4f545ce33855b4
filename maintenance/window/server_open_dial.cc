#include "maintenance/window/server_open_dial.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "language/dialogs/dialog_accessors.h"
#include "maintenance/database/net_components.h"
#include "maintenance/database/open_favourites.h"
#include "maintenance/window/host_dialog.h"
#include "maintenance/window/list_rows.h"
#include "resources/runtime/string_lists.h"
#include "processes/event_queues.h"
#include "shell/app/special_folders.h"

namespace {

constexpr int16_t kTitleItem = 61;    // of 'STR#' 8012
constexpr int16_t kTabTitles = 1098;  // items 3 to 7
constexpr int16_t kFavouritesFolderKind = 15;
constexpr uint32_t kQuitMessage = TbxFourCC("QUIT");
enum : int16_t { kPageFavourites = 1, kPageTcpIp, kPageIpx, kPageNameBinding, kPageManual };
const char* const kLists[] = {"tFavoris",  "tFavoris2", "tFavoris3", "tIPList",
                              "tIPList2",  "tIPList3",  "tIPXList",  "tIPXList2",
                              "tIPXList3", "tNBPList",  "tNBPList2", "tNBPList3"};

void ToPString(const std::string& s, unsigned char out[256]) {
  out[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::memcpy(out + 1, s.data(), out[0]);
}

class ADBOpenDialogClient : public VDialQz {
 public:
  ADBOpenDialogClient(bool startOnPage2, const std::string& folder)
      : VDialQz("AssistantOpenClient", kTitleItem), startOnPage2_(startOnPage2), folder_(folder) {
    components_[kPageTcpIp] = FindNetComponent(kNetKeyTcpIp);
    components_[kPageIpx] = FindNetComponent(kNetKeyIpx);
    components_[kPageNameBinding] = FindNetComponent(kNetKeyNameBinding);
  }
  const ServerChoice& Choice() const { return choice_; }

 protected:
  void Preset() override {
    for (const char* name : kLists) DialogNewTextArray(context(), name);
    DialogNewTextArray(context(), "fTab");
    DialogNewBooleanArray(context(), "fTab_");
    for (int16_t page = kPageFavourites; page <= kPageManual; ++page) {
      unsigned char title[256];
      GetIndString(title, kTabTitles, int16_t(page + 2));
      DialogAppendToArray(context(), "fTab", -1, title);
      DialogResizeArray(context(), "fTab_", page);
      DialogSetBooleanArrayElement(context(), "fTab_", page, PageAvailable(page));
    }
    SetInfo("vInfoIP", kPageTcpIp);
    SetInfo("vInfoIPX", kPageIpx);
    SetInfo("vInfoADSP", kPageNameBinding);
    SetText("vAddress", "");
    SetText("vBaseName", "");
  }
  void Init() override {
    LoadFavourites();
    const bool favourites = !favourites_.empty() && !startOnPage2_;
    ShowPage(favourites ? int16_t(kPageFavourites) : NextAvailable(kPageTcpIp));
    if (favourites) SelectListRow(*this, "lFavoris", 1);
    TakeChoice();
  }
  void HandleClick(const std::string& name) override {
    if (name == "bDelete@" && page_ == kPageFavourites) {
      DeleteSelectedFavourite();
    } else if (name == "bQuit") {
      // The program is asked to quit ('QUIT' to process 0); the dialog
      // ends with nothing chosen.
      ProcessPostEvent(0, kQuitMessage, 0);
      Close(false);
      return;
    } else if (name == "bOK") {
      TakeChoice();
      if (page_ != kPageFavourites && choice_.kind != 0)
        SaveFavourite(Folder(), choice_.baseName, choice_.address, choice_.kind);
      return;
    }
    TakeChoice();
  }
  void AfterMouseDown() override {
    const int32_t tab = GetLong("fTab");
    if (tab != page_ && tab >= kPageFavourites && tab <= kPageManual)
      ShowPage(NextAvailable(int16_t(tab)));
    TakeChoice();
  }
  void OnIdle() override { TakeChoice(); }

 private:
  bool PageAvailable(int16_t page) const {
    if (page == kPageFavourites || page == kPageManual) return true;
    return components_[page] != 0;
  }
  // The page, or the first available one after it in the order TCP/IP,
  // IPX, name binding, manual.
  int16_t NextAvailable(int16_t page) const {
    if (page == kPageFavourites) return page;
    for (int16_t p = page; p <= kPageManual; ++p)
      if (PageAvailable(p)) return p;
    return kPageManual;
  }
  void ShowPage(int16_t page) {
    page_ = page;
    SetLong("fTab", page);
    GotoPage(page);
  }
  void SetInfo(const char* name, int16_t page) {
    SetText(name, NetComponentName(components_[page]));
  }
  std::string Folder() const {
    return folder_.empty() ? SpecialFolderPath(kFavouritesFolderKind, true) : folder_;
  }
  // The favourites whose kind has a component, the newest first.
  void LoadFavourites() {
    favourites_.clear();
    for (const char* name : {"tFavoris", "tFavoris2", "tFavoris3"})
      DialogNewTextArray(context(), name);
    const std::string folder = Folder();
    if (folder.empty()) return;
    for (const OpenFavourite& f : ReadFavourites(folder)) {
      const int16_t page = f.kind == kNetKeyTcpIp ? kPageTcpIp
                           : f.kind == kNetKeyIpx ? kPageIpx
                                                  : kPageNameBinding;
      if (!PageAvailable(page)) continue;
      favourites_.push_back(f);
      unsigned char p[256];
      ToPString(f.fileName, p);
      DialogAppendToArray(context(), "tFavoris", -1, p);
      ToPString(std::to_string(f.kind), p);
      DialogAppendToArray(context(), "tFavoris2", -1, p);
      ToPString(f.address, p);
      DialogAppendToArray(context(), "tFavoris3", -1, p);
    }
    ResetListSelection(*this, "lFavoris", int32_t(favourites_.size()));
  }
  void DeleteSelectedFavourite() {
    const std::vector<int32_t> rows = SelectedListRows(*this, "lFavoris");
    if (rows.empty() || size_t(rows.front()) > favourites_.size()) return;
    DeleteFavourite(Folder(), favourites_[size_t(rows.front() - 1)].fileName);
    LoadFavourites();
  }
  // The choice of the page shown; OK applies only with an address.
  void TakeChoice() {
    choice_ = ServerChoice{};
    if (page_ == kPageFavourites) {
      const std::vector<int32_t> rows = SelectedListRows(*this, "lFavoris");
      if (!rows.empty() && size_t(rows.front()) <= favourites_.size()) {
        const OpenFavourite& f = favourites_[size_t(rows.front() - 1)];
        choice_ = ServerChoice{f.kind, f.address, f.fileName};
      }
    } else if (page_ == kPageManual) {
      const std::string address = TypedText("vAddress"), base = TypedText("vBaseName");
      if (!address.empty() && !base.empty()) choice_ = ServerChoice{kNetKeyTcpIp, address, base};
    }
    Enable("bOK", !choice_.address.empty());
  }

  bool startOnPage2_;
  std::string folder_;
  int32_t components_[kPageManual + 1] = {};
  int16_t page_ = 0;
  std::vector<OpenFavourite> favourites_;
  ServerChoice choice_;
};

}  // namespace

bool RunServerOpenDialog(bool startOnPage2, const std::string& folder, ServerChoice* choice) {
  ADBOpenDialogClient dialog(startOnPage2, folder);
  const bool accepted = dialog.RunModal() && dialog.Choice().kind != 0;
  if (accepted) *choice = dialog.Choice();
  return accepted;
}
