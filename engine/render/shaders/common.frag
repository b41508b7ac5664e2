#version 330 core
// Shared by every program: how each draw mode turns into premultiplied colour. An effect
// program appends its own effect(); the plain program returns the base colour unchanged.
in vec2 v_uv;
in vec2 v_local;
in vec4 v_color;
in vec4 v_color2;
in vec4 v_shape0;
in vec4 v_shape1;
flat in int v_mode;

uniform sampler2D u_tex;
uniform int u_tex_premultiplied;
uniform float u_time;

out vec4 frag_color;

vec4 premul(vec4 c) { return vec4(c.rgb * c.a, c.a); }

// Straight-alpha texel at a texture coordinate, kept inside the drawn region.
vec4 texel(vec2 uv) {
    vec4 t = texture(u_tex, clamp(uv, v_shape0.xy, v_shape0.zw));
    if (u_tex_premultiplied == 1 && t.a > 0.0) t.rgb /= t.a;
    return t;
}

float sd_round_box(vec2 p, vec2 half_size, vec4 r /* tl, tr, br, bl */) {
    float rr = p.x > 0.0 ? (p.y > 0.0 ? r.z : r.y) : (p.y > 0.0 ? r.w : r.x);
    vec2 q = abs(p) - half_size + rr;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - rr;
}

vec4 box_color() {
    vec2 half_size = v_shape0.xy;
    vec4 radii = vec4(v_shape0.zw, v_shape1.xy);
    float border = v_shape1.z;
    float softness = v_shape1.w;
    float d = sd_round_box(v_uv, half_size, radii);
    if (softness > 0.0) return premul(v_color) * (1.0 - smoothstep(-softness, softness, d));
    float aa = max(fwidth(d), 1e-4);
    float outer = clamp(0.5 - d / aa, 0.0, 1.0);
    float inner = border > 0.0 ? clamp(0.5 - (d + border) / aa, 0.0, 1.0) : outer;
    return premul(v_color2) * (outer - inner) + premul(v_color) * inner;
}

// Coverage of a pixel by the drawn quad near its edges (for rotated pictures).
float edge_coverage() {
    vec2 edge = min(v_local, 1.0 - v_local) / max(fwidth(v_local), vec2(1e-6));
    return clamp(min(edge.x, edge.y) + 0.5, 0.0, 1.0);
}

vec4 base_color() {
    if (v_mode == 1) {
        vec4 c = premul(texel(v_uv) * v_color);
        return v_shape1.x > 0.5 ? c * edge_coverage() : c;
    }
    if (v_mode == 2) return box_color();
    if (v_mode == 3) return premul(vec4(v_color.rgb, v_color.a * texture(u_tex, v_uv).a));
    if (v_mode == 4) return premul(texture(u_tex, v_uv)) * v_color.a;
    return premul(v_color);
}

// Coverage that fades a quad's own edges over about a pixel (for masks of tilted pictures).
float quad_edge_coverage(float softness_px) {
    vec2 edge = min(v_local, 1.0 - v_local);
    vec2 px = fwidth(v_local) * max(softness_px, 1.0);
    vec2 c = clamp(edge / max(px, vec2(1e-6)), 0.0, 1.0);
    return c.x * c.y;
}

vec3 hue_to_rgb(float h) {
    vec3 k = clamp(abs(fract(h + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
    return k;
}

float luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec4 effect(vec4 base);

void main() { frag_color = effect(base_color()); }
