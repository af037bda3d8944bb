#pragma once

#include "Platform/Quenix/List.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Ref.h"

#include <functional>

namespace VeltaEngine
{
class RectTransform;
}

namespace VeltaEngine::UI
{
// The rect transforms whose layouts wait for the next layout rebuild, each once, in the order they
// were marked; and whether a rebuild is running now. The queue is a static of the script image, so
// the runtime releases it at shutdown.
class LayoutRebuildQueue final : public Quenix::Object
{
    QUENIX_CLASS(LayoutRebuildQueue, Quenix::Object);

public:
    using Rebuild = std::function<void(const Quenix::Ref<RectTransform>&)>;

    // A null rect is no mark; a rect marked already stays where it is.
    static void MarkForRebuild(const Quenix::Ref<RectTransform>& rect);
    static bool IsRebuilding() { return s_Rebuilding; }
    static std::int32_t PendingCount();
    // Takes the marked rects and hands each to `rebuild`, in marking order, while the rebuilding
    // flag is set; rects marked meanwhile wait for the next rebuild.
    static void RebuildPending(const Rebuild& rebuild);

    static inline Quenix::List<Quenix::Ref<RectTransform>> s_Pending;

private:
    static inline bool s_Rebuilding = false;
};
} // namespace VeltaEngine::UI
