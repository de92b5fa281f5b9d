/*
 * Resolves a card's links on waking, shows its price when gates claim it, and on a hit passes that
 * price to the gates before hiding the card.
 */
#include "game/gates/PassageItem.h"

#include "game/gates/GatesPlatform.h"
#include "game/template/ComponentParams.h"
#include "game/ui/BudgetObjectView.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"

namespace Content::VaultrunContent {

void PassageItem::Awake() {
    ResolveLink(m_view, *this, "view");
    ResolveLink(m_gatesPlatform, *this, "gatesPlatform");
}

void PassageItem::SetupGatesPlatform(GatesPlatform& gatesPlatform) {
    m_gatesPlatform.Set(&gatesPlatform);
    if (m_view) m_view->SetAddedCoinsView(m_price);
}

void PassageItem::HitCardItem() {
    ENGINE_CHECK(m_gatesPlatform, "card '" + GetGameObject().Name() + "' belongs to no gates");
    // The reference reads as null once the card is destroyed, so a card that goes away during the
    // gates' call is not touched afterwards.
    platform::engine::Ref<PassageItem> self(this);
    m_gatesPlatform->CheckConditionPassing(m_price);
    if (self) GetGameObject().SetActive(false);
}

void PassageItem::ReadParams(ParamReader& p) {
    p.Read("price", m_price);
    ReadLink(p, "view", m_view);
    ReadLink(p, "gatesPlatform", m_gatesPlatform);
}

}  // namespace Content::VaultrunContent
