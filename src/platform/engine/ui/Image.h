// Images on a canvas: a sprite (by asset key) tinted by a colour, optionally filled part-way, and a
// raw texture with a UV rectangle. Sizes of sprites come from a resolver the asset layer or front end installs.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/LayoutInterfaces.h"

namespace platform::engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class ImageFillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic, public ILayoutElement {
public:
    // Native size of a sprite in canvas units, or nothing when unknown.
    using SpriteSizeResolver = std::function<std::optional<Vector2>(const std::string& spriteKey)>;

    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string spriteKey);
    ImageType Type() const { return m_type; }
    void SetType(ImageType type) { m_type = type; }
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);
    ImageFillMethod FillMethod() const { return m_fillMethod; }
    void SetFillMethod(ImageFillMethod method) { m_fillMethod = method; }
    // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: the starting corner or edge.
    int FillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool value) { m_fillClockwise = value; }
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool value) { m_preserveAspect = value; }
    // Resizes the rectangle to the sprite's native size, when the resolver knows it.
    void SetNativeSize();

    // The current world's resolver (its front end installs one).
    static void SetSpriteSizeResolver(SpriteSizeResolver resolver);

    // A Filled horizontal or vertical image: the part of `rect` that shows.
    static platform::engine::Rect FilledPart(const platform::engine::Rect& rect, ImageFillMethod method, int origin,
                                             float amount);

    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;

    void PopulateDrawItem(UiDrawItem& item) const override;

private:
    std::optional<Vector2> NativeSize() const;

    std::string m_sprite;
    ImageType m_type = ImageType::Simple;
    float m_fillAmount = 1.0f;
    ImageFillMethod m_fillMethod = ImageFillMethod::Radial360;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
};

// A texture drawn as is, with a UV rectangle (for render targets and remote pictures).
class RawImage : public Graphic {
public:
    const std::string& Texture() const { return m_texture; }
    void SetTexture(std::string textureKey) { m_texture = std::move(textureKey); }
    platform::engine::Rect UvRect() const { return m_uvRect; }
    void SetUvRect(platform::engine::Rect uv) { m_uvRect = uv; }

    void PopulateDrawItem(UiDrawItem& item) const override;

private:
    std::string m_texture;
    platform::engine::Rect m_uvRect{0, 0, 1, 1};
};

}  // namespace platform::engine
