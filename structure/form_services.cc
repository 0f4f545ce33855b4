#include "structure/form_services.h"

namespace {

StructureFormServices gServices;

}  // namespace

void SetStructureFormServices(const StructureFormServices& services) { gServices = services; }
const StructureFormServices& GetStructureFormServices() { return gServices; }
