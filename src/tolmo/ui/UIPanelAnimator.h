// What a panel (or an animated widget) plays when it shows and hides: an animation state machine made in
// the editor, driven through fixed parameter, trigger and state names, with a delay and speed per direction.
#pragma once

#include <string_view>

#include "platform/engine/Animator.h"
#include "platform/engine/Object.h"

namespace Tolmo::UI {

enum class MoveHorizontalAlign { Center = 0, Left = 1, Right = 2 };
enum class MoveVerticalAlign { Center = 0, Top = 1, Bottom = 2 };

class UIPanelAnimator {
public:
    static constexpr std::string_view kUseInstance = "use_instance";
    static constexpr std::string_view kHorizontalAlign = "horizontal_align";
    static constexpr std::string_view kVerticalAlign = "vertical_align";
    static constexpr std::string_view kUseScale = "use_scale";
    static constexpr std::string_view kPlayShow = "play_show";
    static constexpr std::string_view kPlayHide = "play_hide";
    static constexpr std::string_view kShowState = "ui_panel_anim_show";
    static constexpr std::string_view kHideState = "ui_panel_anim_hide";

    class Config {
    public:
        float m_delay = 0;
        float m_speed = 1;
        bool m_useInstance = false;
        bool m_useScale = false;
        MoveHorizontalAlign m_horizontalAlign = MoveHorizontalAlign::Center;
        MoveVerticalAlign m_verticalAlign = MoveVerticalAlign::Center;

        float Delay() const { return m_delay; }
        float Speed() const { return m_speed; }
        bool UseInstance() const { return m_useInstance; }
        bool UseScale() const { return m_useScale; }
        MoveHorizontalAlign HorizontalAlign() const { return m_horizontalAlign; }
        MoveVerticalAlign VerticalAlign() const { return m_verticalAlign; }
    };

    UIPanelAnimator() = default;
    explicit UIPanelAnimator(platform::engine::Animator* animator) : m_animator(animator) {}

    // May be missing (or gone): then nothing plays and the panel animator never counts as shown or hidden.
    platform::engine::Ref<platform::engine::Animator> m_animator;
    Config m_showConfig;
    Config m_hideConfig;

    const Config& ShowConfig() const { return m_showConfig; }
    const Config& HideConfig() const { return m_hideConfig; }

    void PlayShow(bool showInstance);
    void PlayHide(bool hideInstance);
    bool IsShow() const;
    bool IsHide() const;

private:
    void Play(const Config& config, bool instance, std::string_view trigger, std::string_view resetTrigger);
};

}  // namespace Tolmo::UI
