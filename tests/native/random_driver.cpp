// Where libFuzzer is not available: the fuzz target fed with random inputs from a
// fixed seed for a given number of seconds.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 10.0;
    std::mt19937 random(20240601u);
    const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    std::vector<uint8_t> input;
    while (std::chrono::steady_clock::now() < stop) {
        input.resize(11 + random() % 1200);
        for (uint8_t& b : input) b = static_cast<uint8_t>(random());
        // Mostly letters, now and then a run of them, so long words and lines appear.
        if (random() % 4 == 0)
            for (size_t i = 11; i < input.size(); ++i) input[i] = static_cast<uint8_t>(2 + 8 * (i % 3));
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    printf("random driver: %ld inputs in %.0f s, no fault\n", runs, seconds);
    return 0;
}
