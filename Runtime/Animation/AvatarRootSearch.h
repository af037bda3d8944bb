#pragma once

#include <cstdint>

class Transform;
namespace kinetra
{
struct Skeleton;
}

// The Transform below and including root that best matches the skeleton: by the CRC-32 paths
// of its subtree (matchPaths) or by the names of its direct children. Null when nothing
// matches.
Transform* AvatarRootSearch(const kinetra::Skeleton& skeleton, const std::uint32_t* nameHashes,
                            Transform& root, bool matchPaths);

// A running CRC-32 register of a slash-separated path: kEmptyPathRegister is the empty path.
inline constexpr std::uint32_t kEmptyPathRegister = 0xFFFFFFFFu;
std::uint32_t ExtendPathRegister(std::uint32_t pathRegister, const char* name);
inline std::uint32_t FinishPathRegister(std::uint32_t pathRegister)
{
    return ~pathRegister;
}
