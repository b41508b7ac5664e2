#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_color2;
layout(location = 5) in vec4 a_shape0;
layout(location = 6) in vec4 a_shape1;
layout(location = 7) in float a_mode;

uniform vec2 u_target_size;
uniform float u_y_sign;  // -1 for the window (y up in GL), +1 for off-screen targets

out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
out vec4 v_color2;
out vec4 v_shape0;
out vec4 v_shape1;
flat out int v_mode;

void main() {
    vec2 ndc = a_position / u_target_size * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, ndc.y * u_y_sign, 0.0, 1.0);
    v_uv = a_uv;
    v_local = a_local;
    v_color = a_color;
    v_color2 = a_color2;
    v_shape0 = a_shape0;
    v_shape1 = a_shape1;
    v_mode = int(a_mode + 0.5);
}
