#pragma once
// `cellbreak schema`: the JSON Schema of the shipped level files, from the same field tables
// the loader reads them with.

#include <cstdio>
#include <string>

namespace cellbreak {

// The schema of level files as formatted text, ending in a newline.
std::string LevelSchemaText();
// Writes it to `out`; 0 on success, 1 when it could not be written.
int WriteLevelSchema(std::FILE* out);

}  // namespace cellbreak
