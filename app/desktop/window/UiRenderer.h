#pragma once
// Draws Dear ImGui's draw data with OpenGL 3.3, in painting order, with two programs: the
// shapes with their vertex colours alone, the glyphs with the font atlas's coverage. The
// software renderer pays for a texture fetch on every pixel it shades, and only the text needs
// one: a command whose texture id is `kUntextured` is drawn without.

#include <imgui.h>

namespace cellbreak::desktop {

// The texture id of what is drawn from its vertex colours alone.
inline const ImTextureID kUntextured = nullptr;

class UiRenderer {
public:
    // Uploads the font atlas of the current ImGui context (its glyphs already rasterised) and
    // gives the atlas the texture's id.
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Ok() const { return plain_.id != 0 && glyphs_.id != 0; }
    // Draws into the bound framebuffer of `framebufferWidth` x `framebufferHeight` pixels, then
    // leaves blending and the scissor off for the 3D view of the next frame.
    void Draw(const ImDrawData& data, int framebufferWidth, int framebufferHeight);
    // Draw calls of the last Draw.
    int DrawCalls() const { return calls_; }

private:
    struct Program {
        unsigned id = 0;
        int scale = -1, offset = -1;
    };
    void SetUp(int framebufferWidth, int framebufferHeight, const ImDrawData& data);

    Program plain_, glyphs_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0;
    int calls_ = 0;
};

}  // namespace cellbreak::desktop
