#define GL_GLEXT_PROTOTYPES
#include "app/desktop/window/WorldRenderer.h"

#include "app/desktop/ShapeMeshes.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace cellbreak::desktop {

namespace {

constexpr int kInstanceFloats = 21;

// Solids: the model matrix and colour come per instance. Normals are taken through the inverse
// scale, so stretched boxes and limbs light correctly. The software renderer runs every branch
// of a shader for every pixel, so each surface and shadow mode is a program of its own, made
// from these sources with SURFACE, SHADOWS (0 none, 1 one filtered tap, 2 four) and DETAIL
// defined.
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
uniform float uFogDensity;
out vec4 vColor;
// The light is worked out per vertex (the solids are flat-faced, and the software renderer
// pays per pixel): the ambient part, the sun's part that shadows take away, and the fog.
out vec3 vAmbient;
out vec3 vSun;
out float vFog;
#if SHADOWS > 0
out vec4 vShadow;
#endif
#if DETAIL && SURFACE >= 1 && SURFACE <= 6
out vec3 vWorld;
out vec3 vNormal;
#endif
#if DETAIL && (SURFACE == 4 || SURFACE == 5)
out vec3 vLocal;
out vec3 vHalf;
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec4 w = m * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(m) * (aNormal / s2));
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vColor = iColor;
    vAmbient = uAmbient * (0.8 + 0.2 * n.y);
    vSun = uSun * diffuse;
#if SURFACE == 5 || SURFACE == 7
    vec3 h = normalize(normalize(uEye - w.xyz) - uLightDir);
    vSun += uSun * (SURFACE == 5 ? 0.3 : 0.55) * pow(max(dot(n, h), 0.0), 24.0) * step(0.001, diffuse) / max(iColor.rgb, vec3(0.05));
#endif
    vFog = exp(-uFogDensity * length(w.xyz - uEye));
#if SHADOWS > 0
    vShadow = uShadowViewProj * w;
    vShadow.z -= (0.0015 + 0.003 * (1.0 - diffuse)) * vShadow.w * 2.0;
#endif
#if DETAIL && SURFACE >= 1 && SURFACE <= 6
    vWorld = w.xyz;
    vNormal = n;
#endif
#if DETAIL && (SURFACE == 4 || SURFACE == 5)
    vec3 s = sqrt(s2);
    vLocal = aPos * s;
    vHalf = 0.5 * s;
#endif
    gl_Position = uViewProj * w;
}
)";

// Surfaces: 0 plain, 1 floor tiles, 2 brick, 3 concrete, 4 wood planks, 5 metal, 6 cloth,
// 7 glass, 8 glowing (unlit). Patterns come from world or object coordinates in metres.
const char* const kSolidFragment = R"(
in vec4 vColor;
in vec3 vAmbient;
in vec3 vSun;
in float vFog;
#if SHADOWS > 0
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uTexel;
#endif
#if DETAIL && SURFACE >= 1 && SURFACE <= 6
in vec3 vWorld;
in vec3 vNormal;
#endif
#if DETAIL && (SURFACE == 4 || SURFACE == 5)
in vec3 vLocal;
in vec3 vHalf;
#endif
uniform vec3 uFog;
uniform float uAlarm;
out vec4 fragColor;

// A cheap lattice hash (no sine: the software renderer pays dearly for one).
float hash(vec2 p) { return fract(dot(p, vec2(0.7548776662, 0.5698402910)) * 7.31 + 0.17 * p.x * p.y); }

float lit() {
#if SHADOWS == 0
    return 1.0;
#else
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
#if SHADOWS == 1
    float s = texture(uShadowMap, p);
#else
    float s = 0.25 * (texture(uShadowMap, p + vec3(-uTexel, -uTexel, 0.0)) +
                      texture(uShadowMap, p + vec3(uTexel, -uTexel, 0.0)) +
                      texture(uShadowMap, p + vec3(-uTexel, uTexel, 0.0)) +
                      texture(uShadowMap, p + vec3(uTexel, uTexel, 0.0)));
#endif
    return s;
#endif
}

vec3 paint(vec3 base) {
#if !DETAIL
    return base;
#elif SURFACE == 1
    vec2 uv = vWorld.xz / 1.2;
    vec2 f = fract(uv);
    float edge = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
    return base * (0.92 + 0.16 * hash(floor(uv))) * mix(0.62, 1.0, step(0.025, edge));
#elif SURFACE == 2
    vec3 n = abs(vNormal);
    float h = n.x > n.z ? vWorld.z : vWorld.x;
    float row = floor(vWorld.y * 4.0);
    vec2 brick = vec2(h * 2.0 + 0.5 * mod(row, 2.0), vWorld.y * 4.0);
    vec2 f = fract(brick);
    float mortar = max(1.0 - step(0.04, f.x), 1.0 - step(0.1, f.y));
    vec3 clay = base * vec3(1.08, 0.9, 0.82) * (0.86 + 0.22 * hash(floor(brick)));
    return n.y > 0.6 ? base * 0.85 : mix(clay, base * 1.15, mortar);
#elif SURFACE == 3
    vec3 n = abs(vNormal);
    bool top = n.y > 0.6;
    float h = top ? vWorld.x : (n.x > n.z ? vWorld.z : vWorld.x);
    float v = top ? vWorld.z : vWorld.y;
    vec2 f = fract(vec2(h, v) / 1.5);
    float joint = mix(0.75, 1.0, step(0.012, min(f.x, f.y)));
    return base * joint * (0.94 + 0.1 * hash(floor(vec2(h, v) * 6.0)));
#elif SURFACE == 4
    vec3 a = abs(vLocal) / max(vHalf, vec3(0.001));
    vec3 an = abs(vNormal);
    vec2 q = an.x > 0.5 ? a.yz : (an.y > 0.5 ? a.xz : a.xy);
    float frame = mix(1.0, 0.72, step(0.86, max(q.x, q.y)));
    float plankCoord = an.y > 0.5 ? vLocal.z : vLocal.y;
    float plank = floor(plankCoord * 5.0 + 0.5);
    float gap = mix(0.6, 1.0, step(0.06, fract(plankCoord * 5.0 + 0.5)));
    return base * frame * gap * (0.9 + 0.14 * hash(vec2(plank, floor((an.x > 0.5 ? vLocal.z : vLocal.x) * 9.0))));
#elif SURFACE == 5
    return base * mix(0.7, 1.0, step(0.03, fract(vLocal.y / 0.62 + 0.5)));
#elif SURFACE == 6
    return base * (0.95 + 0.05 * hash(floor(vWorld.xy * 40.0) + floor(vWorld.z * 40.0)));
#else
    return base;
#endif
}

void main() {
#if SURFACE == 8
    fragColor = vec4(mix(uFog, vColor.rgb, max(vFog, 0.6)), vColor.a);
#else
    vec3 color = paint(vColor.rgb) * (vAmbient + vSun * lit());
    color = mix(color, color * vec3(1.25, 0.42, 0.38) + vec3(0.1, 0.0, 0.0), uAlarm * 0.55);
    fragColor = vec4(mix(uFog, color, vFog), vColor.a);
#endif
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

// The sky: a screen-wide triangle at the far plane, a gradient from the horizon up, and at
// night a sprinkle of stars.
const char* const kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.99999, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform int uNight;
out vec4 fragColor;
void main() {
    vec3 c = mix(uHorizon, uTop, clamp(vHeight * 1.3 - 0.2, 0.0, 1.0));
    if (uNight != 0) {
        vec2 cell = floor(gl_FragCoord.xy / 3.0);
        float r = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
        if (r > 0.9975) c += vec3(0.7) * vHeight;
    }
    fragColor = vec4(c, 1.0);
}
)";

unsigned Compile(unsigned type, const char* source, const char* header = "") {
    const unsigned shader = glCreateShader(type);
    const char* parts[2] = {header, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "cellbreak: shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned Link(const char* vertex, const char* fragment, const char* header = "") {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, header);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, header);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "cellbreak: shader link: %s\n", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

WorldRenderer::WorldRenderer() {
    depthProgram_ = Link(kDepthVertex, kDepthFragment);
    flatProgram_ = Link(kFlatVertex, kFlatFragment);
    skyProgram_ = Link(kSkyVertex, kSkyFragment);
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
    skyTop_ = glGetUniformLocation(skyProgram_, "uTop");
    skyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
    skyNight_ = glGetUniformLocation(skyProgram_, "uNight");

    glGenBuffers(1, &instanceVbo_);
    meshes_[static_cast<int>(desktop::Mesh::Box)] = Upload(BoxMesh(), true);
    meshes_[static_cast<int>(desktop::Mesh::Sphere)] = Upload(SphereMesh(12, 8), true);
    meshes_[static_cast<int>(desktop::Mesh::Cylinder)] = Upload(CylinderMesh(10), true);
    meshes_[static_cast<int>(desktop::Mesh::Cone)] = Upload(ConeMesh(12), true);
    meshes_[static_cast<int>(desktop::Mesh::Plane)] = Upload(PlaneMesh(), true);
    dynamic_ = Upload({}, false);
    glGenVertexArrays(1, &skyVao_);

    EnsureShadowTarget(1024);
}

bool WorldRenderer::EnsurePrograms(int shadows, bool detail) {
    return programs_[0][shadows][detail ? 1 : 0].id || LinkSolid(0, shadows, detail ? 1 : 0);
}

bool WorldRenderer::LinkSolid(int surface, int shadows, int detail) {
    SolidProgram& p = programs_[surface][shadows][detail];
    if (p.id || p.failed) return p.id != 0;
    char header[96];
    std::snprintf(header, sizeof header,
                  "#version 330 core\n#define SURFACE %d\n#define SHADOWS %d\n#define DETAIL %d\n", surface,
                  shadows, detail);
    p.id = Link(kSolidVertex, kSolidFragment, header);
    if (!p.id) {
        p.failed = true;
        return false;
    }
    const auto at = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
    p.u = {at("uViewProj"), at("uShadowViewProj"), at("uEye"),  at("uLightDir"),
           at("uSun"),      at("uAmbient"),        at("uFog"),  at("uFogDensity"),
           at("uAlarm"),    at("uShadowMap"),      at("uTexel")};
    glUseProgram(p.id);
    if (p.u.shadowMap >= 0) glUniform1i(p.u.shadowMap, 0);
    glUseProgram(0);
    return true;
}

int WorldRenderer::SurfaceToTakeUp(const glm::mat4& viewProj, int shadows, int detail) const {
    // The surface that looks largest in the view: each solid counts its size over its distance,
    // squared.
    float area[kSurfaceCount] = {};
    bool any = false;
    for (int group = 0; group < kGroups; ++group) {
        const int surface = group % kSurfaceCount;
        const SolidProgram& own = programs_[surface][shadows][detail];
        if (!count_[group] || own.used || own.failed) continue;
        for (int i = 0; i < count_[group]; ++i) {
            const float* m =
                instances_.data() + static_cast<std::size_t>(offset_[group] + i) * kInstanceFloats;
            const glm::vec4 at = viewProj * glm::vec4(m[12], m[13], m[14], 1);
            const float size =
                std::max({glm::length(glm::vec3(m[0], m[1], m[2])), glm::length(glm::vec3(m[4], m[5], m[6])),
                          glm::length(glm::vec3(m[8], m[9], m[10]))});
            const float distance = std::max(at.w, 0.5f);
            area[surface] += (size / distance) * (size / distance);
            any = true;
        }
    }
    if (!any) return -1;
    return static_cast<int>(std::max_element(area, area + kSurfaceCount) - area);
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
    for (GpuMesh* m : {&meshes_[0], &meshes_[1], &meshes_[2], &meshes_[3], &meshes_[4], &dynamic_}) {
        if (m->vbo) glDeleteBuffers(1, &m->vbo);
        if (m->vao) glDeleteVertexArrays(1, &m->vao);
    }
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 data.empty() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    if (instanced) {
        for (unsigned location = 2; location <= 7; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    }
    glBindVertexArray(0);
    m.vertices = static_cast<int>(data.size() / 6);
    return m;
}

void WorldRenderer::EnsureShadowTarget(int size) {
    if (size == shadowSize_ || size <= 0) return;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "cellbreak: the shadow map cannot be drawn into\n");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    shadowSize_ = size;
}

void WorldRenderer::PackInstances(const std::vector<DrawPart>& parts) {
    // Grouped by mesh and surface (the group's index), each group in the list's order, which is
    // nearest first.
    for (int g = 0; g < kGroups; ++g) count_[g] = 0;
    for (const DrawPart& p : parts) ++count_[Group(p.mesh, p.surface)];
    int total = 0, next[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        offset_[g] = next[g] = total;
        total += count_[g];
    }
    instances_.resize(static_cast<std::size_t>(total) * kInstanceFloats);
    for (const DrawPart& p : parts) {
        float* out =
            instances_.data() + static_cast<std::size_t>(next[Group(p.mesh, p.surface)]++) * kInstanceFloats;
        std::copy(glm::value_ptr(p.model), glm::value_ptr(p.model) + 16, out);
        out[16] = p.color.r;
        out[17] = p.color.g;
        out[18] = p.color.b;
        out[19] = p.color.a;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                 instances_.data(), GL_STREAM_DRAW);
}

void WorldRenderer::DrawGroup(int group) {
    const int count = count_[group];
    if (!count) return;
    const GpuMesh& mesh = meshes_[group / kSurfaceCount];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t base = static_cast<std::size_t>(offset_[group]) * kInstanceFloats * sizeof(float);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (unsigned column = 0; column < 4; ++column)
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + column * 4 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + 16 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertices, count);
    ++calls_;
}

void WorldRenderer::DrawSolids(const DrawList& list, const glm::mat4& viewProj,
                               const glm::mat4& lightViewProj, int shadows) {
    const SceneLight& l = list.light;
    const int detail = l.surfaceDetail ? 1 : 0;
    if (!surfaceTakenUp_) {
        takeUp_ = SurfaceToTakeUp(viewProj, shadows, detail);
        surfaceTakenUp_ = takeUp_ >= 0;
    }
    for (int surface = 0; surface < kSurfaceCount; ++surface) {
        bool any = false;
        for (int mesh = 0; mesh < kMeshCount; ++mesh) any = any || count_[mesh * kSurfaceCount + surface] > 0;
        if (!any) continue;
        const SolidProgram& p = ProgramFor(surface, shadows, detail);
        glUseProgram(p.id);
        glUniformMatrix4fv(p.u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p.u.shadowViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3f(p.u.eye, list.eye.x, list.eye.y, list.eye.z);
        glUniform3f(p.u.lightDir, l.direction.x, l.direction.y, l.direction.z);
        glUniform3f(p.u.sun, l.sun.x, l.sun.y, l.sun.z);
        glUniform3f(p.u.ambient, l.ambient.x, l.ambient.y, l.ambient.z);
        glUniform3f(p.u.fog, l.fog.x, l.fog.y, l.fog.z);
        glUniform1f(p.u.fogDensity, list.sky ? l.fogDensity : 0.0f);
        glUniform1f(p.u.alarm, l.alarm);
        glUniform1f(p.u.texel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
        for (int mesh = 0; mesh < kMeshCount; ++mesh) {
            const int group = mesh * kSurfaceCount + surface;
            DrawGroup(group);
            drawn_ += count_[group];
        }
    }
}

void WorldRenderer::DrawShadowMap(const DrawList& list, glm::mat4& lightViewProj) {
    const SceneLight& l = list.light;
    const float r = list.focusRadius;
    const engine::Vec3 up = std::abs(l.direction.y) > 0.95f ? engine::Vec3{0, 0, 1} : engine::Vec3{0, 1, 0};
    const glm::mat4 view = glm::lookAt(list.focus - l.direction * (r * 2), list.focus, up);
    const glm::mat4 proj = glm::ortho(-r, r, -r, r, 0.1f, r * 4);
    lightViewProj = proj * view;
    EnsureShadowTarget(l.shadowSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    // Floors and glowing parts cast no shadow worth a pass: the floor is what shadows fall on.
    for (int group = 0; group < kGroups; ++group) {
        const auto surface = static_cast<Surface>(group % kSurfaceCount);
        if (surface != Surface::Tiles && surface != Surface::Glow) DrawGroup(group);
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
    const engine::Color bg =
        list.sky ? engine::Color{list.light.skyHorizon.x, list.light.skyHorizon.y, list.light.skyHorizon.z, 1}
                 : list.background;
    Clear(bg, width, height, true);
    if (!list.hasCamera || !Ok()) return;
    surfaceTakenUp_ = false;
    const SceneLight& l = list.light;
    const glm::mat4 viewProj = list.projection * list.view;

    PackInstances(list.solids);
    glm::mat4 lightViewProj(1);
    const bool shadows = l.shadowSize > 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (shadows) DrawShadowMap(list, lightViewProj);
    glViewport(0, 0, width, height);

    const int shadowMode = shadows ? (l.softShadows ? 2 : 1) : 0;
    if (!EnsurePrograms(shadowMode, l.surfaceDetail)) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);

    // The projection mirrors x, so a face seen from outside winds clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    DrawSolids(list, viewProj, lightViewProj, shadowMode);

    if (list.sky) DrawSky(list);

    // Translucent things last, without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!list.translucent.empty()) {
        PackInstances(list.translucent);
        DrawSolids(list, viewProj, lightViewProj, shadowMode);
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

void WorldRenderer::DrawSky(const DrawList& list) {
    const SceneLight& l = list.light;
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    glUniform3f(skyTop_, l.skyTop.x, l.skyTop.y, l.skyTop.z);
    glUniform3f(skyHorizon_, l.skyHorizon.x, l.skyHorizon.y, l.skyHorizon.z);
    glUniform1i(skyNight_, l.night ? 1 : 0);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++calls_;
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
