// Base of the per-level configuration assets a level may be shown with (see LevelInfo::Initialize).
#pragma once

namespace Tolmo::GameCore::Configs {

class LevelConfig {
public:
    virtual ~LevelConfig() = default;
};

}  // namespace Tolmo::GameCore::Configs
