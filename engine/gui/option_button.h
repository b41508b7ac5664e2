#pragma once
// A drop-down: a button showing the chosen item; pressing it opens a PopupMenu of the items.
// Choosing an item emits item_selected; select() from code does not.

#include <any>

#include "engine/gui/button.h"
#include "engine/gui/popup_menu.h"

namespace vaq::engine {

class OptionButton : public Button {
public:
    OptionButton();
    ~OptionButton() override;
    std::string_view type_name() const override { return "OptionButton"; }

    void add_item(std::string text, int id = -1);
    void clear();
    int item_count() const { return static_cast<int>(m_items.size()); }
    const std::string& item_text(int index) const { return m_items.at(index).text; }
    int item_id(int index) const { return m_items.at(index).id; }
    void set_item_disabled(int index, bool disabled);
    bool is_item_disabled(int index) const { return m_items.at(index).disabled; }
    void set_item_metadata(int index, std::any data);
    const std::any& item_metadata(int index) const { return m_items.at(index).metadata; }
    int index_of_id(int id) const;

    int selected() const { return m_selected; }
    int selected_id() const { return m_selected >= 0 ? m_items[m_selected].id : -1; }
    // Chooses an item from code without emitting item_selected (-1 clears the choice).
    void select(int index);
    // Chooses an item as the player would (emits item_selected); disabled items are refused.
    bool choose(int index);

    void show_popup();
    PopupMenu* popup() const { return m_popup.get(); }
    bool is_popup_open() const { return m_popup && m_popup->is_open(); }

    Signal<int> item_selected;

protected:
    void draw(Painter& painter) override;
    float reserved_width() const override { return 20.0f; }
    bool reserve_left() const override { return false; }
    void on_exit_tree() override;

private:
    void refresh_text();
    std::vector<MenuItem> m_items;
    int m_selected = -1;
    Weak<PopupMenu> m_popup;
};

}  // namespace vaq::engine
