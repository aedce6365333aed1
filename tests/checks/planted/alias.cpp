// Waits on an atomic whose type has another name.
#include <atomic>

using Flag = std::atomic<bool>;
Flag ready{false};

int main() { ready.wait(true); }
