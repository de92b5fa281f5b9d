/*
 * Gives routine frames their memory and turns the simple awaited values into a RoutineWait. The
 * promise's operator new and delete come here; a header before the frame remembers which world's
 * blocks it came from. MakeWait fills in the kind and any deadline, and StampWait adds the frame
 * number once the coroutine suspends.
 */
#include "platform/engine/Routine.h"

#include <new>

#include "platform/engine/Engine.h"
#include "platform/engine/KeptBlocks.h"

namespace platform::engine {

namespace detail {

namespace {

// The kept blocks of one world. A frame may outlive its world (a routine made and never started), so they
// live until the world and every frame from it have gone.
struct FrameBlocks {
    KeptBlocks blocks;
    size_t live = 0;  // frames out
    bool worldGone = false;
};

// Before each frame: where its block goes back to. Its size keeps the frame at the heap's alignment.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) FrameHeader {
    // Null when the frame was made with no current world and came from the heap.
    FrameBlocks* blocks;
};

// Both allocation and release work out the class here, so a block goes back to the class it was
// taken from.
size_t BlockClass(size_t frameSize) {
    return KeptBlocks::ClassOf(frameSize + sizeof(FrameHeader));
}

class RoutineFrames final : public WorldService {
public:
    RoutineFrames() : m_blocks(new FrameBlocks) {}
    ~RoutineFrames() override {
        // Whichever goes last deletes the FrameBlocks: the world here if no frame is out,
        // otherwise the last frame in FreeRoutineFrame.
        m_blocks->worldGone = true;
        if (m_blocks->live == 0) delete m_blocks;
    }
    RoutineFrames(const RoutineFrames&) = delete;
    RoutineFrames& operator=(const RoutineFrames&) = delete;

    FrameBlocks& Blocks() { return *m_blocks; }

private:
    FrameBlocks* m_blocks;
};

}  // namespace

void* AllocateRoutineFrame(size_t size) {
    Engine* world = Engine::Current();
    FrameBlocks* blocks = world ? &world->Service<RoutineFrames>().Blocks() : nullptr;
    const size_t blockClass = BlockClass(size);
    void* block = nullptr;
    if (blocks) {
        block = blocks->blocks.Take(blockClass);
        ++blocks->live;
    } else {
        block = ::operator new(blockClass* KeptBlocks::kStep);
    }
    auto* header = new (block) FrameHeader{blocks};
    return header + 1;
}

void FreeRoutineFrame(void* frame, size_t size) noexcept {
    FrameHeader* header = static_cast<FrameHeader*>(frame) - 1;
    FrameBlocks* blocks = header->blocks;
    if (!blocks) {
        ::operator delete(header);
        return;
    }
    --blocks->live;
    if (!blocks->worldGone) {
        blocks->blocks.Give(header, BlockClass(size));
        return;
    }
    ::operator delete(header);
    if (blocks->live == 0) delete blocks;
}

void StampWait(RoutineWait& wait) {
    Engine& e = Engine::Require();
    // An EndOfFrame wait begun inside the end-of-frame phase of frame 10 is stamped 11, so the
    // phase under way cannot end it.
    wait.frame = e.FrameCount() + (wait.kind == RoutineWait::Kind::EndOfFrame && e.InEndOfFrame() ? 1 : 0);
}

RoutineWait MakeWait(const NextFrame&) {
    return {RoutineWait::Kind::Frame, 0, 0, {}};
}

RoutineWait MakeWait(const EndOfFrame&) {
    return {RoutineWait::Kind::EndOfFrame, 0, 0, {}};
}

RoutineWait MakeWait(const Seconds& s) {
    Engine& e = Engine::Require();
    // With Now() at 5.0, Seconds{2} gives a deadline of 7.0. The frame stays 0 until StampWait.
    return {RoutineWait::Kind::ScaledTime, 0, e.Now() + s.seconds, {}};
}

RoutineWait MakeWait(const SecondsRealtime& s) {
    Engine& e = Engine::Require();
    return {RoutineWait::Kind::RealTime, 0, e.RealtimeSinceStartup() + s.seconds, {}};
}

}  // namespace detail

detail::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& handle) {
    // The predicate keeps the id, not the handle, so it does not depend on the handle object's
    // lifetime.
    const uint64_t id = handle.Id();
    return {slot,
            {detail::RoutineWait::Kind::Predicate, 0, 0, [id] { return !Engine::Require().IsRoutineRunning(id); }}};
}

bool RoutineHandle::IsRunning() const {
    Engine* engine = Engine::Current();
    return engine && m_id != 0 && engine->IsRoutineRunning(m_id);
}

}  // namespace platform::engine
