#pragma once

class VeltaWWWConnectionDelegate;

// The loading thread: one libcurl multi handle that runs every started connection, for
// network and "file:" URLs alike. Created on the first start of a request and kept for the
// rest of the process. Connections kept alive between requests to the same server are reused.
class UrlLoadingQueue
{
public:
    static UrlLoadingQueue& Instance();

    // The queue holds a reference to the delegate until its transfer ends or is removed.
    void Add(VeltaWWWConnectionDelegate* delegate);
    // Any thread, also the loading thread inside a callback: the transfer is dropped without
    // a further callback.
    void Remove(VeltaWWWConnectionDelegate* delegate);

private:
    UrlLoadingQueue();
    struct State;
    State* m_State;
};
