/*
 * Each awaiter writes its wake-up condition into the promise of the suspending routine and resumes
 * nothing itself.
 */
#include "platform/core/Routine.h"

#include "platform/core/Time.h"

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::ScaledTime;
    // The deadline is fixed on suspending: 2.5 seconds from time 10 gives 12.5.
    w.until = Time::time() + static_cast<double>(seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::UnscaledTime;
    w.until = Time::unscaledTime() + static_cast<double>(seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::Frame;
    w.frame = Time::frameCount() + 1;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = RoutineWait::Kind::Predicate;
    // Copied, so the promise holds its own predicate.
    w.predicate = predicate;
}
