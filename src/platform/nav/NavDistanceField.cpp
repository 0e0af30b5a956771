#include "platform/nav/NavDistanceField.h"

#include <RecastAlloc.h>

#include <algorithm>

namespace {
// Lowers each span's distance to what its neighbours already swept give, +2 across a side, +3 across a corner:
// first from -x and -z (spans in storage order), then back from +x and +z. `cap`: the largest distance kept.
template <typename T> void Sweep(T* d, int spans, const NavSpanLinks& links, int cap) {
    auto relax = [&](T& at, int from, int step) {
        const int nd = std::min(static_cast<int>(d[from]) + step, cap);
        if (nd < at) at = static_cast<T>(nd);
    };
    auto pass = [&](int i, int side, int corner) {
        const int a = links.at(i, side);
        if (a < 0) return;
        relax(d[i], a, 2);
        const int b = links.at(a, corner);
        if (b >= 0) relax(d[i], b, 3);
    };
    for (int i = 0; i < spans; ++i) {
        pass(i, 0, 3);
        pass(i, 3, 2);
    }
    for (int i = spans - 1; i >= 0; --i) {
        pass(i, 2, 1);
        pass(i, 1, 0);
    }
}

// Spans whose four neighbours all exist and pass `same` start `far` from the edge, the rest on it.
template <typename T, typename Same> void MarkEdges(T* d, int spans, const NavSpanLinks& links, T far, Same same) {
    for (int i = 0; i < spans; ++i) {
        int inside = 0;
        for (int dir = 0; dir < 4; ++dir) {
            const int a = links.at(i, dir);
            if (a >= 0 && same(i, a)) ++inside;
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
            if (a < 0) {
                sum += 2 * cd;
                continue;
            }
            sum += src[a];
            const int b = links.at(a, (dir + 1) & 3);
            sum += b >= 0 ? src[b] : cd;
        }
        dst[i] = static_cast<unsigned short>((sum + 5) / 9);
    }
}
} // namespace

namespace NavDistanceField {

void Erode(int radius, rcCompactHeightfield& chf, const NavSpanLinks& links) {
    const int n = chf.spanCount;
    thread_local std::vector<unsigned char> dist;
    dist.resize(static_cast<size_t>(n));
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
    raw.resize(static_cast<size_t>(n));
    const unsigned char* areas = chf.areas;
    MarkEdges(raw.data(), n, links, static_cast<unsigned short>(0xffff),
              [&](int i, int a) { return areas[i] == areas[a]; });
    Sweep(raw.data(), n, links, 0xffff);
    chf.maxDistance = n > 0 ? *std::max_element(raw.begin(), raw.end()) : 0;
    Blur(raw.data(), chf.dist, n, links);
    return true;
}

} // namespace NavDistanceField
