#pragma once
// The low-poly figures built from the unit solids: humanoids from solved joints (prisoner in
// orange overalls, guards in uniform with caps), the police car and the surveillance camera.

#include "app/desktop/DrawList.h"
#include "app/desktop/FigurePose.h"

#include <vector>

namespace cellbreak::desktop {

struct Outfit {
    engine::Color top, legs, skin, shoes;
    engine::Color hat;
    bool cap = false;  // a peaked cap
    bool belt = false;
};

Outfit PrisonerOutfit();
Outfit GuardOutfit();

// A humanoid at `root` (the figure's object, feet at its origin). A lifeless figure is greyed.
void AppendHuman(std::vector<DrawPart>& out, const glm::mat4& root, const FigureJoints& joints,
                 const HumanPose& pose, const Outfit& outfit);

// A police car whose object sits on the ground at its centre, 2 m wide and 4.5 m long, with
// the light bar turned by `barYaw` degrees; `flash` alternates its red and blue halves.
void AppendPoliceCar(std::vector<DrawPart>& out, const glm::mat4& root, float barYaw, bool flash);

// A surveillance camera: the housing at the head's transform, on a bracket down to a post.
void AppendCctvCamera(std::vector<DrawPart>& out, const glm::mat4& head, const engine::Vec3& mountWorld,
                      bool alerted);

// A solid of `thickness` between two points (a cylinder, or a box when `box`).
glm::mat4 Segment(const glm::mat4& root, const engine::Vec3& a, const engine::Vec3& b, float thickness,
                  float depth = -1);

}  // namespace cellbreak::desktop
