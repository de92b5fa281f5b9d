// The order in which the project's installers run: the two core installers first, then the configured
// plain installers as configured, then the configuration installers and the component installers, each
// kind sorted by Order (objects without one count as 0). Equal orders are left as they come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"
#include "tolmo/boot/CoreInstaller.h"

namespace {

using namespace Tolmo::Boot;

template <class Base>
class Recording : public Base {
public:
    Recording(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void InstallBindings() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

template <class Base>
class Ordered final : public Recording<Base>, public IOrder {
public:
    Ordered(std::vector<std::string>& log, std::string name, int order)
        : Recording<Base>(log, std::move(name)), m_order(order) {}
    int Order() const override { return m_order; }

private:
    int m_order;
};

TEST(InstallerOrderTest, CoreInstallersFirstThenEachKindByOrder) {
    testing_support::TestWorld world;
    std::vector<std::string> log;
    Recording<platform::di::Installer> second(log, "plain second"), first(log, "plain first");
    Ordered<platform::di::ConfigInstaller> config5(log, "config 5", 5), configMinus3(log, "config -3", -3);
    Recording<platform::di::ConfigInstaller> config0(log, "config 0");
    Ordered<platform::di::ComponentInstaller> component2(log, "component 2", 2);
    Ordered<platform::di::ComponentInstaller> componentMinus1(log, "component -1", -1);

    ProjectContext context;
    context.Container().Bind<platform::store::IKeyValueStore>().FromInstance(world.Store());
    context.Lists().installers = {&first, &second};
    context.Lists().configInstallers = {&config5, &config0, &configMinus3};
    context.Lists().componentInstallers = {&component2, &componentMinus1};
    CoreLoadingInstaller::AddHookTo(context);
    context.Install();

    const auto& installers = context.Lists().installers;
    ASSERT_GE(installers.size(), 4u);
    EXPECT_NE(dynamic_cast<CoreInstaller*>(installers[0]), nullptr);
    EXPECT_NE(dynamic_cast<CoreLoadingInstaller*>(installers[1]), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"plain first", "plain second", "config -3", "config 0", "config 5",
                                             "component -1", "component 2"}));
}

}  // namespace
