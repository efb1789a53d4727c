/*
 * Turns a slider position into a number of lit segments and a stored setting. Start restores the
 * saved value and Awake's listener reports the player's moves; both end in SliderFillChange(int),
 * the one place that lights segments, sets the slider, applies the volume and writes PlayerPrefs.
 * The two directions convert differently, by rounding when restoring and by truncating when the
 * slider moves.
 */
#include "game/ui/lobby/SliderControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/AudioClipManager.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

std::string SliderControl::KeyFor(int type) {
    return std::string(type == 1 ? PrefKeys::LingMin : PrefKeys::Volume);
}

void SliderControl::Awake() {
    if (engine::Slider* s = slider.Get())
        sliderToken_ = s->onValueChanged.AddListener([this](float) { SliderFillChange(); });
}

void SliderControl::OnDestroy() {
    if (engine::Slider* s = slider.Get()) s->onValueChanged.RemoveListener(sliderToken_);
}

void SliderControl::Start() {
    sliderTypeStr = KeyFor(sliderType);
    float stored = engine::PlayerPrefs::GetFloat(sliderTypeStr, 0.0f);
    // std::clamp passes NaN through unchanged, and converting that to an integer has no meaningful
    // result, so it is replaced first.
    if (!std::isfinite(stored)) stored = 0;
    int n = SegmentCount();
    // Clamped before the conversion: a huge stored value must not overflow the int.
    float scaled = std::clamp(stored, 0.0f, 1.0f) * static_cast<float>(n);
    // Rounding absorbs float error that truncation would turn into a lost segment. With 10
    // segments a stored 0.7 gives 7, so num is 6 and 7/10 is stored again; a stored 0 gives num -1
    // and nothing lit.
    SliderFillChange(static_cast<int>(std::lround(scaled)) - 1);
}

void SliderControl::SliderFillChange() {
    engine::Slider* s = slider.Get();
    if (!s) return;
    float v = std::clamp(s->value(), 0.0f, 1.0f);
    // With 10 segments a slider at 0.35 gives num 3, which lights four segments and snaps the
    // value to 0.4. At 1.0 the result is 10, which the other overload limits to 9.
    SliderFillChange(static_cast<int>(v * static_cast<float>(SegmentCount())));
}

void SliderControl::SliderFillChange(int num) {
    int n = SegmentCount();
    // Protects the division by n below and leaves the stored setting unchanged.
    if (n == 0) {
        engine::LogWarning("SliderControl: \"" + gameObject().name() + "\" has no segments");
        return;
    }
    // The slider can move before Start has run, and the value must still be stored under the right
    // key.
    if (sliderTypeStr.empty()) sliderTypeStr = KeyFor(sliderType);
    num = std::clamp(num, -1, n - 1);
    sliderNum = num;
    // Visits the segments above num as well, so those lit earlier go dark. Only a segment's first
    // child is switched; the segment object itself is left as it is.
    for (int i = 0; i < n; ++i) {
        sliderFillStatus = num >= i;
        sliderFillNum = i;
        engine::GameObject* segment = sliderFills[static_cast<size_t>(i)].Get();
        if (!segment || segment->transform().childCount() == 0) continue;
        segment->transform().children().front()->gameObject().SetActive(sliderFillStatus);
    }
    sliderValue = static_cast<float>(num + 1) / static_cast<float>(n);
    // A notifying set would call back into this method: with 10 segments the snapped 0.4 would
    // come back as num 4 and light one more segment.
    if (engine::Slider* s = slider.Get()) s->SetValueWithoutNotify(sliderValue);
    if (sliderType == 0) {
        AudioClipManager* bank = AudioClipManager::Instance().Get();
        if (bank && bank->audioPlay) bank->audioPlay->volume = sliderValue;
    }
    engine::PlayerPrefs::SetFloat(sliderTypeStr, sliderValue);
}

void RegisterSliderControl(engine::TypeRegistry& reg) {
    reg.Component<SliderControl>("SliderControl")
        .Field("sliderFills", &SliderControl::sliderFills)
        .Field("slider", &SliderControl::slider)
        .Field("sliderType", &SliderControl::sliderType);
    using FillByNumber = void (SliderControl::*)(int);
    using FillFromSlider = void (SliderControl::*)();
    // The overloads share one registered name and differ only in their parameter, so the casts are
    // needed to pick each one.
    reg.Method<static_cast<FillFromSlider>(&SliderControl::SliderFillChange)>("SliderFillChange");
    reg.Method<static_cast<FillByNumber>(&SliderControl::SliderFillChange)>("SliderFillChange");
}

}  // namespace game
