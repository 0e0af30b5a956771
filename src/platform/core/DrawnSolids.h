// The drawn world as solid shapes, for sight lines and camera placement: every active MeshRenderer as the box or
// ellipsoid it draws, in world space. Gather once a frame, then cast rays or spheres through it. Unlike physics
// queries this sees everything on screen, colliders or not (table tops, plants, a television).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/MeshRenderer.h"

#include <cstdint>
#include <functional>
#include <vector>

class GameObject;
class Transform;

class DrawnSolids {
public:
    struct Shape {
        MeshRenderer* renderer = nullptr;
        Vector3 center{0.0f};
        Vector3 axis[3]{Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)}; // unit
        Vector3 half{0.5f};                                                    // along the axes
        bool round = false;                                                    // an ellipsoid, else a box
        bool opaque = true;                                                    // drawn without see-through
        float reach = 0.0f; // radius of a ball round the shape about its centre, to pass by far shapes cheaply
        // The largest full size: what tells a chair leg from a wall.
        float extent() const { return 2.0f * std::max(half.x, std::max(half.y, half.z)); }
    };
    struct Hit {
        float distance = 0.0f;
        const Shape* shape = nullptr;
    };
    using Filter = std::function<bool(const Shape&)>;

    // Collects the shapes of every active, enabled, solid renderer outside the `skip` object trees. A shape whose
    // transforms have not moved and whose renderer's size, offset and mesh are unchanged since the last gather is
    // taken from it rather than worked out again. The registry is walked again only after a component joined or
    // left (or was marked for destruction), an object turned active or inactive or changed parent, or a component
    // was enabled or disabled; so a renderer made `solid` later is seen at the next of those.
    void Gather(const std::vector<const GameObject*>& skip = {});
    const std::vector<Shape>& shapes() const { return shapes_; }
    // Reads each shape's see-through state again (after materials faded or came back).
    void RefreshOpacity();
    // Holds only the shapes of `all` that come within `radius` of `center`, as they are there: many queries in one
    // neighbourhood then walk a short list. Without a `keep` filter, the same neighbourhood of an unchanged list
    // is kept as it is.
    void TakeNear(const DrawnSolids& all, const Vector3& center, float radius, const Filter& keep = {});
    // A number that changes whenever the shapes held may have changed (moved, resized, joined, left, turned
    // see-through or back), unique across every list: two lists, or one list at two times, with the same version
    // hold the same shapes. An answer worked out from the shapes is current while the version is.
    uint64_t version() const { return version_; }

    // The nearest shape that a sphere of `radius` moving from `origin` along `direction` (unit) touches within
    // `maxDistance`; radius 0 is a ray. Shapes the sphere starts in are passed through. Boxes are widened by the
    // radius on every side, so the answer is a little early at their edges, never late.
    bool Cast(const Vector3& origin, const Vector3& direction, float maxDistance, float radius, Hit& hit,
              const Filter& keep = {}) const;
    // Every shape that the segment from `from` to `to` meets, including those it starts or ends in.
    std::vector<const Shape*> Along(const Vector3& from, const Vector3& to, float radius,
                                    const Filter& keep = {}) const;
    // Whether a sphere at `point` overlaps a shape.
    bool Overlaps(const Vector3& point, float radius, const Filter& keep = {}) const;

    // Entry and exit distances of a ray (unit direction) through one shape widened by `radius`; false on a miss.
    static bool Span(const Shape& s, const Vector3& origin, const Vector3& direction, float radius, float& enter,
                     float& exit);
    static bool Contains(const Shape& s, const Vector3& point, float radius);

    // What a shape was worked out from, to tell whether it is still current.
    struct Key {
        const Transform* transform = nullptr;
        uint64_t at = 0; // the move count when the shape was worked out
        Vector3 size{0.0f}, offset{0.0f};
        PrimitiveMesh mesh = PrimitiveMesh::Box;
    };

private:
    std::vector<Shape> shapes_;
    std::vector<Key> keys_;         // as shapes_
    std::vector<Shape> nextShapes_; // reused buffers for a gather whose renderers changed
    std::vector<Key> nextKeys_;
    // What the last full gather saw: the component set's and the tree's versions, and the trees skipped.
    bool held_ = false;
    uint64_t heldSet_ = 0, heldTree_ = 0;
    std::vector<const GameObject*> heldSkip_;
    // The move count when the held shapes were last brought up to date, and which shapes each transform places
    // (its own and its descendants'), sorted: after a few moves only the shapes below the movers are looked at.
    uint64_t checked_ = 0;
    std::vector<std::pair<const Transform*, uint32_t>> placedBy_;
    std::vector<const Transform*> movers_;
    void NoteChains();
    // The last step from one version to the next (from stepFrom_, 0 for none) when it only moved, resized or
    // refaded shapes in place: which, and the ball each was in. A neighbourhood taken from the version before
    // follows it by those shapes alone.
    struct Reworked {
        uint32_t index;
        Vector3 center;
        float reach;
    };
    uint64_t stepFrom_ = 0;
    std::vector<Reworked> step_;
    void Stepped(std::vector<Reworked>& reworked);
    bool FollowStep(const DrawnSolids& all, const Vector3& center, float radius);
    uint64_t version_ = 0;
    // What the last unfiltered TakeNear took from, while the list is as it took it.
    bool nearTaken_ = false;
    uint64_t nearFrom_ = 0;
    Vector3 nearCenter_{0.0f};
    float nearRadius_ = -1.0f;
    void Changed();
    // Brings the held shapes up to date; false when one of them is no longer drawn solid.
    bool Recheck();
};
