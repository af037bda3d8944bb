#pragma once

#include "Platform/Metal/MTLObject.h"

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

// An object holding one of the layer's plain descriptor values (the attachment, vertex
// attribute and buffer layout descriptors), for code that makes every descriptor by class.
template <class Value>
class MTLBoxedDescriptor : public MTLObject
{
public:
    Value value;
};

// A class of the framework, found by name: it makes new objects of itself.
class MTLClass
{
public:
    MTLClass(std::string name, std::function<MTLObject*()> make) : m_Name(std::move(name)), m_Make(std::move(make)) {}

    const char* name() const { return m_Name.c_str(); }
    // A new object (one reference for the caller).
    MTLObject* newInstance() const { return m_Make(); }

private:
    std::string m_Name;
    std::function<MTLObject*()> m_Make;
};

// The loaded framework: its descriptor and option classes by name.
class MTLFrameworkBundle : public MTLObject
{
public:
    // The framework with every class; `without` leaves the named ones out (a test's framework
    // that lacks a class). Autoreleased.
    static MTLFrameworkBundle* metalFramework(std::initializer_list<const char*> without = {});

    // The class of that name, or null; the bundle keeps it.
    const MTLClass* classNamed(const char* name) const;

private:
    explicit MTLFrameworkBundle(const std::set<std::string>& without);

    std::vector<MTLClass> m_Classes;
};
