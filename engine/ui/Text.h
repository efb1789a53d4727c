#pragma once
// A UI text: a rich-text string (RichText.h) with its font index, size, colour and alignment.
// Headless, the text is recorded, and VisibleText() is what a player would read.
#include <string>

#include "engine/core/base/Color.h"
#include "engine/core/objects/Component.h"
#include "engine/ui/RichText.h"

namespace engine {

// Where text sits in its rectangle (row-major from the upper left).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Text : public Component {
  public:
    std::string text;
    int font = 0;  // index into the font list of the game's content
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    Color color{0.19607843f, 0.19607843f, 0.19607843f, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;

    // The text as shown: markup removed when rich text is on, the string itself otherwise.
    std::string VisibleText() const { return supportRichText ? PlainText(text) : text; }
};

}  // namespace engine
