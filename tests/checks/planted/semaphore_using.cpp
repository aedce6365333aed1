// Hands over through a semaphore, named without its namespace.
#include <thread>

using namespace std;

int main() {
  binary_semaphore handed(0);
  handed.release();
  handed.acquire();
}
