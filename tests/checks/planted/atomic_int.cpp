// Waits on an atomic of the standard library's names for integers.
#include <atomic>

std::atomic_int count{0};

int main() { count.wait(1); }
