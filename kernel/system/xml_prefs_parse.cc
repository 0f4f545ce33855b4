// Parsing a preference document from memory, and the parser's error handler.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstring>

#include "kernel/system/xml_prefs.h"
#include "kernel/system/xml_prefs_error_handler.h"
#include "kernel/system/xml_prefs_int.h"
#include "kernel/system/xml_prefs_library.h"

using xercesc::DOMConfiguration;
using xercesc::DOMImplementationLS;
using xercesc::XMLUni;

namespace {

// The deepest nesting of elements a document may have.  The library writes
// documents recursively, so a deeper tree from outside could overflow the
// stack when it is saved; preference documents use a handful of levels.
constexpr int32_t kMaxNesting = 1000;

// Answers no resource for any external entity, external DTD subset or
// schema.  With the library's default resolution switched off, a document
// that needs one fails to parse instead of making the library open a file or
// a network address named by the document.
class RefusingResolver : public xercesc::DOMLSResourceResolver {
 public:
  xercesc::DOMLSInput* resolveResource(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*,
                                       const XMLCh*) override {
    return nullptr;
  }
};

RefusingResolver& Resolver() {
  static RefusingResolver resolver;
  return resolver;
}

// Caps the expansion of internal entities (the library's default limit), so a
// small document cannot expand into gigabytes of text.
xercesc::SecurityManager& Limits() {
  static xercesc::SecurityManager limits;
  return limits;
}

void Configure(DOMConfiguration* config) {
  config->setParameter(XMLUni::fgDOMNamespaces, true);
  config->setParameter(XMLUni::fgXercesValidationErrorAsFatal, true);
  config->setParameter(XMLUni::fgXercesContinueAfterFatalError, false);
  // Outside documents decide nothing about what is read: no external DTD, no
  // external entity, schema or other resource from disk or the network.
  config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
  config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
  config->setParameter(XMLUni::fgDOMResourceResolver,
                       static_cast<xercesc::DOMLSResourceResolver*>(&Resolver()));
  config->setParameter(XMLUni::fgXercesSecurityManager, &Limits());
  // Internal entities expand into the text: no entity-reference nodes.
  config->setParameter(XMLUni::fgDOMEntities, false);
}

}  // namespace

bool VXmlPrefs::Parse(const void* bytes, int32_t length) {
  if (!XmlLibraryStart()) return false;
  if (!bytes || length <= 0) {
    Release();
    return true;
  }
  Release();
  auto* ls = static_cast<DOMImplementationLS*>(
      xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS"));
  if (!ls) return false;
  auto* handler = new DOMXPathLightErrorHandler();
  const bool parsed = xmlprefs::Guarded([&] {
    parser_ = ls->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr,
                                 xercesc::XMLPlatformUtils::fgMemoryManager);
    // From here on the parser points at the handler and Release deletes it.
    parser_->getDomConfig()->setParameter(XMLUni::fgDOMErrorHandler,
                                          static_cast<xercesc::DOMErrorHandler*>(handler));
    Configure(parser_->getDomConfig());
    // The input neither copies nor takes the caller's bytes.
    xercesc::MemBufInputSource source(static_cast<const XMLByte*>(bytes), XMLSize_t(length), "",
                                      false);
    xercesc::Wrapper4InputSource input(&source, false);
    document_ = parser_->parse(&input);
    if (document_ && !handler->HasError()) xmlprefs::DropIndentation(document_);
    return true;
  });
  if (!parser_) {
    delete handler;
    return false;
  }
  if (handler->HasError()) {
    if (!lastError_) lastError_ = new VText();
    lastError_->AssignString(handler->GetMessage());
    return false;
  }
  if (parsed && document_ && xmlprefs::NestedDeeperThan(document_, kMaxNesting)) {
    // Refused whole: such a tree must not stay where a later save would meet it.
    Release();
    if (!lastError_) lastError_ = new VText();
    lastError_->FromCString("elements nested deeper than ", kEncodingAnsi);
    xmlprefs::AppendDecimal(kMaxNesting, lastError_);
    return false;
  }
  return parsed && document_ && document_->getDocumentElement();
}

bool VXmlPrefs::ParseCString(const char* bytes) {
  const size_t length = bytes ? std::strlen(bytes) : 0;
  return Parse(bytes, length > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(length));
}

DOMXPathLightErrorHandler::~DOMXPathLightErrorHandler() = default;

bool DOMXPathLightErrorHandler::handleError(const xercesc::DOMError& error) {
  xmlprefs::FromXml(error.getMessage(), &message_);
  const xercesc::DOMLocator* where = error.getLocation();
  message_.AppendCString(" [line: ", kEncodingAnsi);
  xmlprefs::AppendDecimal(where ? int64_t(where->getLineNumber()) : 0, &message_);
  message_.AppendCString(", column: ", kEncodingAnsi);
  xmlprefs::AppendDecimal(where ? int64_t(where->getColumnNumber()) : 0, &message_);
  message_.AppendCString("]", kEncodingAnsi);
  if (error.getSeverity() == xercesc::DOMError::DOM_SEVERITY_WARNING) return true;
  error_ = 1;
  return false;
}
