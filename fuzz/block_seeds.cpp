// Writes a few encrypted orders for the fixed fuzz keys into folders, to seed
// the block readers' corpora: block_seeds <classic folder> [<modern folder>].
#include <fstream>
#include <iostream>

#include "core/block/entropy_pool.h"
#include "core/block/report.h"
#include "fuzz_key.h"

using namespace formsmith;

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: fuzz_block_seeds <classic folder> [<modern folder>]\n";
        return 1;
    }
    EntropyPool pool;
    const std::vector<std::vector<std::string>> orders = {
        {"Card: 4111 1111 1111 1111", "Expires: 12/29"},
        {""},
        {"x", "", "two words", "\xC3\xA9t\xC3\xA9"},
    };
    for (int kind = 1; kind < argc; ++kind) {
        const std::string folder = argv[kind];
        const std::string key =
            kind == 1 ? fuzz::fuzzPublicKeyHex() : crypto::modernKeyText(fuzz::modernFuzzKey().modernPublic);
        int n = 0;
        for (const auto& order : orders) {
            Report report;
            report.addLine("Order from Ada");
            report.startEncrypt(key, pool);
            for (const auto& line : order) report.addLine(line);
            report.stopEncrypt();
            report.addLine("Thank you");
            std::ofstream(folder + "/fixed-key-" + std::to_string(++n) + ".txt", std::ios::binary) << report.text();
            // The same order cut short inside its block, for the end-of-input paths.
            std::string text = report.text();
            text.resize(text.size() * 3 / 4);
            std::ofstream(folder + "/fixed-key-cut-" + std::to_string(n) + ".txt", std::ios::binary) << text;
        }
    }
    return 0;
}
