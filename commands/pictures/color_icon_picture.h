// A colour icon ('cicn') made into a picture, for the resource commands.
//
// The icon's bytes are read defensively: its header, mask rows, one-bit
// image rows, colour table and pixel rows must each lie wholly inside the
// bytes given, at the sizes its own records state (platform/tbx_icons.h
// checks every one), and every pixel value must have a colour entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "commands/builtin/command_frame.h"
#include "platform/tbx_types.h"

// A new picture (owned by the caller) over the icon's bounds: the mask
// drawn bit-clear, then the pixels drawn with or, as the icon is shown.
// 0; kParamErr (-50, *picture null) for bytes that are not a whole icon;
// the memory error when the picture cannot be made.  The port, its colours
// and its clip are as they were afterwards.
int16_t ColorIconToPicture(const uint8_t* data, size_t size, TbxHandle* picture);

// 517: (id; picture variable or field; optional resource file reference)
// reads 'cicn' id (from the file named, else down the resource chain) into
// the picture parameter, with a zero 6-byte trailer.  A missing or damaged
// icon changes nothing and leaves OK 0; memory running short signals
// message 111 with its code.  The current resource file is restored.
void CmdColorIconToPicture(CommandFrame* f, int16_t selector);
