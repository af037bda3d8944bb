#pragma once

namespace Quenix
{
struct ClassInfo;
namespace detail
{
// Links the record's fields, methods and nested classes to it the first time it is asked for.
const ClassInfo& AdoptMembersOnce(const ClassInfo& info);
} // namespace detail
} // namespace Quenix

// Declares a script class's link to the runtime: its parent as Base, StaticClass() and the
// description DescribeQuenixClass(), which the class's .cpp defines (Describe.h). Put it first
// in the class body; it leaves the access at private.
#define QUENIX_CLASS(Type, Parent)                                                               \
public:                                                                                          \
    using Base = Parent;                                                                         \
    static const ::Quenix::ClassInfo& StaticClass()                                              \
    {                                                                                            \
        return ::Quenix::detail::AdoptMembersOnce(DescribeQuenixClass());                        \
    }                                                                                            \
    static const ::Quenix::ClassInfo& DescribeQuenixClass();                                     \
                                                                                                 \
private:

// The same for a value type (a structure passed by value, boxed on demand): no parent.
#define QUENIX_STRUCT(Type)                                                                      \
public:                                                                                          \
    static const ::Quenix::ClassInfo& StaticClass()                                              \
    {                                                                                            \
        return ::Quenix::detail::AdoptMembersOnce(DescribeQuenixClass());                        \
    }                                                                                            \
    static const ::Quenix::ClassInfo& DescribeQuenixClass();                                     \
                                                                                                 \
private:

// The same for an interface: a C++ class of pure virtual members that script classes implement
// beside their Object base; its record comes from DescribeInterface.
#define QUENIX_INTERFACE(Type)                                                                   \
public:                                                                                          \
    static const ::Quenix::ClassInfo& StaticClass()                                              \
    {                                                                                            \
        return ::Quenix::detail::AdoptMembersOnce(DescribeQuenixClass());                        \
    }                                                                                            \
    static const ::Quenix::ClassInfo& DescribeQuenixClass();                                     \
                                                                                                 \
private:
