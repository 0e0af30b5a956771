// Keeps a box (a panel, a button) on screen and clear of where the mediation manager puts the banner, and the big
// banner for a box shown with one. Where its authored place is clear it stays there; where it is not (a portrait
// phone, a 4:3 window) it moves as little as it can into the free part of the screen, smaller only when no free
// part holds it whole. Checked every frame, so a resized window is laid out on its next picture.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiWatch.h"

#include <functional>
#include <vector>

class BannerClearance : public Component {
    HM_COMPONENT(BannerClearance)

public:
    bool bigBanner = false;
    // Acts only while the player's UI scale is above 1: a group whose authored place is known clear (a grid of
    // tiles whose bounding box alone would meet the banner) keeps it, and is fitted only once it grows.
    bool onlyWhenScaledUp = false;
    // Other elements to keep clear of while they show (controls laid out before this one).
    std::vector<Ref<GameObject>> alsoClearOf;
    // Adds what else the box must stay off this frame (things of play that move, in screen pixels).
    std::function<void(std::vector<Rect>&)> alsoClearOfRects;

    void Awake() override;
    void LateUpdate() override;

    // Where a box of `box` (screen pixels) goes on a `screen` with `obstacles`: the same rectangle when it is
    // clear, else the nearest clear place at the largest scale up to 1. `scale` is what the box was scaled by.
    static Rect Place(const Rect& box, const Rect& screen, const std::vector<Rect>& obstacles, float& scale);
    // As Place, for a box that moves every frame (a marker): first the nearest clear place at full size among
    // those touching an obstacle's edge, which costs little; Place only when none is clear.
    static Rect Nudge(const Rect& box, const Rect& screen, const std::vector<Rect>& obstacles, float& scale);
    // The banner's and (with `withBigBanner`) the big banner's rectangles on screen, as the manager places them;
    // none without a mediation manager.
    static std::vector<Rect> BannerRects(bool withBigBanner);
    // The same, added to `out`.
    static void AddBannerRects(bool withBigBanner, std::vector<Rect>& out);

    // Nudge for a box asked about every frame: the last answer again while box, screen and obstacles are the same
    // to the bit.
    class NudgeMemo {
    public:
        Rect Nudge(const Rect& box, const Rect& screen, const std::vector<Rect>& obstacles, float& scale);

    private:
        bool valid_ = false;
        Rect box_, screen_, placed_;
        std::vector<Rect> obstacles_;
        float scale_ = 1.0f;
    };

private:
    // The layout this box is placed in (the screen for a box straight under a canvas).
    UiLayout ParentLayout(const RectTransform& rt);
    Vector2 authored_{0.0f};
    // Laid out again only once they change: the parent, and each of alsoClearOf.
    UiLayoutMemo parentLayout_;
    std::vector<UiLayoutMemo> clearOfLayouts_;
    std::vector<Rect> obstacles_; // kept to spare an allocation each frame
};
