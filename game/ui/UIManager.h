#pragma once
// UIManager: a button that opens the loading scene.
#include "engine/core/Component.h"

namespace game {

class UIManager : public engine::Component {
  public:
    void LoadLoading();
};

}  // namespace game
