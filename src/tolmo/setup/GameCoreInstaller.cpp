/*
 * Wires the game core into the dependency container. The base installer's bindings come first,
 * then the records, the level loader factory, the flow proxy, the session signal and the result
 * screen. Objects are mostly built later, on request; the session filler is marked for creation
 * without one.
 */
#include "tolmo/setup/GameCoreInstaller.h"

#include "platform/di/Factory.h"
#include "platform/di/SignalBus.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/level/LevelResourceLoader.h"
#include "tolmo/flow/main/GameCoreDataModel.h"
#include "tolmo/flow/main/SessionArgs.h"
#include "tolmo/result/LevelMultipliersConfig.h"
#include "tolmo/result/ResultScreenController.h"
#include "tolmo/result/ResultScreenData.h"
#include "tolmo/result/ResultScreenSessionFiller.h"

namespace Tolmo::GameCore::Main {

using namespace Gameplay;

void Installer::InstallBindings(platform::di::DiContainer& container) {
    ScriptableModuleInstaller::InstallBindings(container);
    BindData<DataModel>();
    container.BindFactory<Level::LevelResourceLoader::Factory>();
    container
        .BindInterfacesAndSelfTo<StateManagerProxy, IStateComplete, ILevelResult, ILevelExit, IGameState,
                                 IGameStateListener>()
        .AsSingle();
    // The signal bus must be bound before this runs. An optional subscriber means firing the
    // signal with nobody listening is not an error.
    container.Resolve<platform::di::SignalBus>().DeclareSignal<SessionArgsSignal>().OptionalSubscriber();
    container.BindInterfacesTo<ResultScreen::ResultScreenController, ResultScreen::IResultScreenController>()
        .AsCached();
    // The content may bind its own multipliers; without them no level offers one.
    if (!container.HasBinding<ResultScreen::LevelMultipliersConfig>()) {
        // The check is made once, here, so content has to bind its own multipliers before this
        // installer runs.
        container.Bind<ResultScreen::LevelMultipliersConfig>().AsSingle();
    }
    container.Bind<ResultScreen::ResultScreenSessionFiller>().AsSingle().NonLazy();
    BindData<ResultScreen::DataModel::ResultScreenData>();
}

}  // namespace Tolmo::GameCore::Main
