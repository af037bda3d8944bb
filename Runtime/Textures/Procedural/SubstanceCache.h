#pragma once

#include "Runtime/Textures/Procedural/SubstanceOutputTexture.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class AssetCache;
struct Hash128;
struct SubstanceMaterialData;
struct SubstanceOutputDesc;

// Computed outputs keyed by texture instance id, and the package UIDs of outputs found.
using SubstanceOutputMap = std::map<std::int32_t, SubstanceOutputTexture>;
using SubstanceUIDSet = std::set<std::uint32_t>;

// The on-disk cache of the outputs of procedural materials with a cached loading behaviour:
// one asset-cache folder per material hash, one LZ4-compressed file per output ("<package
// UID>.cache") and the folder's index of valid files. Worker thread.
namespace SubstanceCache
{
inline constexpr std::uint32_t kMagic = 0xf0000d01u;
inline constexpr std::uint32_t kHeaderSize = 20;

// Each hash byte as its decimal value, nothing between them.
std::string FolderName(const Hash128& hash);
// True when every output came from the cache. Outputs read go into `outputs`, their package
// UIDs into `found`; files that fail their checks are deleted and leave the index.
bool Read(AssetCache& cache, const SubstanceMaterialData& copy, SubstanceOutputMap& outputs,
          SubstanceUIDSet& found);
// Writes the computed outputs not found in the cache, once per material (sets CacheWritten).
void Write(AssetCache& cache, SubstanceMaterialData& copy, const SubstanceOutputMap& computed,
           const SubstanceUIDSet& found);
bool ReadFile(const std::string& path, const SubstanceOutputDesc& descriptor,
              SubstanceOutputMap& outputs);
bool WriteFile(AssetCache& cache, const std::string& path, const SubstanceOutputDesc& descriptor,
               const SubstanceOutputTexture& output);
} // namespace SubstanceCache
