// PxClass: the registry of class descriptors and their dotted names.
#include "engine/util/PxClass.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>

namespace pxe::util {

namespace {

// "pxe::util::PxTimer" becomes "pxe.util.PxTimer"; template arguments keep their own spelling.
std::string dottedName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // The demangler allocates its result with malloc, hence the free below; freeing null after a
    // failure is harmless, and the raw type name is used instead.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    std::string dotted;
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        // Colons count only outside angle brackets: "a::B<c::D>" becomes "a.B<c::D>".
        if (depth == 0 && name.compare(i, 2, "::") == 0) {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

std::unordered_map<std::type_index, std::unique_ptr<PxClass>>& registry() {
    // Created on first use, so lookups during static initialisation work.
    static std::unordered_map<std::type_index, std::unique_ptr<PxClass>> classes;
    return classes;
}

}  // namespace

PxClass* PxClass::lookUp(const std::type_info& type) {
    // A new key starts as a null entry, filled just below. The map owns descriptors through
    // pointers, so their addresses survive rehashing.
    auto& entry = registry()[std::type_index(type)];
    if (!entry) entry.reset(new PxClass(std::type_index(type), dottedName(type)));
    return entry.get();
}

// Completes a descriptor that ofObject may already have handed out, so earlier pointers gain the
// factory too.
const PxClass* PxClass::define(const std::type_info& type, Factory factory, InstanceTest isInstance) {
    PxClass* descriptor = lookUp(type);
    descriptor->_factory = std::move(factory);
    descriptor->_isInstance = std::move(isInstance);
    return descriptor;
}

}  // namespace pxe::util
