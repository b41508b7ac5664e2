#pragma once
// A number entry: a line field that holds a value within a range and step. Typed text is taken
// on Enter or when the field loses focus; text that is not a number restores the value. Up/Down
// and the wheel step it. Whole values print without a fraction.

#include "engine/gui/line_edit.h"

namespace vaq::engine {

class NumberField : public LineEdit {
public:
    NumberField();
    std::string_view type_name() const override { return "NumberField"; }

    double value() const { return m_value; }
    void set_value(double v, bool emit = true);
    void set_range(double min, double max);
    double min_value() const { return m_min; }
    double max_value() const { return m_max; }
    void set_step(double s) { m_step = s; }
    double step() const { return m_step; }

    Signal<double> value_changed;

    static std::string format(double v);

protected:
    void on_gui_input(GuiEvent& event) override;
    void on_focus_changed(bool focused) override;

private:
    void commit();
    double m_value = 0.0;
    double m_min = 0.0;
    double m_max = 100.0;
    double m_step = 1.0;
};

}  // namespace vaq::engine
