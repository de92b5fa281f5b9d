/*
 * Fills draw items from image settings and reports a sprite's native size to the layout system as
 * its preferred size. That size comes from a resolver stored per world and asked by sprite key;
 * when it is unknown, the preferred size is 0. A new sprite marks layout dirty because the
 * preferred size may change with it, while a new fill amount is only stored for the next draw
 * item.
 */
#include "platform/engine/ui/Image.h"

#include "platform/engine/WorldValue.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiDrawList.h"

namespace platform::engine {

namespace {
// Installed per world by its front end (or a test).
Image::SpriteSizeResolver& Resolver() {
    return WorldValue<Image::SpriteSizeResolver, Image>::Value();
}
}  // namespace

void Image::SetSpriteSizeResolver(SpriteSizeResolver resolver) {
    Resolver() = std::move(resolver);
}

void Image::SetSprite(std::string spriteKey) {
    if (spriteKey == m_sprite) return;
    m_sprite = std::move(spriteKey);
    SetLayoutDirty();
}

void Image::SetFillAmount(float amount) {
    m_fillAmount = Math::Clamp01(amount);
}

std::optional<Vector2> Image::NativeSize() const {
    // An empty std::function tests false; calling it would throw instead of giving no size.
    if (m_sprite.empty() || !Resolver()) return std::nullopt;
    return Resolver()(m_sprite);
}

void Image::SetNativeSize() {
    const auto size = NativeSize();
    RectTransform* rt = GetRectTransform();
    if (!size || !rt) return;
    // With both anchors at one point, the size delta is the size itself rather than an addition to
    // a stretched span.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta(*size);
}

float Image::PreferredWidth() const {
    const auto size = NativeSize();
    return size ? size->x : 0.0f;
}

float Image::PreferredHeight() const {
    const auto size = NativeSize();
    return size ? size->y : 0.0f;
}

platform::engine::Rect Image::FilledPart(const platform::engine::Rect& rect, ImageFillMethod method, int origin,
                                         float amount) {
    platform::engine::Rect part = rect;
    amount = Math::Clamp01(amount);
    if (method == ImageFillMethod::Horizontal) {
        part.width = rect.width * amount;
        // Origin 1 keeps the far edge in place: x 10, width 200 and amount 0.25 give width 50 at x
        // 160.
        if (origin == 1) part.x = rect.x + rect.width - part.width;
    } else if (method == ImageFillMethod::Vertical) {
        part.height = rect.height * amount;
        if (origin == 1) part.y = rect.y + rect.height - part.height;
    }
    // Radial methods reach this point with the whole rectangle; their amount, origin and direction
    // travel in the draw item.
    return part;
}

void Image::PopulateDrawItem(UiDrawItem& item) const {
    item.kind = UiDrawKind::Image;
    item.sprite = m_sprite;
    item.imageType = m_type;
    item.fillMethod = m_fillMethod;
    item.fillAmount = m_type == ImageType::Filled ? m_fillAmount : 1.0f;
    item.fillOrigin = m_fillOrigin;
    item.fillClockwise = m_fillClockwise;
    item.preserveAspect = m_preserveAspect;
    item.filledRect =
        m_type == ImageType::Filled ? FilledPart(item.rect, m_fillMethod, m_fillOrigin, m_fillAmount) : item.rect;
}

void RawImage::PopulateDrawItem(UiDrawItem& item) const {
    item.kind = UiDrawKind::RawImage;
    item.sprite = m_texture;
    item.uvRect = m_uvRect;
    item.filledRect = item.rect;
}

}  // namespace platform::engine
