#include "Runtime/Animation/Kinetra/MuscleValueNames.h"

#include "Runtime/Animation/Kinetra/HumanBodyModel.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Web/Crc32.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace kinetra
{
namespace
{
struct MuscleValueId
{
    std::uint32_t slot;
    std::uint32_t id;
};

struct MuscleValueTables
{
    std::vector<std::string> names;
    std::vector<MuscleValueId> ids;
};

std::unique_ptr<MuscleValueTables> s_Tables;
std::mutex s_TablesMutex;

void AppendTransform(std::vector<std::string>& names, const std::string& prefix)
{
    for (const char* axis : {".x", ".y", ".z"})
        names.push_back(prefix + "T" + axis);
    for (const char* axis : {".x", ".y", ".z", ".w"})
        names.push_back(prefix + "Q" + axis);
}

std::vector<std::string> MakeNames()
{
    std::vector<std::string> names;
    AppendTransform(names, "Motion");
    AppendTransform(names, "Root");
    for (int bone : {5, 6, 18, 19})
        AppendTransform(names, GetBoneName(bone));
    for (int muscle = 0; muscle < kHumanMuscleCount; ++muscle)
        names.emplace_back(GetMuscleName(muscle));
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (int finger = 0; finger < kFingerCount; ++finger)
            for (int muscle = 0; muscle < kFingerMuscleCount; ++muscle)
                names.push_back(std::string(hand) + GetFingerName(finger) + "." + GetFingerMuscleName(muscle));
    for (int value = 0; value < kTranslationValueCount; ++value)
        for (const char* axis : {".x", ".y", ".z"})
            names.push_back(std::string(GetBoneName(GetTranslationValueBone(value))) + "TDOF" + axis);
    return names;
}

const std::vector<std::string> s_NoNames;
} // namespace

const std::vector<std::string>& MuscleValueNames()
{
    std::lock_guard<std::mutex> lock(s_TablesMutex);
    return s_Tables ? s_Tables->names : s_NoNames;
}

void BuildMuscleValueNames()
{
    std::lock_guard<std::mutex> lock(s_TablesMutex);
    if (s_Tables)
        return;
    auto tables = std::make_unique<MuscleValueTables>();
    tables->names = MakeNames();
    for (std::uint32_t slot = 0; slot < tables->names.size(); ++slot)
    {
        const std::string& name = tables->names[slot];
        tables->ids.push_back({slot, Crc32Final(Crc32Update(Crc32Initial(), name.data(), name.size()))});
    }
    std::sort(tables->ids.begin(), tables->ids.end(),
              [](const MuscleValueId& a, const MuscleValueId& b) { return a.id < b.id; });
    s_Tables = std::move(tables);
}

void CleanupMuscleValueNames()
{
    std::lock_guard<std::mutex> lock(s_TablesMutex);
    s_Tables.reset();
}

int FindMuscleValueSlot(std::uint32_t id)
{
    std::lock_guard<std::mutex> lock(s_TablesMutex);
    if (!s_Tables)
        return -1;
    for (const MuscleValueId& entry : s_Tables->ids)
        if (entry.id == id)
            return static_cast<int>(entry.slot);
    return -1;
}

void RegisterBlobRenamedFields()
{
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}
} // namespace kinetra
