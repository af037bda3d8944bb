#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Utilities/CallbackArray.h"
#include "Runtime/Objects/Scenes/LoadOperation.h"
#include "Runtime/Storage/AwakeFromLoadQueue.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class EngineMessageId;
class Object;
class VeltaScene;

// Sent to every game object after a single load, with the scene's build index (int).
extern EngineMessageId kOnLevelWasLoaded;

enum SceneLoadMode : std::int32_t
{
    // Every other scene and every object not kept across loads is destroyed.
    kSceneLoadSingle = 0,
    // The scene is added; the active scene and its level managers stay.
    kSceneLoadAdditive = 1,
    // As single, without "OnLevelWasLoaded" and without the unused-asset collection.
    kSceneLoadFirstScene = 2,
};

// What a scene load took, in milliseconds, as the performance reporting receives it.
struct SceneLoadTimingRecord
{
    std::int32_t buildIndex;
    double backgroundMs;
    double integrationMs;
    double timeSlicedMs;
    double totalMs;
};

using SceneLoadTimingCallbacks = CallbackArray<const SceneLoadTimingRecord&, const char* /*scene*/>;
// Called with every finished scene load; empty at process start.
SceneLoadTimingCallbacks& GetSceneLoadTimingCallbacks();

// Loads one scene: on the loading thread its preload assets, its shared-assets file and its
// level file are read; the main thread adopts the assets a few milliseconds per frame while
// that runs; then one integration replaces all scenes or adds this one, awakens the scene's
// objects in awake-queue order and announces the result. The scene's own objects stay
// invisible to the rest of the engine until that integration.
class LoadSceneOperation : public LoadOperation
{
public:
    // Holds one reference to the scene.
    LoadSceneOperation(VeltaScene& scene, const char* levelFile, std::int32_t mode,
                       bool mustCompleteNextFrame);

    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    void ReportTiming(double backgroundMs, double integrationMs, double timeSlicedMs,
                      double totalMs) override;
    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() const override { return m_MustCompleteNextFrame; }

    VeltaScene& GetScene() const { return *m_Scene; }
    const basic_string& GetLevelFile() const { return m_LevelFile; }
    std::int32_t GetMode() const { return m_Mode; }

protected:
    ~LoadSceneOperation() override;

private:
    static void OnObjectRead(Object& object, void* operation);

    std::vector<std::int32_t> CollectPreloadList(const std::string& sharedAssetsFile);
    void DeliverPreloadedObjects(const std::vector<std::int32_t>& preload);
    void ListLevelObjects(const std::string& levelFile, std::vector<std::int64_t>& loadList,
                          std::vector<std::size_t>& ownObjectPositions);
    void QueueObjectsWaitingForAdoption();

    void IntegrateSceneObjects();
    void CompleteSingleLoad();
    void UnloadSceneObjects();

    VeltaScene* m_Scene;
    basic_string m_LevelFile;
    AwakeFromLoadQueue m_AwakeQueue;
    std::int32_t m_Mode;
    bool m_AllowSceneActivation = true;
    bool m_ActivationDelayed = false;
    bool m_MustCompleteNextFrame;
    // Written by the persistent manager on the loading thread and published to the
    // operation's progress with every object read.
    float m_LoadingThreadProgress = 0.0f;
    // Loading thread: the textures queued to wait for their upload, kept out of the
    // adoption queue.
    std::set<std::int32_t> m_WaitingForUpload;
    // Loading thread: the objects already passed to the load callback.
    std::set<std::int32_t> m_Delivered;
};
