/*
 * Builds the boot scene's object tree in code and hands back pointers into it. One root carries
 * the core loader; below it hangs the loading camera, and below that a canvas with the splash and
 * the loading screen. Once the components exist, their pointers are wired into the loading screen
 * and the loader, both screens are switched off, and the tree is injected last.
 */
#include "tolmo/boot/StartScene.h"

#include "platform/assets/IInjectable.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace Tolmo::Boot {

using namespace platform::engine;

namespace {

// Makes the object fill its parent: the anchors sit on opposite corners and the size adds nothing
// to them. The cast is unchecked, so the object must have been created with a RectTransform, as
// UiObject does.
RectTransform& Stretch(GameObject& go) {
    auto& rect = static_cast<RectTransform&>(go.GetTransform());
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return rect;
}

GameObject& UiObject(const char* name, Transform& parent) {
    return GameObject::Create<RectTransform>(name, &parent);
}

}  // namespace

StartSceneParts BuildStartScene(platform::di::DiContainer& container, LoadingLogoConfig& logo) {
    StartSceneParts parts;
    GameObject& root = GameObject::Create("CoreLoader");
    parts.loader = &root.AddComponent<CoreLoader>();

    // The loader sits on the root and not on the camera, so switching the camera off leaves the
    // loader's own object active.
    parts.camera = &GameObject::Create("LoadingCamera", &root.GetTransform());
    parts.camera->AddComponent<Camera>();

    // What the loading camera shows: switching the camera off at the end takes the loading screen off the
    // display (and out of the way of clicks) also where the screen itself stays active.
    GameObject& canvasObject = GameObject::Create<RectTransform>("LoadingCanvas", &parts.camera->GetTransform());
    canvasObject.AddComponent<Canvas>().SetSortingOrder(1000);
    canvasObject.AddComponent<CanvasScaler>();

    GameObject& splash = UiObject("Splash", canvasObject.GetTransform());
    Stretch(splash);
    splash.AddComponent<Image>().SetColor({0.05f, 0.06f, 0.1f, 1});
    parts.splash = &splash.AddComponent<SplashScreenController>();

    GameObject& loading = UiObject("LoadingScreen", canvasObject.GetTransform());
    Stretch(loading);
    loading.AddComponent<Image>().SetColor({0.09f, 0.11f, 0.16f, 1});
    parts.loading = &loading.AddComponent<LoadingScreenController>();

    GameObject& bar = UiObject("ProgressBar", loading.GetTransform());
    auto& barRect = static_cast<RectTransform&>(bar.GetTransform());
    // The x anchors differ, so the width follows the parent: on one 1000 wide the bar runs from
    // 100 to 900. The y anchors are equal, so the height is the fixed 40.
    barRect.SetAnchors({0.1f, 0.12f}, {0.9f, 0.12f});
    barRect.SetSizeDelta({0, 40});
    bar.AddComponent<Image>().SetColor({0.2f, 0.22f, 0.3f, 1});
    GameObject& fill = UiObject("Fill", bar.GetTransform());
    Stretch(fill);
    fill.AddComponent<Image>().SetColor({1.0f, 0.78f, 0.2f, 1});
    auto& slider = bar.AddComponent<Slider>();
    slider.SetFillRect(&static_cast<RectTransform&>(fill.GetTransform()));
    slider.SetValueWithoutNotify(0);

    GameObject& percent = UiObject("Percent", loading.GetTransform());
    auto& percentRect = static_cast<RectTransform&>(percent.GetTransform());
    // Both anchors are one point, so 300 by 60 is the full size, whatever the parent measures.
    percentRect.SetAnchors({0.5f, 0.18f}, {0.5f, 0.18f});
    percentRect.SetSizeDelta({300, 60});
    auto& percentText = percent.AddComponent<Text>();
    percentText.SetText("0%");
    percentText.SetFontSize(40);

    GameObject& icon = UiObject("GameIcon", loading.GetTransform());
    auto& iconRect = static_cast<RectTransform&>(icon.GetTransform());
    iconRect.SetAnchors({0.5f, 0.6f}, {0.5f, 0.6f});
    iconRect.SetSizeDelta({256, 256});
    // No picture is set here; the controller gets this image together with two icon names.
    auto& iconImage = icon.AddComponent<Image>();

    GameObject& brand = UiObject("BrevantLogo", loading.GetTransform());
    brand.AddComponent<Image>();
    GameObject& gameName = UiObject("GameName", loading.GetTransform());
    gameName.AddComponent<Text>().SetText("Vaultrun");

    LoadingScreenController& screen = *parts.loading;
    screen.m_progressBar = &slider;
    screen.m_percent = &percentText;
    screen.m_gameIcon = &iconImage;
    screen.m_androidIcon = "icon_android";
    screen.m_iosIcon = "icon_ios";
    screen.m_brevantLogo = &brand;
    screen.m_gameNameText = &gameName;

    CoreLoader& loader = *parts.loader;
    loader.m_splashScreenController = parts.splash;
    loader.m_loadingScreenController = parts.loading;
    loader.m_camera = parts.camera;
    loader.m_loadingLogoConfig = &logo;

    splash.SetActive(false);
    loading.SetActive(false);
    // Comes after the last AddComponent and starts at the root, so the one call has the complete
    // tree before it.
    platform::assets::InjectGameObject(root, container);
    return parts;
}

}  // namespace Tolmo::Boot
