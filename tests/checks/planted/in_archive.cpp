// Calls a function of an archive's member that waits.
void wait_until_done();

int main() { wait_until_done(); }
