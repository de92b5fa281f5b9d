// Shared pieces of the animator tests: a recording state behaviour and a fixture that loads graphs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Animator.h"
#include "support/TestWorld.h"

namespace animator_test {

using namespace platform::engine;

// One log for the whole process, created on first use and shared by all files that include this
// header. Recorders are made by registered factories that know nothing of the fixture, so they
// write here, and SetUp has to clear it between tests.
inline std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

// Writes "<id>.Enter" / ".Update" / ".Exit"; OnEnterDo lets a test act from inside the callback.
class Recorder : public StateMachineBehaviour {
public:
    explicit Recorder(std::string id) : m_id(std::move(id)) {}
    const std::string& Id() const { return m_id; }

    // The entry is logged and the info stored before m_onEnter runs, so whatever the callback
    // causes is logged after this Enter.
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int layer) override {
        CallLog().push_back(m_id + ".Enter");
        m_lastInfo = info;
        m_lastLayer = layer;
        if (m_onEnter) m_onEnter(animator);
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& info, int) override {
        CallLog().push_back(m_id + ".Update");
        m_lastInfo = info;
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& info, int) override {
        CallLog().push_back(m_id + ".Exit");
        m_lastInfo = info;
    }

    // Empty unless a test sets it, and tested before the call, because calling an empty
    // std::function throws.
    std::function<void(Animator&)> m_onEnter;
    // Overwritten by all three callbacks, so it shows the state reported by the latest one.
    AnimatorStateInfo m_lastInfo;
    // Written on enter only; -1 means this recorder's state has not been entered yet.
    int m_lastLayer = -1;

private:
    std::string m_id;
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallLog().clear();
        // "TestRecorderA" then creates a Recorder whose id is "A". The lambda copies a pointer to
        // a string literal, which stays valid after the loop.
        for (const char* id : {"A", "B", "C", "Menu"}) {
            StateMachineBehaviourRegistry::Register(std::string("TestRecorder") + id,
                                                    [id] { return std::make_unique<Recorder>(id); });
        }
    }

    // Uses EXPECT because ASSERT cannot return from a function that has a result. A failed load is
    // reported with its message, and the test goes on with whatever controller the result holds.
    static std::shared_ptr<const AnimatorController> Load(const std::string& file) {
        const auto result = AnimatorController::LoadFromFile(std::string(VAULTRUN_FIXTURES_DIR) + "/anim/" + file);
        EXPECT_TRUE(result) << result.error;
        return result.controller;
    }

    // The world owns the object, so the reference holds until the fixture is torn down. No Update
    // is run here: the caller decides when the default state is entered.
    Animator& Make(const std::string& file, Transform* parent = nullptr) {
        GameObject& go = world.Create("animated", parent);
        Animator& animator = go.AddComponent<Animator>();
        animator.SetController(Load(file));
        return animator;
    }

    // Returns null when no behaviour has this id. The tests dereference the result directly, so
    // they must ask for ids that their graph uses.
    static Recorder* RecorderOf(Animator& animator, const std::string& id) {
        for (Recorder* r : animator.GetBehaviours<Recorder>()) {
            if (r->Id() == id) return r;
        }
        return nullptr;
    }

    // Name of the current (or next) state of layer 0, "" when there is none.
    static std::string StateName(const Animator& animator, bool next = false) {
        const AnimatorStateInfo info =
            next ? animator.GetNextAnimatorStateInfo(0) : animator.GetCurrentAnimatorStateInfo(0);
        for (const auto& s : animator.Controller()->Layers()[0].states) {
            if (info.IsName(s.name)) return s.name;
        }
        return "";
    }

    // Returns the log and leaves an empty one behind in a single step.
    static std::vector<std::string> TakeLog() { return std::exchange(CallLog(), {}); }

    testing_support::TestWorld world;
};

}  // namespace animator_test
