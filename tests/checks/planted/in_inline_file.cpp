// Takes a value through a future of an inline file.
#include "future_wait.inl"

int main() { return handed_over() - 1; }
