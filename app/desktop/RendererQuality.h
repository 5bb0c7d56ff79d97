#pragma once
// The build's own graphics quality level on the desktop, from the OpenGL renderer it got. A
// software rasterizer shades every pixel on the CPU, so there the level drops to one without
// the shadow map and the sky's gradient (the surfaces keep their patterns and the fog stays);
// a level chosen on the command line, or a lower one the device set, is kept.

#include <string_view>

namespace cellbreak::desktop {

// The level the software rasterizers are given.
inline constexpr int kSoftwareRasterizerQuality = 1;

// Whether `renderer` (GL_RENDERER) names a rasterizer that runs on the CPU.
bool IsSoftwareRasterizer(std::string_view renderer);

// The quality level to play at: `current` unless no level was chosen (`chosen` < 0) and the
// renderer is a software rasterizer, which gets at most kSoftwareRasterizerQuality.
int QualityForRenderer(std::string_view renderer, int chosen, int current);

}  // namespace cellbreak::desktop
