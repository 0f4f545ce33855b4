// Start and stop of the XML library.
#include "kernel/system/xml_prefs_library.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

namespace {

bool gRunning = false;

}  // namespace

bool XmlLibraryStart() {
  if (gRunning) return true;
  try {
    xercesc::XMLPlatformUtils::Initialize();
    gRunning = true;
  } catch (...) {
    // The library's own initialisation failure (XMLException, out of
    // memory): it does not cross this line.
    gRunning = false;
  }
  return gRunning;
}

void XmlLibraryStop() {
  if (!gRunning) return;
  xercesc::XMLPlatformUtils::Terminate();
  gRunning = false;
}

bool XmlLibraryRunning() { return gRunning; }
