// Waits on an element of an array of atomics.
#include <atomic>

std::atomic<int> slots[2];

int main() { slots[1].wait(1); }
