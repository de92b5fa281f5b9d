/*
 * Binds the fake SDK, a recorder and a settable configuration into a test container, installs the
 * Firebase module over them and exposes its manager. A test sets config and the sdk fields first,
 * then calls Install, then StartWaiter, because the waiter is resolved from what Install has
 * bound. Answers the fake SDK has queued run only in its Update, so a started command doesn't get
 * them inside Execute.
 */
#include "FirebaseWorld.h"

#include "tolmo/firebase/FirebaseInstaller.h"
#include "tolmo/firebase/FirebaseWaiter.h"

namespace firebase_testing {

using namespace Tolmo::Boot;

class FirebaseWorld::FirebaseAnalyticsSink final : public platform::sdk::IFirebaseAnalyticsSdk {
public:
    void SetAnalyticsCollectionEnabled(bool) override {}
    void LogEvent(const std::string&, const platform::sdk::FirebaseParameters&) override {}
};

FirebaseWorld::FirebaseWorld(bool remoteConfigEnabled) : m_analyticsSdk(std::make_unique<FirebaseAnalyticsSink>()) {
    config.m_isRemoteConfigEnable = remoteConfigEnabled;
}

FirebaseWorld::~FirebaseWorld() = default;

void FirebaseWorld::Install() {
    platform::engine::WorldScope scope(world.Engine());
    auto& c = world.Container();
    c.Bind<ActionCommand::Factory>().AsSingle();
    c.Bind<Tolmo::Analytics::IAnalytics>().FromInstance(analytics);
    c.Bind<platform::sdk::IFirebaseSdk>().FromInstance(sdk);
    c.Bind<platform::sdk::IFirebaseAnalyticsSdk>().FromInstance(*m_analyticsSdk);
    c.BindInstance(config);
    Tolmo::Firebase::FirebaseInstaller installer;
    c.Install(installer);
    c.ResolveRoots();
    manager = &c.Resolve<Tolmo::Firebase::FirebaseManager>();
}

std::shared_ptr<AbstractCommand> FirebaseWorld::StartWaiter() {
    platform::engine::WorldScope scope(world.Engine());
    auto command = world.Container().Resolve<Tolmo::Firebase::FirebaseWaiter>().GetWaiter();
    // GetWaiter may give no command; the null is then returned as it is, so callers have to test
    // for it.
    if (command) command->Execute();
    return command;
}

std::vector<std::string> FirebaseWorld::EventNames() const {
    std::vector<std::string> names;
    for (const auto& event : analytics.Events()) names.push_back(event.Name);
    return names;
}

}  // namespace firebase_testing
