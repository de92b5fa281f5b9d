#include "platform/engine/Routine.h"

#include <new>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform::engine {

namespace detail {

namespace {

// The kept blocks of one world, by size. A frame may outlive its world (a routine made and never started),
// so the blocks' list lives until its world and every frame from it have gone.
struct FrameBlocks {
    struct FreeBlock {
        FreeBlock* next;
    };
    std::vector<FreeBlock*> byClass;
    size_t live = 0;  // frames out
    bool worldGone = false;
};

// Before each frame: where its block goes back to. Its size keeps the frame at the heap's alignment.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) FrameHeader {
    FrameBlocks* blocks;
};

constexpr size_t kBlockStep = 64;

size_t BlockClass(size_t frameSize) {
    return (frameSize + sizeof(FrameHeader) + kBlockStep - 1) / kBlockStep;
}

class RoutineFrames final : public WorldService {
public:
    RoutineFrames() : m_blocks(new FrameBlocks) {}
    ~RoutineFrames() override {
        for (FrameBlocks::FreeBlock* head : m_blocks->byClass) {
            while (head) ::operator delete(std::exchange(head, head->next));
        }
        m_blocks->byClass.clear();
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
        if (blockClass >= blocks->byClass.size()) blocks->byClass.resize(blockClass + 1, nullptr);
        FrameBlocks::FreeBlock*& head = blocks->byClass[blockClass];
        if (head) block = std::exchange(head, head->next);
        ++blocks->live;
    }
    const size_t bytes = blockClass * kBlockStep;
    if (!block) block = ::operator new(bytes);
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
    if (blocks->worldGone) {
        ::operator delete(header);
        if (blocks->live == 0) delete blocks;
        return;
    }
    FrameBlocks::FreeBlock*& head = blocks->byClass[BlockClass(size)];
    head = new (header) FrameBlocks::FreeBlock{head};
}

void StampWait(RoutineWait& wait) {
    Engine& e = Engine::Require();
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
    return {RoutineWait::Kind::ScaledTime, 0, e.Now() + s.seconds, {}};
}

RoutineWait MakeWait(const SecondsRealtime& s) {
    Engine& e = Engine::Require();
    return {RoutineWait::Kind::RealTime, 0, e.RealtimeSinceStartup() + s.seconds, {}};
}

}  // namespace detail

detail::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& handle) {
    const uint64_t id = handle.Id();
    return {slot,
            {detail::RoutineWait::Kind::Predicate, 0, 0, [id] { return !Engine::Require().IsRoutineRunning(id); }}};
}

bool RoutineHandle::IsRunning() const {
    Engine* engine = Engine::Current();
    return engine && m_id != 0 && engine->IsRoutineRunning(m_id);
}

}  // namespace platform::engine
