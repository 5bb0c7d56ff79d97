#define GL_GLEXT_PROTOTYPES
#include "app/desktop/window/WorldRenderer.h"

#include "app/desktop/ShapeMeshes.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshShape.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/StateManager.h"
#include "game/security/Enemy.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>

namespace cellbreak::desktop {

namespace {

// Lighting per vertex: the shapes are flat-coloured solids, and the software renderer the
// game must run on spends its time per pixel, so the pixel stage only passes the colour on.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;
out vec4 vColor;
void main() {
    if (uUnlit != 0) {
        vColor = uColor;
    } else {
        vec3 n = normalize(mat3(uModel) * aNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        vColor = vec4(uColor.rgb * (uAmbient + uLightColor * diffuse), uColor.a);
    }
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

const char* const kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

unsigned Compile(unsigned type, const char* source) {
    const unsigned shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "cellbreak: shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// What a guard's cone says: red when it chases, orange when something is in its cone, a
// pale yellow on patrol.
engine::Color GuardConeColor(const Enemy& e) {
    if (e._localAlertStatus || e._playerInSight) return {1.0f, 0.15f, 0.1f, 0.35f};
    if (e._isplayinFOV) return {1.0f, 0.55f, 0.1f, 0.3f};
    return {1.0f, 0.95f, 0.45f, 0.18f};
}

// A shape of the player or of a guard shows its owner's state: a dead guard is grey, an
// alerted one reddened, an attacking player brightened, a crouched player squashed.
engine::Color StateColor(const engine::MeshShape& shape, engine::Color color, glm::mat4& model) {
    if (const Enemy* e = shape.GetGameObject().GetComponentInParent<Enemy>()) {
        if (e->_enemyDeath) return {0.35f, 0.35f, 0.35f, color.a};
        if (e->_localAlertStatus || e->_playerInSight)
            return {std::min(1.0f, color.r * 0.5f + 0.6f), color.g * 0.5f, color.b * 0.5f, color.a};
        return color;
    }
    if (const StateManager* p = shape.GetGameObject().GetComponentInParent<StateManager>()) {
        if (p->_crouching) model = glm::scale(model, {1, 0.65f, 1});
        if (p->_fighting || p->_takingDown)
            return {std::min(1.0f, color.r + 0.25f), std::min(1.0f, color.g + 0.25f), std::min(1.0f, color.b + 0.1f),
                    color.a};
    }
    return color;
}

// Where a view-cone sprite's fan starts and how wide it opens: the sprite is a quad centred
// on its object, the apex at its back edge and its width at the far end.
void SpriteFan(const engine::SpriteRenderer& sprite, engine::Vec3& apex, engine::Vec3& forward, float& angle,
               float& length) {
    const engine::Transform& t = sprite.GetTransform();
    const engine::Vec3 scale = t.LossyScale();
    length = std::max(sprite.size.y * scale.z, 0.1f);
    const float width = std::max(sprite.size.x * scale.x, 0.1f);
    forward = t.Forward();
    const engine::Vec3 flat = engine::Normalized({forward.x, 0, forward.z});
    apex = t.Position() - flat * (length * 0.5f) + engine::Vec3{0, 0.05f, 0};
    angle = 2 * std::atan2(width * 0.5f, length) * engine::kRad2Deg;
}

}  // namespace

WorldRenderer::WorldRenderer() {
    const unsigned vs = Compile(GL_VERTEX_SHADER, kVertex);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) return;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program_);
        program_ = 0;
        return;
    }
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uLightDir_ = glGetUniformLocation(program_, "uLightDir");
    uLightColor_ = glGetUniformLocation(program_, "uLightColor");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uUnlit_ = glGetUniformLocation(program_, "uUnlit");
    box_ = Upload(BoxMesh());
    sphere_ = Upload(SphereMesh());
    cylinder_ = Upload(CylinderMesh());
    cone_ = Upload(ConeMesh());
    plane_ = Upload(PlaneMesh());
    dynamic_ = Upload({});
}

WorldRenderer::~WorldRenderer() {
    for (Mesh* m : {&box_, &sphere_, &cylinder_, &cone_, &plane_, &dynamic_}) {
        if (m->vbo) glDeleteBuffers(1, &m->vbo);
        if (m->vao) glDeleteVertexArrays(1, &m->vao);
    }
    if (program_) glDeleteProgram(program_);
}

WorldRenderer::Mesh WorldRenderer::Upload(const std::vector<float>& data) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 data.empty() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    m.vertices = static_cast<int>(data.size() / 6);
    return m;
}

void WorldRenderer::DrawMesh(const Mesh& mesh, const glm::mat4& model, const engine::Color& color) {
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
    glUniform4f(uColor_, color.r, color.g, color.b, color.a);
    glBindVertexArray(mesh.vao);
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertices);
    ++drawn_;
}

void WorldRenderer::Draw(engine::Context& ctx, int width, int height) {
    drawn_ = 0;
    engine::World& world = *ctx.world;
    const engine::Camera* camera = engine::Camera::Main(world);
    const engine::Color bg = camera ? camera->backgroundColor : engine::Color{0.08f, 0.09f, 0.12f, 1};
    glViewport(0, 0, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || !program_) return;

    // Lights: the brightest directional light gives the direction; other lights tint the
    // ambient term by their colour and intensity (the alarm light pulses it red).
    engine::Vec3 lightDir = engine::Normalized({0.3f, -1.0f, 0.4f});
    engine::Vec3 lightColor{0.75f, 0.75f, 0.75f};
    engine::Vec3 ambient{0.32f, 0.32f, 0.36f};
    float brightest = -1;
    for (engine::Component* c : world.AllComponents()) {
        auto* light = dynamic_cast<engine::Light*>(c);
        if (!light || !light->IsActiveAndEnabled()) continue;
        const engine::Vec3 color{light->color.r, light->color.g, light->color.b};
        if (light->type == engine::Light::Type::Directional) {
            if (light->intensity > brightest) {
                brightest = light->intensity;
                lightDir = engine::Normalized(light->GetTransform().Forward());
                lightColor = color * std::min(light->intensity, 2.0f) * 0.8f;
            }
        } else {
            ambient += color * std::min(light->intensity, 4.0f) * 0.08f;
        }
    }

    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const glm::mat4 viewProj = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3f(uLightDir_, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(uLightColor_, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(uAmbient_, ambient.x, ambient.y, ambient.z);
    glUniform1i(uUnlit_, 0);
    glEnable(GL_DEPTH_TEST);
    // The projection mirrors x, so a face seen from outside winds clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Opaque shapes nearest first, so the depth test spares the pixels behind them.
    const engine::LayerMask mask = camera->cullingMask;
    const engine::Vec3 eye = camera->GetTransform().Position();
    opaque_.clear();
    for (engine::Component* c : world.AllComponents()) {
        auto* shape = dynamic_cast<engine::MeshShape*>(c);
        if (!shape || !shape->IsActiveAndEnabled() || !mask.Contains(shape->GetGameObject().Layer())) continue;
        if (shape->color.a < 0.99f) continue;  // translucent shapes go in the second pass
        opaque_.push_back({engine::SqrMagnitude(shape->GetTransform().Position() - eye), shape});
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, shape] : opaque_) {
        glm::mat4 base = glm::translate(shape->GetTransform().LocalToWorldMatrix(), shape->center);
        const engine::Vec3 s = shape->size;
        const engine::Color color = StateColor(*shape, shape->color, base);
        switch (shape->shape) {
            case engine::MeshShape::Shape::Box: DrawMesh(box_, glm::scale(base, s), color); break;
            case engine::MeshShape::Shape::Sphere: DrawMesh(sphere_, glm::scale(base, engine::Vec3(s.x)), color); break;
            case engine::MeshShape::Shape::Cylinder: DrawMesh(cylinder_, glm::scale(base, {s.x, s.y, s.x}), color); break;
            case engine::MeshShape::Shape::Cone: DrawMesh(cone_, glm::scale(base, {s.x, s.y, s.x}), color); break;
            case engine::MeshShape::Shape::Plane: DrawMesh(plane_, glm::scale(base, {s.x, 1, s.z}), color); break;
            case engine::MeshShape::Shape::Capsule: {
                // A cylinder between two half spheres of its diameter.
                const float body = std::max(0.0f, s.y - s.x);
                DrawMesh(cylinder_, glm::scale(base, {s.x, body, s.x}), color);
                DrawMesh(sphere_, glm::scale(glm::translate(base, {0, body * 0.5f, 0}), engine::Vec3(s.x)), color);
                DrawMesh(sphere_, glm::scale(glm::translate(base, {0, -body * 0.5f, 0}), engine::Vec3(s.x)), color);
                break;
            }
        }
    }

    // A player built without a shape of its own still shows: an orange capsule standing on its
    // position, squashed while crouched, brightened while it strikes.
    for (engine::Component* c : world.AllComponents()) {
        auto* player = dynamic_cast<StateManager*>(c);
        if (!player || !player->GetGameObject().ActiveInHierarchy()) continue;
        if (player->GetGameObject().GetComponentInChildren<engine::MeshShape>()) continue;
        if (!mask.Contains(player->GetGameObject().Layer())) continue;
        const float height = player->_crouching ? 1.2f : 1.8f;
        glm::mat4 base = glm::translate(glm::mat4(1), player->GetTransform().Position() + engine::Vec3{0, height * 0.5f, 0});
        base = base * glm::mat4_cast(player->GetTransform().Rotation());
        const engine::Color color = player->_fighting || player->_takingDown ? engine::Color{1, 0.75f, 0.35f, 1}
                                                                             : engine::Color{0.9f, 0.5f, 0.12f, 1};
        const float body = height - 0.7f;
        DrawMesh(cylinder_, glm::scale(base, {0.7f, body, 0.7f}), color);
        DrawMesh(sphere_, glm::scale(glm::translate(base, {0, body * 0.5f, 0}), engine::Vec3(0.7f)), color);
        DrawMesh(sphere_, glm::scale(glm::translate(base, {0, -body * 0.5f, 0}), engine::Vec3(0.7f)), color);
    }

    // Particle bursts: a small bright sphere that grows and fades over the cycle.
    for (engine::Component* c : world.AllComponents()) {
        auto* ps = dynamic_cast<engine::ParticleSystem*>(c);
        if (!ps || !ps->IsPlaying() || !ps->IsActiveAndEnabled()) continue;
        const float t = ps->duration > 0 ? std::min(ps->Time() / ps->duration, 1.0f) : 1.0f;
        const float size = ps->startSize * (1 + 2 * t);
        glUniform1i(uUnlit_, 1);
        DrawMesh(sphere_, glm::scale(glm::translate(glm::mat4(1), ps->GetTransform().Position()), engine::Vec3(size)),
                 ps->startColor);
        glUniform1i(uUnlit_, 0);
    }

    // Translucent things last, without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (engine::Component* c : world.AllComponents()) {
        auto* shape = dynamic_cast<engine::MeshShape*>(c);
        if (!shape || !shape->IsActiveAndEnabled() || shape->color.a >= 0.99f) continue;
        if (!mask.Contains(shape->GetGameObject().Layer())) continue;
        const glm::mat4 base = glm::translate(shape->GetTransform().LocalToWorldMatrix(), shape->center);
        DrawMesh(box_, glm::scale(base, shape->size), shape->color);
    }
    glDisable(GL_CULL_FACE);  // fans are seen from above whatever their winding
    DrawCones(ctx);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

void WorldRenderer::DrawCones(engine::Context& ctx) {
    engine::World& world = *ctx.world;
    glUniform1i(uUnlit_, 1);
    glBindVertexArray(dynamic_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic_.vbo);
    const glm::mat4 identity(1);
    auto drawScratch = [&](const engine::Color& color, GLenum mode) {
        if (scratch_.empty()) return;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
                     GL_STREAM_DRAW);
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(identity));
        glUniform4f(uColor_, color.r, color.g, color.b, color.a);
        glDrawArrays(mode, 0, static_cast<GLsizei>(scratch_.size() / 6));
        ++drawn_;
    };
    for (engine::Component* c : world.AllComponents()) {
        if (auto* guard = dynamic_cast<Enemy*>(c)) {
            // The cone follows the guard's object in the guard's state colour; a dead guard
            // sees nothing. Its view-cone sprite gives the shape when it has one.
            if (!guard->GetGameObject().ActiveInHierarchy() || guard->_enemyDeath) continue;
            engine::Vec3 apex = guard->GetTransform().Position() + engine::Vec3{0, 0.05f, 0};
            engine::Vec3 forward = guard->GetTransform().Forward();
            float angle = guard->_enemySightAngle, range = 6;
            const auto* sprite = guard->_fovZone ? guard->_fovZone->GetComponent<engine::SpriteRenderer>() : nullptr;
            if (sprite && guard->_fovZone->ActiveInHierarchy()) {
                SpriteFan(*sprite, apex, forward, angle, range);
            } else if (guard->_enemyFOVTrigger) {
                const engine::Vec3 scale = guard->_enemyFOVTrigger->GetTransform().LossyScale();
                range = guard->_enemyFOVTrigger->radius * std::max({scale.x, scale.y, scale.z});
            }
            scratch_.clear();
            AppendFan(scratch_, apex, forward, angle, range);
            drawScratch(GuardConeColor(*guard), GL_TRIANGLES);
        } else if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(c)) {
            // Other world sprites are view cones too (cameras, the police car), in their own
            // colour, which their owners set by state. A guard's is drawn with the guard.
            if (!sprite->IsActiveAndEnabled()) continue;
            const engine::Transform* parent = sprite->GetTransform().Parent();
            if (const Enemy* owner = parent ? parent->GetGameObject().GetComponent<Enemy>() : nullptr;
                owner && owner->_fovZone == &sprite->GetGameObject())
                continue;
            engine::Vec3 apex, forward;
            float angle = 0, length = 0;
            SpriteFan(*sprite, apex, forward, angle, length);
            scratch_.clear();
            AppendFan(scratch_, apex, forward, angle, length);
            drawScratch(sprite->color, GL_TRIANGLES);
        } else if (auto* line = dynamic_cast<engine::LineRenderer*>(c)) {
            if (!line->IsActiveAndEnabled() || line->PositionCount() < 2) continue;
            scratch_.clear();
            const engine::Transform& t = line->GetTransform();
            const auto& points = line->Positions();
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                for (const auto& p : {points[i], points[i + 1]}) {
                    const engine::Vec3 w = line->useWorldSpace ? p : t.TransformPoint(p);
                    scratch_.insert(scratch_.end(), {w.x, w.y, w.z, 0, 1, 0});
                }
            drawScratch(line->startColor, GL_LINES);
        }
    }
    glUniform1i(uUnlit_, 0);
}

}  // namespace cellbreak::desktop
