#include "platform/nav/NavCompactField.h"

#include <RecastAlloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// The top of the open space above the highest span of a column.
constexpr int kOpenTop = 0xffff;
// A neighbour further up its column than this cannot be named in the 6 bits of a connection.
constexpr int kMaxLayer = RC_NOT_CONNECTED - 1;

// The solid spans of a heightfield column by column: span j of column c is at start[c] + j, bottom to top.
struct FlatSpans {
    std::vector<int> start;                  // per column, and one past the last
    std::vector<unsigned short> lo, hi, top; // top: the bottom of the next span up, or kOpenTop
    std::vector<unsigned char> area;

    int size() const { return static_cast<int>(lo.size()); }
};

void Flatten(const rcHeightfield& hf, FlatSpans& f) {
    const int columns = hf.width * hf.height;
    f.start.resize(static_cast<size_t>(columns) + 1);
    f.lo.clear();
    f.hi.clear();
    f.area.clear();
    for (int c = 0; c < columns; ++c) {
        f.start[static_cast<size_t>(c)] = f.size();
        for (const rcSpan* s = hf.spans[c]; s; s = s->next) {
            f.lo.push_back(static_cast<unsigned short>(s->smin));
            f.hi.push_back(static_cast<unsigned short>(s->smax));
            f.area.push_back(static_cast<unsigned char>(s->area));
        }
    }
    f.start[static_cast<size_t>(columns)] = f.size();
    f.top.resize(f.lo.size());
    for (int c = 0; c < columns; ++c) {
        const int end = f.start[static_cast<size_t>(c) + 1];
        for (int j = f.start[static_cast<size_t>(c)]; j < end; ++j)
            f.top[static_cast<size_t>(j)] = j + 1 < end ? f.lo[static_cast<size_t>(j) + 1] : kOpenTop;
    }
}

// A span just above walkable ground, no higher than a step, is walkable too (a kerb, a low step); not past two
// such spans in a row.
void WalkLowObstacles(int climb, FlatSpans& f) {
    const size_t columns = f.start.size() - 1;
    for (size_t c = 0; c < columns; ++c) {
        bool belowWalkable = false;
        unsigned char belowArea = RC_NULL_AREA;
        for (int j = f.start[c]; j < f.start[c + 1]; ++j) {
            const size_t i = static_cast<size_t>(j);
            const bool walkable = f.area[i] != RC_NULL_AREA;
            if (!walkable && belowWalkable && std::abs(static_cast<int>(f.hi[i]) - f.hi[i - 1]) <= climb)
                f.area[i] = belowArea;
            belowWalkable = walkable;
            belowArea = f.area[i];
        }
    }
}

// Whether a walkable span's top is at a drop deeper than a step, or on ground whose reachable neighbours differ
// by more than a step (too steep to stand on). `neighbour[dir]`: the neighbouring column, -1 off the field.
bool AtLedge(const FlatSpans& f, const int (&neighbour)[4], int bot, int top, int walkableHeight, int climb) {
    const int* start = f.start.data();
    const unsigned short *hi = f.hi.data(), *tops = f.top.data(), *lo = f.lo.data();
    // Level ground all round (one span in each neighbouring column, its top at this one's): never a ledge, and
    // by far the most common case.
    if (walkableHeight >= 0 && climb >= 0) {
        bool level = true;
        for (int n : neighbour) level = level && n >= 0 && start[n + 1] - start[n] == 1 && hi[start[n]] == bot;
        if (level) return false;
    }
    int lowest = kOpenTop, reachLo = bot, reachHi = bot;
    for (int n : neighbour) {
        if (n < 0) {
            lowest = std::min(lowest, -climb - bot);
            continue;
        }
        const int first = start[n], end = start[n + 1];
        // The open space below the neighbour's lowest span reaches down forever.
        const int floorTop = first < end ? lo[first] : kOpenTop;
        if (std::min(top, floorTop) - std::max(bot, -climb) > walkableHeight) lowest = std::min(lowest, -climb - bot);
        for (int k = first; k < end; ++k) {
            const int nbot = hi[k];
            if (std::min(top, static_cast<int>(tops[k])) - std::max(bot, nbot) <= walkableHeight) continue;
            lowest = std::min(lowest, nbot - bot);
            if (std::abs(nbot - bot) <= climb) {
                reachLo = std::min(reachLo, nbot);
                reachHi = std::max(reachHi, nbot);
            }
        }
    }
    return lowest < -climb || reachHi - reachLo > climb;
}

void Filter(const rcHeightfield& hf, int walkableHeight, int climb, FlatSpans& f) {
    WalkLowObstacles(climb, f);
    const int w = hf.width, h = hf.height;
    const int* start = f.start.data();
    const unsigned short *hi = f.hi.data(), *top = f.top.data();
    unsigned char* area = f.area.data();
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            const int c = x + z * w;
            const int neighbour[4] = {x > 0 ? c - 1 : -1, z + 1 < h ? c + w : -1, x + 1 < w ? c + 1 : -1,
                                      z > 0 ? c - w : -1};
            for (int j = start[c], end = start[c + 1]; j < end; ++j) {
                const int bot = hi[j];
                // Too little room above for the agent.
                if (top[j] - bot <= walkableHeight)
                    area[j] = RC_NULL_AREA;
                else if (area[j] != RC_NULL_AREA && AtLedge(f, neighbour, bot, top[j], walkableHeight, climb))
                    area[j] = RC_NULL_AREA;
            }
        }
}

template <typename T> T* Alloc(size_t n) {
    return static_cast<T*>(rcAlloc(sizeof(T) * std::max<size_t>(n, 1), RC_ALLOC_PERM));
}

// The open spans, one per walkable solid span: from its top up to the next solid span.
bool Compact(const rcHeightfield& hf, int walkableHeight, int climb, const FlatSpans& f, rcCompactHeightfield& chf) {
    const int w = hf.width, h = hf.height;
    const int count = static_cast<int>(
        std::count_if(f.area.begin(), f.area.end(), [](unsigned char a) { return a != RC_NULL_AREA; }));
    chf.width = w;
    chf.height = h;
    chf.spanCount = count;
    chf.walkableHeight = walkableHeight;
    chf.walkableClimb = climb;
    chf.maxRegions = 0;
    std::memcpy(chf.bmin, hf.bmin, sizeof chf.bmin);
    std::memcpy(chf.bmax, hf.bmax, sizeof chf.bmax);
    chf.bmax[1] += static_cast<float>(walkableHeight) * hf.ch;
    chf.cs = hf.cs;
    chf.ch = hf.ch;
    chf.cells = Alloc<rcCompactCell>(static_cast<size_t>(w * h));
    chf.spans = Alloc<rcCompactSpan>(static_cast<size_t>(count));
    chf.areas = Alloc<unsigned char>(static_cast<size_t>(count));
    if (!chf.cells || !chf.spans || !chf.areas) return false;
    std::memset(chf.cells, 0, sizeof(rcCompactCell) * static_cast<size_t>(w * h));
    std::memset(chf.spans, 0, sizeof(rcCompactSpan) * static_cast<size_t>(count));
    std::memset(chf.areas, RC_NULL_AREA, static_cast<size_t>(count));
    unsigned idx = 0;
    for (int c = 0; c < w * h; ++c) {
        const int first = f.start[static_cast<size_t>(c)], end = f.start[static_cast<size_t>(c) + 1];
        if (first == end) continue;
        rcCompactCell& cell = chf.cells[c];
        cell.index = idx;
        cell.count = 0;
        for (int j = first; j < end; ++j) {
            const size_t i = static_cast<size_t>(j);
            if (f.area[i] == RC_NULL_AREA) continue;
            rcCompactSpan& s = chf.spans[idx];
            s.y = f.hi[i];
            s.h = static_cast<unsigned>(std::clamp(f.top[i] - f.hi[i], 0, 0xff));
            chf.areas[idx] = f.area[i];
            ++idx;
            cell.count = cell.count + 1;
        }
    }
    return true;
}

// Each span connects to the first span of each neighbouring column it can step to with the agent's height free.
void Connect(rcCompactHeightfield& chf, NavSpanLinks& links) {
    const int w = chf.width, h = chf.height, n = chf.spanCount;
    thread_local std::vector<int> bottoms, tops;
    bottoms.resize(static_cast<size_t>(n));
    tops.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        bottoms[static_cast<size_t>(i)] = chf.spans[i].y;
        tops[static_cast<size_t>(i)] = chf.spans[i].y + static_cast<int>(chf.spans[i].h);
    }
    links.none = n;
    links.next.resize(static_cast<size_t>(4 * n + 4));
    int* next = links.next.data();
    for (int dir = 0; dir < 4; ++dir) next[4 * n + dir] = n;
    const int *bot = bottoms.data(), *top = tops.data();
    const int walkableHeight = chf.walkableHeight, climb = chf.walkableClimb;
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            const rcCompactCell c = chf.cells[x + z * w];
            const int neighbour[4] = {x > 0 ? x - 1 + z * w : -1, z + 1 < h ? x + (z + 1) * w : -1,
                                      x + 1 < w ? x + 1 + z * w : -1, z > 0 ? x + (z - 1) * w : -1};
            for (int i = static_cast<int>(c.index), ni = static_cast<int>(c.index + c.count); i < ni; ++i) {
                unsigned con = 0;
                for (int dir = 0; dir < 4; ++dir) {
                    int layer = RC_NOT_CONNECTED, to = n;
                    if (neighbour[dir] >= 0) {
                        const rcCompactCell nc = chf.cells[neighbour[dir]];
                        const int first = static_cast<int>(nc.index), end = first + static_cast<int>(nc.count);
                        for (int k = first; k < end; ++k) {
                            if (std::min(top[i], top[k]) - std::max(bot[i], bot[k]) < walkableHeight ||
                                std::abs(bot[k] - bot[i]) > climb || k - first > kMaxLayer)
                                continue;
                            layer = k - first;
                            to = k;
                            break;
                        }
                    }
                    con |= static_cast<unsigned>(layer) << (6 * dir);
                    next[4 * i + dir] = to;
                }
                chf.spans[i].con = con;
            }
        }
}
} // namespace

namespace NavCompactField {

bool Build(int walkableHeight, int walkableClimb, const rcHeightfield& hf, rcCompactHeightfield& chf,
           NavSpanLinks& links) {
    thread_local FlatSpans flat;
    Flatten(hf, flat);
    Filter(hf, walkableHeight, walkableClimb, flat);
    if (!Compact(hf, walkableHeight, walkableClimb, flat, chf)) return false;
    Connect(chf, links);
    return true;
}

} // namespace NavCompactField
