/*
 * Labels the calling thread through pthread, ignoring the call's error code.
 */
#include "platform/uni/ThreadNames.h"

#include <pthread.h>

void NameThisThread(const char* Name) {
    pthread_setname_np(pthread_self(), Name);
}
