// A priced card at a gates platform: money that hits it pays its price towards opening the gates.
#pragma once

#include <cstdint>

#include "game/gates/GatesFwd.h"
#include "game/template/TemplateParams.h"
#include "game/ui/UIFwd.h"
#include "platform/engine/Component.h"

namespace Content::VaultrunContent {

class PassageItem : public platform::engine::Component {
public:
    // Its params in a template (see ComponentParams.h).
    void ReadParams(ParamReader& p);

    int32_t m_price = 0;
    ObjectLink<BudgetObjectView> m_view;
    // The gates it belongs to, linked in the gates template.
    ObjectLink<GatesPlatform> m_gatesPlatform;

    int32_t Price() const { return m_price; }
    GatesPlatform* Gates() const { return m_gatesPlatform.Get(); }

    void SetupGatesPlatform(GatesPlatform& gatesPlatform);
    // Pays the price to its gates, then the card goes away.
    void HitCardItem();

    void Awake() override;
};

}  // namespace Content::VaultrunContent
