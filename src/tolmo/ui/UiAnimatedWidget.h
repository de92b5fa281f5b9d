// A widget of a panel that shows and hides with its own panel animator, holding the data it was shown with.
#pragma once

#include <memory>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/rx/ReactiveProperty.h"
#include "tolmo/ui/UIPanel.h"
#include "tolmo/ui/UIPanelAnimator.h"
#include "tolmo/ui/UIPanelData.h"

namespace Tolmo::UI {

class UiAnimatedWidget : public platform::engine::Component {
public:
    // Editor-set.
    UIPanelAnimator m_uiPanelAnimator;

    const platform::rx::IReadOnlyReactiveProperty<bool>& IsShowed() const { return m_isShowed; }
    const UIPanelDataPtr& BaseData() const { return m_baseData; }
    // The data class the widget needs; none in the base.
    virtual const std::type_info* RequiredPanelDataType() const { return nullptr; }

    virtual void ShowWidget(UIPanelDataPtr widgetData, bool immediate) {
        m_isShowed.SetValue(true);
        m_baseData = std::move(widgetData);
        m_uiPanelAnimator.PlayShow(immediate);
    }
    virtual void HideWidget(bool immediate) {
        m_uiPanelAnimator.PlayHide(immediate);
        m_baseData.reset();
        m_isShowed.SetValue(false);
    }

private:
    platform::rx::ReactiveProperty<bool> m_isShowed{false};
    UIPanelDataPtr m_baseData;
};

template <class T>
class UiAnimatedWidgetOf : public UiAnimatedWidget {
public:
    T* Data() const { return m_data.get(); }
    const std::type_info* RequiredPanelDataType() const override { return &typeid(T); }

    void ShowWidget(UIPanelDataPtr widgetData, bool immediate) override {
        UiAnimatedWidget::ShowWidget(widgetData, immediate);
        m_data = PanelDataAs<T>(widgetData);
    }
    void HideWidget(bool immediate) override {
        UiAnimatedWidget::HideWidget(immediate);
        m_data.reset();
    }

private:
    std::shared_ptr<T> m_data;
};

}  // namespace Tolmo::UI
