// Placeholder until the lumet command lands; its owner replaces this file.
#include <cstdio>
int main() { std::puts("lumet: not built yet"); return 2; }
