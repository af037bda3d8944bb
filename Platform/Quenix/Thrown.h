#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Ref.h"

namespace Quenix
{
template <class T>
class Thrown;

// A script exception in flight: a C++ exception that carries the managed exception object.
// Thrown<T> derives from Thrown<T::Base>, so a typed catch reads like the managed one:
//   catch (const Quenix::Thrown<System::FormatException>& e) { ... e.Object()->get_Message() ... }
// It does not derive from std::exception, so that engine code catching std::exception never
// swallows a script exception; only the invocation record catches them.
template <>
class Thrown<Object>
{
public:
    explicit Thrown(Ref<Quenix::Object> exception) : m_Exception(static_cast<Ref<Quenix::Object>&&>(exception)) {}
    Quenix::Object* Object() const { return m_Exception.Get(); }
    const Ref<Quenix::Object>& Reference() const { return m_Exception; }

private:
    Ref<Quenix::Object> m_Exception;
};

template <class T>
class Thrown : public Thrown<typename T::Base>
{
public:
    explicit Thrown(Ref<T> exception) : Thrown<typename T::Base>(static_cast<Ref<T>&&>(exception)) {}
    T* Object() const { return static_cast<T*>(Thrown<Quenix::Object>::Object()); }
};

using ThrownException = Thrown<Object>;
} // namespace Quenix
