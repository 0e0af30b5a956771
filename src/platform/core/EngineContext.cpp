#include "platform/core/EngineContext.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {
struct Parts {
    std::mutex mutex;
    std::vector<std::pair<EngineContext::Stage, std::unique_ptr<EngineContext::Part>>> list;
};

// Never destroyed: objects living in other statics (a game singleton's audio source) may still reach a part
// while the program's statics are torn down.
Parts& parts() {
    static Parts& p = *std::make_unique<Parts>().release();
    return p;
}
} // namespace

EngineContext::Part& EngineContext::Add(std::unique_ptr<Part> part, Stage stage) {
    Parts& p = parts();
    std::lock_guard lock(p.mutex);
    p.list.emplace_back(stage, std::move(part));
    return *p.list.back().second;
}

void EngineContext::Reset() {
    for (Stage stage : {Stage::Observers, Stage::Objects, Stage::Facilities}) {
        // A part's reset may make another part (a teardown callback's first use of it): that one starts fresh
        // and is left as it is. The list only grows, so an index stays good without the lock held.
        size_t count;
        {
            std::lock_guard lock(parts().mutex);
            count = parts().list.size();
        }
        for (size_t i = 0; i < count; ++i) {
            Part* part;
            {
                std::lock_guard lock(parts().mutex);
                if (parts().list[i].first != stage) continue;
                part = parts().list[i].second.get();
            }
            part->Reset();
        }
    }
}

size_t EngineContext::partCount() {
    std::lock_guard lock(parts().mutex);
    return parts().list.size();
}
