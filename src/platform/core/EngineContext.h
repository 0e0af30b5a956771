// The engine's process state in one place: one part per facility that keeps any (core's world, clock, input,
// schedules and hooks; a module's mixer, physics scene or preference store), reset together by Engine::Reset.
#pragma once

#include <cstddef>
#include <memory>

class EngineContext {
public:
    // When a part is reset, relative to the others (the reset walks the stages in this order).
    enum class Stage {
        // What hands records to a caller (the trace sink): a caller's sink may hold its locals, gone before the
        // objects' teardown callbacks write their last records.
        Observers,
        // The objects: destroyed with their teardown callbacks while every other part still holds what they use.
        Objects,
        // Everything else. These parts are independent: a part's Reset touches only its own state (at most it
        // removes its own phase hook by id, harmless once the hooks are gone), so their order (the order they were
        // first used) does not matter.
        Facilities,
    };

    // One facility's state. A part is made the first time it is asked for and lives as long as the process: a
    // reset puts it back in place, so a reference to it never dangles.
    class Part {
    public:
        virtual ~Part() = default;
        // Back to how the part was made.
        virtual void Reset() = 0;
    };

    // The part of type T (a Part with a default constructor and a `static constexpr Stage kStage`). Safe from any
    // thread; the first call makes it.
    template <class T> static T& Get() {
        // Only the part's address is kept here; the part is the context's.
        static T& part = static_cast<T&>(Add(std::make_unique<T>(), T::kStage));
        return part;
    }

    // A part that is plain data, reset by assigning a fresh `Data{}`.
    template <class Data> struct ValuePart final : Part {
        static constexpr Stage kStage = Stage::Facilities;
        Data data{};
        void Reset() override { data = Data{}; }
    };
    template <class Data> static Data& Value() { return Get<ValuePart<Data>>().data; }

    // Resets every part made so far, stage by stage; within a stage in the order the parts were made.
    static void Reset();
    static size_t partCount();

private:
    static Part& Add(std::unique_ptr<Part> part, Stage stage);
};
