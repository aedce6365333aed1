// Takes the thread library's read-write lock itself.
#include <pthread.h>

int main() {
  pthread_rwlock_t lock = PTHREAD_RWLOCK_INITIALIZER;
  pthread_rwlock_wrlock(&lock);
  pthread_rwlock_unlock(&lock);
}
