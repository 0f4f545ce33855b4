// Writing the document, or one node, into the output handle.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstring>

#include "kernel/system/xml_prefs.h"
#include "kernel/system/xml_prefs_int.h"
#include "platform/tbx_memory.h"

using xercesc::DOMConfiguration;
using xercesc::DOMImplementationLS;
using xercesc::XMLUni;

namespace {

// The memory target starts at this capacity and grows as needed.
constexpr XMLSize_t kInitialOutputCapacity = 1023;

// Releases the library's writer and output objects on every way out.
struct WriterObjects {
  xercesc::DOMLSSerializer* writer = nullptr;
  xercesc::DOMLSOutput* output = nullptr;
  ~WriterObjects() {
    if (output) output->release();
    if (writer) writer->release();
  }
};

// A new handle holding size bytes, or null.
TbxHandle NewHandleOf(const XMLByte* bytes, XMLSize_t size) {
  if (size > 0x7FFFFFFF) return TbxHandle{};
  TbxHandle h = TbxHandleNew(int32_t(size));
  if (!h || size == 0) return h;
  TbxHandleLock(h);
  std::memcpy(TbxHandleDeref(h), bytes, size);
  TbxHandleUnlock(h);
  return h;
}

}  // namespace

void VXmlPrefs::Serialize(bool prettyPrint, xercesc::DOMNode* node) {
  if (!document_) return;  // checked first: without a document the library may not run
  auto* ls = static_cast<DOMImplementationLS*>(
      xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS"));
  if (!ls) return;
  if (output_) TbxHandleDispose(output_);
  output_ = TbxHandle{};
  xmlprefs::Guarded([&] {
    WriterObjects objects;
    objects.writer = ls->createLSSerializer();
    DOMConfiguration* config = objects.writer->getDomConfig();
    if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, prettyPrint)) {
      config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, prettyPrint);
    }
    if (config->canSetParameter(XMLUni::fgDOMWRTBOM, true)) {
      config->setParameter(XMLUni::fgDOMWRTBOM, true);
    }
    objects.writer->setNewLine(u"\r\n");
    const XMLCh* declared = document_->getXmlEncoding();
    xercesc::MemBufFormatTarget target(kInitialOutputCapacity);
    objects.output = ls->createLSOutput();
    objects.output->setByteStream(&target);
    objects.output->setEncoding(declared && *declared ? declared : u"UTF-8");
    xercesc::DOMNode* what = !node || node == document_->getDocumentElement() ? document_ : node;
    if (!objects.writer->write(what, objects.output)) return false;
    output_ = NewHandleOf(target.getRawBuffer(), target.getLen());
    return true;
  });
}
