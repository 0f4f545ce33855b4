// The host services on the language windows, which the shell's area windows
// keep (they lie above the host): 66 retitles the language window of a form
// context (else of a window), 67 opens one of kind 8 showing the area of a
// name, 68 closes the language window of a form context.  The shell
// installs the routines at start-up; without them 66 and 68 answer index 0
// and 67 window 0.
#pragma once

#include <cstdint>
#include <span>

#include "commands/host/host_service_table.h"
#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

struct HostLanguageWindowServices {
  // The index of the language window of form (else of window), retitled;
  // 0 when there is none (nothing is set).
  int16_t (*retitle)(int32_t form, TbxNativeWindow window, TbxConstPString title) = nullptr;
  // A new language window of the area named, at rect with title; 0 when it
  // was not opened.
  TbxNativeWindow (*open)(TbxConstPString name, const TbxRect& rect,
                          TbxConstPString title) = nullptr;
  // The index of the language window of form, closed; 0 when none.
  int16_t (*close)(int32_t form) = nullptr;
};
void SetHostLanguageWindowServices(const HostLanguageWindowServices& services);
// The language window of form (its area reference) closed through the
// installed routines; its index, 0 when none shows that form.
int16_t HostCloseLanguageWindowOfForm(int32_t form);

std::span<const HostServiceRow> LanguageWindowServiceRows();
