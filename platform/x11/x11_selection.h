// The text that comes in through the CLIPBOARD selection (x11_selection.cc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tbx {

// UTF-8 from another client as UTF-16 and as UTF-8 again: every byte that
// starts no well-formed sequence (and every overlong form, surrogate or
// cut-off sequence) becomes U+FFFD, NULs are dropped, and CR LF or CR
// becomes LF.
void DecodeUtf8Replacing(const uint8_t* bytes, size_t length, std::u16string* wide,
                         std::string* text);

}  // namespace tbx
