/*
 * Builds the dialog's controls once in the constructor; afterwards they are only filled, shown and
 * hidden. Every way of closing by button or Escape hides the dialog before it emits its signal.
 * Entering the tree registers the Escape handler with the GUI root's input, and popup_centered
 * runs a layout before it reads the panel's size, since the content may need more than was asked
 * for.
 */
#include "engine/gui/confirmation_dialog.h"

#include <cmath>

#include "engine/gui/gui_root.h"
#include "engine/gui/texture_rect.h"

namespace vaq::engine {

ConfirmationDialog::ConfirmationDialog(int layer) : CanvasLayer(layer) {
    set_visible(false);
    auto& shade = add<ColorRect>(Color(0.0f, 0.0f, 0.0f, 0.18f));
    shade.set_name("Shade");
    shade.set_anchors_preset(AnchorPreset::FullRect);
    shade.set_mouse_filter(MouseFilter::Stop);
    m_shade = &shade;
    m_panel = &add<PanelContainer>();
    m_panel->set_name("Panel");
    auto& column = m_panel->add<VBoxContainer>();
    column.set_separation(12);
    m_title = &column.add<Label>();
    m_title->set_name("Title");
    m_title->set_font_size(20);
    m_text = &column.add<Label>();
    m_text->set_name("Text");
    m_text->set_wrap(TextWrap::Smart);
    // While hidden it costs the column neither height nor a separation; set_text shows it for a
    // message that isn't empty.
    m_text->hide();
    m_body = &column.add<VBoxContainer>();
    m_body->set_name("Body");
    // Lets the body take the column's spare height.
    m_body->set_size_flags_vertical(size_flags::EXPAND_FILL);
    auto& buttons = column.add<HBoxContainer>();
    buttons.set_alignment(BoxAlignment::Center);
    buttons.set_separation(16);
    m_ok = &buttons.add<Button>("确认");
    m_ok->set_name("OkButton");
    m_cancel = &buttons.add<Button>("取消");
    m_cancel->set_name("CancelButton");
    for (Button* b : {m_ok, m_cancel}) b->set_custom_minimum_size({96, 36});
    m_ok->pressed.connect([this] {
        // Hiding first lets a handler of confirmed open the dialog again without having it closed
        // afterwards.
        hide();
        confirmed.emit();
    });
    m_cancel->pressed.connect([this] { cancel(); });
}

void ConfirmationDialog::set_title(std::string title) { m_title->set_text(std::move(title)); }

void ConfirmationDialog::set_text(std::string text) {
    m_text->set_visible(!text.empty());
    m_text->set_text(std::move(text));
}

void ConfirmationDialog::on_enter_tree() {
    GuiRoot* g = tree()->gui();
    // The flag keeps a dialog that enters the tree again from registering a second handler.
    if (!g || m_intercepting) return;
    m_intercepting = true;
    // Escape cancels the topmost open dialog only; the others wait their turn.
    Weak<ConfirmationDialog> self(this);
    // The handler holds only a weak reference, so a call after the dialog is gone finds null and
    // doesn't claim the key.
    g->input().add_interceptor(*this, [self](const InputEvent& e) {
        ConfirmationDialog* d = self.get();
        auto* k = std::get_if<KeyEvent>(&e);
        if (!d || !k || !k->pressed || k->key != Key::Escape || !d->is_open()) return false;
        GuiRoot* gui = d->tree() ? d->tree()->gui() : nullptr;
        if (!gui) return false;
        for (const GuiRoot::Layer& layer : gui->layers())
            if (layer.number > d->layer() && dynamic_cast<ConfirmationDialog*>(layer.node)) return false;
        d->cancel();
        return true;
    });
}

void ConfirmationDialog::cancel() {
    hide();
    canceled.emit();
}

void ConfirmationDialog::popup_centered(Vec2 size) {
    show();
    GuiRoot* g = tree() ? tree()->gui() : nullptr;
    const Vec2 window = tree() ? tree()->window_size() : Vec2();
    // The minimum keeps later layouts from going below the requested size; set_size lets a panel
    // that grew for an earlier popup shrink again, though not below what its content needs.
    m_panel->set_custom_minimum_size(size);
    m_panel->set_size(size);
    if (g) g->layout();
    const Vec2 s = m_panel->size();
    // Whole units: a panel 400 wide in a window of 1281 starts at 440, not 440.5.
    m_panel->set_position({std::floor((window.x - s.x) * 0.5f), std::floor((window.y - s.y) * 0.5f)});
    if (g) g->input().cancel_pointer();
    m_ok->grab_focus();
}

}  // namespace vaq::engine
