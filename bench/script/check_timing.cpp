// Times the script check alone on a project file: reads it once as the
// order form does, then checks it RUNS times and prints the median time of
// one check in microseconds (bench/designer/check_bench.sh sets it beside
// the compile of the same project).
//
//   bench_script_check PROJECT.fss [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/project/project_reader.h"
#include "core/script/script_check.h"

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "Usage: bench_script_check PROJECT.fss [RUNS]\n";
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "Unable to open " << argv[1] << '\n';
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const formsmith::ReadResult read = formsmith::readProjectText(text);
    if (!read.ok()) {
        std::cerr << read.error << '\n';
        return 1;
    }
    std::vector<long long> times;
    std::size_t findings = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        findings += formsmith::checkScripts(read.model).size();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    // The findings are counted so that the check cannot be left out.
    std::cout << times[times.size() / 2] << ' ' << findings / static_cast<std::size_t>(runs) << '\n';
    return 0;
}
