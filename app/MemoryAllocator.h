#pragma once
// How the program has glibc's allocator keep its memory, set once at start before any other
// thread runs; the benchmarks that play recordings set it as the program does.

void TuneMemoryAllocator();
