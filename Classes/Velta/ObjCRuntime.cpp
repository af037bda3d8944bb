#include "Classes/Velta/ObjCRuntime.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Class chains are built in code and short; the bound only guards against a cycle.
constexpr int kMaxClassDepth = 64;
} // namespace

ObjCMethod ObjCClass::Lookup(const std::string& selector) const
{
    const ObjCClass* cls = this;
    for (int depth = 0; cls != nullptr && depth < kMaxClassDepth; ++depth, cls = cls->m_Superclass)
    {
        const auto found = cls->m_Methods.find(selector);
        if (found != cls->m_Methods.end())
            return found->second;
    }
    return nullptr;
}

void ObjCSetKnownInstanceMethod(ObjCClass& cls, const char* selector, ObjCMethod method)
{
    if (!cls.RespondsTo(selector))
    {
        std::fprintf(stderr, "Assertion failed: %s\n", "m");
        std::abort();
    }
    cls.Define(selector, method);
}
