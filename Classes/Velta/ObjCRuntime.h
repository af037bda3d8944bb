#pragma once

#include <map>
#include <string>

// The shell's classes with methods looked up by selector when called, so that a handler
// installed on a class reaches every instance of it and of its subclasses. A method is a plain
// function of one call record of the caller's choosing. Main thread.
struct ObjCCall;
using ObjCMethod = void (*)(const ObjCCall& call);

class ObjCClass
{
public:
    ObjCClass(const char* name, const ObjCClass* superclass)
        : m_Name(name), m_Superclass(superclass)
    {
    }

    const char* Name() const { return m_Name; }
    const ObjCClass* Superclass() const { return m_Superclass; }
    // The method of this class or the nearest superclass that has one; null when none does.
    ObjCMethod Lookup(const std::string& selector) const;
    bool RespondsTo(const std::string& selector) const { return Lookup(selector) != nullptr; }
    // Whether this class itself defines the method (not a superclass).
    bool DefinesOwn(const std::string& selector) const { return m_Methods.count(selector) != 0; }
    void Define(const std::string& selector, ObjCMethod method) { m_Methods[selector] = method; }

private:
    const char* m_Name;
    const ObjCClass* m_Superclass;
    std::map<std::string, ObjCMethod> m_Methods;
};

// Installs the method under the selector on the class, which must already respond to it (an
// inherited method counts; otherwise the process stops on the assertion "m"). A method the
// class defines itself is replaced; an inherited one is overridden in this class only.
void ObjCSetKnownInstanceMethod(ObjCClass& cls, const char* selector, ObjCMethod method);
