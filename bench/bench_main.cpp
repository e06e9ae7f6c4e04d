// One table for every benchmark, headed by the machine's core count and the
// OpenGL renderer the window got.
#include <benchmark/benchmark.h>

#include <thread>

#include "bench/BenchWindow.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("nproc", std::to_string(std::thread::hardware_concurrency()));
    benchmark::AddCustomContext("GL_RENDERER", bench::glRenderer());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
