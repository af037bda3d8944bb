// A script header includes QuenixFwd.h in about 1,200 classes: it must stay free of the heavy
// standard headers, and a reference field must compile with its class only forward-declared.
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"

#if defined(_GLIBCXX_STRING) || defined(_GLIBCXX_VECTOR) || defined(_GLIBCXX_FUNCTIONAL) || defined(_GLIBCXX_MAP)
#error "QuenixFwd.h or Object.h pulls in a heavy standard header"
#endif

namespace HeaderWeight
{
class Elsewhere;

class Holder : public Quenix::Object
{
public:
    Quenix::Ref<Elsewhere> target;
    Quenix::WeakRef<Elsewhere> watcher;
    Quenix::String name;
};
} // namespace HeaderWeight

#include <gtest/gtest.h>

namespace
{
TEST(QuenixHeaders, AReferenceFieldIsOnePointerAndAWeakOneTwoWords)
{
    EXPECT_EQ(sizeof(Quenix::Ref<HeaderWeight::Elsewhere>), sizeof(void*));
    EXPECT_EQ(sizeof(Quenix::WeakRef<HeaderWeight::Elsewhere>), 8u);
    EXPECT_EQ(sizeof(Quenix::String), sizeof(void*));
}
} // namespace

#include "Platform/Quenix/SystemExceptions.h"

#include <type_traits>

// A reference converts to a base class's reference and never, silently, to a derived one.
static_assert(std::is_convertible_v<Quenix::Ref<System::ArgumentException>, Quenix::Ref<System::Exception>>);
static_assert(!std::is_convertible_v<Quenix::Ref<System::Exception>, Quenix::Ref<System::ArgumentException>>);
static_assert(!std::is_convertible_v<Quenix::Ref<System::Exception>, Quenix::Ref<HeaderWeight::Holder>>);
