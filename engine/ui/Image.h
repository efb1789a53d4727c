#pragma once
// A UI image: sprite, colour, type and fill amount (a health bar's fill), recorded as state.
#include "engine/core/base/Color.h"
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {

class TypeRegistry;
void RegisterUi(TypeRegistry&);

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

class Image : public Component {
  public:
    Sprite sprite;
    Color color = Color::white();
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; a non-finite amount is ignored (a bar fed 0/0 keeps its last fill).
    void SetFillAmount(float amount) {
        if (std::isfinite(amount)) fillAmount_ = Mathf::Clamp01(amount);
    }

    void Awake() override { SetFillAmount(fillAmount_); }

  private:
    friend void RegisterUi(TypeRegistry&);
    float fillAmount_ = 1.0f;
};

}  // namespace engine
