#pragma once
// Limits every reader of JSON text applies, so a hostile file gets an error, never a crash:
// nesting is bounded (copying, printing and walking a document recurse), and a number the
// parser cannot hold (1e400, an integer past 64 bits) is a parse error rather than an
// exception nobody catches.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Deepest nesting of arrays and objects a file may have; content needs a handful of levels.
inline constexpr int kMaxJsonNesting = 64;

// The byte offset at which `text` opens its (maxDepth + 1)-th nested array or object, or npos
// when it stays within. Brackets inside strings do not count.
std::size_t JsonNestingExceeded(std::string_view text, int maxDepth = kMaxJsonNesting);

// "line L, column C" of a byte offset in `text` (both counted from 1).
std::string JsonTextPlace(std::string_view text, std::size_t byte);

// Parses `text` with bounded nesting. False with `error` ("line L, column C: why") when it is
// not valid JSON, nests too deep, or holds a number out of range.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error,
                   int maxDepth = kMaxJsonNesting);

}  // namespace engine
