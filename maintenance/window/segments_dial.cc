#include "maintenance/window/segments_dial.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/datafile/data_file.h"
#include "language/dialogs/dialog_accessors.h"
#include "maintenance/segments/data_segments.h"
#include "maintenance/window/host_dialog.h"
#include "platform/tbx_fonts.h"

namespace {

constexpr int16_t kTitleItem = 60;  // of 'STR#' 8012
constexpr int32_t kMaxSegments = 64;
// The list's width and font (the form's "listbase").
constexpr int32_t kListWidth = 440;
constexpr int16_t kListFontSize = 12;

int32_t ListTextWidth(const std::string& text) {
  return TbxTextWidthOf(0, kListFontSize, 0, text.data(), int32_t(text.size()));
}

int32_t SegmentCount() { return int32_t(gDataFile.segments.size()); }

class ASegmentsDial : public VDialQz {
 public:
  explicit ASegmentsDial(const SegmentsDialogRequest& request)
      : VDialQz("selectsegs", kTitleItem), request_(request) {}

 protected:
  void Preset() override {
    SetText("blocksize", "");
    DialogNewTextArray(context(), "listbase");
    DialogNewLongArray(context(), "listbasex");
  }
  void Init() override {
    FillLists();
    // A segment added as the dialog opened is the one chosen, without a
    // limit.
    if (SegmentCount() > request_.firstCount) {
      selected_ = SegmentCount();
      SetRadios(true);
    }
    Refresh();
    if (selected_ == 0 && SegmentCount() > 0) ShowLimit(1);
  }
  void HandleClick(const std::string& name) override {
    if (name == "badd") {
      if (MaintenanceAddDataSegment(request_.filesMayChange, request_.firstCount, false))
        selected_ = SegmentCount();
    } else if (name == "bdelete") {
      if (selected_ >= 1 && DeleteDataSegment(request_.filesMayChange, selected_)) selected_ = 0;
    } else if (name == "bset") {
      SetLimit();
    } else if (name != "+++") {
      return;
    }
    Refresh();
  }
  void AfterMouseDown() override {
    const int32_t row = GetLong("listbase");
    if (row != selected_ && row >= 0 && row <= SegmentCount()) {
      selected_ = row;
      Refresh();
    }
    TakeRadios();
    UpdateButtons();
  }

 private:
  void FillLists() {
    std::vector<std::string> lines;
    std::vector<int32_t> numbers;
    FillSegmentList(kListWidth, &ListTextWidth, &lines, &numbers);
    DialogNewTextArray(context(), "listbase");
    DialogNewLongArray(context(), "listbasex");
    for (size_t i = 0; i < lines.size(); ++i) {
      unsigned char p[256];
      p[0] = uint8_t(std::min<size_t>(lines[i].size(), 255));
      std::memcpy(p + 1, lines[i].data(), p[0]);
      DialogAppendToArray(context(), "listbase", -1, p);
      DialogResizeArray(context(), "listbasex", int32_t(i + 1));
      DialogSetLongArrayElement(context(), "listbasex", int16_t(i + 1), numbers[i]);
    }
  }
  // The lists again, the chosen line selected and its limit shown.
  void Refresh() {
    FillLists();
    if (selected_ > SegmentCount()) selected_ = 0;
    SetLong("listbase", selected_);
    if (selected_ >= 1) {
      ShowLimit(selected_);
      SetRadios(gDataFile.segments[size_t(selected_ - 1)].maxSize == 0);
    }
    UpdateButtons();
  }
  void ShowLimit(int32_t n) {
    const auto limit = uint32_t(gDataFile.segments[size_t(n - 1)].maxSize);
    SetText("blocksize", limit == 0 ? std::string() : std::to_string(limit >> 20));
  }
  void SetLimit() {
    if (selected_ < 1) return;
    int32_t megabytes = 0;
    if (!noLimit_) {
      const std::string typed = TypedText("blocksize");
      megabytes = int32_t(std::strtol(typed.c_str(), nullptr, 10));
      if (megabytes < 0) return;
    }
    SetSegmentLimit(selected_, megabytes);
  }
  void SetRadios(bool noLimit) {
    noLimit_ = noLimit;
    SetLong("rb_Seg_Size1", noLimit ? 1 : 0);
    SetLong("rb_Seg_Size2", noLimit ? 0 : 1);
  }
  // The radio button clicked is set, the other cleared.
  void TakeRadios() {
    const bool one = GetLong("rb_Seg_Size1") != 0, two = GetLong("rb_Seg_Size2") != 0;
    if (one == noLimit_ && two == !noLimit_) return;
    if (one && two) SetRadios(!noLimit_);
    else SetRadios(one);
  }
  // Without a chosen segment nothing but "badd" applies; an open segment
  // cannot be removed.
  void UpdateButtons() {
    const bool chosen = selected_ >= 1 && selected_ <= SegmentCount();
    Enable("badd", SegmentCount() < kMaxSegments);
    Enable("bdelete", chosen && gDataFile.segments[size_t(selected_ - 1)].open == 0);
    Enable("rb_Seg_Size1", chosen);
    Enable("rb_Seg_Size2", chosen);
    Enable("bset", chosen);
    Enable("blocksize", chosen && !noLimit_);
  }

  SegmentsDialogRequest request_;
  int32_t selected_ = 0;
  bool noLimit_ = true;
};

}  // namespace

bool RunSegmentsDialog() {
  ASegmentsDial dialog(CurrentSegmentsDialogRequest());
  return dialog.RunModal();
}
