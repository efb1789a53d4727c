/*
 * Ties the UI widgets' content names to C++ members, so a scene or template file can create the
 * components and fill their fields. RegisterUi makes one Component entry per widget type and
 * chains a Field entry for each configurable member. The strings are the file format: renaming a
 * member here leaves content valid, while changing a string breaks files that use it.
 */
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/ui/Ui.h"

namespace engine {

void RegisterUi(TypeRegistry& reg) {
    reg.Component<RectTransform>("RectTransform")
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    reg.Component<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("scaleFactor", &Canvas::scaleFactor);
    reg.Component<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    reg.Component<Text>("Text")
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("supportRichText", &Text::supportRichText);
    // The content name fillAmount maps to the member fillAmount_; taking the address of such
    // members requires that this function has access to them.
    reg.Component<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("type", &Image::type)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("preserveAspect", &Image::preserveAspect);
    // onClick is a UiEvent, read by its own codec as a list of calls whose targets are resolved
    // later, so it may name objects that come further down the file.
    reg.Component<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick);
    reg.Component<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    reg.Component<Toggle>("Toggle")
        .Field("interactable", &Toggle::interactable)
        .Field("isOn", &Toggle::isOn_)
        .Field("group", &Toggle::group)
        .Field("onValueChanged", &Toggle::onValueChanged);
    // The entries point at the members themselves and not at setters, so this chain does no
    // clamping of value against minValue and maxValue.
    reg.Component<Slider>("Slider")
        .Field("interactable", &Slider::interactable)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged);
    reg.Component<Scrollbar>("Scrollbar")
        .Field("interactable", &Scrollbar::interactable)
        .Field("value", &Scrollbar::value_)
        .Field("size", &Scrollbar::size_)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps_)
        .Field("onValueChanged", &Scrollbar::onValueChanged);
    reg.Component<InputField>("InputField")
        .Field("interactable", &InputField::interactable)
        .Field("text", &InputField::text_)
        .Field("characterLimit", &InputField::characterLimit_)
        .Field("contentType", &InputField::contentType)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace engine
