/*
 * Builds the level schema from a fresh component registry as indented JSON text and writes it to a
 * stream, turning a failed write into exit code 1.
 */
#include "app/validate/SchemaCommand.h"

#include "content/levels/LevelCatalog.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/LevelSchema.h"

namespace cellbreak {

std::string LevelSchemaText() { return engine::LevelSchema(*MakeLevelComponentRegistry()).dump(2) + "\n"; }

int WriteLevelSchema(std::FILE* out) {
    const std::string text = LevelSchemaText();
    // fwrite may only fill a buffer, so a failed write can first show up in the flush.
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        std::fputs("cellbreak: schema: could not write the schema\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace cellbreak
