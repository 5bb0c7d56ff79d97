/*
 * Recognises CPU renderers by lower-cased substrings of their name and caps the quality level for
 * them.
 */
#include "app/desktop/RendererQuality.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace cellbreak::desktop {

bool IsSoftwareRasterizer(std::string_view renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's llvmpipe and softpipe (and its older swrast), Google's SwiftShader, Microsoft's
    // basic render driver.
    for (const char* name :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "microsoft basic render"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

int QualityForRenderer(std::string_view renderer, int chosen, int current) {
    // A chosen level of 0 counts as chosen; only a negative one means none.
    if (chosen >= 0 || !IsSoftwareRasterizer(renderer)) return current;
    // The minimum never raises a level: 3 becomes 1, while 0 stays 0.
    return std::min(current, kSoftwareRasterizerQuality);
}

}  // namespace cellbreak::desktop
