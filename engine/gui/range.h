#pragma once
// A value between a minimum and a maximum, snapped to a step; the base of sliders, progress bars
// and number fields. set_value from code can choose not to emit value_changed.

#include "engine/gui/control.h"

namespace vaq::engine {

class Range : public Control {
public:
    std::string_view type_name() const override { return "Range"; }

    double value() const { return m_value; }
    void set_value(double v, bool emit = true);
    double min_value() const { return m_min; }
    double max_value() const { return m_max; }
    void set_range(double min, double max);
    double step() const { return m_step; }
    void set_step(double s) { m_step = s; }
    // 0..1 position of the value in the range.
    double ratio() const;
    void set_ratio(double r, bool emit = true) { set_value(m_min + r * (m_max - m_min), emit); }

    Signal<double> value_changed;

protected:
    virtual void on_value_changed() {}

private:
    double snap(double v) const;
    double m_value = 0.0;
    double m_min = 0.0;
    double m_max = 100.0;
    double m_step = 1.0;
};

// A bar filled to the value; optionally shows the percentage.
class ProgressBar : public Range {
public:
    ProgressBar();
    std::string_view type_name() const override { return "ProgressBar"; }
    void set_show_percentage(bool on) { m_show_percentage = on; }

protected:
    Vec2 minimum_size() const override;
    void draw(Painter& painter) override;

private:
    bool m_show_percentage = false;
};

// A horizontal slider: drag or click the track, Left/Right keys step.
class Slider : public Range {
public:
    Slider();
    std::string_view type_name() const override { return "Slider"; }
    bool editable() const { return m_editable; }
    void set_editable(bool e) { m_editable = e; }
    bool is_disabled() const override { return !m_editable; }
    bool is_dragging() const { return m_dragging; }

    Signal<> drag_started;
    Signal<bool> drag_ended;  // true when the value changed during the drag

protected:
    Vec2 minimum_size() const override;
    void draw(Painter& painter) override;
    void on_gui_input(GuiEvent& event) override;
    void cancel_press() override { m_dragging = false; }

private:
    void set_from_x(float x);
    bool m_editable = true;
    bool m_dragging = false;
    double m_drag_start_value = 0.0;
};

}  // namespace vaq::engine
