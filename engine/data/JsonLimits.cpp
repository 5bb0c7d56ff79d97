/*
 * Guards JSON parsing with a depth check and turns byte offsets into readable places for messages.
 * ParseJsonText scans the raw text first, so a document nested too deep never reaches the library.
 * It then parses, and turns the library's exceptions into a false return with an error string.
 */
#include "engine/data/JsonLimits.h"

namespace engine {

std::size_t JsonNestingExceeded(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The byte after a backslash is skipped unread, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[[" returns 2, the offset of the third bracket.
            if (++depth > maxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string JsonTextPlace(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    const std::size_t end = std::min(byte, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            // Columns count bytes, so a two-byte UTF-8 character advances the column by two.
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
    if (const std::size_t at = JsonNestingExceeded(text, maxDepth); at != std::string_view::npos) {
        error = JsonTextPlace(text, at) + ": nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own text carries its place; keep only the reason after it.
        std::string what = e.what();
        if (const auto p = what.find("column "); p != std::string::npos) {
            if (const auto colon = what.find(": ", p); colon != std::string::npos)
                what = what.substr(colon + 2);
        }
        // The library counts bytes from 1, so byte 5 is offset 4; 0 stays 0 instead of wrapping
        // around.
        error = JsonTextPlace(text, e.byte == 0 ? 0 : e.byte - 1) + ": not valid JSON (" + what + ")";
    } catch (const nlohmann::json::exception& e) {
        // Number overflow: the parser names the number but not its place.
        std::string what = e.what();
        if (const auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        error = "not valid JSON (" + what + ")";
    }
    return false;
}

}  // namespace engine
