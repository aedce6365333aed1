// Waits on the thread library's condition variable for a time from now.
#include <pthread.h>

#include <ctime>

int main() {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
  const timespec while_ = {0, 1000};
  pthread_mutex_lock(&mutex);
  pthread_cond_timedwait_relative_np(&changed, &mutex, &while_);
  pthread_mutex_unlock(&mutex);
}
