#define GL_GLEXT_PROTOTYPES
#include "app/desktop/window/WorldRenderer.h"

#include "app/desktop/FloorShadows.h"
#include "app/desktop/ShapeMeshes.h"
#include "app/desktop/window/GlProgram.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <string>

namespace cellbreak::desktop {

namespace {

constexpr int kInstanceFloats = 20;

// Solids: the model matrix and colour come per instance. Normals are taken through the inverse
// scale, so stretched boxes and limbs light correctly. The software renderer runs every branch
// of a shader for every pixel and pays for every value the pixel stage reads, so each surface
// and shadow mode is a program of its own, made from these sources with SURFACE, SHADOWS (0
// none, 1 one tap, 2 four) and DETAIL defined, and the vertex stage hands on only
// what the pixel stage needs.
//
// The light is worked out per vertex (the solids are flat-faced): the colour of a pixel is
//   paint * (ambient + sun * lit) + added
// with the base colour, the alarm's wash and the fog's fading already in `ambient` and `sun`,
// and the fog's colour (and the alarm's red) in `added`. Without a painted surface the sum
// folds further, down to one colour when there are no shadows either.
const char* const kSolidCommon = R"(
#define PAINT (DETAIL != 0 && SURFACE >= 1 && SURFACE <= 6)
#define LIT (SHADOWS > 0 && SURFACE != 8)
#if SURFACE == 1 || SURFACE == 3
#define PATTERN vec2
#elif SURFACE == 2 || SURFACE == 6
#define PATTERN vec3
#elif SURFACE == 4
#define PATTERN vec4
#else
#define PATTERN float
#endif
)";

const char* const kSolidVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform vec3 uEye;
uniform vec3 uLightDir;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform float uFogDensity;
// The alarm's wash, c * scale + add, which the fog then fades.
uniform vec3 uAlarmScale;
uniform vec3 uAlarmAdd;
out vec3 vLit;
flat out float vAlpha;
#if LIT
out vec3 vSun;
out vec3 vShadow;
#endif
#if PAINT
out vec3 vAdd;
out PATTERN vPattern;
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec4 w = m * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(m) * (aNormal / s2));
    float fog = exp(-uFogDensity * length(w.xyz - uEye));
    vec3 base = iColor.rgb;
    vAlpha = iColor.a;
#if SURFACE == 8
    vLit = mix(uFog, base, max(fog, 0.6));
#else
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 fade = uAlarmScale * fog;
    vec3 ambient = base * uAmbient * (0.8 + 0.2 * n.y) * fade;
    vec3 sun = base * uSun * diffuse;
#if SURFACE == 5 || SURFACE == 7
    vec3 h = normalize(normalize(uEye - w.xyz) - uLightDir);
    sun += uSun * (SURFACE == 5 ? 0.3 : 0.55) * pow(max(dot(n, h), 0.0), 24.0) * step(0.001, diffuse);
#endif
    sun *= fade;
    vec3 added = uAlarmAdd * fog + uFog * (1.0 - fog);
#if LIT
    vSun = sun;
    // The light's projection is orthographic: no divide by w.
    vShadow = (uShadowViewProj * w).xyz * 0.5 + 0.5;
    vShadow.z -= 0.0015 + 0.003 * (1.0 - diffuse);
#else
    ambient += sun;
#endif
#if PAINT
    vLit = ambient;
    vAdd = added;
#else
    vLit = ambient + added;
#endif
#endif
#if PAINT
    vec3 an = abs(n);
#if SURFACE == 1
    vPattern = w.xz / 1.2;
#elif SURFACE == 2
    vPattern = vec3((an.x > an.z ? w.z : w.x) * 2.0, w.y * 4.0, an.y > 0.6 ? 1.0 : 0.0);
#elif SURFACE == 3
    bool top = an.y > 0.6;
    vPattern = vec2(top ? w.x : (an.x > an.z ? w.z : w.x), top ? w.z : w.y) / 1.5;
#elif SURFACE == 4
    // Planks across each face of the crate, in the crate's own metres; the frame from the
    // face's two axes, -1 to 1 over the face.
    vec3 local = aPos * sqrt(s2);
    vec3 ln = abs(aNormal);
    vec3 a = aPos * 2.0;
    vec2 q = ln.x > 0.5 ? a.yz : (ln.y > 0.5 ? a.xz : a.xy);
    vPattern = vec4(q, (ln.y > 0.5 ? local.z : local.y) * 5.0 + 0.5, (ln.x > 0.5 ? local.z : local.x) * 9.0);
#elif SURFACE == 5
    vPattern = aPos.y * sqrt(s2.y) / 0.62 + 0.5;
#else
    vPattern = w.xyz * 40.0;
#endif
#endif
    gl_Position = uViewProj * w;
}
)";

// Surfaces: 0 plain, 1 floor tiles, 2 brick, 3 concrete, 4 wood planks, 5 metal, 6 cloth,
// 7 glass, 8 glowing (unlit). Patterns come from world or object coordinates in metres, which
// the vertex stage scales to the pattern's cells.
const char* const kSolidFragment = R"(
in vec3 vLit;
flat in float vAlpha;
#if LIT
in vec3 vSun;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uTexel;
#endif
#if PAINT
in vec3 vAdd;
in PATTERN vPattern;
#endif
out vec4 fragColor;

// A cheap lattice hash (no sine: the software renderer pays dearly for one).
float hash(vec2 p) { return fract(dot(p, vec2(0.7548776662, 0.5698402910)) * 7.31 + 0.17 * p.x * p.y); }

#if LIT
float lit() {
#if SHADOWS == 1
    return texture(uShadowMap, vShadow);
#else
    return 0.25 * (texture(uShadowMap, vShadow + vec3(-uTexel, -uTexel, 0.0)) +
                   texture(uShadowMap, vShadow + vec3(uTexel, -uTexel, 0.0)) +
                   texture(uShadowMap, vShadow + vec3(-uTexel, uTexel, 0.0)) +
                   texture(uShadowMap, vShadow + vec3(uTexel, uTexel, 0.0)));
#endif
}
#endif

#if PAINT
// What the surface's pattern does to its base colour.
vec3 paint() {
    PATTERN p = vPattern;
#if SURFACE == 1
    vec2 f = fract(p);
    float edge = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
    return vec3((0.92 + 0.16 * hash(floor(p))) * mix(0.62, 1.0, step(0.025, edge)));
#elif SURFACE == 2
    float row = floor(p.y);
    vec2 brick = vec2(p.x + 0.5 * mod(row, 2.0), p.y);
    vec2 f = fract(brick);
    float mortar = max(1.0 - step(0.04, f.x), 1.0 - step(0.1, f.y));
    vec3 clay = vec3(1.08, 0.9, 0.82) * (0.86 + 0.22 * hash(floor(brick)));
    return p.z > 0.5 ? vec3(0.85) : mix(clay, vec3(1.15), mortar);
#elif SURFACE == 3
    vec2 f = fract(p);
    return vec3(mix(0.75, 1.0, step(0.012, min(f.x, f.y))) * (0.94 + 0.1 * hash(floor(p * 9.0))));
#elif SURFACE == 4
    float frame = mix(1.0, 0.72, step(0.86, max(abs(p.x), abs(p.y))));
    float gap = mix(0.6, 1.0, step(0.06, fract(p.z)));
    return vec3(frame * gap * (0.9 + 0.14 * hash(vec2(floor(p.z), floor(p.w)))));
#elif SURFACE == 5
    return vec3(mix(0.7, 1.0, step(0.03, fract(p))));
#else
    return vec3(0.95 + 0.05 * hash(floor(p.xy) + floor(p.z)));
#endif
}
#endif

void main() {
#if LIT
    vec3 c = vLit + vSun * lit();
#else
    vec3 c = vLit;
#endif
#if PAINT
    c = paint() * c + vAdd;
#endif
    fragColor = vec4(c, vAlpha);
}
)";

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* const kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* const kFlatFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// The sky: bands across the window at the far plane with the gradient's colours at their
// edges (the gradient is linear between them), and at night the stars as points.
const char* const kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aColor;
noperspective out vec3 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPos, 0.99999, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
noperspective in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Where the sky's gradient starts and ends, as heights from the window's bottom (0) to top (1).
constexpr float kSkyLow = 0.2f / 1.3f, kSkyHigh = 1.2f / 1.3f;

engine::Vec3 SkyAt(const SceneLight& l, float height) {
    const float t = std::clamp((height - kSkyLow) / (kSkyHigh - kSkyLow), 0.0f, 1.0f);
    return l.skyHorizon + (l.skyTop - l.skyHorizon) * t;
}

// The one colour of a sky without its gradient: the gradient's middle.
engine::Vec3 FlatSky(const SceneLight& l) { return SkyAt(l, 0.5f * (kSkyLow + kSkyHigh)); }

// A 64-bit FNV-1a over raw bytes, to see whether what the shadow map caches has changed.
void Mix(std::uint64_t& h, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

// What the level's still solids look like, whatever order the list has them in this frame (it
// sorts them by distance from the eye): the sum of each one's hash. The shadow map and the
// floors' shadows are made again when it changes.
std::uint64_t StillSolidsKey(const std::vector<DrawPart>& solids) {
    std::uint64_t sum = 0;
    for (const DrawPart& p : solids) {
        if (p.moves) continue;
        std::uint64_t h = 14695981039346656037ull;
        Mix(h, &p.mesh, sizeof p.mesh);
        Mix(h, &p.surface, sizeof p.surface);
        Mix(h, glm::value_ptr(p.model), 16 * sizeof(float));
        Mix(h, &p.color, sizeof p.color);
        sum += h;
    }
    return sum;
}

// Whether a unit solid under `model` may show in the view: its bounding box against the six
// planes of the view's frustum.
bool InView(const glm::mat4& model, const glm::vec4 (&planes)[6]) {
    const glm::vec3 centre{model[3]};
    const glm::vec3 extent = 0.5f * (glm::abs(glm::vec3(model[0])) + glm::abs(glm::vec3(model[1])) +
                                     glm::abs(glm::vec3(model[2])));
    for (const glm::vec4& p : planes) {
        const glm::vec3 n{p};
        if (glm::dot(n, centre) + p.w + glm::dot(glm::abs(n), extent) < 0) return false;
    }
    return true;
}

bool CastsShadow(const DrawPart& p) {
    // The floor is what shadows fall on, and glowing parts cast none worth drawing.
    return p.surface != Surface::Tiles && p.surface != Surface::Glow;
}

}  // namespace

WorldRenderer::WorldRenderer() {
    depthProgram_ = LinkProgram(kDepthVertex, kDepthFragment);
    flatProgram_ = LinkProgram(kFlatVertex, kFlatFragment);
    skyProgram_ = LinkProgram(kSkyVertex, kSkyFragment);
    // The plain program of the desktop's usual light (one-tap shadows, surface detail) is ready
    // before the first frame; the surfaces' own and another quality level's come as they are
    // first drawn.
    const bool linked = depthProgram_ && flatProgram_ && skyProgram_ && EnsurePrograms(1, true);
    if (!linked) {
        for (unsigned* p : {&depthProgram_, &flatProgram_, &skyProgram_})
            if (*p) glDeleteProgram(*p), *p = 0;
        return;
    }
    program_ = programs_[0][1][1].id;
    depthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
    flatViewProj_ = glGetUniformLocation(flatProgram_, "uViewProj");
    flatColor_ = glGetUniformLocation(flatProgram_, "uColor");

    for (Batch* b : {&view_, &translucent_, &staticCasters_, &movingCasters_}) glGenBuffers(1, &b->vbo);
    meshes_[static_cast<int>(desktop::Mesh::Box)] = Upload(BoxMesh(), true);
    meshes_[static_cast<int>(desktop::Mesh::Sphere)] = Upload(SphereMesh(10, 6), true);
    meshes_[static_cast<int>(desktop::Mesh::Cylinder)] = Upload(CylinderMesh(8), true);
    meshes_[kLowSphere] = Upload(SphereMesh(6, 4), true);
    meshes_[kLowCylinder] = Upload(CylinderMesh(5), true);
    meshes_[static_cast<int>(desktop::Mesh::Cone)] = Upload(ConeMesh(12), true);
    meshes_[static_cast<int>(desktop::Mesh::Plane)] = Upload(PlaneMesh(), true);
    dynamic_ = Upload({}, false);
    glGenVertexArrays(1, &floorShadows_.vao);
    glGenBuffers(1, &floorShadows_.vbo);
    glBindVertexArray(floorShadows_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, floorShadows_.vbo);
    for (const auto [location, size, offset] :
         {std::array{0, 3, 0}, std::array{1, 3, 3}, std::array{6, 4, 6}}) {
        glEnableVertexAttribArray(static_cast<unsigned>(location));
        glVertexAttribPointer(static_cast<unsigned>(location), size, GL_FLOAT, GL_FALSE,
                              kFloorShadowFloats * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::size_t>(offset) * sizeof(float)));
    }
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);

    EnsureShadowTarget(1024, false);
}

bool WorldRenderer::EnsurePrograms(int shadows, bool detail) {
    return programs_[0][shadows][detail ? 1 : 0].id || LinkSolid(0, shadows, detail ? 1 : 0);
}

bool WorldRenderer::LinkSolid(int surface, int shadows, int detail) {
    SolidProgram& p = programs_[surface][shadows][detail];
    if (p.id || p.failed) return p.id != 0;
    char defines[96];
    std::snprintf(defines, sizeof defines,
                  "#version 330 core\n#define SURFACE %d\n#define SHADOWS %d\n#define DETAIL %d\n", surface,
                  shadows, detail);
    const std::string header = std::string(defines) + kSolidCommon;
    p.id = LinkProgram(kSolidVertex, kSolidFragment, header.c_str());
    if (!p.id) {
        p.failed = true;
        return false;
    }
    const auto at = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
    p.u = {at("uViewProj"),   at("uShadowViewProj"), at("uEye"),       at("uLightDir"),
           at("uSun"),        at("uAmbient"),        at("uFog"),       at("uFogDensity"),
           at("uAlarmScale"), at("uAlarmAdd"),       at("uShadowMap"), at("uTexel")};
    glUseProgram(p.id);
    if (p.u.shadowMap >= 0) glUniform1i(p.u.shadowMap, 0);
    glUseProgram(0);
    return true;
}

int WorldRenderer::SurfaceToTakeUp(const Batch& b, const glm::mat4& viewProj, int shadows, int detail,
                                   bool floorShadows) const {
    // The surface that looks largest in the view: each solid counts its size over its distance,
    // squared.
    float area[kSurfaceCount];
    std::fill(area, area + kSurfaceCount, -1.0f);  // not waiting for its program
    for (int group = 0; group < kGroups; ++group) {
        const int surface = group % kSurfaceCount;
        const SolidProgram& own = programs_[surface][ModeFor(surface, shadows, floorShadows)][detail];
        if (!b.count[group] || own.used || own.failed) continue;
        area[surface] = std::max(area[surface], 0.0f);
        for (int i = 0; i < b.count[group]; ++i) {
            const float* m = b.data.data() + static_cast<std::size_t>(b.offset[group] + i) * kInstanceFloats;
            const glm::vec4 at = viewProj * glm::vec4(m[12], m[13], m[14], 1);
            const float size =
                std::max({glm::length(glm::vec3(m[0], m[1], m[2])), glm::length(glm::vec3(m[4], m[5], m[6])),
                          glm::length(glm::vec3(m[8], m[9], m[10]))});
            const float distance = std::max(at.w, 0.5f);
            if (std::isfinite(size) && std::isfinite(distance))
                area[surface] += (size / distance) * (size / distance);
        }
    }
    const int largest = static_cast<int>(std::max_element(area, area + kSurfaceCount) - area);
    return area[largest] >= 0 ? largest : -1;
}

const WorldRenderer::SolidProgram& WorldRenderer::ProgramFor(int surface, int shadows, int detail) {
    SolidProgram& own = programs_[surface][shadows][detail];
    SolidProgram& plain = programs_[0][shadows][detail];
    if (!own.used && surface == takeUp_ && LinkSolid(surface, shadows, detail)) {
        own.used = true;
        takeUp_ = -1;
    }
    if (own.used) return own;
    plain.used = true;
    return plain;
}

WorldRenderer::~WorldRenderer() {
    const auto drop = [](GpuMesh& m) {
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
    };
    for (GpuMesh& m : meshes_) drop(m);
    drop(dynamic_);
    drop(floorShadows_);
    for (Batch* b : {&view_, &translucent_, &staticCasters_, &movingCasters_})
        if (b->vbo) glDeleteBuffers(1, &b->vbo);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    for (unsigned* t : {&shadowTexture_, &staticTexture_})
        if (*t) glDeleteTextures(1, t);
    for (unsigned* f : {&shadowFbo_, &staticFbo_})
        if (*f) glDeleteFramebuffers(1, f);
    for (unsigned p : {depthProgram_, flatProgram_, skyProgram_})
        if (p) glDeleteProgram(p);
    for (auto& bySurface : programs_)
        for (auto& byShadow : bySurface)
            for (SolidProgram& p : byShadow)
                if (p.id) glDeleteProgram(p.id);
}

WorldRenderer::GpuMesh WorldRenderer::Upload(const std::vector<float>& data, bool instanced) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    if (instanced) {
        // The unit solids are drawn by index, each corner once: the vertex stage runs on the
        // driver's thread, and shared corners are then shaded once.
        std::vector<float> corners;
        std::vector<unsigned short> indices;
        std::map<std::array<float, 6>, unsigned short> seen;
        for (std::size_t i = 0; i + 5 < data.size(); i += 6) {
            std::array<float, 6> corner;
            std::copy(data.begin() + static_cast<std::ptrdiff_t>(i),
                      data.begin() + static_cast<std::ptrdiff_t>(i + 6), corner.begin());
            const auto [at, added] = seen.emplace(corner, static_cast<unsigned short>(corners.size() / 6));
            if (added) corners.insert(corners.end(), corner.begin(), corner.end());
            indices.push_back(at->second);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)), indices.data(),
                     GL_STATIC_DRAW);
        m.vertices = static_cast<int>(indices.size());
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     data.empty() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        m.vertices = static_cast<int>(data.size() / 6);
    }
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    if (instanced) {
        for (unsigned location = 2; location <= 6; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    }
    glBindVertexArray(0);
    return m;
}

void WorldRenderer::EnsureShadowTarget(int size, bool filtered) {
    if (size <= 0 || (size == shadowSize_ && filtered == shadowFiltered_)) return;
    // Depth in 16 bits is plenty over the light's range, and half the memory to copy.
    const auto make = [size, filtered](unsigned& fbo, unsigned& texture, bool sampled) {
        if (!fbo) glGenFramebuffers(1, &fbo);
        if (!texture) glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        const int filter = filtered ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampled ? filter : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampled ? filter : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (sampled) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            std::fprintf(stderr, "cellbreak: the shadow map cannot be drawn into\n");
    };
    make(shadowFbo_, shadowTexture_, true);
    make(staticFbo_, staticTexture_, false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    shadowSize_ = size;
    shadowFiltered_ = filtered;
    staticKey_ = 0;
}

template <class Pick>
void WorldRenderer::Pack(Batch& b, const std::vector<DrawPart>& parts, Pick pick, const glm::mat4* viewProj,
                         float pixelsPerUnit) {
    // Grouped by mesh and surface (the group's index), each group in the list's order, which is
    // nearest first. A sphere under 24 pixels across, or a cylinder under 10 wide, takes the
    // coarser mesh: its facets are then a pixel or two apart, and a figure's small parts cost
    // the software renderer more in triangles than in pixels.
    const auto group = [&](const DrawPart& p) {
        int mesh = static_cast<int>(p.mesh);
        if (viewProj && (p.mesh == Mesh::Sphere || p.mesh == Mesh::Cylinder)) {
            const glm::mat4& m = p.model;
            const float w = (*viewProj)[0][3] * m[3][0] + (*viewProj)[1][3] * m[3][1] +
                            (*viewProj)[2][3] * m[3][2] + (*viewProj)[3][3];
            const float across = p.mesh == Mesh::Sphere
                                     ? std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                                 glm::length(glm::vec3(m[2]))})
                                     : std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
            const float limit = p.mesh == Mesh::Sphere ? 24.0f : 10.0f;
            if (w > 0 && across * pixelsPerUnit < limit * w)
                mesh = p.mesh == Mesh::Sphere ? kLowSphere : kLowCylinder;
        }
        return Group(mesh, p.surface);
    };
    for (int g = 0; g < kGroups; ++g) b.count[g] = 0;
    for (const DrawPart& p : parts)
        if (pick(p)) ++b.count[group(p)];
    int total = 0, next[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        b.offset[g] = next[g] = total;
        total += b.count[g];
    }
    b.total = total;
    b.data.resize(static_cast<std::size_t>(total) * kInstanceFloats);
    for (const DrawPart& p : parts) {
        if (!pick(p)) continue;
        float* out = b.data.data() + static_cast<std::size_t>(next[group(p)]++) * kInstanceFloats;
        std::copy(glm::value_ptr(p.model), glm::value_ptr(p.model) + 16, out);
        out[16] = p.color.r;
        out[17] = p.color.g;
        out[18] = p.color.b;
        out[19] = p.color.a;
    }
    if (!total) return;
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.data.size() * sizeof(float)), b.data.data(),
                 GL_STREAM_DRAW);
}

void WorldRenderer::DrawGroup(const Batch& b, int group) {
    const int count = b.count[group];
    if (!count) return;
    const GpuMesh& mesh = meshes_[group / kSurfaceCount];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    const std::size_t base = static_cast<std::size_t>(b.offset[group]) * kInstanceFloats * sizeof(float);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (unsigned column = 0; column < 4; ++column)
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + column * 4 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + 16 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.vertices, GL_UNSIGNED_SHORT, nullptr, count);
    ++calls_;
}

void WorldRenderer::DrawSolids(const Batch& b, const DrawList& list, const glm::mat4& viewProj,
                               const glm::mat4& lightViewProj, int shadows, bool floorShadows) {
    // Figures and walls before the floor, which lies under everything: the depth test then
    // spares the floor's hidden pixels.
    static constexpr Surface kOrder[kSurfaceCount] = {Surface::Plain, Surface::Cloth, Surface::Metal,
                                                      Surface::Wood,  Surface::Glass, Surface::Concrete,
                                                      Surface::Brick, Surface::Glow,  Surface::Tiles};
    const SceneLight& l = list.light;
    const int detail = l.surfaceDetail ? 1 : 0;
    if (!surfaceTakenUp_) {
        takeUp_ = SurfaceToTakeUp(b, viewProj, shadows, detail, l.floorShadows);
        surfaceTakenUp_ = takeUp_ >= 0;
    }
    // The alarm's wash: c * (1 - a) + a * (c * tint + red) = c * scale + add.
    const float a = l.alarm * 0.55f;
    const engine::Vec3 scale = engine::Vec3{1 - a} + a * engine::Vec3{1.25f, 0.42f, 0.38f};
    const engine::Vec3 add = a * engine::Vec3{0.1f, 0, 0};
    for (const Surface surface : kOrder) {
        const int s = static_cast<int>(surface);
        bool any = false;
        for (int mesh = 0; mesh < kMeshes; ++mesh) any = any || b.count[mesh * kSurfaceCount + s] > 0;
        if (!any) continue;
        const SolidProgram& p = ProgramFor(s, ModeFor(s, shadows, l.floorShadows), detail);
        glUseProgram(p.id);
        glUniformMatrix4fv(p.u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p.u.shadowViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3f(p.u.eye, list.eye.x, list.eye.y, list.eye.z);
        glUniform3f(p.u.lightDir, l.direction.x, l.direction.y, l.direction.z);
        glUniform3f(p.u.sun, l.sun.x, l.sun.y, l.sun.z);
        glUniform3f(p.u.ambient, l.ambient.x, l.ambient.y, l.ambient.z);
        glUniform3f(p.u.fog, l.fog.x, l.fog.y, l.fog.z);
        glUniform1f(p.u.fogDensity, list.sky ? l.fogDensity : 0.0f);
        glUniform3f(p.u.alarmScale, scale.x, scale.y, scale.z);
        glUniform3f(p.u.alarmAdd, add.x, add.y, add.z);
        glUniform1f(p.u.texel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
        if (surface == Surface::Tiles && floorShadows && floorShadows_.vertices > 0) {
            // The shade first, lit by the ambient light alone and a little nearer than the floor,
            // so the depth test spares the floor's pixels under it; where two overlap they paint
            // the same colour. The floor's shading takes the polygons as they are: an identity
            // model (the instanced attributes are off in their vertex array) and the floor's
            // colour a vertex.
            glUniform3f(p.u.sun, 0, 0, 0);
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -2.0f);
            glBindVertexArray(floorShadows_.vao);
            for (unsigned column = 0; column < 4; ++column)
                glVertexAttrib4f(2 + column, column == 0, column == 1, column == 2, column == 3);
            glDrawArrays(GL_TRIANGLES, 0, floorShadows_.vertices);
            ++calls_;
            glDisable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_CULL_FACE);
            glUniform3f(p.u.sun, l.sun.x, l.sun.y, l.sun.z);
        }
        for (int mesh = 0; mesh < kMeshes; ++mesh) {
            const int group = mesh * kSurfaceCount + s;
            DrawGroup(b, group);
            drawn_ += b.count[group];
        }
    }
}

void WorldRenderer::UpdateFloorShadows(const DrawList& list, std::uint64_t stillSolids) {
    std::uint64_t key = stillSolids;
    Mix(key, &list.light.direction, sizeof list.light.direction);
    if (key == floorShadowKey_) return;
    floorShadowKey_ = key;
    floorShadowData_.clear();
    AppendFloorShadows(list.solids, list.light.direction, floorShadowData_);
    glBindBuffer(GL_ARRAY_BUFFER, floorShadows_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floorShadowData_.size() * sizeof(float)),
                 floorShadowData_.data(), GL_STATIC_DRAW);
    floorShadows_.vertices = static_cast<int>(floorShadowData_.size() / kFloorShadowFloats);
}

void WorldRenderer::DrawShadowMap(const DrawList& list, std::uint64_t stillSolids, glm::mat4& lightViewProj) {
    const SceneLight& l = list.light;
    const float r = list.focusRadius;
    const engine::Vec3 up = std::abs(l.direction.y) > 0.95f ? engine::Vec3{0, 0, 1} : engine::Vec3{0, 1, 0};
    const glm::mat4 view = glm::lookAt(list.focus - l.direction * (r * 2), list.focus, up);
    const glm::mat4 proj = glm::ortho(-r, r, -r, r, 0.1f, r * 4);
    lightViewProj = proj * view;
    EnsureShadowTarget(l.shadowSize, l.filteredShadows);

    // The level's solids are drawn into a map of their own only when they, the light or the
    // map change; every frame copies that and draws the figures over it.
    std::uint64_t key = stillSolids;
    Mix(key, glm::value_ptr(lightViewProj), 16 * sizeof(float));
    Mix(key, &shadowSize_, sizeof shadowSize_);
    // Only the faces toward the light: the light's projection does not mirror, so they wind
    // counter-clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glViewport(0, 0, shadowSize_, shadowSize_);
    const bool moving =
        l.figureShadows && std::any_of(list.solids.begin(), list.solids.end(),
                                       [](const DrawPart& p) { return p.moves && CastsShadow(p); });
    if (key != staticKey_) {
        Pack(staticCasters_, list.solids, [](const DrawPart& p) { return !p.moves && CastsShadow(p); });
        glBindFramebuffer(GL_FRAMEBUFFER, staticFbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (int group = 0; group < kGroups; ++group) DrawGroup(staticCasters_, group);
        staticKey_ = key;
        ++staticRenders_;
        movingShadows_ = true;  // the sampled map is stale
    }
    if (moving || movingShadows_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, staticFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        glBlitFramebuffer(0, 0, shadowSize_, shadowSize_, 0, 0, shadowSize_, shadowSize_, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        if (moving) {
            const auto figure = [](const DrawPart& p) { return p.moves && CastsShadow(p); };
            Pack(movingCasters_, list.solids, figure, &lightViewProj,
                 static_cast<float>(shadowSize_) * 0.5f / r);
            for (int group = 0; group < kGroups; ++group) DrawGroup(movingCasters_, group);
        }
        movingShadows_ = moving;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WorldRenderer::Clear(const engine::Color& color, int width, int height, bool depth) {
    drawn_ = calls_ = 0;
    glViewport(0, 0, width, height);
    glClearColor(color.r, color.g, color.b, 1);
    glClear(depth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
}

void WorldRenderer::Draw(const DrawList& list, int width, int height) {
    if (!list.hasCamera || !Ok()) {
        Clear(list.background, width, height, true);
        return;
    }
    drawn_ = calls_ = 0;
    surfaceTakenUp_ = false;
    // A level clears to the sky's colour at the horizon, which is what the sky's gradient
    // starts from; the gradient is painted above the horizon only. A flat sky is the clear.
    const engine::Vec3 skyClear = list.light.skyGradient ? list.light.skyHorizon : FlatSky(list.light);
    const engine::Color bg =
        list.sky ? engine::Color{skyClear.x, skyClear.y, skyClear.z, 1} : list.background;
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const SceneLight& l = list.light;
    const glm::mat4 viewProj = list.projection * list.view;
    // The frustum's planes, inside where a x + b y + c z + d >= 0.
    glm::vec4 planes[6];
    const glm::mat4 t = glm::transpose(viewProj);
    for (int i = 0; i < 3; ++i) {
        planes[2 * i] = t[3] + t[i];
        planes[2 * i + 1] = t[3] - t[i];
    }

    glm::mat4 lightViewProj(1);
    const bool shadows = l.shadowSize > 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    const std::uint64_t stillSolids = shadows || l.floorShadows ? StillSolidsKey(list.solids) : 0;
    if (shadows) DrawShadowMap(list, stillSolids, lightViewProj);
    glViewport(0, 0, width, height);

    const int shadowMode = shadows ? (l.softShadows ? 2 : 1) : 0;
    if (!EnsurePrograms(shadowMode, l.surfaceDetail)) return;
    // The floor's plain stand-in, until its own program comes into use, takes no lookup either.
    if (l.floorShadows && !EnsurePrograms(0, l.surfaceDetail)) return;
    if (l.floorShadows) UpdateFloorShadows(list, stillSolids);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);

    // The projection mirrors x, so a face seen from outside winds clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    const auto inView = [&planes](const DrawPart& p) { return InView(p.model, planes); };
    Pack(view_, list.solids, inView, &viewProj, list.projection[1][1] * static_cast<float>(height) * 0.5f);
    DrawSolids(view_, list, viewProj, lightViewProj, shadowMode, l.floorShadows);
    if (list.sky) DrawSky(list, width, height);

    // Translucent things last, without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!list.translucent.empty()) {
        Pack(translucent_, list.translucent, inView);
        DrawSolids(translucent_, list, viewProj, lightViewProj, shadowMode, false);
    }
    glDisable(GL_CULL_FACE);  // fans are seen from above whatever their winding
    DrawFans(list, viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

void WorldRenderer::DrawSky(const DrawList& list, int width, int height) {
    const SceneLight& l = list.light;
    if (!l.skyGradient && !l.night) return;  // the clear is the sky
    // Where the horizon crosses the window: the view's central ray turned level. Below it the
    // ground and walls cover the view, and what they leave shows the clear colour, the
    // horizon's.
    const glm::mat4 viewProj = list.projection * list.view;
    const glm::mat4 inverse = glm::inverse(viewProj);
    const glm::vec4 nearPoint = inverse * glm::vec4(0, 0, -1, 1), farPoint = inverse * glm::vec4(0, 0, 1, 1);
    const glm::vec3 ray = glm::vec3(farPoint) / farPoint.w - glm::vec3(nearPoint) / nearPoint.w;
    float bottom = kSkyLow;  // below this the gradient is the horizon's colour
    if (const glm::vec2 level{ray.x, ray.z}; glm::length(level) > 1e-4f) {
        const glm::vec3 ahead = list.eye + glm::vec3(level.x, 0, level.y) / glm::length(level) * 1000.0f;
        const glm::vec4 clip = viewProj * glm::vec4(ahead, 1);
        // A little below the line, for the rounding of the wall tops along it.
        if (clip.w > 0) bottom = std::max(bottom, (clip.y / clip.w) * 0.5f + 0.5f - 0.02f);
    }
    bottom = std::min(bottom, 1.0f);
    skyVertices_.clear();
    // Bands from there up: the gradient, then the top's colour (none for a flat sky).
    const float edges[3] = {bottom, std::max(bottom, kSkyHigh), 1.0f};
    if (l.skyGradient) {
        for (const float h : edges) {
            const engine::Vec3 c = SkyAt(l, h);
            for (const float x : {-1.0f, 1.0f})
                skyVertices_.insert(skyVertices_.end(), {x, h * 2 - 1, c.x, c.y, c.z});
        }
    }
    const int bands = static_cast<int>(skyVertices_.size() / 5);  // the strip's corners
    int stars = 0;
    if (l.night) {
        // One window cell of three pixels in eight hundred holds a star, brighter higher up.
        if (width != starsWidth_ || height != starsHeight_) {
            starsWidth_ = width;
            starsHeight_ = height;
            stars_.clear();
            for (int y = 0; y < height / 3; ++y)
                for (int x = 0; x < width / 3; ++x) {
                    std::uint32_t h =
                        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
                    h ^= h >> 13;
                    h *= 0x5bd1e995u;
                    h ^= h >> 15;
                    if (h % 800 != 0) continue;
                    stars_.push_back((static_cast<float>(x) * 3 + 1.5f) / static_cast<float>(width) * 2 - 1);
                    stars_.push_back((static_cast<float>(y) * 3 + 1.5f) / static_cast<float>(height));
                }
        }
        for (std::size_t i = 0; i + 1 < stars_.size(); i += 2) {
            const float h = stars_[i + 1];
            if (h < bottom) continue;
            const engine::Vec3 c = (l.skyGradient ? SkyAt(l, h) : FlatSky(l)) + engine::Vec3{0.7f * h};
            skyVertices_.insert(skyVertices_.end(), {stars_[i], h * 2 - 1, c.x, c.y, c.z});
            ++stars;
        }
    }
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skyVertices_.size() * sizeof(float)),
                 skyVertices_.data(), GL_STREAM_DRAW);
    if (bands > 0) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, bands);
        ++calls_;
    }
    if (stars > 0) {
        glPointSize(3);
        glDrawArrays(GL_POINTS, bands, stars);
        ++calls_;
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void WorldRenderer::DrawFans(const DrawList& list, const glm::mat4& viewProj) {
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(flatViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(dynamic_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic_.vbo);
    for (int i = 0; i < list.fanCount; ++i) {
        const FanBatch& fan = list.fans[static_cast<std::size_t>(i)];
        if (fan.vertices.empty()) continue;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fan.vertices.size() * sizeof(float)),
                     fan.vertices.data(), GL_STREAM_DRAW);
        glUniform4f(flatColor_, fan.color.r, fan.color.g, fan.color.b, fan.color.a);
        glDrawArrays(fan.lines ? GL_LINES : GL_TRIANGLES, 0, static_cast<GLsizei>(fan.vertices.size() / 6));
        ++calls_;
    }
}

}  // namespace cellbreak::desktop
