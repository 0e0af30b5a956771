/*
 * Draws a picture of the level in play: its objects, traps and enemies where they stand now, and
 * the route taken through it. Install adds a trace observer that keeps the route, sight and
 * autopilot records of the current round in one store behind a mutex. Build copies those records,
 * joins them with the live scene and fills a MapPicture, which Draw passes to the window module to
 * render. Check tries the output path and the renderer without drawing a map. Install has to run
 * before the round starts, as earlier records are not recovered.
 */
#include "qa/LevelMap.h"

#include "actors/EnemyController.h"
#include "level/GamePlayHandler.h"
#include "platform/app/WindowModule.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

constexpr float kCutHeight = 2.0f; // roofs, canopies and lamp shades above this are left out
constexpr int kLongSide = 1600;

const Vector4 kEat{1.0f, 0.85f, 0.1f, 1.0f};
const Vector4 kPick{0.3f, 0.9f, 0.3f, 1.0f};
const Vector4 kBurn{1.0f, 0.5f, 0.1f, 1.0f};
const Vector4 kGoal{0.25f, 0.6f, 1.0f, 1.0f};
const Vector4 kTrap{0.95f, 0.15f, 0.15f, 1.0f};
const Vector4 kDoor{0.7f, 0.45f, 0.25f, 1.0f};
const Vector4 kEnemy{0.85f, 0.2f, 0.85f, 1.0f};
const Vector4 kWaypoint{0.95f, 0.55f, 0.95f, 1.0f};
const Vector4 kStart{1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 kHurt{1.0f, 0.45f, 0.0f, 1.0f};
const Vector4 kDied{1.0f, 0.0f, 0.0f, 1.0f};
const Vector4 kHidden{0.6f, 0.6f, 0.65f, 1.0f};
const Vector4 kTaken{0.55f, 0.55f, 0.55f, 0.9f};

// What the map read from the trace: the records of the last round and the last autopilot outcome.
struct RunRecords {
    // Guards the three fields below: the observer writes them as records are emitted, and Build
    // reads them.
    std::mutex mutex;
    std::vector<nlohmann::json> route;
    std::vector<nlohmann::json> sight;
    nlohmann::json autopilot;
};

RunRecords& records() {
    // Built on first use, so it does not depend on the order in which other statics are
    // initialised.
    static RunRecords r;
    return r;
}

// A coordinate the record lacks reads as 0.
Vector3 At(const nlohmann::json& r) {
    return Vector3(r.value("x", 0.0f), r.value("y", 0.0f), r.value("z", 0.0f));
}

std::string Fixed(double v, int digits = 1) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(digits);
    s << v;
    return s.str();
}

bool Active(const std::string& name) {
    return GameObject::Find(name) != nullptr;
}

} // namespace

// Blends linearly from cyan at 0 to pink at 1, clamping first so that no time falls outside the
// ramp. Halfway, 0.5 gives red 0.5, green 0.5, blue 0.775.
Vector4 LevelMap::RouteColor(float u) {
    u = Mathf::Clamp01(u);
    const Vector4 a(0.0f, 0.85f, 1.0f, 1.0f), b(1.0f, 0.15f, 0.55f, 1.0f);
    return a + (b - a) * u;
}

void LevelMap::Install() {
    // The observer's id doubles as the mark that it is installed; a second observer would store
    // each record twice.
    static int observer = 0;
    if (observer) return;
    observer = Trace::AddObserver([](const std::string& kind, const nlohmann::json& fields) {
        if (kind != "route" && kind != "sight" && kind != "autopilot") return;
        RunRecords& r = records();
        std::lock_guard lock(r.mutex);
        nlohmann::json rec = fields;
        // A copy is stamped with unscaled time, which gives route and sight records a common clock
        // for Build to compare.
        rec["t"] = Time::unscaledTime();
        if (kind == "route") {
            // A new round starts the route again (a restart, the next level).
            if (rec.value("event", "") == "start") {
                r.route.clear();
                r.sight.clear();
                // Dropping the old outcome lets the caption say "in play" again until this round
                // has its own.
                r.autopilot = nullptr;
            }
            r.route.push_back(std::move(rec));
        } else if (kind == "sight") {
            r.sight.push_back(std::move(rec));
        } else {
            r.autopilot = std::move(rec);
        }
    });
}

std::optional<MapPicture> LevelMap::Build(std::string& error) {
    auto* gp = GamePlayHandler::instance.get();
    if (!gp || SceneManager::GetActiveScene().name != "GamePlay") {
        error = "the level map needs a level in play (the GamePlay scene), not '" +
                SceneManager::GetActiveScene().name + "'";
        return std::nullopt;
    }
    int level = gp->levelSelected();
    // Null when the selected level has no record. The map is still drawn then, without the level's
    // objects, start or objective text.
    const Levels* rec =
        level >= 0 && level < static_cast<int>(gp->levels.size()) ? &gp->levels[static_cast<size_t>(level)] : nullptr;

    // The renderer knows what is drawn where; it is loaded with the window module.
    const WindowModuleApi* renderer = WindowModule::Get(error);
    if (!renderer) return std::nullopt;
    MapPicture pic;
    Vector3 lo, hi;
    // With no bounds to go by, frame a box 40 units a side about the origin.
    if (!renderer->mapSceneBounds(lo, hi, kCutHeight)) lo = Vector3(-20.0f), hi = Vector3(20.0f);
    pic.view = MapView::Around(lo, hi, kLongSide, 1.0f);
    pic.view.cutHeight = kCutHeight;

    // The level's own objects: what to eat, pick and burn, and where to go.
    int eat = LayerMask::NameToLayer("EatAble"), pick = LayerMask::NameToLayer("PickAble");
    int burn = LayerMask::NameToLayer("FlammAble");
    if (rec && rec->LevelHandler) {
        for (auto& ch : rec->LevelHandler->children()) {
            MapMark m;
            m.position = ch->transform().position();
            m.label = ch->name;
            // An inactive child counts as used up and is drawn grey, still in its own shape.
            bool taken = !ch->activeInHierarchy();
            if (ch->layer == eat) {
                m.shape = MapShape::Dot, m.color = kEat;
            } else if (ch->layer == pick) {
                m.shape = MapShape::Square, m.color = kPick;
            } else if (ch->layer == burn) {
                m.shape = MapShape::Triangle, m.color = kBurn;
            } else if (ch->CompareTag("EndTrigger")) {
                m.shape = MapShape::Diamond, m.color = kGoal, m.size = 18.0f;
                m.label = "goal: " + ch->name;
                taken = false; // a goal is a goal whether its trigger is on yet or not
            } else {
                // Children that are neither on one of the three layers nor tagged as the end are
                // left off the map.
                continue;
            }
            if (taken) {
                m.color = kTaken;
                m.label += " (taken)";
            }
            pic.marks.push_back(m);
        }
    }
    if (GameObject* traps = gp->MouseTraps.get())
        for (auto& t : traps->children())
            if (t->activeInHierarchy())
                pic.marks.push_back({t->transform().position(), MapShape::Square, kTrap, 14.0f, "trap"});
    if (GameObject* doors = GameObject::Find("Doors"))
        for (auto& d : doors->children())
            pic.marks.push_back({d->transform().position(), MapShape::Square, kDoor, 12.0f, d->name});
    if (GameObject* cave = gp->CaveDoor.get())
        pic.marks.push_back({cave->transform().position(), MapShape::Square, kDoor, 12.0f, "CaveDoor"});
    if (rec && rec->PlayerPos)
        pic.marks.push_back({rec->PlayerPos->transform().position(), MapShape::Ring, kStart, 16.0f, "start"});

    // The enemies that play this level, and the rounds they patrol.
    for (auto* e : FindObjectsOfType<EnemyController>()) {
        MapPath patrol;
        patrol.width = 2.0f;
        int i = 0;
        for (auto& wp : e->waypoints) {
            if (!wp) continue;
            Vector3 p = wp->transform().position();
            patrol.points.push_back(p);
            patrol.colors.push_back(Vector4(kWaypoint.r, kWaypoint.g, kWaypoint.b, 0.55f));
            // Only waypoints that exist take a number, so the labels run on without gaps past an
            // empty slot.
            pic.marks.push_back({p, MapShape::Dot, kWaypoint, 8.0f, "wp" + std::to_string(i++)});
        }
        // Closes the round by repeating the first point. With two points that would only draw the
        // same line back again.
        if (patrol.points.size() > 2) {
            patrol.points.push_back(patrol.points.front());
            patrol.colors.push_back(patrol.colors.front());
        }
        pic.paths.insert(pic.paths.begin(), patrol);
        pic.marks.push_back({e->transform().position(), MapShape::Triangle, e->dead() ? kTaken : kEnemy, 18.0f,
                             e->gameObject().name + (e->dead() ? " (dead)" : "")});
    }

    // The route as the trace has it, coloured by game time, and what happened on it.
    std::vector<nlohmann::json> route, sight;
    nlohmann::json outcome;
    {
        // The records are copied in a short scope, so the lock is not held while the picture is
        // put together.
        RunRecords& r = records();
        std::lock_guard lock(r.mutex);
        route = r.route;
        sight = r.sight;
        outcome = r.autopilot;
    }
    double last = route.empty() ? 0.0 : route.back().value("game", 0.0);
    MapPath path;
    path.width = 5.0f;
    int hurt = 0, hiddenCount = 0;
    for (size_t i = 0; i < route.size(); ++i) {
        const auto& p = route[i];
        double g = p.value("game", 0.0);
        // Colour follows the share of game time: a record at 30 s of a route lasting 120 s gets
        // 0.25. When the last time is 0 all points take the start colour, which avoids dividing by
        // zero.
        float u = last > 0.0 ? static_cast<float>(g / last) : 0.0f;
        path.points.push_back(At(p));
        path.colors.push_back(RouteColor(u));
        std::string ev = p.value("event", "");
        // The blow that kills is shown by the death's own mark.
        bool killing = i + 1 < route.size() && route[i + 1].value("event", "") == "died";
        if (ev == "damage") {
            // The killing blow still counts here; only its cross is left out below.
            hurt += p.value("amount", 0);
            if (!killing)
                pic.marks.push_back({At(p), MapShape::Cross, kHurt, 14.0f, "-" + std::to_string(p.value("amount", 0))});
        } else if (ev == "died") {
            pic.marks.push_back({At(p), MapShape::Cross, kDied, 26.0f, "died at " + Fixed(g) + " s"});
        } else if (ev == "ate" || ev == "picked" || ev == "burned") {
            // The ring takes the colour of the matching object mark, so what was eaten, picked or
            // burned can be told apart.
            Vector4 c = ev == "ate" ? kEat : ev == "picked" ? kPick : kBurn;
            pic.marks.push_back(
                {At(p), MapShape::Ring, c, 20.0f, ev + " " + p.value("item", "") + " " + Fixed(g) + " s"});
        }
    }
    if (!route.empty()) pic.paths.push_back(path);
    // Without a route the start lies beyond any real time, so the loop below drops all sight
    // records.
    double roundStart = route.empty() ? 1e30 : route.front().value("t", 0.0);
    for (const auto& s : sight) {
        // Counts only the moments when sight was lost, not when it came back, and skips those from
        // before the first route record.
        if (!s.value("hidden", false) || s.value("t", 0.0) < roundStart) continue;
        ++hiddenCount;
        pic.marks.push_back({At(s), MapShape::Diamond, kHidden, 12.0f, ""});
    }

    // Name, result, time and limit.
    std::string result = "in play";
    // The route's last game time stands in until an autopilot record brings its own seconds.
    double seconds = last;
    // The autopilot's record comes first; the panels on screen are asked only without one, as when
    // a person plays.
    if (outcome.is_object()) {
        result = outcome.value("won", false) ? "won" : "not won";
        seconds = outcome.value("seconds", seconds);
    } else if (Active("LevelCompletePanel")) {
        result = "won";
    } else if (Active("LevelFailed")) {
        result = "failed";
    }
    pic.caption.push_back("Level " + std::to_string(level));
    // A text over 64 characters is cut to 61 plus three dots, so the line never exceeds 64.
    if (rec && !rec->ObjectiveText.empty())
        pic.caption.push_back(rec->ObjectiveText.size() > 64 ? rec->ObjectiveText.substr(0, 61) + "..."
                                                             : rec->ObjectiveText);
    pic.caption.push_back("result: " + result);
    pic.caption.push_back("game seconds " + Fixed(seconds) + " of " + Fixed(rec ? rec->LevelTime : 0.0f, 0) + " limit");
    pic.caption.push_back("hurt " + std::to_string(hurt) + ", lost from the camera " + std::to_string(hiddenCount) +
                          " time(s)");
    pic.rampFrom = RouteColor(0.0f);
    pic.rampTo = RouteColor(1.0f);
    pic.rampStart = "0 s";
    // Uses the route's last time, not the caption's seconds, because the route colours were scaled
    // by it.
    pic.rampEnd = Fixed(last) + " s";
    // The legend is fixed: it names these marks whether or not this map has them.
    pic.legend = {{MapShape::Dot, kEat, "to eat"},
                  {MapShape::Square, kPick, "to pick"},
                  {MapShape::Triangle, kBurn, "to burn"},
                  {MapShape::Diamond, kGoal, "goal"},
                  {MapShape::Square, kTrap, "mouse trap"},
                  {MapShape::Square, kDoor, "door"},
                  {MapShape::Triangle, kEnemy, "enemy"},
                  {MapShape::Dot, kWaypoint, "patrol waypoint"},
                  {MapShape::Ring, kStart, "start"},
                  {MapShape::Cross, kHurt, "hurt"},
                  {MapShape::Cross, kDied, "died"},
                  {MapShape::Ring, kEat, "ate / picked (ring colour)"},
                  {MapShape::Diamond, kHidden, "camera lost sight"},
                  {MapShape::Dot, kTaken, "taken / dead"}};
    return pic;
}

// Returns false with `error` from whichever step failed. The view is handed over before rendering,
// so the caller has it even if the drawing then fails.
bool LevelMap::Draw(const std::string& path, std::string& error, MapView* view) {
    auto pic = Build(error);
    if (!pic) return false;
    if (view) *view = pic->view;
    const WindowModuleApi* renderer = WindowModule::Get(error);
    return renderer && renderer->renderMap(*pic, path, error);
}

// Lets a caller learn early that a map could not be written or rendered. An empty path skips the
// file test and checks only the renderer.
bool LevelMap::Check(const std::string& path, std::string& error) {
    if (!path.empty()) {
        std::error_code ec;
        // Noted before opening, because append mode creates a missing file. An existing one keeps
        // its contents.
        bool existed = std::filesystem::exists(path, ec);
        std::FILE* f = std::fopen(path.c_str(), "ab");
        if (!f) {
            error = "cannot write the map '" + path + "'";
            return false;
        }
        std::fclose(f);
        // Removes only the empty file this test made; a map that was there before stays.
        if (!existed) std::filesystem::remove(path, ec);
    }
    const WindowModuleApi* renderer = WindowModule::Get(error);
    return renderer && renderer->probeMap(error);
}
