#pragma once

namespace Quenix
{
struct ClassInfo;
}

// Declares a script class's link to the runtime: its parent as Base, StaticClass() and the
// description DescribeQuenixClass(), which the class's .cpp defines (Describe.h). Put it first
// in the class body; it leaves the access at private.
#define QUENIX_CLASS(Type, Parent)                                                               \
public:                                                                                          \
    using Base = Parent;                                                                         \
    static const ::Quenix::ClassInfo& StaticClass() { return DescribeQuenixClass(); }           \
    static const ::Quenix::ClassInfo& DescribeQuenixClass();                                     \
                                                                                                 \
private:

// The same for a value type (a structure passed by value, boxed on demand): no parent.
#define QUENIX_STRUCT(Type)                                                                      \
public:                                                                                          \
    static const ::Quenix::ClassInfo& StaticClass() { return DescribeQuenixClass(); }           \
    static const ::Quenix::ClassInfo& DescribeQuenixClass();                                     \
                                                                                                 \
private:
