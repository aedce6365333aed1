// Waits in an inline function of a header.
#include "wait_in_header.h"

std::atomic<int> changes{1};

int main() { wait_for_change(changes); }
