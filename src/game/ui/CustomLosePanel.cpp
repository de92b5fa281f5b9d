/*
 * Shows the lost level's number and offers a revive or a decline. Awake binds the buttons,
 * Initialize picks which of the two revive buttons is visible, and ShowPanel writes the level text
 * from the injected user, so injection has to come first. A revive closes the transition, waits in
 * a routine, then hides the panel and leaves through ILevelExit; a decline hides the panel and
 * calls the handler carried in the panel data. The registration at the end builds the object tree
 * in code and fills the button and text links.
 */
#include "game/ui/CustomLosePanel.h"

#include <memory>
#include <string>

#include "game/ui/TransactPanel.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "tolmo/data/user/User.h"
#include "tolmo/flow/gameplay/StateInterfaces.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIBuild.h"
#include "tolmo/ui/UIManager.h"

namespace Content::VaultrunContent {

namespace Build = Tolmo::UI::Build;
using platform::engine::Color;
using platform::engine::RectTransform;

void CustomLosePanel::OnInject(platform::di::DiContainer& container) {
    m_levelExit = &container.Resolve<Tolmo::GameCore::Gameplay::ILevelExit>();
    m_user = &container.Resolve<Modules::Core::Modules::Scripts::Model::User::User>();
}

// A button still unset at this point gets no subscription, so the links must be filled before
// Awake runs.
void CustomLosePanel::Awake() {
    if (m_reviveSmallButton)
        m_reviveSmallClick = m_reviveSmallButton->OnClick().Subscribe([this] { OnRestartLevel(); });
    if (m_reviveDefaultButton) {
        m_reviveDefaultClick = m_reviveDefaultButton->OnClick().Subscribe([this] { OnRestartLevel(); });
    }
    if (m_declineButton) m_declineClick = m_declineButton->OnClick().Subscribe([this] { OnReturnToMenu(); });
}

void CustomLosePanel::Initialize(Tolmo::UI::UIPanelDataPtr data) {
    UiPanel::Initialize(std::move(data));
    ENGINE_CHECK(m_reviveSmallButton && m_reviveDefaultButton, "the lose panel has no revive buttons");
    // The two calls use opposite values, so exactly one revive button is active.
    m_reviveSmallButton->GetGameObject().SetActive(m_isReviveButtonSmall);
    m_reviveDefaultButton->GetGameObject().SetActive(!m_isReviveButtonSmall);
}

void CustomLosePanel::ShowPanel(bool showInstance) {
    UiPanel::ShowPanel(showInstance);
    ENGINE_CHECK(m_user, "the lose panel was shown before it was injected");
    // The stored index counts from zero: index 4 is shown as "LEVEL 5".
    if (m_levelText) m_levelText->SetText("LEVEL " + std::to_string(m_user->Data()->CurrentLevelIndex.Value() + 1));
}

void CustomLosePanel::OnRestartLevel() {
    // The default button's interactable flag guards both revive buttons, even when the small one
    // is on screen. RestartLevel clears it first, so a second click during the delay returns here
    // and starts no second routine.
    if (!m_reviveDefaultButton || !m_reviveDefaultButton->Interactable()) return;
    RestartLevel();
}

void CustomLosePanel::RestartLevel() {
    m_reviveDefaultButton->SetInteractable(false);
    // The transition closes at once; the menu comes behind it.
    Tolmo::UI::UIManager* ui = Manager();
    ENGINE_CHECK(ui, "the lose panel has no interface manager");
    auto closed = std::make_shared<TransactData>();
    closed->IsOpen = false;
    // A transition already on screen is told to close; otherwise it is shown with the same closed
    // data. Either way it ends up with IsOpen false.
    if (ui->IsShow<TransactPanel>()) {
        ui->UpdatePanel<TransactPanel>(closed);
    } else {
        ui->ShowPanel<TransactPanel>(closed, nullptr, {}, true);
    }
    StartRoutine(ReturnToMenuLater());
}

platform::engine::Routine CustomLosePanel::ReturnToMenuLater() {
    co_await platform::engine::Seconds{kRestartDelaySeconds};
    // Reached only after the delay; the panel is hidden before the level exit is asked for the
    // menu.
    InvokeHidePanel();
    m_levelExit->OnReturnToMenu();
}

void CustomLosePanel::OnReturnToMenu() {
    InvokeHidePanel();
    // Despite the name, this path does not touch ILevelExit: what follows is up to the handler in
    // the data, and without data or a handler the panel just hides.
    if (Data() && Data()->EventReturnToMenu) Data()->EventReturnToMenu();
}

void RegisterCustomLosePanelTemplate() {
    platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
        Meta::UI::PanelKeys::kLosePanel,
        [](platform::engine::Transform* parent) -> platform::engine::GameObject& {
            RectTransform& root = Build::Stretched("CustomLosePanel", parent);
            auto& panel = root.GetGameObject().AddComponent<CustomLosePanel>();
            Build::AddImage(Build::Stretched("Backdrop", &root), Color{0.10f, 0.02f, 0.04f, 0.7f}, true);
            Build::AddText(Build::Placed("Title", &root, {0.5f, 1.0f}, {0, -520}, {1000, 200}), "LEVEL FAILED", 110,
                           Color{0.95f, 0.30f, 0.25f, 1.0f});
            // "LEVEL" stands here until ShowPanel adds the number.
            panel.m_levelText = &Build::AddText(Build::Placed("Level", &root, {0.5f, 1.0f}, {0, -700}, {1000, 100}),
                                                "LEVEL", 56, Color{0.85f, 0.85f, 0.90f, 1.0f});
            const Color revive{0.20f, 0.75f, 0.35f, 1.0f};
            panel.m_reviveDefaultButton = &Build::AddButton(
                Build::Placed("ReviveDefault", &root, {0.5f, 0.0f}, {0, 700}, {640, 200}), "TRY AGAIN", revive, 80);
            // Same anchor and offset as the default button, so the two overlap; Initialize leaves
            // just one of them active.
            panel.m_reviveSmallButton = &Build::AddButton(
                Build::Placed("ReviveSmall", &root, {0.5f, 0.0f}, {0, 700}, {420, 150}), "TRY AGAIN", revive, 56);
            panel.m_declineButton =
                &Build::AddButton(Build::Placed("NoThanks", &root, {0.5f, 0.0f}, {0, 420}, {420, 130}), "NO THANKS",
                                  Color{0.35f, 0.35f, 0.40f, 1.0f}, 48);
            return root.GetGameObject();
        },
        {std::string(CustomLosePanel::kTypeName), std::string(Tolmo::UI::UIPanel::kTypeName)});
}

}  // namespace Content::VaultrunContent
