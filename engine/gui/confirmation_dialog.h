#pragma once
// A modal dialog on its own canvas layer: a shade that holds back the pointer from everything
// below, and a centred panel with a title, a message, a body for the caller's controls, and OK
// and Cancel buttons. OK hides the dialog and emits confirmed; Cancel and Escape hide it and
// emit canceled. While open, the OK button has the focus, so Enter confirms.

#include <string>

#include "engine/core/canvas_layer.h"
#include "engine/core/signal.h"
#include "engine/gui/box_container.h"
#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/panel_container.h"

namespace vaq::engine {

class ConfirmationDialog : public CanvasLayer {
public:
    explicit ConfirmationDialog(int layer = 100);
    std::string_view type_name() const override { return "ConfirmationDialog"; }

    void set_title(std::string title);
    void set_text(std::string text);
    void set_ok_button_text(std::string text) { m_ok->set_text(std::move(text)); }
    void set_cancel_button_text(std::string text) { m_cancel->set_text(std::move(text)); }
    // Hides the Cancel button (a notice with one button).
    void set_cancel_visible(bool visible) { m_cancel->set_visible(visible); }
    // The caller's controls go here, between the message and the buttons.
    VBoxContainer& body() { return *m_body; }
    PanelContainer& panel() { return *m_panel; }
    Button& ok_button() { return *m_ok; }
    Button& cancel_button() { return *m_cancel; }
    Label& title_label() { return *m_title; }

    // Shows the dialog centred in the window, at least size large (its content decides
    // otherwise).
    void popup_centered(Vec2 size = {});
    void close() { hide(); }
    bool is_open() const { return visible(); }

    Signal<> confirmed;
    Signal<> canceled;

protected:
    void on_enter_tree() override;

private:
    void cancel();

    Control* m_shade = nullptr;
    PanelContainer* m_panel = nullptr;
    Label* m_title = nullptr;
    Label* m_text = nullptr;
    VBoxContainer* m_body = nullptr;
    Button* m_ok = nullptr;
    Button* m_cancel = nullptr;
    bool m_intercepting = false;
};

}  // namespace vaq::engine
