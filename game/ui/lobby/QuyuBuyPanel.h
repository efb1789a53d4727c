#pragma once
// QuyuBuyPanel: the coin panel. Shows the balance when opened (telling the host ShopScene, 2),
// asks the host for free coins (FreeCoinBtn, 21), and receives the coins the host grants
// through its callback MenuAndroidSed.
//
// A grant is outside input: only finite, non-negative decimal text is added to "Money"
// (engine/core/base/NumberText.h: no hex, no "inf", no junk around the number), and a grant whose
// sum would not be finite is refused as well; anything else is logged, without the text, and
// ignored. Right after a grant the panel shows the new balance as plain decimal text (no
// separators); reopening the panel shows it through GetMoneyStr.
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class QuyuBuyPanel : public engine::Component {
  public:
    engine::Ref<engine::Text> money;

    void OnEnable() override;

    void VideoLevlBtr();
    // Host callback: coins granted, as decimal text. Returns whether the grant was applied.
    bool MenuAndroidSed(std::string coincount);
};

// Registers QuyuBuyPanel's configurable fields and the methods called on it by name.
void RegisterQuyuBuyPanel(engine::TypeRegistry& registry);

}  // namespace game
