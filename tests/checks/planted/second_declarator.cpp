// Waits on the second atomic of a declaration.
#include <atomic>

std::atomic<int> idle{0}, busy{0};

int main() { busy.wait(1); }
