// The instances of the list templates over the framework's own element types;
// the other subsystems instantiate theirs where they declare the types.
#include "kernel/containers/array_list.h"
#include "kernel/containers/chain_list.h"

template class VArrayListOf<int16_t>;
template class VArrayListOf<int32_t>;
template class VArrayListOf<uint32_t>;
template class VArrayListOf<char**>;
template class VArrayIteratorOf<int16_t>;
template class VArrayIteratorOf<int32_t>;
template class VArrayIteratorOf<uint32_t>;
template class VArrayIteratorOf<char**>;

template class VArrayListOf<VObject*>;
template class VArrayListPtrOf<VObject*>;
template class VArrayIteratorOf<VObject*>;
template class VChainListOf<VObject*>;
template class VChainListPtrOf<VObject*>;
template class VChainIteratorOf<VObject*>;
