/*
 * Keeps one process-wide table of scene names and routes, which Set fills and Deliver calls
 * through.
 */
#include "state/RewardRoutes.h"

#include <map>

namespace {
std::map<std::string, RewardRoutes::Route>& routes() {
    static std::map<std::string, RewardRoutes::Route> r;
    return r;
}
} // namespace

void RewardRoutes::Set(const std::string& scene, Route route) {
    routes()[scene] = route;
}

bool RewardRoutes::Deliver(const std::string& scene) {
    auto it = routes().find(scene);
    // A null route counts as none.
    return it != routes().end() && it->second && it->second();
}
