#pragma once

// The global level-of-detail settings that LOD groups use when they choose their level: the
// distance bias and the highest level allowed. Absent until created; main thread.
class LODGroupManager
{
public:
    float m_LODBias = 1.0f;
    int m_MaximumLOD = 0;
};

inline LODGroupManager*& LODGroupManagerSlot()
{
    static LODGroupManager* manager = nullptr;
    return manager;
}

inline LODGroupManager* GetLODGroupManagerPtr()
{
    return LODGroupManagerSlot();
}

// Installs the manager (null removes it); the caller keeps ownership.
inline void SetLODGroupManager(LODGroupManager* manager)
{
    LODGroupManagerSlot() = manager;
}
