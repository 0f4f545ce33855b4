// The progress object of a process (ACadran): a title, a value out of a
// maximum, and the throttled redraw of the indicator that shows them.
//
// ACadran itself draws nothing; ACadranTerminal draws a text bar on a
// terminal's standard error for the unattended run; the windowed indicator of
// the forms derives from ACadran the same way.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

// Style bits.
enum : uint32_t {
  kCadranBottomRight = 0x01,
  kCadranBehind = 0x02,
  kCadranAlways = 0x04,  // set by construction and reopening
  kCadranNoStop = 0x08,
  kCadranShowsText = 0x10,  // a temporary text replaces the title
  kCadranNoThrottle = 0x20,
  kCadranLateWindow = 0x40,
  kCadranDialogBox = 0x80,
};

class ACadran : public VObject {
 public:
  static constexpr uint32_t kDrawInterval = 30;  // ticks between throttled redraws

  // title null: the default title of the kind.
  ACadran(TbxConstPString title, uint8_t kind, uint32_t style);
  ~ACadran() override;

  virtual void Draw(bool changed);
  virtual void Reopen(TbxConstPString title, uint8_t kind, uint32_t style);
  virtual void RestoreTitle();
  virtual void ShowText(TbxConstPString text);
  // Stores the value (maximum -1: the current one; keep: store nothing),
  // redraws at most once in 30 ticks unless kCadranNoThrottle, then lets the
  // other processes run when the time slice is over.
  void Update(int32_t value, int32_t maximum, bool keep);

  uint32_t Flags() const { return flags_; }
  uint8_t Kind() const { return kind_; }
  int32_t Value() const { return value_; }
  int32_t Maximum() const { return maximum_; }
  const unsigned char* Title() const { return title_; }
  int32_t DrawCount() const { return draws_; }

 protected:
  uint32_t flags_ = 0;
  uint8_t kind_ = 0;
  uint32_t lastDraw_ = 0;
  int32_t value_ = 0;
  int32_t maximum_ = 0;
  unsigned char title_[256] = {};
  TbxHandle savedTitle_;
  int32_t draws_ = 0;

 private:
  void SetTitle(TbxConstPString title, uint8_t kind);
};

// Draws "title [#####.....]  45%" on standard error, rewriting one line, and
// ends the line when it is deleted.  Only made when standard error is a
// terminal (or a test asks for it with an output string).
class ACadranTerminal : public ACadran {
 public:
  ACadranTerminal(TbxConstPString title, uint8_t kind, uint32_t style, std::string* testOutput);
  ~ACadranTerminal() override;
  void Draw(bool changed) override;

 private:
  void Emit(const std::string& text);
  std::string* testOutput_;
  bool drawn_ = false;
};

// The default title of an operation kind ('STR#' list and index of the
// program's resources; empty for kinds without one).
void DefaultProgressTitle(uint8_t kind, unsigned char out[256]);
