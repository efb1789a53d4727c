#pragma once
// engine/ui: UI widgets recorded as state that tests and the host read; nothing is drawn.
//
//   RectTransform  anchoredPosition, sizeDelta (recorded layout data)
//   Canvas, CanvasGroup (alpha, interactable: a non-interactable group disables the widgets
//                  below it)
//   Text           rich-text string (RichText.h), font index, size, colour, alignment
//   Image          sprite by name, colour, type, fill amount
//   Button         onClick, interactable, Click()
//   Toggle         isOn, onValueChanged, group (ToggleGroup)
//   Slider         value clamped to [min, max], wholeNumbers, onValueChanged
//   Scrollbar      value, size, numberOfSteps, onValueChanged
//   InputField     text, characterLimit, contentType (masked or plain), onValueChanged, onEndEdit
//
// The rule for values: setting one from code (SetValue, SetIsOn, SetText) notifies its
// listeners only when the stored value changes; the ...WithoutNotify forms never notify.
// Player actions (Click, EndEdit) require the widget to be active, enabled and
// interactable. Listeners are UiEvent<Args...> (UiEvent.h): runtime std::function listeners
// plus calls wired in content. Colour and sprite fields have content codecs (Color.h,
// Sprite.h). Untrusted names shown in any Text go through EscapeRichText first.
//
// Content component names and fields (the class names; enums as integers):
//   RectTransform: anchoredPosition [x,y], sizeDelta [x,y]
//   Canvas: renderMode, sortingOrder, overrideSorting, scaleFactor
//   CanvasGroup: alpha, interactable, blocksRaycasts, ignoreParentGroups
//   Text: text, font, fontSize, fontStyle, color, alignment, supportRichText
//   Image: sprite, color, type, fillAmount, preserveAspect
//   Button: interactable, onClick
//   Toggle: interactable, isOn, group (path of an object with a ToggleGroup), onValueChanged
//   ToggleGroup: allowSwitchOff
//   Slider: interactable, minValue, maxValue, wholeNumbers, value, onValueChanged
//   Scrollbar: interactable, value, size, numberOfSteps, onValueChanged
//   InputField: interactable, text, characterLimit, contentType, onValueChanged, onEndEdit
#include "engine/core/base/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class TypeRegistry;

// Registers the UI component types and their content fields.
void RegisterUi(TypeRegistry& registry);

}  // namespace engine
