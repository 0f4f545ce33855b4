// The parser's error handler of the XML preferences: keeps the text of the last
// error with its place, and stops the parse at the first error.
#pragma once

#include <cstdint>

#include <xercesc/dom/DOMErrorHandler.hpp>

#include "kernel/values/vstring.h"

class DOMXPathLightErrorHandler : public xercesc::DOMErrorHandler {
 public:
  DOMXPathLightErrorHandler() = default;
  ~DOMXPathLightErrorHandler() override;

  // The library's callback.  The message becomes the error's message followed
  // by " [line: n, column: m]" (decimal).  An error or a fatal error sets the
  // error byte and answers false (stop parsing); a warning answers true.
  bool handleError(const xercesc::DOMError& error) override;

  // The text of the last message (an error's or a warning's).
  const VText& GetMessage() const { return message_; }
  // Whether an error or a fatal error was reported.
  bool HasError() const { return error_ != 0; }

 private:
  VText message_;
  uint8_t error_ = 0;
};
