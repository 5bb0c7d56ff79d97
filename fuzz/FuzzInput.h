#pragma once
// Shared by the fuzz targets: each defines LLVMFuzzerTestOneInput over one reader of outside
// input. Built with clang and -DCELLBREAK_FUZZ=ON they are libFuzzer programs; otherwise they
// link MutationDriver.cpp, which replays files and mutates a corpus over the same entry point.

#include <cstddef>
#include <cstdint>
#include <string>

namespace cellbreak_fuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace cellbreak_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
