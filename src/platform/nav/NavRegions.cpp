/*
 * Divides the walkable spans of a compact heightfield into regions by a watershed over its
 * distance field. Build hands the field to a short-lived Watershed, whose Run paints the border
 * strips and then goes down the distance levels, letting existing regions grow into each level
 * before new ones are flooded from what remains. MergeAndFilter then turns the regions into a
 * table with outlines, drops small islands, merges neighbours and renumbers. All steps work on the
 * private arrays reg_ and grow_, and the spans receive their region ids only at the end of a
 * successful run. Areas, distances and maxDistance must be filled in beforehand.
 */
#include "platform/nav/NavRegions.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int kLevelStacks = 8; // distance levels are sorted 8 at a time, two distance units each
constexpr int kExpandSteps = 8; // how far a region may grow into a level before new regions start there

// The spans of each column of the field, in storage order.
template <typename F> void EachSpan(const rcCompactHeightfield& chf, F f) {
    for (int c = 0, cells = chf.width * chf.height; c < cells; ++c) {
        const rcCompactCell& cell = chf.cells[c];
        for (int i = static_cast<int>(cell.index), end = static_cast<int>(cell.index + cell.count); i < end; ++i)
            f(c, i);
    }
}

// One row of MergeAndFilter's table, first indexed by region id. A dropped region has id 0; a
// merged one keeps its row with spanCount 0 and takes the id of the region that absorbed it, so
// the row still maps its old id to the new one.
struct Region {
    int spanCount = 0;
    unsigned short id = 0;
    unsigned char area = 0;
    bool remap = false, visited = false, overlap = false;
    std::vector<int> neighbours; // round its outline, 0 where open
    std::vector<int> floors;     // regions above or below it in the same columns
};

// Holds the working state of one run. Region 0 means not yet assigned, and ids with RC_BORDER_REG
// set are border strips, which neither Expand nor Flood spreads from or overwrites.
class Watershed {
public:
    Watershed(rcCompactHeightfield& chf, const NavSpanLinks& links) : chf_(chf), links_(links) {
        reg_.assign(static_cast<size_t>(chf.spanCount), 0);
        grow_.assign(static_cast<size_t>(chf.spanCount), 0);
    }

    bool Run(int borderSize, int minRegionArea, int mergeRegionArea) {
        const int w = chf_.width, h = chf_.height;
        unsigned short id = 1;
        if (borderSize > 0) {
            // The tile's border belongs to four regions of its own, which nothing grows into.
            const int bw = std::min(w, borderSize), bh = std::min(h, borderSize);
            // The strips take ids 1 to 4 with the border flag added, so inner regions start at 5,
            // or at 1 without a border. Later strips overwrite earlier ones at the corners.
            Paint(0, bw, 0, h, id++ | RC_BORDER_REG);
            Paint(w - bw, w, 0, h, id++ | RC_BORDER_REG);
            Paint(0, w, 0, bh, id++ | RC_BORDER_REG);
            Paint(0, w, h - bh, h, id++ | RC_BORDER_REG);
        }
        chf_.borderSize = borderSize;
        thread_local std::vector<int> stacks[kLevelStacks], stack;
        // Rounded up to even, since the loop goes down by two before it works: a maxDistance of 21
        // gives 22, so the first level is 20 and the last is 0. With a maxDistance of 0 the loop
        // never runs and no inner region is made.
        unsigned short level = static_cast<unsigned short>((chf_.maxDistance + 1) & ~1);
        int sId = -1;
        while (level > 0) {
            level = level >= 2 ? static_cast<unsigned short>(level - 2) : 0;
            sId = (sId + 1) & (kLevelStacks - 1);
            // Every eighth level sorts the unassigned spans afresh. The levels between carry over
            // what the previous stack left unassigned, so higher spans that found no region are
            // tried again lower down.
            if (sId == 0)
                SortByLevel(level, stacks);
            else
                Append(stacks[sId - 1], stacks[sId]);
            // Growing has to come before flooding: otherwise spans on the slopes of existing
            // regions would start regions of their own at each level.
            Expand(kExpandSteps, level, stacks[sId], false);
            std::vector<int>& here = stacks[sId];
            for (size_t j = 0; j < here.size(); ++j) {
                const int i = here[j];
                if (i < 0 || reg_[static_cast<size_t>(i)] != 0) continue;
                // The id is used up only if Flood kept at least one span; after a failed flood the
                // next seed tries the same id. Running out of 16-bit ids ends the run before any
                // span's reg is written.
                if (Flood(i, level, id, stack)) {
                    if (id == 0xffff) return false;
                    ++id;
                }
            }
        }
        // Picks up the spans that floods gave back and that no region has reached since. Those
        // with no region to join through spans of their own area stay 0.
        Expand(kExpandSteps * 8, 0, stack, true);
        chf_.maxRegions = id;
        MergeAndFilter(minRegionArea, mergeRegionArea, chf_.maxRegions);
        for (int i = 0; i < chf_.spanCount; ++i) chf_.spans[i].reg = reg_[static_cast<size_t>(i)];
        return true;
    }

private:
    // The result may be links_.none where there is no neighbour, so it must pass None before it is
    // used as an index.
    int Link(int i, int dir) const { return links_.at(i, dir); }
    bool None(int i) const { return i == links_.none; }
    unsigned short& Reg(int i) { return reg_[static_cast<size_t>(i)]; }
    unsigned char Area(int i) const { return chf_.areas[i]; }

    void Paint(int x0, int x1, int z0, int z1, int id) {
        for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x) {
                const rcCompactCell& c = chf_.cells[x + z * chf_.width];
                for (int i = static_cast<int>(c.index), end = static_cast<int>(c.index + c.count); i < end; ++i)
                    if (Area(i) != RC_NULL_AREA) Reg(i) = static_cast<unsigned short>(id);
            }
    }

    // The spans still without a region into the stacks of the next levels down from `start`; deeper ones into
    // the first.
    void SortByLevel(unsigned short start, std::vector<int> (&stacks)[kLevelStacks]) {
        const int top = start >> 1;
        for (auto& s : stacks) s.clear();
        EachSpan(chf_, [&](int, int i) {
            if (Area(i) == RC_NULL_AREA || Reg(i) != 0) return;
            // Two distance units share a stack. From level 20, top is 10: distance 21 goes to
            // stack 0 and 17 to stack 2, which is reached at level 16. Spans too deep for the
            // eight stacks wait for the next sort.
            const int sId = std::max(0, top - (chf_.dist[i] >> 1));
            if (sId < kLevelStacks) stacks[sId].push_back(i);
        });
    }

    void Append(const std::vector<int>& from, std::vector<int>& to) {
        for (int i : from)
            if (i >= 0 && Reg(i) == 0) to.push_back(i);
    }

    // Grows the regions into the stack's spans a step at a time, each span joining the neighbour region nearest
    // to where it started growing.
    void Expand(int maxSteps, unsigned short level, std::vector<int>& stack, bool fill) {
        if (fill) {
            stack.clear();
            EachSpan(chf_, [&](int, int i) {
                if (chf_.dist[i] >= level && Reg(i) == 0 && Area(i) != RC_NULL_AREA) stack.push_back(i);
            });
        } else {
            // Spans that got a region since the stack was filled are marked -1 rather than erased;
            // the later loops skip negative entries.
            for (int& i : stack)
                if (Reg(i) != 0) i = -1;
        }
        struct Dirty {
            int span;
            unsigned short reg, dist;
        };
        // Assignments are held back until the pass ends, so each pass sees only regions from
        // earlier passes and the outcome doesn't depend on a span being visited before its
        // neighbour.
        thread_local std::vector<Dirty> dirty;
        int steps = 0;
        while (!stack.empty()) {
            size_t failed = 0;
            dirty.clear();
            for (int& entry : stack) {
                const int i = entry;
                if (i < 0) {
                    ++failed;
                    continue;
                }
                unsigned short r = Reg(i), d2 = 0xffff;
                const unsigned char area = Area(i);
                for (int dir = 0; dir < 4; ++dir) {
                    const int a = Link(i, dir);
                    if (None(a) || Area(a) != area) continue;
                    const unsigned short ra = Reg(a);
                    // Each step adds 2 to the distance grown. Between neighbours at 4 and 0 the
                    // span joins the one at 0 and records 2; on a tie the lower direction wins.
                    if (ra > 0 && (ra & RC_BORDER_REG) == 0 && grow_[static_cast<size_t>(a)] + 2 < d2) {
                        r = ra;
                        d2 = static_cast<unsigned short>(grow_[static_cast<size_t>(a)] + 2);
                    }
                }
                if (r) {
                    entry = -1;
                    dirty.push_back({i, r, d2});
                } else {
                    ++failed;
                }
            }
            for (const Dirty& d : dirty) {
                Reg(d.span) = d.reg;
                grow_[static_cast<size_t>(d.span)] = d.dist;
            }
            // Finished and stuck entries both count as failed, so this stops once a whole pass has
            // placed nothing.
            if (failed == stack.size()) break;
            // The step limit holds only above level 0; at level 0 growth goes on until nothing
            // more can be placed.
            if (level > 0 && ++steps >= maxSteps) break;
        }
    }

    // A new region from span `start` over its level and the next, unless it touches another region first.
    bool Flood(int start, unsigned short level, unsigned short r, std::vector<int>& stack) {
        const unsigned char area = Area(start);
        stack.clear();
        stack.push_back(start);
        Reg(start) = r;
        grow_[static_cast<size_t>(start)] = 0;
        // The flood reaches one level further down than its seed: at level 10 it takes spans with
        // distance 8 or more.
        const unsigned short lev = level >= 2 ? static_cast<unsigned short>(level - 2) : 0;
        int count = 0;
        while (!stack.empty()) {
            const int ci = stack.back();
            stack.pop_back();
            unsigned short other = 0;
            for (int dir = 0; dir < 4 && other == 0; ++dir) {
                const int a = Link(ci, dir);
                if (None(a) || Area(a) != area) continue;
                const unsigned short ra = Reg(a);
                if (ra & RC_BORDER_REG) continue;
                if (ra != 0 && ra != r) {
                    other = ra;
                    break;
                }
                // One more step, turned clockwise, reaches the diagonal neighbour, so the four
                // directions together check all eight surrounding spans where links and areas
                // allow.
                const int b = Link(a, (dir + 1) & 3);
                if (None(b) || Area(b) != area) continue;
                const unsigned short rb = Reg(b);
                if (rb != 0 && rb != r) other = rb;
            }
            if (other != 0) {
                // A span touching another region is given back and not spread from, which leaves a
                // gap between the two for Expand to divide by distance.
                Reg(ci) = 0;
                continue;
            }
            ++count;
            for (int dir = 0; dir < 4; ++dir) {
                const int a = Link(ci, dir);
                if (None(a) || Area(a) != area) continue;
                if (chf_.dist[a] >= lev && Reg(a) == 0) {
                    // Marked when pushed, not when popped, so that a span is never on the stack
                    // twice at once.
                    Reg(a) = r;
                    grow_[static_cast<size_t>(a)] = 0;
                    stack.push_back(a);
                }
            }
        }
        return count > 0;
    }

    // True where the region changes across the edge. A missing neighbour counts as region 0, so
    // the rim of the walkable surface is solid too.
    bool SolidEdge(int i, int dir) {
        const int a = Link(i, dir);
        return (None(a) ? 0 : Reg(a)) != Reg(i);
    }

    // Treats the list as a ring, comparing the last entry with the first: 5, 5, 7, 5 becomes 5, 7.
    // One entry is always left.
    static void DropRepeats(std::vector<int>& ids) {
        for (size_t i = 0; i < ids.size() && ids.size() > 1;) {
            if (ids[i] == ids[(i + 1) % ids.size()])
                ids.erase(ids.begin() + static_cast<long>(i));
            else
                ++i;
        }
    }

    // The regions round the outline of span i's region, starting from its edge in `dir`, clockwise.
    void WalkOutline(int i, int dir, std::vector<int>& out) {
        const int startDir = dir, startSpan = i;
        int a = Link(i, dir);
        int cur = None(a) ? 0 : Reg(a);
        out.push_back(cur);
        for (int iter = 1; iter < 40000; ++iter) { // a bound on a walk that should always close
            // At a solid edge the walk turns clockwise on the same span; at an open one it steps
            // across and turns back the other way, which keeps the outline on the same side. The
            // starting edge must be solid, as the caller checks.
            if (SolidEdge(i, dir)) {
                a = Link(i, dir);
                const int r = None(a) ? 0 : Reg(a);
                if (r != cur) {
                    cur = r;
                    out.push_back(cur);
                }
                dir = (dir + 1) & 3;
            } else {
                a = Link(i, dir);
                if (None(a)) return;
                i = a;
                dir = (dir + 3) & 3;
            }
            if (startSpan == i && startDir == dir) break;
        }
        // Equal ids in a row were never pushed, so only the last entry can match the first: 0, 7,
        // 0 becomes 0, 7.
        if (out.size() > 1)
            for (size_t j = 0; j < out.size();) {
                if (out[j] == out[(j + 1) % out.size()])
                    out.erase(out.begin() + static_cast<long>(j));
                else
                    ++j;
            }
    }

    static void AddFloor(Region& r, int id) {
        if (std::find(r.floors.begin(), r.floors.end(), id) == r.floors.end()) r.floors.push_back(id);
    }

    // Refuses a neighbour met in more than one stretch of the outline, since joining there would
    // close a ring round whatever lies between, and one that shares a column, since a region must
    // not lie above itself. Must be asked both ways round.
    static bool CanMerge(const Region& a, const Region& b) {
        if (a.area != b.area) return false;
        if (std::count(a.neighbours.begin(), a.neighbours.end(), b.id) > 1) return false;
        return std::find(a.floors.begin(), a.floors.end(), b.id) == a.floors.end();
    }

    // b into a, their outlines joined where they meet.
    static bool Merge(Region& a, Region& b) {
        const std::vector<int> an = a.neighbours;
        const std::vector<int>& bn = b.neighbours;
        const auto ia = std::find(an.begin(), an.end(), b.id);
        const auto ib = std::find(bn.begin(), bn.end(), a.id);
        // One side may not list the other: a region inside a hole lists the one around it, whose
        // walked outline may be only the outer one.
        if (ia == an.end() || ib == bn.end()) return false;
        const size_t insa = static_cast<size_t>(ia - an.begin()), insb = static_cast<size_t>(ib - bn.begin());
        a.neighbours.clear();
        // Each ring is read from just after the shared entry and leaves that entry out. With
        // region 2 listing 4, 3, 6 and region 3 listing 2, 8, 9, the result is 6, 4, 8, 9.
        for (size_t i = 0; i + 1 < an.size(); ++i) a.neighbours.push_back(an[(insa + 1 + i) % an.size()]);
        for (size_t i = 0; i + 1 < bn.size(); ++i) a.neighbours.push_back(bn[(insb + 1 + i) % bn.size()]);
        DropRepeats(a.neighbours);
        for (int f : b.floors) AddFloor(a, f);
        a.spanCount += b.spanCount;
        b.spanCount = 0;
        b.neighbours.clear();
        return true;
    }

    static void Rename(Region& r, int from, int to) {
        bool changed = false;
        for (int& n : r.neighbours)
            if (n == from) {
                n = to;
                changed = true;
            }
        for (int& f : r.floors)
            if (f == from) f = to;
        if (changed) DropRepeats(r.neighbours);
    }

    static bool Inner(const Region& r) { return r.id != 0 && (r.id & RC_BORDER_REG) == 0; }

    // Islands too small are dropped, small regions merged into their smallest neighbour, and the ids packed.
    void MergeAndFilter(int minRegionArea, int mergeRegionSize, unsigned short& maxRegionId) {
        const int nreg = maxRegionId + 1;
        std::vector<Region> regions(static_cast<size_t>(nreg));
        for (int i = 0; i < nreg; ++i) regions[static_cast<size_t>(i)].id = static_cast<unsigned short>(i);
        for (int c = 0, cells = chf_.width * chf_.height; c < cells; ++c) {
            const rcCompactCell& cell = chf_.cells[c];
            const int first = static_cast<int>(cell.index), end = static_cast<int>(cell.index + cell.count);
            for (int i = first; i < end; ++i) {
                const int r = Reg(i);
                if (r == 0 || r >= nreg) continue;
                Region& reg = regions[static_cast<size_t>(r)];
                ++reg.spanCount;
                for (int j = first; j < end; ++j) {
                    if (i == j) continue;
                    const int f = Reg(j);
                    if (f == 0 || f >= nreg) continue;
                    // A region found twice in one column is kept out of merging altogether, both
                    // as source and as target.
                    if (f == r) reg.overlap = true;
                    AddFloor(reg, f);
                }
                // Only one outline is walked per region, from the first span met with a solid
                // edge.
                if (!reg.neighbours.empty()) continue;
                reg.area = Area(i);
                for (int dir = 0; dir < 4; ++dir)
                    if (SolidEdge(i, dir)) {
                        WalkOutline(i, dir, reg.neighbours);
                        break;
                    }
            }
        }

        std::vector<int> stack, trace;
        for (int i = 0; i < nreg; ++i) {
            Region& reg = regions[static_cast<size_t>(i)];
            if (!Inner(reg) || reg.spanCount == 0 || reg.visited) continue;
            bool toBorder = false;
            int spanCount = 0;
            stack.clear();
            trace.clear();
            reg.visited = true;
            stack.push_back(i);
            // Gathers everything connected through neighbour lists, so the minimum size applies to
            // the whole island and not to each region in it.
            while (!stack.empty()) {
                const int ri = stack.back();
                stack.pop_back();
                Region& cur = regions[static_cast<size_t>(ri)];
                spanCount += cur.spanCount;
                trace.push_back(ri);
                for (int n : cur.neighbours) {
                    if (n & RC_BORDER_REG) {
                        toBorder = true;
                        continue;
                    }
                    Region& next = regions[static_cast<size_t>(n)];
                    if (next.visited || !Inner(next)) continue;
                    stack.push_back(next.id);
                    next.visited = true;
                }
            }
            // What reaches the tile's border may be larger than it looks here: kept.
            if (spanCount < minRegionArea && !toBorder)
                for (int t : trace) {
                    regions[static_cast<size_t>(t)].spanCount = 0;
                    regions[static_cast<size_t>(t)].id = 0;
                }
        }

        int merged;
        do {
            merged = 0;
            for (int i = 0; i < nreg; ++i) {
                Region& reg = regions[static_cast<size_t>(i)];
                if (!Inner(reg) || reg.overlap || reg.spanCount == 0) continue;
                // A region above the merge size is left alone only if it has an open edge; one
                // enclosed by other regions is still offered for merging.
                if (reg.spanCount > mergeRegionSize &&
                    std::find(reg.neighbours.begin(), reg.neighbours.end(), 0) != reg.neighbours.end())
                    continue;
                int smallest = 0xfffffff;
                unsigned short into = reg.id;
                for (int n : reg.neighbours) {
                    if (n & RC_BORDER_REG) continue;
                    const Region& m = regions[static_cast<size_t>(n)];
                    if (!Inner(m) || m.overlap) continue;
                    if (m.spanCount < smallest && CanMerge(reg, m) && CanMerge(m, reg)) {
                        smallest = m.spanCount;
                        into = m.id;
                    }
                }
                if (into == reg.id) continue;
                const unsigned short old = reg.id;
                if (!Merge(regions[into], reg)) continue;
                // Every row must learn the new id at once, as neighbour ids are used as row
                // indexes in the rest of this pass.
                for (Region& other : regions) {
                    if (!Inner(other)) continue;
                    if (other.id == old) other.id = into;
                    Rename(other, old, into);
                }
                ++merged;
            }
        } while (merged > 0);

        for (Region& r : regions) r.remap = Inner(r);
        unsigned short next = 0;
        for (int i = 0; i < nreg; ++i) {
            if (!regions[static_cast<size_t>(i)].remap) continue;
            // Rows merged together share an id and get one new number: ids 0, 1, 3, 3, 0, 5 become
            // 0, 1, 2, 2, 0, 3. Rows that never had spans are numbered too, so maxRegions is a
            // bound on the ids, not a count of regions.
            const unsigned short old = regions[static_cast<size_t>(i)].id, id = ++next;
            for (int j = i; j < nreg; ++j)
                if (regions[static_cast<size_t>(j)].id == old) {
                    regions[static_cast<size_t>(j)].id = id;
                    regions[static_cast<size_t>(j)].remap = false;
                }
        }
        maxRegionId = next;
        for (unsigned short& r : reg_)
            if ((r & RC_BORDER_REG) == 0) r = regions[r].id;
    }

    // Both are held by reference and must outlive this object.
    rcCompactHeightfield& chf_;
    const NavSpanLinks& links_;
    std::vector<unsigned short> reg_, grow_; // each span's region, and how far it grew to get there
};
} // namespace

namespace NavRegions {

bool Build(rcCompactHeightfield& chf, const NavSpanLinks& links, int borderSize, int minRegionArea,
           int mergeRegionArea) {
    return Watershed(chf, links).Run(borderSize, minRegionArea, mergeRegionArea);
}

} // namespace NavRegions
