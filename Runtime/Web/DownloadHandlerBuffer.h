#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Storage/AssetBundles/DownloadHandler.h"

// Keeps the received body in memory. Its progress is the received share of the reserved
// capacity: the announced length when there is one, else what the array's growth reserved.
// Not locked: script code reads the bytes once the request is done.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    DownloadHandlerBuffer();

    std::size_t ReceiveData(const void* bytes, std::size_t length) override;
    // Raises the reserved capacity to exactly the length; never shrinks it.
    void OnContentLength(std::uint64_t length) override;
    void CompleteContent() override { SetDone(); }
    const std::uint8_t* GetData() const override { return m_Data.data(); }
    std::uint64_t GetCapacity() const override { return m_Data.capacity(); }
    std::uint64_t GetDataLength() const override { return m_Data.size(); }
    float GetProgress() const override;

protected:
    ~DownloadHandlerBuffer() override = default;

private:
    dynamic_array<std::uint8_t> m_Data;
};
