/*
 * Draws ImGui's draw lists with GL through two programs built from the same source: a plain one
 * that outputs the vertex colour and one that also samples the glyph atlas. The constructor makes
 * the programs, atlas and buffers and registers the atlas with ImGui, so it needs a current GL
 * context and an ImGui context with its fonts added. Draw then uploads each list and walks its
 * commands in order, choosing the program by texture and running callbacks in place, which keeps
 * UiPainter's clears in painting order.
 */
#define GL_GLEXT_PROTOTYPES
#include "app/desktop/window/UiRenderer.h"

#include "app/desktop/window/GlProgram.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace cellbreak::desktop {

namespace {

// Both stages follow a header with the version line (and GLYPHS defined for the glyphs).
const char* const kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
// Window points to clip space: x * scale + offset.
uniform vec2 uScale;
uniform vec2 uOffset;
out vec4 vColor;
#ifdef GLYPHS
out vec2 vUv;
#endif
void main() {
    vColor = aColor;
#ifdef GLYPHS
    vUv = aUv;
#endif
    gl_Position = vec4(aPos * uScale + uOffset, 0.0, 1.0);
}
)";

// The atlas holds coverage only, in its red channel, so it scales the alpha and leaves the colour
// alone. The plain variant does no texture fetch.
const char* const kFragment = R"(
in vec4 vColor;
#ifdef GLYPHS
in vec2 vUv;
uniform sampler2D uAtlas;
#endif
out vec4 fragColor;
void main() {
#ifdef GLYPHS
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
#else
    fragColor = vColor;
#endif
}
)";

}  // namespace

UiRenderer::UiRenderer() {
    for (Program* p : {&plain_, &glyphs_}) {
        p->id = LinkProgram(kVertex, kFragment,
                            p == &glyphs_ ? "#version 330 core\n#define GLYPHS\n" : "#version 330 core\n");
        // A program that failed keeps id 0 and the other is still built.
        if (!p->id) continue;
        p->scale = glGetUniformLocation(p->id, "uScale");
        p->offset = glGetUniformLocation(p->id, "uOffset");
    }
    if (glyphs_.id) {
        glUseProgram(glyphs_.id);
        // Unit 0 is where SetUp binds the atlas. A sampler's unit is stored in the program, so
        // setting it once is enough.
        glUniform1i(glGetUniformLocation(glyphs_.id, "uAtlas"), 0);
        glUseProgram(0);
    }

    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "cellbreak";
    // Lets ImGui put more than 65,536 vertices in a list with 16-bit indices by giving commands a
    // VtxOffset, which Draw has to pass on as the base vertex.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // The glyphs' coverage, one byte a texel.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows of one-byte texels need not be a multiple of 4 long; under GL's default alignment of 4
    // other widths would upload skewed. The default is put back afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    // UiPainter reads this id back from the font's atlas when it pushes the texture for text.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(atlas_)));

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer's binding is stored in the vertex array, so Draw uploads to it after
    // binding only the array; the vertex buffer's is not, and Draw binds that itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(ImDrawVert);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Normalized, so colour bytes from 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    for (unsigned p : {plain_.id, glyphs_.id})
        if (p) glDeleteProgram(p);
    for (unsigned* b : {&vbo_, &ibo_})
        if (*b) glDeleteBuffers(1, b);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
}

void UiRenderer::SetUp(int framebufferWidth, int framebufferHeight, const ImDrawData& data) {
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(vao_);
    // ImGui's points run from DisplayPos, y down, over DisplaySize.
    const float sx = 2.0f / data.DisplaySize.x, sy = -2.0f / data.DisplaySize.y;
    for (const Program* p : {&plain_, &glyphs_}) {
        glUseProgram(p->id);
        glUniform2f(p->scale, sx, sy);
        // On a display 800 wide with its origin at 0, sx is 0.0025: x = 0 maps to -1, 400 to 0 and
        // 800 to 1. The negative sy sends the top edge to 1.
        glUniform2f(p->offset, -1.0f - data.DisplayPos.x * sx, 1.0f - data.DisplayPos.y * sy);
    }
}

void UiRenderer::Draw(const ImDrawData& data, int framebufferWidth, int framebufferHeight) {
    calls_ = 0;
    // A display size of zero would be divided by in SetUp.
    if (!Ok() || framebufferWidth <= 0 || framebufferHeight <= 0 || data.DisplaySize.x <= 0 ||
        data.DisplaySize.y <= 0)
        return;
    SetUp(framebufferWidth, framebufferHeight, data);
    const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
    // Null makes the first command set its program, whichever one SetUp left in use.
    const Program* bound = nullptr;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx), list.IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
                    SetUp(framebufferWidth, framebufferHeight, data);
                else
                    cmd.UserCallback(&list, &cmd);
                bound = nullptr;  // a callback may have used another program
                continue;
            }
            // The clip rectangle in framebuffer pixels, from the lower left.
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x,
                        y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x,
                        y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            if (cmd.ElemCount == 0 || x1 <= x0 || y1 <= y0) continue;
            // Set for each draw, as a callback such as ClearRectangle moves it. GL measures from
            // the bottom: with a framebuffer 600 high, y1 = 150 gives 450.
            glScissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(framebufferHeight) - y1),
                      static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
            // Any texture but kUntextured is drawn from the atlas, the one texture SetUp binds; a
            // command's own id is not bound.
            const Program& p = cmd.TextureId == kUntextured ? plain_ : glyphs_;
            if (bound != &p) {
                glUseProgram(p.id);
                bound = &p;
            }
            // IdxOffset counts indices while GL wants bytes, hence the multiplication.
            glDrawElementsBaseVertex(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                static_cast<GLint>(cmd.VtxOffset));
            ++calls_;
        }
    }
    // Depth testing, culling and the viewport stay as SetUp left them; whatever draws next must
    // set its own.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace cellbreak::desktop
