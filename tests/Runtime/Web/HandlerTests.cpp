#include "Runtime/Web/DownloadHandlerAudioClip.h"
#include "Runtime/Web/DownloadHandlerBuffer.h"
#include "Runtime/Web/UploadHandlerRaw.h"

#include <gtest/gtest.h>

#include <string>

TEST(DownloadHandlerBuffer, ProgressWithoutAnnouncedLengthFollowsTheArraysGrowth)
{
    auto* handler = DownloadHandler::Create<DownloadHandlerBuffer>();
    EXPECT_EQ(handler->GetProgress(), 0.0f);
    const std::string piece(100, 'x');
    handler->OnContentLength(0);
    EXPECT_EQ(handler->ReceiveData(piece.data(), 37), 37u);
    EXPECT_EQ(handler->GetProgress(), 1.0f);
    for (int i = 0; i < 5; ++i)
    {
        handler->ReceiveData(piece.data(), piece.size());
        EXPECT_GE(handler->GetProgress(), 0.5f);
        EXPECT_LE(handler->GetProgress(), 1.0f);
    }
    EXPECT_EQ(handler->GetDataLength(), 537u);
    EXPECT_EQ(handler->GetReceivedBytes(), 537u);
    EXPECT_FALSE(handler->IsDone());
    handler->CompleteContent();
    EXPECT_TRUE(handler->IsDone());
    EXPECT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(handler->GetData()), 37),
              std::string(37, 'x'));
    handler->ReleaseReference();
}

TEST(DownloadHandlerBuffer, MoreBytesThanAnnouncedGrowTheCapacity)
{
    auto* handler = DownloadHandler::Create<DownloadHandlerBuffer>();
    const std::string piece(60, 'y');
    handler->OnContentLength(100);
    EXPECT_EQ(handler->GetCapacity(), 100u);
    handler->ReceiveData(piece.data(), piece.size());
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.6f);
    handler->OnContentLength(100);
    handler->ReceiveData(piece.data(), piece.size());
    EXPECT_EQ(handler->GetCapacity(), 200u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.6f);
    handler->OnContentLength(50);
    EXPECT_EQ(handler->GetCapacity(), 200u);
    handler->ReleaseReference();
}

TEST(DownloadHandlerAudioClip, KeepsUrlTypeAndBytes)
{
    auto* handler = DownloadHandler::Create<DownloadHandlerAudioClip>("http://host/a.ogg", 14);
    EXPECT_STREQ(handler->GetUrl().c_str(), "http://host/a.ogg");
    EXPECT_EQ(handler->GetAudioType(), 14);
    handler->ReceiveData("abc", 3);
    EXPECT_EQ(handler->GetDataLength(), 3u);
    EXPECT_EQ(handler->GetClip(), nullptr);
    handler->ReleaseReference();
}

TEST(UploadHandlerRaw, ReadsTheRemainderAndThenNothing)
{
    const std::string body = "0123456789";
    auto* handler = UploadHandler::Create<UploadHandlerRaw>(body.data(), body.size());
    char buffer[16] = {};
    EXPECT_EQ(handler->Read(buffer, 1, 4), 4u);
    EXPECT_EQ(handler->GetRemainingBytes(), 6u);
    EXPECT_FLOAT_EQ(handler->GetProgress(), 0.4f);
    EXPECT_EQ(handler->Read(buffer + 4, 1, 100), 6u);
    EXPECT_EQ(std::string(buffer, 10), body);
    EXPECT_EQ(handler->Read(buffer, 1, 100), 0u);
    EXPECT_EQ(handler->GetBytesSent(), 10u);
    handler->Reset();
    EXPECT_EQ(handler->GetRemainingBytes(), 10u);
    EXPECT_EQ(handler->Read(buffer, 2, 3), 6u);
    handler->ReleaseReference();
}

TEST(UploadHandlerRaw, WithoutDataAnswersTheNoDataMarker)
{
    auto* handler = UploadHandler::Create<UploadHandlerRaw>(nullptr, 0);
    char buffer[4];
    EXPECT_EQ(handler->Read(buffer, 1, 4), UploadHandler::kNoData);
    EXPECT_EQ(handler->GetRemainingBytes(), 0u);
    EXPECT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_EQ(handler->GetData(), nullptr);
    handler->ReleaseReference();
}
