#pragma once
// One linked GL program for the shared vertex stage and an effect's fragment stage, with its
// uniform locations cached by name.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vaq::engine {

class GlProgram {
public:
    // Builds the program for an effect body ("plain.glsl" for none); error says why it failed.
    static GlProgram build(std::string_view effect_file, std::string* error);

    GlProgram() = default;
    GlProgram(GlProgram&& o) noexcept;
    GlProgram& operator=(GlProgram&& o) noexcept;
    ~GlProgram();

    bool valid() const { return m_id != 0; }
    unsigned id() const { return m_id; }
    int uniform(const std::string& name);
    // The GL type of an active uniform (GL_FLOAT, GL_INT, …), 0 when there is none.
    unsigned uniform_type(const std::string& name) const;
    // The effect parameters the program reads (uniform names without their "p_" prefix).
    const std::vector<std::string>& parameter_names() const { return m_parameters; }

private:
    unsigned m_id = 0;
    std::unordered_map<std::string, int> m_locations;
    std::unordered_map<std::string, unsigned> m_types;
    std::vector<std::string> m_parameters;
};

}  // namespace vaq::engine
