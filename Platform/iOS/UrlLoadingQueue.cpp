#include "Platform/iOS/UrlLoadingQueue.h"

#include "Platform/iOS/WwwConnectionDelegate.h"

#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
enum class CommandKind
{
    kAdd,
    kRemove,
};

struct Command
{
    CommandKind kind;
    VeltaWWWConnectionDelegate* delegate;
};
} // namespace

struct UrlLoadingQueue::State
{
    CURLM* multi = nullptr;
    std::mutex commandMutex;
    std::vector<Command> commands;
    // Only the loading thread touches the running list.
    std::vector<VeltaWWWConnectionDelegate*> running;
    std::thread thread;

    void Post(CommandKind kind, VeltaWWWConnectionDelegate* delegate)
    {
        delegate->Retain();
        {
            std::lock_guard<std::mutex> lock(commandMutex);
            commands.push_back({kind, delegate});
        }
        curl_multi_wakeup(multi);
    }

    void RunCommands()
    {
        std::vector<Command> pending;
        {
            std::lock_guard<std::mutex> lock(commandMutex);
            pending.swap(commands);
        }
        for (const Command& command : pending)
        {
            if (command.kind == CommandKind::kAdd)
                Begin(command.delegate);
            else
            {
                Drop(command.delegate);
                command.delegate->Release();
            }
        }
    }

    // Takes over the reference that Post took.
    void Begin(VeltaWWWConnectionDelegate* delegate)
    {
        if (delegate->HasReservedInvalidHost())
        {
            delegate->OnTransferDone(CURLE_COULDNT_RESOLVE_HOST);
            delegate->Release();
            return;
        }
        if (curl_multi_add_handle(multi, delegate->EasyHandle()) != CURLM_OK)
        {
            delegate->OnTransferDone(CURLE_FAILED_INIT);
            delegate->Release();
            return;
        }
        running.push_back(delegate);
    }

    // Removes a running transfer and gives back its reference; nothing for one already over.
    void Drop(VeltaWWWConnectionDelegate* delegate)
    {
        auto found = std::find(running.begin(), running.end(), delegate);
        if (found == running.end())
            return;
        running.erase(found);
        curl_multi_remove_handle(multi, delegate->EasyHandle());
        delegate->Release();
    }

    void CollectFinished()
    {
        int remaining = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &remaining))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            VeltaWWWConnectionDelegate* delegate = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &delegate);
            const CURLcode result = message->data.result;
            auto found = std::find(running.begin(), running.end(), delegate);
            if (found == running.end())
                continue;
            running.erase(found);
            curl_multi_remove_handle(multi, delegate->EasyHandle());
            delegate->OnTransferDone(result);
            delegate->Release();
        }
    }

    void Run()
    {
        pthread_setname_np(pthread_self(), "WebOperationQ");
        for (;;)
        {
            RunCommands();
            int active = 0;
            curl_multi_perform(multi, &active);
            CollectFinished();
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

UrlLoadingQueue& UrlLoadingQueue::Instance()
{
    // Made once and never destroyed: connections may still be running when the process ends.
    static UrlLoadingQueue* queue = new UrlLoadingQueue();
    return *queue;
}

UrlLoadingQueue::UrlLoadingQueue() : m_State(new State())
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_State->multi = curl_multi_init();
    m_State->thread = std::thread([state = m_State] { state->Run(); });
    m_State->thread.detach();
}

void UrlLoadingQueue::Add(VeltaWWWConnectionDelegate* delegate)
{
    m_State->Post(CommandKind::kAdd, delegate);
}

void UrlLoadingQueue::Remove(VeltaWWWConnectionDelegate* delegate)
{
    m_State->Post(CommandKind::kRemove, delegate);
}
