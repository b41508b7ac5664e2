#pragma once
// The paper look (dark ink on white, thin grey-green borders, rounded boxes) for every kind of
// control. The shell applies it to its own theme, which every page inherits.
#include "engine/gui/theme.h"
#include "engine/render/texture.h"

namespace vaq::ui::paper_theme {

// The control kinds the theme fills, by the engine's theme type names.
inline constexpr const char* CONTROL_KINDS[] = {"Label",    "Button",       "ToggleSwitch", "CheckBox",
                                                "LineEdit", "TextEdit",     "OptionButton", "PopupMenu",
                                                "RichTextLabel", "Tree",    "ItemList",     "NumberField"};
inline constexpr const char* CONTAINER_KINDS[] = {"AcceptDialog", "ConfirmationDialog", "PopupPanel",
                                                  "PanelContainer", "Panel", "Window"};

void apply(vaq::engine::Theme& theme);
// The window close button's drawn cross (16 × 16, ink, round ends); the engine's themes hold no
// pictures, so windows that show a close button take it from here.
vaq::engine::TextureRef close_icon();

}  // namespace vaq::ui::paper_theme
