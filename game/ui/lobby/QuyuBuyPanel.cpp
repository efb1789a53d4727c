/*
 * Shows the stored coin balance and adds to it the coins that the host grants. VideoLevlBtr only
 * sends the request; the balance changes when the host later calls MenuAndroidSed with the amount
 * as text. "Money" in PlayerPrefs is the one copy of the balance, and the label is just a view of
 * it.
 */
#include "game/ui/lobby/QuyuBuyPanel.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/ui/lobby/RealKaitngShow.h"

namespace game {

void QuyuBuyPanel::OnEnable() {
    if (engine::Text* label = money.Get())
        label->text = RealKaitngShow::GetMoneyStr(engine::PlayerPrefs::GetFloat(PrefKeys::Money, 0.0f));
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.ShopScene);
}

void QuyuBuyPanel::VideoLevlBtr() {
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.FreeCoinBtn);
}

bool QuyuBuyPanel::MenuAndroidSed(std::string coincount) {
    std::optional<float> granted = engine::ParseFloat(coincount);
    // The empty optional is tested first, since the later tests dereference it. NaN compares false
    // with 0, so the sign test alone would let it through. A grant of 0 passes and returns true.
    if (!granted || !std::isfinite(*granted) || *granted < 0) {
        engine::LogWarning(
            "QuyuBuyPanel: refused a coin grant that is not a finite, non-negative decimal number");
        return false;
    }
    float balance = engine::PlayerPrefs::GetFloat(PrefKeys::Money, 0.0f) + *granted;
    // Two finite floats can still add up to infinity: 3e38 plus 1e38 exceeds the float maximum of
    // about 3.4e38. Returning before SetFloat leaves the stored balance untouched.
    if (!std::isfinite(balance)) {
        engine::LogWarning("QuyuBuyPanel: refused a coin grant that would overflow the balance");
        return false;
    }
    engine::PlayerPrefs::SetFloat(PrefKeys::Money, balance);
    if (engine::Text* label = money.Get()) label->text = engine::FormatFloat(balance);
    return true;
}

void RegisterQuyuBuyPanel(engine::TypeRegistry& reg) {
    reg.Component<QuyuBuyPanel>("QuyuBuyPanel").Field("money", &QuyuBuyPanel::money);
    reg.Method<&QuyuBuyPanel::VideoLevlBtr>("VideoLevlBtr");
    reg.HostCallback<&QuyuBuyPanel::MenuAndroidSed>("MenuAndroidSed");
}

}  // namespace game
