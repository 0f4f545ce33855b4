// The progress window of a long operation: its title, a thermometer bar and
// a Stop button that sets OperationInterrupted.  With the late-window style
// the window opens only once the operation has run for a second, so that
// short operations show none.
#pragma once

#include <cstdint>

#include "drawing/appearance/vi_obj.h"
#include "maintenance/progress/cadran.h"
#include "platform/tbx_windows.h"
#include "processes/process_events.h"

class ACadran_Ecran : public ACadran {
 public:
  static constexpr uint32_t kLateTicks = 60;

  ACadran_Ecran(TbxConstPString title, uint8_t kind, uint32_t style, uint8_t look);
  ~ACadran_Ecran() override;

  void Draw(bool changed) override;
  void Reopen(TbxConstPString title, uint8_t kind, uint32_t style) override;
  void RestoreTitle() override;
  void ShowText(TbxConstPString text) override;

  void OpenWindow();
  void CloseWindow();
  void DrawContent();
  void HandleEvent(const ProcessEventRecord& event);
  TbxNativeWindow Window() const { return window_; }
  const VIObj& StopButton() const { return stop_; }

 private:
  void PlaceObjects();
  void Invalidate();

  TbxNativeWindow window_ = 0;
  VIObj stop_;
  VIObj bar_;
  uint8_t look_ = 0;
  uint32_t created_ = 0;
};

// The factory of the program's progress objects with windows.
ACadran* NewWindowProgressObject(TbxConstPString title, uint8_t kind, uint32_t style, uint8_t look);
