// The preference object: construction, the tree's release and attachment.
#include "kernel/system/xml_prefs.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "kernel/system/xml_prefs_error_handler.h"
#include "kernel/system/xml_prefs_int.h"
#include "platform/tbx_memory.h"

using xercesc::DOMErrorHandler;
using xercesc::XMLUni;

VXmlPrefs::VXmlPrefs(const char* namespaceUri) {
  if (namespaceUri && *namespaceUri) {
    namespaceUri_ = new VText();
    xmlprefs::AnsiToText(namespaceUri, namespaceUri_);
  }
}

VXmlPrefs::~VXmlPrefs() {
  Release();
  if (output_) TbxHandleDispose(output_);
  delete namespaceUri_;
  delete lastError_;
}

void VXmlPrefs::DeleteParser() {
  xmlprefs::Guarded([this] {
    // The handler is this layer's: the parser only points at it.
    xercesc::DOMConfiguration* config = parser_->getDomConfig();
    auto* handler = static_cast<DOMErrorHandler*>(
        const_cast<void*>(config->getParameter(XMLUni::fgDOMErrorHandler)));
    config->setParameter(XMLUni::fgDOMErrorHandler, static_cast<const void*>(nullptr));
    delete handler;
    parser_->release();  // frees the document it still owns
    return true;
  });
  parser_ = nullptr;
}

void VXmlPrefs::Release() {
  if (parser_) {
    DeleteParser();
  } else if (document_) {
    xmlprefs::Guarded([this] {
      document_->release();
      return true;
    });
  }
  document_ = nullptr;
}

bool VXmlPrefs::AttachDocument(xercesc::DOMDocument* document) {
  // The current document given again stays as it is, with its owner.
  if (!document || document != document_) {
    Release();
    document_ = document;
  }
  return !document || document->getDocumentElement() != nullptr;
}

VXmlComplexNode::VXmlComplexNode(const char* name, int32_t fieldCount) : fieldCount_(fieldCount) {
  xmlprefs::AnsiToText(name, &name_);
}

VXmlComplexNode::~VXmlComplexNode() = default;
