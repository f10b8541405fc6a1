/*
 * Asks glibc to trim its heap, at once or from the event loop; with other C libraries nothing is
 * done.
 */
#include "core/mem/FreedMemory.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ReturnFreedMemoryLater()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [] { ReturnFreedMemory(); });
}
