// Creates a key of the thread library itself, by another road than that of thread-local storage.
#include <pthread.h>

int main() {
  pthread_key_t key{};
  return pthread_key_create(&key, nullptr);
}
