// The fuzz targets' own driver where libFuzzer is not available (GCC builds):
//
//   fuzz_X FILE|DIR...                      runs every input once (the regression inputs)
//   fuzz_X --seconds N [--seed S] [--crashes DIR] CORPUS_DIR...
//                                           mutates the corpus for N seconds
//
// Before each mutated input runs it is written to DIR/last-input, so an input that crashes
// the program (the sanitizers abort it) is kept for a regression test.

#include "fuzz/FuzzInput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Collect(const fs::path& path, std::vector<fs::path>& out) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        for (const auto& entry : fs::recursive_directory_iterator(path, ec))
            if (entry.is_regular_file()) out.push_back(entry.path());
    } else if (fs::is_regular_file(path, ec)) {
        out.push_back(path);
    }
}

int Run(const std::string& input) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Values that have broken readers before: numbers out of every range, deep nesting, types
// where others are expected.
const char* const kTokens[] = {"1e400",
                               "-1e400",
                               "1e9",
                               "18446744073709551615",
                               "18446744073709551616",
                               "2147483648",
                               "-2147483649",
                               "-1",
                               "0",
                               "NaN",
                               "null",
                               "true",
                               "\"\"",
                               "[]",
                               "{}",
                               "[[[[[[[[[[[[[[[[",
                               "{\"a\":",
                               "\"\\u0000\"",
                               "1e-400",
                               "0.1",
                               ",",
                               ":"};

std::string Mutate(std::string s, const std::vector<std::string>& corpus, std::mt19937_64& rng) {
    const auto pick = [&](std::size_t n) {
        return n == 0 ? std::size_t{0} : static_cast<std::size_t>(rng() % n);
    };
    const int rounds = 1 + static_cast<int>(rng() % 4);
    for (int r = 0; r < rounds; ++r) {
        const std::size_t at = pick(s.size() + 1);
        switch (rng() % 7) {
            case 0:  // flip a bit
                if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << (rng() % 8));
                break;
            case 1:  // a random byte
                s.insert(at, 1, static_cast<char>(rng() % 256));
                break;
            case 2:  // drop a range
                if (!s.empty()) s.erase(at, 1 + pick(16));
                break;
            case 3:  // a token
                s.insert(at, kTokens[pick(std::size(kTokens))]);
                break;
            case 4: {  // replace a number with a token
                const std::size_t digit = s.find_first_of("0123456789", at);
                if (digit == std::string::npos) break;
                std::size_t end = s.find_first_not_of("0123456789.eE+-", digit);
                if (end == std::string::npos) end = s.size();
                s.replace(digit, end - digit, kTokens[pick(9)]);
                break;
            }
            case 5:  // duplicate a range
                if (!s.empty()) s.insert(at, s.substr(pick(s.size()), 1 + pick(64)));
                break;
            default:  // splice in a piece of another input
                if (!corpus.empty()) {
                    const std::string& other = corpus[pick(corpus.size())];
                    if (!other.empty()) s.insert(at, other.substr(pick(other.size()), 1 + pick(256)));
                }
                break;
        }
    }
    if (s.size() > (1u << 20)) s.resize(1u << 20);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = -1;
    std::uint64_t seed = 1;
    fs::path crashes = ".";
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--crashes" && i + 1 < argc) {
            crashes = argv[++i];
        } else {
            Collect(arg, files);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s [--seconds N [--seed S] [--crashes DIR]] FILE|DIR...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> corpus;
    for (const auto& f : files) corpus.push_back(ReadFile(f));
    for (std::size_t i = 0; i < corpus.size(); ++i) Run(corpus[i]);
    if (seconds < 0) {
        std::printf("%s: %zu inputs ran\n", argv[0], corpus.size());
        return 0;
    }
    fs::create_directories(crashes);
    const fs::path last = crashes / "last-input";
    std::mt19937_64 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        const std::string input = Mutate(corpus[rng() % corpus.size()], corpus, rng);
        std::ofstream(last, std::ios::binary | std::ios::trunc) << input;
        Run(input);
        ++runs;
        // Inputs that still read as JSON are the better parents; keep a few.
        if (runs % 64 == 0 && corpus.size() < 4096) corpus.push_back(input);
    }
    fs::remove(last);
    std::printf("%s: %lld mutated inputs ran clean in %.0f s\n", argv[0], runs, seconds);
    return 0;
}
