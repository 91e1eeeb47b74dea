// A call that MSVC stops on (C4996, an error under /W4 /WX), which the cross build must stop
// on too: compiled by the tests, never linked.
#include <cstdlib>

int main() { return std::getenv("PATH") != nullptr ? 0 : 1; }
