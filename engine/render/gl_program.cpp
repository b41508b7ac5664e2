/*
 * Turns embedded shader text into a linked GL program and remembers what its uniforms are. build
 * joins the common fragment text with one effect body, compiles and links it, then lists the
 * active uniforms so that a renderer can look up locations, types and parameter names. The object
 * owns the GL program, so it can be moved but not copied, and it must be built and destroyed with
 * a context current.
 */
#include "engine/render/gl_program.h"

#include <string>
#include <utility>

#include "engine/render/gl_api.h"
#include "engine/render/shader_sources.h"

namespace vaq::engine {

namespace {

std::string_view source_of(std::string_view file) {
    for (const ShaderSource& s : shader_sources())
        if (s.file == file) return s.text;
    return {};
}

// Returns 0 on failure, with the shader already deleted and the compiler's log in error, so the
// caller has nothing to release for it.
GLuint compile(GLenum type, const std::string& text, std::string* error) {
    GLuint shader = glCreateShader(type);
    const char* src = text.c_str();
    // With no lengths given GL reads up to the terminating zero, which a std::string guarantees
    // and a string_view does not.
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram GlProgram::build(std::string_view effect_file, std::string* error) {
    // m_id stays 0 until linking has succeeded, so each early return below hands back a program
    // whose valid() is false.
    GlProgram program;
    const std::string_view body = source_of(effect_file);
    if (body.empty()) {
        if (error) *error = "no shader named " + std::string(effect_file);
        return program;
    }
    const std::string vert(source_of("common.vert"));
    // The #line directive restarts the numbering, so compiler messages point at lines of the
    // effect body and not of the joined text.
    const std::string frag = std::string(source_of("common.frag")) + "\n#line 1 1\n" + std::string(body);
    GLuint vs = compile(GL_VERTEX_SHADER, vert, error);
    if (!vs) return program;
    GLuint fs = compile(GL_FRAGMENT_SHADER, frag, error);
    if (!fs) {
        glDeleteShader(vs);
        return program;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Attached shaders are only marked for deletion here and disappear together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        if (error) *error = log;
        glDeleteProgram(id);
        return program;
    }
    program.m_id = id;
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    // GL lists active uniforms only; one that is declared but has no influence on the output may
    // be absent.
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        program.m_types[name] = type;
        // A uniform called p_angle is listed as the parameter "angle".
        if (std::string_view(name).starts_with("p_")) program.m_parameters.emplace_back(name + 2);
    }
    return program;
}

// The source is left with id 0, so its destructor deletes nothing.
GlProgram::GlProgram(GlProgram&& o) noexcept
    : m_id(std::exchange(o.m_id, 0)), m_locations(std::move(o.m_locations)),
      m_types(std::move(o.m_types)), m_parameters(std::move(o.m_parameters)) {}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    // Without this test a move onto itself would delete the program it is about to keep.
    if (this != &o) {
        if (m_id) glDeleteProgram(m_id);
        m_id = std::exchange(o.m_id, 0);
        m_locations = std::move(o.m_locations);
        m_types = std::move(o.m_types);
        m_parameters = std::move(o.m_parameters);
    }
    return *this;
}

GlProgram::~GlProgram() {
    if (m_id) glDeleteProgram(m_id);
}

int GlProgram::uniform(const std::string& name) {
    auto it = m_locations.find(name);
    if (it != m_locations.end()) return it->second;
    const int loc = glGetUniformLocation(m_id, name.c_str());
    // A location of -1 for an unknown name is cached as well, so GL is asked once per name. GL
    // ignores values set at -1.
    m_locations.emplace(name, loc);
    return loc;
}

}  // namespace vaq::engine

namespace vaq::engine {

// Answers from the table filled by build, without a GL call.
unsigned GlProgram::uniform_type(const std::string& name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? 0u : it->second;
}

}  // namespace vaq::engine
