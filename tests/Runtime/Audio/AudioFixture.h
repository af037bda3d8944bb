#pragma once

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

// The audio classes registered and an audio manager in its slot.
class AudioFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterAudioClasses();
        RegisterMoreClasses();
        StartRegisteredClasses();
        m_Manager = static_cast<AudioManager*>(
            ProduceObject(AudioManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        m_Manager->ResetToDefaults();
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        DeleteObjectAndFree(m_Manager);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }

    // For fixtures that need classes of other modules too.
    virtual void RegisterMoreClasses() {}

    template <class T>
    T& Make()
    {
        T* object = static_cast<T*>(
            ProduceObject(T::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        m_Objects.push_back(object);
        return *object;
    }

    AudioManager* m_Manager = nullptr;
    std::vector<Object*> m_Objects;
};
