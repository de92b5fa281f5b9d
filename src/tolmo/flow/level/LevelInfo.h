// Base of the component on a level's root object: it is initialised with the level's configuration
// (none for a template level) when shown and de-initialised when taken down. LevelInfoOf<T> is the typed
// form for levels that need a configuration of class T.
#pragma once

#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "tolmo/flow/configs/LevelConfig.h"

namespace Tolmo::GameCore::Level {

class LevelInfo : public platform::engine::Component {
public:
    virtual void Initialize(Configs::LevelConfig* config) { m_baseLevelConfig = config; }
    virtual void DeInitialize() { m_baseLevelConfig = nullptr; }
    // A hook for subclasses; nothing in the framework calls it.
    virtual void Tick() {}

protected:
    Configs::LevelConfig* BaseLevelConfig() const { return m_baseLevelConfig; }

private:
    Configs::LevelConfig* m_baseLevelConfig = nullptr;
};

template <class T>
class LevelInfoOf : public LevelInfo {
public:
    static_assert(std::is_base_of_v<Configs::LevelConfig, T>, "a level's configuration derives from LevelConfig");

    void Initialize(Configs::LevelConfig* config) override {
        LevelInfo::Initialize(config);
        if (!config) {
            m_levelConfig = nullptr;
            return;
        }
        m_levelConfig = dynamic_cast<T*>(config);
        if (!m_levelConfig) throw std::bad_cast();
    }
    void DeInitialize() override {
        m_levelConfig = nullptr;
        LevelInfo::DeInitialize();
    }

protected:
    T* LevelConfig() const { return m_levelConfig; }

private:
    T* m_levelConfig = nullptr;
};

}  // namespace Tolmo::GameCore::Level
