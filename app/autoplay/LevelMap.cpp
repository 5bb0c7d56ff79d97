/*
 * Paints one level from above into a PNG. It reads the trace first when one is given, then opens a
 * session, runs it until the level's root object exists and takes a single look through LevelEyes.
 * That snapshot is painted in layers, and later shapes cover earlier ones, so the order of the
 * drawing steps decides what stays visible. World x and z become pixels through Frame. The status
 * is 0 on success, 1 when the level does not load, and 2 for a bad level number, a bad trace or a
 * picture that cannot be written.
 */
#include "app/autoplay/LevelMap.h"

#include "app/autoplay/Autoplay.h"
#include "app/autoplay/LevelView.h"
#include "app/autoplay/PngWriter.h"
#include "content/GameSession.h"
#include "content/levels/LevelCatalog.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/security/Enemy.h"
#include "game/security/PoliceCar.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace cellbreak::autoplay {

namespace {

// A floor 20 units wide takes 480 pixels, and the border on both sides makes the picture 512 wide.
constexpr float kPixelsPerUnit = 24;
constexpr int kBorder = 16;

const Rgb kFloor{66, 70, 78}, kWall{205, 200, 185}, kDoor{176, 120, 60}, kDoorOpen{120, 190, 120};
const Rgb kRoom{120, 150, 220}, kRoute{90, 170, 255}, kGuard{235, 70, 60}, kCone{255, 240, 200};
const Rgb kCamera{255, 215, 0}, kCar{80, 120, 255}, kStart{60, 220, 90}, kBot{255, 255, 255};
const Rgb kSeen{255, 40, 40}, kTakedown{60, 255, 120};

// Ties world and picture together by the level's west and north edges: the point (minX, maxZ)
// lands on pixel (16, 16). With minX at -10, x = -5 gives 16 + 5 * 24 = 136.
struct Frame {
    float minX, maxZ;
    float X(float x) const { return kBorder + (x - minX) * kPixelsPerUnit; }
    // North (+z) is up.
    float Y(float z) const { return kBorder + (maxZ - z) * kPixelsPerUnit; }
};

// Scales the four unit corners to the box, turns them by its yaw and converts them to pixels. The
// corners go round the box in order, so a polygon or outline made from them does not cross itself.
// A positive grow pushes the sides out by that many world units.
std::vector<std::pair<float, float>> Corners(const Frame& f, const Footprint& box, float grow = 0) {
    // Yaw is in degrees, and 57.29578 is the number of degrees in a radian.
    const float a = box.yaw / 57.29578f, c = std::cos(a), s = std::sin(a);
    std::vector<std::pair<float, float>> out;
    for (auto [lx, lz] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        const float x = lx * (box.halfX + grow), z = lz * (box.halfZ + grow);
        out.push_back({f.X(box.center.x + x * c + z * s), f.Y(box.center.z - x * s + z * c)});
    }
    return out;
}

void Outline(Picture& p, const std::vector<std::pair<float, float>>& corners, Rgb c, float width = 1,
             float alpha = 1) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto [ax, ay] = corners[i];
        // The index wraps, so the last corner joins the first and the outline closes.
        const auto [bx, by] = corners[(i + 1) % corners.size()];
        p.Line(ax, ay, bx, by, c, width, alpha);
    }
}

void Cross(Picture& p, float x, float y, Rgb c) {
    p.Line(x - 6, y - 6, x + 6, y + 6, c, 3);
    p.Line(x - 6, y + 6, x + 6, y - 6, c, 3);
}

}  // namespace

int RunMap(int level, const std::string& outPath, const std::string& tracePath, std::FILE* out,
           std::FILE* err) {
    const auto& records = LevelCatalogRecords();
    // The records are indexed with level - 1, so 0 has to be turned away here as well as numbers
    // past the end.
    if (level < 1 || static_cast<std::size_t>(level) > records.size()) {
        std::fprintf(err, "cellbreak: no level %d\n", level);
        return 2;
    }
    // The bot's route first, so a bad trace fails before the level is loaded.
    std::vector<std::pair<float, float>> route;
    std::vector<std::pair<float, float>> seen, takedowns, ends;
    if (!tracePath.empty()) {
        std::ifstream in(tracePath);
        if (!in) {
            std::fprintf(err, "cellbreak: cannot read the trace %s\n", tracePath.c_str());
            return 2;
        }
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // With exceptions switched off, a bad line comes back as a discarded value and can be
            // reported with its line number. An empty line is refused in the same way.
            const nlohmann::json r = nlohmann::json::parse(line, nullptr, false);
            if (r.is_discarded() || !r.is_object()) {
                std::fprintf(err, "cellbreak: %s:%d is not a JSON record\n", tracePath.c_str(), lineNo);
                return 2;
            }
            const std::string kind = r.value("kind", "");
            // rfind with position 0 is a test for the prefix "bot". A record without a level reads
            // as 0, which matches no level.
            if (kind.rfind("bot", 0) != 0 || r.value("level", 0) != level) continue;
            // The first run of the level in the trace is drawn.
            const std::pair<float, float> at{r.value("x", 0.0f), r.value("z", 0.0f)};
            if (kind == "bot") route.push_back(at);
            if (kind == "bot_seen") seen.push_back(at);
            if (kind == "bot_takedown") takedowns.push_back(at);
            // Stopping here leaves later tries at the same level out of the picture, and the rest
            // of the trace is not parsed.
            if (kind == "bot_won" || kind == "bot_lost") {
                ends.push_back(at);
                break;
            }
        }
    }

    std::unique_ptr<GameSession> session = OpenLevelSession(level, 1);
    engine::Context& ctx = session->Ctx();
    const auto& record = records[static_cast<std::size_t>(level - 1)];
    // Loading takes some frames, so the session runs until the scene is active and the level's
    // root is in it. The limit of 20.0 keeps a level that does not appear from holding the
    // program.
    session->Engine().RunUntil(
        [&] { return ctx.scenes->ActiveSceneName() == "01" && ctx.world->Find(record.name); }, 20.0);
    // The wait may have ended at its limit, so the root is looked up again and tested.
    engine::GameObject* root = ctx.world->Find(record.name);
    if (!root) {
        std::fprintf(err, "cellbreak: level %d did not load\n", level);
        return 1;
    }
    LevelEyes eyes(ctx, *root);
    // A single look gives positions but no velocities or sweep rates, which need two; the map
    // draws none of those. The view is a reference into eyes, so eyes must outlive the drawing.
    const LevelView& v = eyes.Look(ctx.time->GameTimeExact());

    const Frame f{v.minX, v.maxZ};
    Picture p(static_cast<int>((v.maxX - v.minX) * kPixelsPerUnit) + 2 * kBorder,
              static_cast<int>((v.maxZ - v.minZ) * kPixelsPerUnit) + 2 * kBorder, {24, 26, 30});
    // North is at the top, so maxZ gives the upper edge of the rectangle and minZ the lower.
    p.FillRect(static_cast<int>(f.X(v.minX)), static_cast<int>(f.Y(v.maxZ)), static_cast<int>(f.X(v.maxX)),
               static_cast<int>(f.Y(v.minZ)), kFloor);
    // Rooms the guards watch, faint, under everything.
    for (const GuardView& g : v.guards)
        for (const Footprint& room : g.rooms) Outline(p, Corners(f, room), kRoom, 1, 0.5f);
    // Camera sweeps: the cone at each step of the sweep.
    for (const CameraView& c : v.cameras) {
        // Thirteen faint cones from one end to the other: a sweep from -30 to 30 is drawn in steps
        // of 5 degrees. Where they overlap, the colour builds up.
        for (int s = 0; s <= 12; ++s) {
            const float yaw = c.sweepFrom + (c.sweepTo - c.sweepFrom) * static_cast<float>(s) / 12.0f;
            p.Polygon(Corners(f, c.At(yaw)), kCamera, 0.08f);
        }
        Outline(p, Corners(f, c.now), kCamera, 2);
        p.Disc(f.X(c.headPosition.x), f.Y(c.headPosition.z), 6, kCamera);
    }
    // The police car's road, its cone and where it drops its guards.
    for (const CarView& car : v.cars) {
        // The last point is joined to the first, making the road a closed loop. An empty route
        // skips the loop, so the remainder by its size is not taken.
        for (std::size_t i = 0; i < car.route.size(); ++i) {
            const engine::Vec3 a = car.route[i], b = car.route[(i + 1) % car.route.size()];
            p.Line(f.X(a.x), f.Y(a.z), f.X(b.x), f.Y(b.z), kCar, 10, 0.25f);
        }
        p.Polygon(Corners(f, car.cone), kCar, 0.35f);
        p.Polygon(Corners(f, car.body), kCar, 0.9f);
    }
    // The deployment points are read from the car component because the snapshot's route and boxes
    // do not include them.
    for (PoliceCar* car : root->GetComponentsInChildren<PoliceCar>(true))
        for (const engine::Transform* point : car->_instantiationPoints)
            if (point) {
                const engine::Vec3 d = point->Position();
                // A square of 10 pixels around the point, the same size at any scale and not
                // turned with the point.
                Outline(p,
                        {{f.X(d.x) - 5, f.Y(d.z) - 5},
                         {f.X(d.x) + 5, f.Y(d.z) - 5},
                         {f.X(d.x) + 5, f.Y(d.z) + 5},
                         {f.X(d.x) - 5, f.Y(d.z) + 5}},
                        kCar, 2);
            }
    // Walls and crates, doors.
    for (const Footprint& w : v.walls) p.Polygon(Corners(f, w), kWall);
    for (const DoorView& d : v.doors) {
        p.Polygon(Corners(f, d.leaf), d.open ? kDoorOpen : kDoor);
        // An armed lock zone gets a thicker, solid outline; an idle one is thin and half faded.
        Outline(p, Corners(f, d.zoneBox), kDoor, d.armed ? 2.0f : 1.0f, d.armed ? 1.0f : 0.5f);
    }
    // Guards: route, post, facing and cone.
    for (const GuardView& g : v.guards) {
        if (!g.enemy->GetGameObject().ActiveInHierarchy()) continue;  // carried by the car
        // A guard that does not patrol gets no route line, even if it has points.
        for (std::size_t i = 0; g.patrolling && i < g.route.size(); ++i) {
            const engine::Vec3 a = g.route[i], b = g.route[(i + 1) % g.route.size()];
            p.Line(f.X(a.x), f.Y(a.z), f.X(b.x), f.Y(b.z), kRoute, 2);
            p.Disc(f.X(a.x), f.Y(a.z), 4, kRoute);
        }
        const float gx = f.X(g.position.x), gy = f.Y(g.position.z);
        // The angle is measured from +z towards +x, so its sine goes with x and its cosine with z.
        // Pixel y grows downwards, hence the minus before each cosine below.
        const float facing = std::atan2(g.forward.x, g.forward.z);
        // The fan is 5 units long, or 120 pixels, for each guard. It shows direction and width,
        // not how far that guard sees.
        const float half = g.halfSightDegrees / 57.29578f, reach = 5 * kPixelsPerUnit;
        // The middle point lies a tenth further out, at 132 pixels, so the far edge bulges like an
        // arc.
        p.Polygon({{gx, gy},
                   {gx + std::sin(facing - half) * reach, gy - std::cos(facing - half) * reach},
                   {gx + std::sin(facing) * reach * 1.1f, gy - std::cos(facing) * reach * 1.1f},
                   {gx + std::sin(facing + half) * reach, gy - std::cos(facing + half) * reach}},
                  kCone, 0.12f);
        p.Disc(gx, gy, 7, kGuard);
        p.Line(gx, gy, gx + std::sin(facing) * 16, gy - std::cos(facing) * 16, kGuard, 3);
    }
    // The start.
    p.Disc(f.X(record.start.x), f.Y(record.start.z), 8, kStart);
    // The bot's run.
    for (std::size_t i = 1; i < route.size(); ++i)
        p.Line(f.X(route[i - 1].first), f.Y(route[i - 1].second), f.X(route[i].first), f.Y(route[i].second),
               kBot, 2);
    // The marks come after the route line so that it does not hide them, and the end of the run is
    // painted last.
    for (const auto& [x, z] : takedowns) p.Disc(f.X(x), f.Y(z), 6, kTakedown);
    for (const auto& [x, z] : seen) Cross(p, f.X(x), f.Y(z), kSeen);
    for (const auto& [x, z] : ends) p.Disc(f.X(x), f.Y(z), 5, kBot);

    std::string error;
    if (!p.WritePng(outPath, error)) {
        std::fprintf(err, "cellbreak: %s\n", error.c_str());
        return 2;
    }
    // The joined text is a temporary that lives until this call ends, so its c_str() is good here
    // but could not be stored for later.
    std::fprintf(out, "cellbreak: level %d drawn to %s (%dx%d)%s\n", level, outPath.c_str(), p.Width(),
                 p.Height(),
                 tracePath.empty() ? ""
                                   : (", with the bot's route (" + std::to_string(route.size()) +
                                      " points, " + std::to_string(seen.size()) + " sightings)")
                                         .c_str());
    return 0;
}

}  // namespace cellbreak::autoplay
