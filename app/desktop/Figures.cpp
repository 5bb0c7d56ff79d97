/*
 * Builds people, police cars and surveillance cameras from unit boxes, cylinders and spheres, each
 * stretched to its real size by its own model matrix. Segment stretches a solid between two points
 * and serves for limbs, torso and brackets, while Place sets one at a point along its parent's
 * axes. The Append functions add parts to the caller's list without clearing it and keep nothing
 * between calls, so turning or flashing comes from calling again with new arguments.
 */
#include "app/desktop/Figures.h"

#include <cmath>

namespace cellbreak::desktop {

namespace {

using engine::Color;
using engine::Vec3;

// The scale is applied before the translation, so `at` is in the root's units and is not stretched
// by `size`, which gives the solid's full extents because the solids are one unit across.
glm::mat4 Place(const glm::mat4& root, const Vec3& at, const Vec3& size) {
    return glm::scale(glm::translate(root, at), size);
}

void Add(std::vector<DrawPart>& out, Mesh mesh, Surface surface, const glm::mat4& model, const Color& color) {
    out.push_back({mesh, surface, model, color, true});
}

}  // namespace

// Builds a frame whose y axis runs from a to b and whose origin is their midpoint, since the unit
// solids are centred. Thickness and depth are full widths, and a depth of zero or less means as
// deep as thick. Coinciding points give a solid of zero length instead of a division by zero.
glm::mat4 Segment(const glm::mat4& root, const Vec3& a, const Vec3& b, float thickness, float depth) {
    Vec3 y = b - a;
    const float length = glm::length(y);
    y = length > 1e-5f ? y / length : Vec3{0, 1, 0};
    // Keep the solid's front facing forward where it can, so a torso box does not spin.
    Vec3 reference{0, 0, 1};
    // A segment running almost along z would make the cross product below vanish, so a vertical
    // reference takes over. For a segment pointing straight along +z, x still comes out as +x,
    // which keeps the thickness sideways and the depth vertical.
    if (std::abs(glm::dot(y, reference)) > 0.95f) reference = {0, -1, 0};
    const Vec3 x = glm::normalize(glm::cross(y, reference));
    const Vec3 z = glm::cross(x, y);
    glm::mat4 m(1);
    m[0] = glm::vec4(x * thickness, 0);
    m[1] = glm::vec4(y * length, 0);
    m[2] = glm::vec4(z * (depth > 0 ? depth : thickness), 0);
    m[3] = glm::vec4((a + b) * 0.5f, 1);
    return root * m;
}

// The hat colour is not read while `cap` is false; AppendHuman draws hair instead.
Outfit PrisonerOutfit() {
    return {.top = {0.93f, 0.45f, 0.1f, 1},
            .legs = {0.88f, 0.42f, 0.09f, 1},
            .skin = {0.86f, 0.66f, 0.52f, 1},
            .shoes = {0.18f, 0.16f, 0.15f, 1},
            .hat = {0, 0, 0, 1},
            .cap = false,
            .belt = false};
}

Outfit GuardOutfit() {
    return {.top = {0.2f, 0.29f, 0.5f, 1},
            .legs = {0.12f, 0.14f, 0.2f, 1},
            .skin = {0.8f, 0.62f, 0.5f, 1},
            .shoes = {0.08f, 0.08f, 0.09f, 1},
            .hat = {0.1f, 0.12f, 0.2f, 1},
            .cap = true,
            .belt = true};
}

// Joints are in figure space and `root` carries them to the world. The pose is read only to choose
// the held prop, so the joints should be solved from that same pose or the prop will not match the
// arm.
void AppendHuman(std::vector<DrawPart>& out, const glm::mat4& root, const FigureJoints& j,
                 const HumanPose& pose, const Outfit& o) {
    // Legs and feet.
    for (int i = 0; i < 2; ++i) {
        Add(out, Mesh::Cylinder, Surface::Cloth, Segment(root, j.hip[i], j.knee[i], 0.17f), o.legs);
        Add(out, Mesh::Cylinder, Surface::Cloth, Segment(root, j.knee[i], j.ankle[i], 0.13f), o.legs);
        // The shoe reaches behind the ankle by a quarter of the ankle-to-toe distance: 0.2 m
        // between the joints gives a shoe 0.25 m long.
        const Vec3 heel = j.ankle[i] + (j.toe[i] - j.ankle[i]) * -0.25f;
        Add(out, Mesh::Box, Surface::Plain, Segment(root, heel, j.toe[i], 0.11f, 0.09f), o.shoes);
    }
    // Pelvis and torso, the torso a box from the hips to the base of the neck.
    Add(out, Mesh::Box, Surface::Cloth,
        Segment(root, (j.hip[0] + j.hip[1]) * 0.5f + Vec3{0, -0.04f, 0},
                j.pelvis + (j.chest - j.pelvis) * 0.25f, 0.34f, 0.22f),
        o.legs);
    // Starts at 15% of the way from pelvis to chest while the trouser block ends at 25%, so the
    // two overlap and no gap opens between them when the torso leans.
    Add(out, Mesh::Box, Surface::Cloth,
        Segment(root, j.pelvis + (j.chest - j.pelvis) * 0.15f, j.chest, 0.4f, 0.24f), o.top);
    // The belt is 1 cm wider and deeper than the torso box, so it stands 5 mm proud on every side
    // instead of sharing its faces.
    if (o.belt)
        Add(out, Mesh::Box, Surface::Plain,
            Segment(root, j.pelvis + (j.chest - j.pelvis) * 0.12f, j.pelvis + (j.chest - j.pelvis) * 0.22f,
                    0.41f, 0.25f),
            {0.07f, 0.06f, 0.05f, 1});
    // Shoulders round the top of the torso.
    for (int i = 0; i < 2; ++i)
        Add(out, Mesh::Sphere, Surface::Cloth, Place(root, j.shoulder[i], Vec3(0.14f)), o.top);
    // Neck and head.
    Add(out, Mesh::Cylinder, Surface::Plain, Segment(root, j.chest, j.neck + (j.head - j.neck) * 0.3f, 0.09f),
        o.skin);
    Add(out, Mesh::Sphere, Surface::Plain, Place(root, j.head, {0.22f, 0.26f, 0.23f}), o.skin);
    // Cap and hair are offset along this direction so that they follow a tilted head. Head and
    // neck must be distinct points for it to exist.
    const Vec3 up = glm::normalize(j.head - j.neck);
    if (o.cap) {
        const Vec3 top = j.head + up * 0.09f;
        Add(out, Mesh::Cylinder, Surface::Cloth, Segment(root, top - up * 0.04f, top + up * 0.05f, 0.25f),
            o.hat);
        // The peak points where the face does: the head's forward, across its up.
        Vec3 face = glm::cross(up, glm::cross(Vec3{0, 0, 1}, up));
        // The double cross product leaves forward minus its part along `up`. When the head's up
        // itself points forward nothing remains to normalise, so plain forward is used.
        face = glm::length(face) > 1e-4f ? glm::normalize(face) : Vec3{0, 0, 1};
        Add(out, Mesh::Box, Surface::Plain,
            Segment(root, top - up * 0.035f + face * 0.08f, top - up * 0.035f + face * 0.2f, 0.22f, 0.025f),
            o.hat);
    } else {
        // Cropped dark hair.
        Add(out, Mesh::Sphere, Surface::Plain,
            Place(root, j.head + up * 0.035f + Vec3{0, 0, -0.015f}, {0.225f, 0.22f, 0.225f}),
            {0.2f, 0.14f, 0.1f, 1});
    }
    // Arms: sleeves, then hands.
    for (int i = 0; i < 2; ++i) {
        Add(out, Mesh::Cylinder, Surface::Cloth, Segment(root, j.shoulder[i], j.elbow[i], 0.115f), o.top);
        Add(out, Mesh::Cylinder, Surface::Cloth, Segment(root, j.elbow[i], j.hand[i], 0.095f), o.top);
        Add(out, Mesh::Sphere, Surface::Plain, Place(root, j.hand[i], Vec3(0.1f)), o.skin);
    }
    // The bat wins if both props are set. Its handle starts slightly behind the hand, so the fist
    // closes round it, and the thicker barrel begins where the handle ends: for a 0.75 m weapon,
    // about 0.41 m from the hand.
    if (pose.bat) {
        const Vec3 grip = j.hand[1];
        const Vec3 tip = j.weaponTip;
        Add(out, Mesh::Cylinder, Surface::Wood,
            Segment(root, grip + (tip - grip) * -0.08f, grip + (tip - grip) * 0.55f, 0.045f),
            {0.6f, 0.42f, 0.22f, 1});
        Add(out, Mesh::Cylinder, Surface::Wood, Segment(root, grip + (tip - grip) * 0.55f, tip, 0.075f),
            {0.64f, 0.45f, 0.24f, 1});
    } else if (pose.baton) {
        const Vec3 grip = j.hand[1];
        Add(out, Mesh::Cylinder, Surface::Plain,
            Segment(root, grip + (j.weaponTip - grip) * -0.1f, grip + (j.weaponTip - grip) * 0.7f, 0.05f),
            {0.06f, 0.06f, 0.07f, 1});
    }
}

// The front is +z, where the pale lamps sit. Trim boxes are a few centimetres wider than the body
// so that their faces show outside it; keep that margin when resizing the body.
void AppendPoliceCar(std::vector<DrawPart>& out, const glm::mat4& root, float barYaw, bool flash) {
    const Color white{0.92f, 0.93f, 0.95f, 1}, dark{0.08f, 0.08f, 0.09f, 1}, blue{0.12f, 0.22f, 0.6f, 1};
    Add(out, Mesh::Box, Surface::Metal, Place(root, {0, 0.62f, 0}, {2.0f, 0.62f, 4.5f}), white);
    Add(out, Mesh::Box, Surface::Plain, Place(root, {0, 0.32f, 0}, {2.04f, 0.22f, 4.6f}),
        dark);  // bumpers, sills
    Add(out, Mesh::Box, Surface::Plain, Place(root, {0, 0.7f, -0.1f}, {2.03f, 0.16f, 3.2f}),
        blue);  // side stripe
    // Cabin: tinted glass under a white roof, the hood and boot in front and behind it.
    Add(out, Mesh::Box, Surface::Glass, Place(root, {0, 1.17f, -0.25f}, {1.76f, 0.5f, 2.3f}),
        {0.16f, 0.22f, 0.3f, 1});
    Add(out, Mesh::Box, Surface::Metal, Place(root, {0, 1.46f, -0.3f}, {1.8f, 0.1f, 2.0f}), white);
    // Wheels: axles across the car.
    for (float x : {-0.92f, 0.92f})
        for (float z : {-1.45f, 1.45f}) {
            // Lays the cylinder's axis across the car. The centre height of 0.36 is half the 0.72
            // diameter, so the tyre just touches the ground; change the two together.
            const glm::mat4 wheel =
                glm::rotate(glm::translate(root, {x, 0.36f, z}), glm::radians(90.0f), {0, 0, 1});
            Add(out, Mesh::Cylinder, Surface::Plain, glm::scale(wheel, {0.72f, 0.28f, 0.72f}), dark);
            // The hub is 2 cm longer than the tyre and so shows 1 cm beyond it at either end.
            Add(out, Mesh::Cylinder, Surface::Metal, glm::scale(wheel, {0.36f, 0.3f, 0.36f}),
                {0.6f, 0.6f, 0.62f, 1});
        }
    // Head and tail lights.
    for (float x : {-0.7f, 0.7f}) {
        Add(out, Mesh::Box, Surface::Glow, Place(root, {x, 0.72f, 2.26f}, {0.36f, 0.14f, 0.04f}),
            {1, 0.97f, 0.8f, 1});
        Add(out, Mesh::Box, Surface::Glow, Place(root, {x, 0.72f, -2.26f}, {0.36f, 0.14f, 0.04f}),
            {0.8f, 0.05f, 0.05f, 1});
    }
    // The light bar: a dark base with a red and a blue lamp, turning.
    const glm::mat4 bar =
        glm::rotate(glm::translate(root, {0, 1.58f, -0.3f}), glm::radians(barYaw), {0, 1, 0});
    // The scale goes on the base alone. The lamps below use the unscaled `bar`, so their offsets
    // stay in metres and they turn with it.
    Add(out, Mesh::Box, Surface::Plain, glm::scale(bar, {1.2f, 0.08f, 0.3f}), dark);
    // One lamp is bright while the other is dimmed to 0.45; the caller must toggle `flash` to make
    // them alternate.
    const float red = flash ? 1.0f : 0.45f, blueLamp = flash ? 0.45f : 1.0f;
    Add(out, Mesh::Box, Surface::Glow, Place(bar, {-0.32f, 0.08f, 0}, {0.5f, 0.12f, 0.26f}),
        {red, 0.08f, 0.08f, 1});
    Add(out, Mesh::Box, Surface::Glow, Place(bar, {0.32f, 0.08f, 0}, {0.5f, 0.12f, 0.26f}),
        {0.1f, 0.2f, blueLamp, 1});
}

void AppendCctvCamera(std::vector<DrawPart>& out, const glm::mat4& head, const Vec3& mountWorld,
                      bool alerted) {
    const Color grey{0.55f, 0.56f, 0.58f, 1}, dark{0.12f, 0.12f, 0.14f, 1};
    const Vec3 headAt{head[3]};
    // The bracket: a post up from the mount, and an arm to the swivel above the housing.
    const Vec3 top = headAt + Vec3{0, 0.32f, 0};
    // The mount is already a world position, so the bracket is built with an identity root. It
    // follows the head's position but not its rotation, and stays still while the housing pans.
    const glm::mat4 world(1);
    Add(out, Mesh::Cylinder, Surface::Metal, Segment(world, mountWorld, top, 0.1f), dark);
    Add(out, Mesh::Cylinder, Surface::Metal, Segment(world, top, headAt + Vec3{0, 0.12f, 0}, 0.07f), dark);
    // The housing turns with the head.
    Add(out, Mesh::Box, Surface::Metal, Place(head, {0, 0, 0}, {0.26f, 0.24f, 0.52f}), grey);
    // The hood is 0.62 long and shifted 0.06 forward, so it overhangs the housing's front by 0.11
    // and ends just short of its back.
    Add(out, Mesh::Box, Surface::Plain, Place(head, {0, 0.14f, 0.06f}, {0.3f, 0.03f, 0.62f}),
        {0.85f, 0.85f, 0.86f, 1});
    // Turns the cylinder's axis to the head's forward, making a flat disc that spans 0.25 to 0.29
    // and so pokes out of the housing face at 0.26.
    const glm::mat4 lens = glm::rotate(glm::translate(head, {0, 0, 0.27f}), glm::radians(90.0f), {1, 0, 0});
    Add(out, Mesh::Cylinder, Surface::Glass, glm::scale(lens, {0.16f, 0.04f, 0.16f}),
        {0.05f, 0.07f, 0.1f, 1});
    // The record lamp: green at rest, red when it has seen the player.
    Add(out, Mesh::Sphere, Surface::Glow, Place(head, {0.09f, 0.07f, 0.265f}, Vec3(0.035f)),
        alerted ? Color{1, 0.1f, 0.1f, 1} : Color{0.2f, 1, 0.3f, 1});
}

}  // namespace cellbreak::desktop
