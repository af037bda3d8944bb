#include "Runtime/Storage/AssetBundles/DownloadHandlerAssetBundle.h"

#include "Runtime/Storage/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"

#include <gtest/gtest.h>

TEST(DownloadHandlerAssetBundle, CreatesAStreamingLoaderWithTheExpectedCrc)
{
    auto* handler = DownloadHandler::Create<DownloadHandlerAssetBundle>("http://host/b", 1234u);
    AssetBundleLoadFromStreamAsyncOperation* loader = handler->GetLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetExpectedCrc(), 1234u);
    EXPECT_TRUE(loader->GetConvertOnThread());
    EXPECT_STREQ(loader->GetName().c_str(), "http://host/b");
    EXPECT_EQ(handler->RefCount(), 1);
    handler->ReleaseReference();
}

// The handler's destruction ends a loader that was never integrated: it is
// cancelled and both of its references besides a holder's own are gone.
TEST(DownloadHandlerAssetBundle, DestructionCancelsAndReleasesALoaderNeverIntegrated)
{
    auto* handler = DownloadHandler::Create<DownloadHandlerAssetBundle>("http://host/b", 0u);
    AssetBundleLoadFromStreamAsyncOperation* loader = handler->GetLoader();
    loader->Retain();
    handler->Retain();
    handler->ReleaseReference();
    EXPECT_EQ(loader->RefCount(), 3);
    handler->ReleaseReference();
    EXPECT_EQ(loader->RefCount(), 1);
    EXPECT_EQ(loader->GetResult(), 1);
    loader->Release();
}

TEST(DownloadHandlerAssetBundle, IntegratesItsLoaderOnce)
{
    auto* handler = DownloadHandler::Create<DownloadHandlerAssetBundle>("http://host/b", 0u);
    AssetBundleLoadFromStreamAsyncOperation* loader = handler->GetLoader();
    loader->Retain();
    handler->IntegrateLoader();
    handler->IntegrateLoader();
    EXPECT_EQ(loader->RefCount(), 2);
    handler->ReleaseReference();
    EXPECT_EQ(loader->RefCount(), 1);
    // Integrated with nothing fed, the loader ends without a bundle and is not
    // cancelled.
    EXPECT_EQ(loader->GetBundleInstanceId(), 0);
    EXPECT_NE(loader->GetResult(), 1);
    loader->Release();
}
