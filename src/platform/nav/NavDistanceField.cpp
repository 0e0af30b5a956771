#include "platform/nav/NavDistanceField.h"

#include <RecastAlloc.h>

#include <algorithm>

namespace {
// Lowers each span's distance to what its neighbours already swept give, +2 across a side, +3 across a corner:
// first from -x and -z (spans in storage order), then back from +x and +z. `cap`: the largest distance kept, and
// what d holds for the links' `none`, so that a missing neighbour lowers nothing.
template <typename T> void Sweep(T* d, int spans, const NavSpanLinks& links, int cap) {
    const int* next = links.next.data();
    auto pass = [&](int i, int& at, int side, int corner) {
        const int a = next[4 * i + side], b = next[4 * a + corner];
        at = std::min({at, std::min(d[a] + 2, cap), std::min(d[b] + 3, cap)});
    };
    for (int i = 0; i < spans; ++i) {
        int at = d[i];
        pass(i, at, 0, 3);
        pass(i, at, 3, 2);
        d[i] = static_cast<T>(at);
    }
    for (int i = spans - 1; i >= 0; --i) {
        int at = d[i];
        pass(i, at, 2, 1);
        pass(i, at, 1, 0);
        d[i] = static_cast<T>(at);
    }
}

// Spans whose four neighbours all exist and pass `same` start `far` from the edge, the rest on it.
template <typename T, typename Same> void MarkEdges(T* d, int spans, const NavSpanLinks& links, T far, Same same) {
    for (int i = 0; i < spans; ++i) {
        int inside = 0;
        for (int dir = 0; dir < 4; ++dir) {
            const int a = links.at(i, dir);
            if (a != links.none && same(i, a)) ++inside;
        }
        d[i] = inside == 4 ? far : 0;
    }
}

// Each span's distance averaged with its eight neighbours' (a missing one counts as the span itself); spans at
// the very edge keep theirs.
void Blur(const unsigned short* src, unsigned short* dst, int spans, const NavSpanLinks& links) {
    constexpr int kKeep = 2;
    for (int i = 0; i < spans; ++i) {
        const int cd = src[i];
        if (cd <= kKeep) {
            dst[i] = static_cast<unsigned short>(cd);
            continue;
        }
        int sum = cd;
        for (int dir = 0; dir < 4; ++dir) {
            const int a = links.at(i, dir);
            if (a == links.none) {
                sum += 2 * cd;
                continue;
            }
            sum += src[a];
            const int b = links.at(a, (dir + 1) & 3);
            sum += b != links.none ? src[b] : cd;
        }
        dst[i] = static_cast<unsigned short>((sum + 5) / 9);
    }
}
} // namespace

namespace NavDistanceField {

void Erode(int radius, rcCompactHeightfield& chf, const NavSpanLinks& links) {
    const int n = chf.spanCount;
    thread_local std::vector<unsigned char> dist;
    dist.resize(static_cast<size_t>(n) + 1);
    dist[static_cast<size_t>(n)] = 0xff;
    const unsigned char* areas = chf.areas;
    MarkEdges(dist.data(), n, links, static_cast<unsigned char>(0xff),
              [&](int i, int a) { return areas[i] != RC_NULL_AREA && areas[a] != RC_NULL_AREA; });
    Sweep(dist.data(), n, links, 0xff);
    const unsigned char threshold = static_cast<unsigned char>(radius * 2);
    for (int i = 0; i < n; ++i)
        if (dist[static_cast<size_t>(i)] < threshold) chf.areas[i] = RC_NULL_AREA;
}

bool Build(rcCompactHeightfield& chf, const NavSpanLinks& links) {
    const int n = chf.spanCount;
    rcFree(chf.dist);
    chf.dist = static_cast<unsigned short*>(
        rcAlloc(sizeof(unsigned short) * static_cast<size_t>(std::max(n, 1)), RC_ALLOC_PERM));
    if (!chf.dist) return false;
    thread_local std::vector<unsigned short> raw;
    raw.resize(static_cast<size_t>(n) + 1);
    raw[static_cast<size_t>(n)] = 0xffff;
    const unsigned char* areas = chf.areas;
    MarkEdges(raw.data(), n, links, static_cast<unsigned short>(0xffff),
              [&](int i, int a) { return areas[i] == areas[a]; });
    Sweep(raw.data(), n, links, 0xffff);
    chf.maxDistance = n > 0 ? *std::max_element(raw.begin(), raw.begin() + n) : 0;
    Blur(raw.data(), chf.dist, n, links);
    return true;
}

} // namespace NavDistanceField
