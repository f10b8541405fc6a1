/*
 * Starts a thread with the given stack size, runs the body on it and joins it before returning.
 */
#include "tests/support/SmallStack.h"

#include <cstdlib>
#include <pthread.h>

namespace {

void* RunBody(void* body)
{
    (*static_cast<const std::function<void()>*>(body))();
    return nullptr;
}

} // namespace

void RunOnSmallStack(const std::function<void()>& body, size_t stackBytes)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    // The thread gets a pointer to the caller's function object, not a copy; the join below keeps
    // that object alive long enough.
    const int started = pthread_create(&thread, &attributes, &RunBody, const_cast<std::function<void()>*>(&body));
    pthread_attr_destroy(&attributes);
    if (started != 0)
        std::abort();
    pthread_join(thread, nullptr);
}
