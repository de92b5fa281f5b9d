// Adds to every finished level's session the data the result panel's widgets need: the title and level
// number when missing, and always the multiplier on offer and the outcome.
#pragma once

#include "platform/di/DiFwd.h"
#include "platform/di/SignalBus.h"
#include "tolmo/data/DataFwd.h"
#include "tolmo/flow/FlowFwd.h"

namespace Tolmo::ResultScreen {

namespace DataModel {
class ResultScreenData;
}
class LevelMultipliersConfig;

class ResultScreenSessionFiller {
public:
    // Subscribes to the SessionArgs signal at once, so it runs before listeners that come later.
    explicit ResultScreenSessionFiller(platform::di::DiContainer& container);
    virtual ~ResultScreenSessionFiller() = default;

    virtual void OnSessionArgsFill(GameCore::Main::SessionArgs& session);

private:
    ::Modules::Core::Modules::Scripts::Model::User::User& m_user;
    DataModel::ResultScreenData& m_resultScreenData;
    LevelMultipliersConfig& m_levelMultipliersConfig;
    platform::di::SignalConnection m_subscription;
};

}  // namespace Tolmo::ResultScreen
